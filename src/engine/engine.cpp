// The engine: scene lifetime, the frame order, sequences, tweens, clicks and UI events.
#include "engine/engine.hpp"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "engine/engine_impl.hpp"

namespace qh {

namespace {
Engine* g_current = nullptr;
// Tolerance of time comparisons: frame times summed in doubles must reach a
// wait of exactly n frames in n frames.
constexpr double kTimeEpsilon = 1e-6;

template <class T>
WeakRef<T> weakOf(T* p) {
  // A null pointer gets an empty token, which reads as expired. That is how setMainCamera(nullptr)
  // clears the choice.
  return WeakRef<T>{p, p ? std::weak_ptr<int>(p->lifeToken()) : std::weak_ptr<int>()};
}
template <class T>
void pruneExpired(std::vector<WeakRef<T>>& v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](const WeakRef<T>& w) { return w.life.expired(); }),
          v.end());
}
// A parent comes before its children and siblings keep their order. freeTree() relies on this when
// it walks the list backwards to delete children first.
void depthFirst(GameObject* o, std::vector<GameObject*>& out) {
  out.push_back(o);
  for (auto* c : o->children()) depthFirst(c, out);
}
// Calls `hook` on each enabled component of `obj`, from a list taken first: a
// hook may add components.
void callEnabled(GameObject& obj, void (Component::*hook)()) {
  std::vector<WeakRef<Component>> comps;
  for (auto& c : obj.components()) comps.push_back(weakOf(c.get()));
  // `enabled` is read just before each call, so a hook that switches off a later component of the
  // same object keeps that one from being called.
  for (auto& w : comps)
    if (Component* c = w.get(); c && c->enabled) (c->*hook)();
}
}  // namespace

Engine::Engine(Services services) : impl_(std::make_unique<Impl>()), services_(services) {
  // The newest engine is the current one until another runs a frame, as frame() sets this again.
  g_current = this;
}

Engine::~Engine() {
  // Done before anything is freed, so the listener hears one detached() and no rendererGone() for
  // each renderer that goes.
  setRenderListener(nullptr);
  // Sequence frames first (their locals may refer to objects), then the objects.
  while (!impl_->sequences.empty()) {
    auto it = impl_->sequences.begin();
    auto st = std::move(it->second);
    // The state leaves the map before its frames are destroyed: a destructor in a frame that calls
    // back into the engine then finds no such sequence.
    impl_->sequences.erase(it);
    while (!st->stack.empty()) {
      // The back of the stack is the innermost sequence. It goes first because its locals may
      // refer to those of the sequence awaiting it.
      st->stack.back().destroy();
      st->stack.pop_back();
    }
  }
  impl_->tweens.clear();
  // A copy, because freeTree() erases each root from the real list.
  auto roots = impl_->roots;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) freeTree(**it);
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::current() {
  assert(g_current && "no engine");
  return *g_current;
}
Engine* Engine::currentOrNull() { return g_current; }

// ---- objects ----------------------------------------------------------------

GameObject& Engine::createObject(std::string name, GameObject* parent) {
  auto* obj = new GameObject(*this, std::move(name));
  ++impl_->objectCount;
  obj->parent_ = parent;
  if (parent) {
    parent->children_.push_back(obj);
    obj->active_ = true;
  } else {
    impl_->roots.push_back(obj);
  }
  // created() waits for the next flush, which leaves the caller time to add components and
  // children first.
  impl_->pendingObjects.push_back(weakOf(obj));
  return *obj;
}

// Builds the tree as a root, hangs it under its parent, places it and only then runs created() on
// all of it, so the hooks find a whole tree in its final place. The objects also wait in
// pendingObjects, but the next flush skips them because createdDone_ is set by then.
GameObject& Engine::instantiate(const Prefab& prefab, vec3 position, quat rotation,
                                GameObject* parent) {
  ++impl_->buildDepth;
  GameObject& root = createObject(prefab.name, nullptr);
  if (prefab.build) prefab.build(root);
  --impl_->buildDepth;
  root.setParent(parent, false);
  root.setPosition(position);
  root.setRotation(rotation);
  std::vector<GameObject*> tree;
  depthFirst(&root, tree);
  createdPass(tree);
  return root;
}

std::vector<GameObject*> Engine::roots() const { return impl_->roots; }

std::vector<GameObject*> Engine::allObjects() const {
  std::vector<GameObject*> out;
  out.reserve(impl_->objectCount);
  for (auto* r : impl_->roots) depthFirst(r, out);
  return out;
}

// Roots are tried in their order, each by its own name before its tree is searched, so with
// duplicate names the earliest root that has a match wins.
GameObject* Engine::findObject(std::string_view name) const {
  for (auto* r : impl_->roots) {
    if (r->name() == name) return r;
    if (auto* f = r->findDeep(name)) return f;
  }
  return nullptr;
}

UIButton* Engine::shownButton(std::string_view binding) const {
  for (GameObject* o : allObjects()) {
    if (!o->activeInHierarchy()) continue;
    if (auto* b = o->getComponent<UIButton>(); b && b->binding == binding) return b;
  }
  return nullptr;
}

size_t Engine::objectCount() const { return impl_->objectCount; }

// Files a new component in the lists that picking, drawing and the UI read, so they need not
// search the tree. The first UIRect and the first Canvas are also cached on the object; a second
// Canvas is still listed but does not replace the cached one.
void Engine::onAttach(Component& c) {
  GameObject& obj = c.gameObject();
  if (auto* rect = dynamic_cast<UIRect*>(&c); rect && !obj.uiRect_) obj.uiRect_ = rect;
  if (auto* canvas = dynamic_cast<Canvas*>(&c)) {
    if (!obj.canvas_) obj.canvas_ = canvas;
    impl_->canvases.push_back(weakOf(canvas));
  }
  if (auto* col = dynamic_cast<BoxCollider*>(&c)) impl_->colliders.push_back(weakOf(col));
  if (auto* cam = dynamic_cast<Camera*>(&c)) impl_->cameras.push_back(weakOf(cam));
  if (auto* light = dynamic_cast<Light*>(&c)) impl_->lights.push_back(weakOf(light));
  if (auto* r = dynamic_cast<MeshRenderer*>(&c)) {
    ++obj.meshRenderers_;
    // The renderer remembers its index so that rendererFreed() can take it out without a search.
    // This list holds raw pointers, unlike the others here, so a renderer must be taken out of it
    // when it is freed.
    r->slot.registry = impl_->meshRenderers.size();
    impl_->meshRenderers.push_back(r);
    rendererChanged(*r);
  }
  // Added to an object whose created() pass is over: created()/shown() at the next flush.
  if (obj.createdDone_) impl_->pendingComponents.push_back(weakOf(&c));
}

// ---- what the renderer follows ---------------------------------------------------

void Engine::setRenderListener(RenderListener* listener) {
  // Setting the same listener again keeps the changes it has not taken yet.
  if (listener == impl_->renderListener) return;
  if (RenderListener* old = impl_->renderListener) {
    // Cleared before detached() runs, so that a call back into the engine from there already finds
    // no listener.
    impl_->renderListener = nullptr;
    old->detached();
  }
  // Changes gathered for the old listener are dropped. The slots must be reset with them, or
  // rendererChanged() would take these renderers as already listed and not report them to the next
  // listener.
  for (MeshRenderer* r : impl_->renderChanges)
    if (r) r->slot.change = MeshRenderer::Slot::kNone;
  impl_->renderChanges.clear();
  impl_->renderListener = listener;
}

RenderListener* Engine::renderListener() const { return impl_->renderListener; }
const std::vector<MeshRenderer*>& Engine::meshRenderers() const { return impl_->meshRenderers; }

// Hands over the gathered changes and frees their slots, so a later change lists a renderer again.
// Entries are null where a listed renderer was freed in the meantime, so the caller has to check
// each one.
std::vector<MeshRenderer*> Engine::takeRenderChanges() {
  std::vector<MeshRenderer*> out = std::move(impl_->renderChanges);
  // A moved-from vector is valid but its content is unspecified; clearing it makes it surely
  // empty.
  impl_->renderChanges.clear();
  for (MeshRenderer* r : out)
    if (r) r->slot.change = MeshRenderer::Slot::kNone;
  return out;
}

void Engine::rendererChanged(MeshRenderer& r) {
  if (!r.object_) return;  // not on an object yet: attaching lists it
  Impl& impl = *r.object_->engine_->impl_;
  // With no listener nothing is gathered. A renderer whose slot is already set is in the list, so
  // many changes between two takes still make one entry.
  if (!impl.renderListener || r.slot.change != MeshRenderer::Slot::kNone) return;
  r.slot.change = impl.renderChanges.size();
  impl.renderChanges.push_back(&r);
}

void Engine::rendererFreed(MeshRenderer& r) {
  // Leaving when the registry slot is kNone makes a second call for the same renderer harmless.
  if (!r.object_ || r.slot.registry == MeshRenderer::Slot::kNone) return;
  Impl& impl = *r.object_->engine_->impl_;
  auto& all = impl.meshRenderers;
  // The last renderer fills the gap: with four listed, freeing index 1 moves index 3 there and
  // leaves three. The list therefore keeps no order. When the freed renderer is itself the last,
  // these lines write it onto itself, which is why its own slot is reset only after the pop.
  all[r.slot.registry] = all.back();
  all[r.slot.registry]->slot.registry = r.slot.registry;
  all.pop_back();
  r.slot.registry = MeshRenderer::Slot::kNone;
  // The entry is nulled, not erased, because the other renderers' slots are indexes into this list
  // and would shift.
  if (r.slot.change != MeshRenderer::Slot::kNone) impl.renderChanges[r.slot.change] = nullptr;
  if (impl.renderListener) impl.renderListener->rendererGone(r);
}

// A move carries the whole subtree with it, so each mesh renderer below `obj` is reported too, on
// hidden objects as well.
void Engine::onMoved(GameObject& obj) {
  if (!impl_->renderListener) return;
  std::vector<GameObject*> stack{&obj};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // The count spares objects without a mesh renderer the cast over all their components.
    if (o->meshRenderers_ > 0)
      for (auto& c : o->components_)
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) rendererChanged(*r);
    stack.insert(stack.end(), o->children_.begin(), o->children_.end());
  }
}

namespace {
template <class T>
std::vector<T*> live(const std::vector<WeakRef<T>>& v) {
  std::vector<T*> out;
  for (auto& w : v)
    if (T* p = w.get()) out.push_back(p);
  return out;
}
}  // namespace

// These three return components in the order they were attached, with hidden and disabled ones
// among them; callers filter for themselves.
std::vector<Canvas*> Engine::canvases() const { return live(impl_->canvases); }
std::vector<Light*> Engine::lights() const { return live(impl_->lights); }
std::vector<Camera*> Engine::cameras() const { return live(impl_->cameras); }

// created() on every component of `objs` (in order) not yet created, then shown()
// on the components of those that are shown; their start() is queued.
void Engine::createdPass(const std::vector<GameObject*>& objs) {
  std::vector<WeakRef<GameObject>> done;
  for (auto* o : objs) {
    if (o->createdDone_) continue;
    // Marked before the first created() runs: a component that a hook adds to one of these objects
    // then goes to pendingComponents through onAttach() instead of being overlooked.
    o->createdDone_ = true;
    done.push_back(weakOf(o));
  }
  std::vector<WeakRef<Component>> comps;
  for (auto& w : done) {
    for (auto& c : w.ptr->components_)
      if (!c->createdCalled_) comps.push_back(weakOf(c.get()));
  }
  for (auto& w : comps) {
    Component* c = w.get();
    if (!c || c->createdCalled_) continue;
    // Set before the call, so a nested pass started from inside created() does not call it again.
    c->createdCalled_ = true;
    c->created();
  }
  // A second loop, so that created() has run on the whole batch before the first shown(). A
  // shown() may then use what its neighbours set up in created().
  for (auto& w : comps) {
    Component* c = w.get();
    if (!c) continue;
    GameObject& o = c->gameObject();
    // Checked right before each call, since an earlier shown() may have hidden this object. A
    // hidden component gets its shown() and its place in the start queue from onShown() later.
    if (o.activeInHierarchy()) {
      c->shown();
      if (!c->startCalled_) impl_->pendingStarts.push_back(w);
    }
  }
}

// Runs until both lists are empty, because created() and shown() may make further objects and
// components.
void Engine::flushPending() {
  while (!impl_->pendingObjects.empty() || !impl_->pendingComponents.empty()) {
    // The list is moved out first, so that what the hooks create lands in a new list for the next
    // round and does not change the one being walked.
    auto objs = std::move(impl_->pendingObjects);
    impl_->pendingObjects.clear();
    std::vector<GameObject*> list;
    // Objects that instantiate() or buildScene() has already taken through createdPass() drop out
    // here.
    for (auto& w : objs)
      if (auto* o = w.get(); o && !o->createdDone_) list.push_back(o);
    if (!list.empty()) createdPass(list);

    auto comps = std::move(impl_->pendingComponents);
    impl_->pendingComponents.clear();
    std::vector<WeakRef<Component>> fresh;
    for (auto& w : comps) {
      Component* c = w.get();
      if (!c || c->createdCalled_) continue;
      c->createdCalled_ = true;
      c->created();
      fresh.push_back(w);
    }
    // As in createdPass(), the whole batch is created before the first of it is shown.
    for (auto& w : fresh) {
      Component* c = w.get();
      if (!c || !c->gameObject().activeInHierarchy()) continue;
      c->shown();
      if (!c->startCalled_) impl_->pendingStarts.push_back(w);
    }
  }
}

void Engine::onShown(GameObject& obj) {
  // Every object of the subtree that is itself shown (and whose created() pass is
  // over) gets shown(); objects are collected first, then called.
  std::vector<GameObject*> objs;
  std::vector<GameObject*> stack{&obj};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // A hidden object cuts off its whole branch: its children stay hidden whatever their own flag
    // says.
    if (!o->active_) continue;
    objs.push_back(o);
    // Pushed in reverse, so that the stack gives the children back in their own order.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  std::vector<WeakRef<Component>> comps;
  for (auto* o : objs) {
    // Objects still waiting for created() are left out, as createdPass() calls shown() on them
    // itself. Without this check they would get shown() first.
    if (!o->createdDone_) continue;
    for (auto& c : o->components_)
      if (c->createdCalled_) comps.push_back(weakOf(c.get()));
  }
  for (auto& w : comps) {
    Component* c = w.get();
    if (!c || !c->gameObject().activeInHierarchy()) continue;
    c->shown();
    // A component shown, hidden and shown again before its start is queued twice; runStarts()
    // drops the second entry by its startCalled_ flag.
    if (!c->startCalled_) impl_->pendingStarts.push_back(w);
  }
}

void Engine::runStarts() {
  // Repeats while start() calls make new components; disabled ones wait, hidden
  // ones are dropped (shown() queues them again).
  for (int round = 0; round < 64 && !impl_->pendingStarts.empty(); ++round) {
    // Run first so that objects made since the last pass are created, shown and queued before the
    // queue is taken.
    flushPending();
    auto list = std::move(impl_->pendingStarts);
    impl_->pendingStarts.clear();
    std::vector<WeakRef<Component>> waiting;
    bool progress = false;
    for (auto& w : list) {
      Component* c = w.get();
      if (!c || c->startCalled_) continue;
      if (!c->gameObject().activeInHierarchy()) continue;
      if (!c->enabled) {
        waiting.push_back(w);
        continue;
      }
      // Set before start(), so that a start() which hides and shows its own object does not queue
      // itself again.
      c->startCalled_ = true;
      // A component joins the update list only here, so update() cannot run on it before its
      // start() has been called. It is added at the end, out of tree order, hence the flag for
      // runUpdates().
      impl_->updaters.push_back(w);
      impl_->updatersUnsorted = true;
      c->start();
      progress = true;
    }
    flushPending();
    // Put back only after the round, or the disabled ones would be taken up again at once.
    for (auto& w : waiting) impl_->pendingStarts.push_back(w);
    // Without progress only disabled components are left, and further rounds would change nothing.
    // When 64 rounds are not enough, the rest stays queued for the next call.
    if (!progress) break;
  }
}

// ---- scenes -------------------------------------------------------------------

void Engine::registerScene(const std::string& name, SceneBuilder builder) {
  impl_->scenes[name] = std::move(builder);
}

void Engine::buildScene(const std::string& name) {
  auto it = impl_->scenes.find(name);
  // The name is taken even when no such scene is registered. Coming from a load, the old scene is
  // gone by then and only kept objects remain.
  sceneName_ = name;
  if (it == impl_->scenes.end()) {
    std::fprintf(stderr, "quayholm: no scene named \"%s\"\n", name.c_str());
    return;
  }
  SceneBuilder builder = it->second;  // a builder may register scenes
  ++impl_->buildDepth;
  builder(*this);
  --impl_->buildDepth;
  std::vector<GameObject*> todo;
  // Objects kept from the last scene have been through created() already, so only the new ones are
  // collected.
  for (auto* o : allObjects())
    if (!o->createdDone_) todo.push_back(o);
  createdPass(todo);
  flushPending();
}

void Engine::unloadScene() {
  auto roots = impl_->roots;
  // Only roots are asked whether they are kept; the objects below a root share its fate.
  for (auto* r : roots)
    if (!r->keptOnLoad()) freeTree(*r);
  // Presses are forgotten with the scene, so a finger held down across a reload does not click
  // something in the new scene when it lifts. The id -1 means no press, which lets the next
  // primary touch begin one.
  impl_->uiPresses.clear();
  impl_->colliderPress = {};
  impl_->colliderPressId = -1;
  pruneRegistries();
}

void Engine::loadScene(const std::string& name) {
  if (impl_->inFrame) {  // never free objects in the middle of a frame
    requestLoadScene(name);
    return;
  }
  unloadScene();
  buildScene(name);
}

// Only notes the request; runDestructions() acts on it at the end of a frame. There is one flag
// and one name, so of several requests in a frame the last wins.
void Engine::requestLoadScene(const std::string& name) {
  impl_->reloadRequested = true;
  impl_->reloadName = name;
}

// Frees an object and its subtree now: tokens first (handles read empty), then the
// sequences owned by their components, their tweens, then the objects.
void Engine::freeTree(GameObject& obj) {
  std::vector<GameObject*> tree;
  depthFirst(&obj, tree);
  // From here each weak reference to these objects reads as expired, which is how the sequences
  // and tweens to drop are found below.
  for (auto* o : tree) o->life_.reset();
  // Sequences owned by components of these objects.
  std::vector<unsigned long long> ended;
  for (auto& [id, st] : impl_->sequences)
    if (st->ownerLife.expired()) ended.push_back(id);
  // The ids were gathered first because endSequence() erases from the map that the loop above
  // walks.
  for (auto id : ended) endSequence(id);
  auto& tw = impl_->tweens;
  // The tweens go without their onComplete being called.
  tw.erase(std::remove_if(tw.begin(), tw.end(), [](const Tween& t) { return t.life.expired(); }),
           tw.end());
  // Unlink from the parent or the roots.
  if (GameObject* p = obj.parent_) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &obj), sib.end());
  } else {
    auto& r = impl_->roots;
    r.erase(std::remove(r.begin(), r.end(), &obj), r.end());
  }
  // Children before parents.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    delete *it;
    --impl_->objectCount;
  }
  // The component lists still hold expired references now. Readers skip those, and
  // pruneRegistries() sweeps them out later.
  impl_->registriesDirty = true;
}

void Engine::pruneRegistries() {
  // The flag spares the sweep in frames that freed nothing. Mesh renderers are not in it, as
  // rendererFreed() takes them out one by one.
  if (!impl_->registriesDirty) return;
  impl_->registriesDirty = false;
  pruneExpired(impl_->colliders);
  pruneExpired(impl_->canvases);
  pruneExpired(impl_->cameras);
  pruneExpired(impl_->lights);
  pruneExpired(impl_->pendingObjects);
  pruneExpired(impl_->pendingComponents);
  pruneExpired(impl_->pendingStarts);
  pruneExpired(impl_->updaters);
}

// ---- frame ----------------------------------------------------------------------

void Engine::frame(double dt) {
  g_current = this;
  // While this is set, loadScene() turns into a request, so the steps below can hold raw object
  // pointers.
  impl_->inFrame = true;
  deltaTime_ = dt;
  // Time moves before any step runs, so waits and tweens due by the end of this frame finish in
  // it. With a dt of 0.5, a wait(2.0) reached at time 10.0 ends in the fourth frame after, at
  // 12.0.
  time_ += dt;
  ++frameCount_;
  // 1. input
  input_.beginFrame();
  // 2. UI events, button clicks, collider clicks
  flushPending();
  // Starts run ahead of the input, so an object made late in the last frame has had its start()
  // before it can be clicked.
  runStarts();
  uiEvents();
  colliderClicks();
  // 3. start() of new components, update()
  flushPending();
  // Run a second time for what the clicks made: those components start and get their first update
  // in this same frame.
  runStarts();
  runUpdates();
  // 4. sequences and delayed calls
  flushPending();
  runSequences();
  // 5. tweens
  flushPending();
  // After the sequences, so a tween that a sequence begins in this frame takes its first step, at
  // elapsed zero, in the same frame.
  runTweens();
  // 6. destructions, then a reload
  flushPending();
  runDestructions();
  // Cleared only after the reload, so a loadScene() called while the new scene is being built
  // becomes a request for the next frame. In frameEnd_ it takes effect at once.
  impl_->inFrame = false;
  if (frameEnd_) frameEnd_();
}

void Engine::runUpdates() {
  // Objects are freed only in step 6, so raw pointers of the snapshot stay valid.
  // The frame's list: started components with a per-frame hook on shown objects,
  // in the order of the scene's tree (depth first, components in their order).
  auto& all = impl_->updaters;
  // A component flagged updateless_ leaves for good: runStarts() is what adds entries, and it does
  // so once per component.
  std::erase_if(all, [](const WeakRef<Component>& w) {
    const Component* c = w.get();
    return !c || c->updateless_;
  });
  if (impl_->updatersUnsorted && all.size() > 1) {
    // Each by its tree position: each ancestor's place among its siblings (roots
    // among the roots) counted from 1, then 0 and its index on its object, so an
    // object's own components come before everything of its children.
    auto pathOf = [this](const Component* c) {
      // Collected upwards, then reversed. The second component on the first child of the third
      // root gives 1, 0, 1, 3 and so the key 3, 1, 0, 1. The first component of that root itself
      // has the key 3, 0, 0 and sorts before it.
      std::vector<size_t> path;
      const GameObject* o = &c->gameObject();
      const auto& own = o->components_;
      for (size_t i = 0; i < own.size(); ++i)
        if (own[i].get() == c) path.push_back(i);
      path.push_back(0);
      for (; o; o = o->parent_) {
        const auto& sib = o->parent_ ? o->parent_->children_ : impl_->roots;
        path.push_back(static_cast<size_t>(std::find(sib.begin(), sib.end(), o) - sib.begin()) + 1);
      }
      std::reverse(path.begin(), path.end());
      return path;
    };
    // The keys are worked out once per component, because each one searches the sibling lists all
    // the way up; doing that inside the comparison would repeat it many times.
    std::vector<std::pair<std::vector<size_t>, WeakRef<Component>>> keyed;
    keyed.reserve(all.size());
    for (auto& w : all) keyed.emplace_back(pathOf(w.ptr), std::move(w));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) all[i] = std::move(keyed[i].second);
  }
  impl_->updatersUnsorted = false;
  std::vector<Component*> comps;
  comps.reserve(all.size());
  for (auto& w : all)
    if (Component* c = w.ptr; c->gameObject().activeInHierarchy()) comps.push_back(c);
  // While this counter stands still, the check above still holds, and no component needs another
  // walk up its parents. An object that becomes shown during the loop is not in the snapshot and
  // gets its first update next frame.
  const auto epoch = impl_->hierarchyEpoch;
  for (Component* c : comps) {
    // Read at each component's turn, so an earlier update() can switch a later one off within the
    // frame.
    if (!c->enabled) continue;
    // Something was hidden or moved by an earlier update: check again.
    if (impl_->hierarchyEpoch != epoch && !c->gameObject().activeInHierarchy()) continue;
    c->update();
  }
}

void Engine::runDestructions() {
  // Destroying may be requested by destructors or frame cleanup: loop until settled.
  while (!impl_->pendingDestroy.empty()) {
    auto list = std::move(impl_->pendingDestroy);
    impl_->pendingDestroy.clear();
    for (auto& w : list)
      if (GameObject* o = w.get()) freeTree(*o);
  }
  pruneRegistries();
  if (impl_->reloadRequested) {
    // Cleared before building, so that a request made by the new scene itself survives until the
    // next frame.
    impl_->reloadRequested = false;
    // A copy, since such a request would overwrite reloadName while buildScene() still refers to
    // it.
    std::string name = impl_->reloadName;
    unloadScene();
    buildScene(name);
  }
}

// ---- picking ---------------------------------------------------------------------

Camera* Engine::mainCamera() const {
  // A camera that was set wins even when its object is hidden. Only when none is set, or it has
  // been freed, does the first shown camera in order of attachment serve.
  if (Camera* c = impl_->mainCamera.get()) return c;
  for (auto& w : impl_->cameras)
    if (Camera* c = w.get(); c && c->gameObject().activeInHierarchy()) return c;
  return nullptr;
}

void Engine::setMainCamera(Camera* cam) { impl_->mainCamera = weakOf(cam); }

std::optional<RaycastHit> Engine::raycast(const Ray& ray) const {
  std::optional<RaycastHit> best;
  for (auto& w : impl_->colliders) {
    BoxCollider* col = w.get();
    if (!col || !col->enabled || !col->gameObject().activeInHierarchy()) continue;
    // The comparison is strict, so of two colliders at the same distance the one attached earlier
    // is hit.
    if (auto d = col->intersect(ray); d && (!best || *d < best->distance))
      best = RaycastHit{col, *d, ray.origin + ray.direction * *d};
  }
  return best;
}

std::optional<RaycastHit> Engine::pick(vec2 screen) const {
  Camera* cam = mainCamera();
  // No camera and no hit give the same empty result.
  if (!cam) return std::nullopt;
  return raycast(cam->screenPointToRay(screen));
}

// ---- UI -----------------------------------------------------------------------------

namespace {
// An enabled image or an enabled text is enough, provided it is marked as a raycast target.
bool receivesPointer(const GameObject& o) {
  if (auto* img = o.getComponent<UIImage>(); img && img->enabled && img->raycastTarget) return true;
  if (auto* txt = o.getComponent<UIText>(); txt && txt->enabled && txt->raycastTarget) return true;
  return false;
}
}  // namespace

GameObject* Engine::uiRaycast(vec2 screen) const {
  // Root canvases (no canvas above them), by sort order; ties in the order of their
  // roots, as the renderer draws them.
  struct Entry {
    Canvas* canvas;
    size_t rootIndex;
  };
  std::vector<Entry> canvases;
  for (auto& w : impl_->canvases) {
    Canvas* c = w.get();
    if (!c || !c->enabled || !c->gameObject().activeInHierarchy()) continue;
    GameObject* top = &c->gameObject();
    bool nested = false;
    for (GameObject* p = top->parent(); p; p = p->parent()) {
      if (p->canvas_) nested = true;
      top = p;
    }
    // A nested canvas is reached through the tree of the canvas above it; listing it too would
    // test its objects twice and out of order.
    if (nested) continue;
    auto it = std::find(impl_->roots.begin(), impl_->roots.end(), top);
    canvases.push_back({c, static_cast<size_t>(it - impl_->roots.begin())});
  }
  std::stable_sort(canvases.begin(), canvases.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
    return a.rootIndex < b.rootIndex;
  });
  // Each hit replaces the one before. The tests run in draw order, so what remains at the end is
  // the object drawn on top at this point.
  GameObject* top = nullptr;
  for (const Entry& entry : canvases) {
    Canvas* canvas = entry.canvas;
    const float sf = canvas->scaleFactor();
    const vec2 half = canvas->size() * 0.5f;
    // Depth-first in draw order (the canvas object first), carrying the matrix
    // relative to the canvas object.
    struct Item {
      GameObject* obj;
      mat4 m;
    };
    GameObject& root = canvas->gameObject();
    std::vector<Item> stack{{&root, mat4(1.0f)}};
    while (!stack.empty()) {
      Item item = stack.back();
      stack.pop_back();
      GameObject* o = item.obj;
      // The object's own flag is enough here: the canvas was checked for its parents, and the walk
      // does not enter a hidden object.
      if (!o->activeSelf()) continue;
      // The canvas object counts as the origin, so its own matrix is left out and the others build
      // up from it.
      mat4 m = o == &root ? mat4(1.0f) : item.m * o->localMatrix();
      if (UIRect* rect = o->uiRect_; rect && rect->enabled && receivesPointer(*o)) {
        const vec4 r = rect->screenRect(m, half, sf);
        // The rectangle is left, bottom, right, top in ascending values; one without width or
        // height takes no hit, and its edges count as inside.
        if (r.z > r.x && r.w > r.y && screen.x >= r.x && screen.x <= r.z && screen.y >= r.y && screen.y <= r.w)
          top = o;
      }
      for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
        stack.push_back({*it, m});
    }
  }
  return top;
}

bool Engine::pointerOverUI() const { return uiRaycast(input_.pointerPosition()) != nullptr; }

// A press on a label or icon inside a button counts as a press on the nearest button above it. A
// disabled button still counts, so it swallows the press. With no button above, the object that
// was hit is the target itself.
GameObject* Engine::uiPressTarget(GameObject* hit) const {
  for (GameObject* o = hit; o; o = o->parent())
    if (o->getComponent<UIButton>()) return o;
  return hit;
}

void Engine::uiEvents() {
  for (const Touch& t : input_.touches()) {
    if (t.phase == TouchPhase::Began) {
      GameObject* target = uiPressTarget(uiRaycast(t.position));
      if (!target) continue;
      // Kept per touch id, so that several fingers can hold different objects at once.
      impl_->uiPresses.push_back({t.id, weakOf(target)});
      callEnabled(*target, &Component::pointerDown);
    } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      auto& presses = impl_->uiPresses;
      auto it = std::find_if(presses.begin(), presses.end(),
                             [&](const UIPress& p) { return p.touchId == t.id; });
      if (it == presses.end()) continue;
      GameObject* target = it->target.get();
      presses.erase(it);
      if (!target) continue;
      // The pressed object gets pointerUp() even when the touch was cancelled or ended elsewhere,
      // so each hook that reacted to the press can undo it.
      callEnabled(*target, &Component::pointerUp);
      if (t.phase != TouchPhase::Ended) continue;
      UIButton* button = target->getComponent<UIButton>();
      if (!button || !button->enabled || !button->interactable || !target->activeInHierarchy())
        continue;
      // The click counts only when the finger lifts over the same target; sliding off a button
      // before letting go cancels it.
      if (uiPressTarget(uiRaycast(t.position)) != target) continue;
      // The callback is copied before the call, because it may replace the button's onClick while
      // it runs.
      if (auto fn = button->onClick) fn();
    }
  }
}

void Engine::colliderClicks() {
  for (const Touch& t : input_.touches()) {
    // Only the primary touch clicks colliders, and only one press is followed at a time. The UI is
    // not consulted here.
    if (t.phase == TouchPhase::Began && t.id == input_.primaryId() && impl_->colliderPressId < 0) {
      impl_->colliderPressId = t.id;
      auto hit = pick(t.position);
      // A press that hits nothing is recorded as an empty one, so sliding onto a collider and
      // letting go there does not click it.
      impl_->colliderPress = hit ? weakOf(hit->collider) : WeakRef<BoxCollider>{};
    } else if ((t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) &&
               t.id == impl_->colliderPressId) {
      BoxCollider* pressed = impl_->colliderPress.get();
      impl_->colliderPressId = -1;
      impl_->colliderPress = {};
      if (t.phase != TouchPhase::Ended || !pressed) continue;
      // Picked afresh on release: the same collider must still be the nearest one under the
      // finger, so something that moved in front of it stops the click.
      auto hit = pick(t.position);
      if (!hit || hit->collider != pressed) continue;
      callEnabled(pressed->gameObject(), &Component::clicked);
    }
  }
}

// ---- tweens ----------------------------------------------------------------------

namespace {
void addTween(std::vector<Tween>& tw, unsigned long long& nextId, double now, GameObject& obj, TweenProperty p, vec3 from,
              vec3 to, double seconds, std::function<void()> onComplete) {
  // An object has one tween per property. A new one replaces the one under way, whose onComplete
  // is then not called, and starts from the value the object has at this moment, so there is no
  // jump.
  tw.erase(std::remove_if(tw.begin(), tw.end(),
                          [&](const Tween& t) { return t.obj == &obj && t.property == p; }),
           tw.end());
  Tween t;
  t.id = nextId++;
  t.obj = &obj;
  t.life = obj.lifeToken();
  t.property = p;
  t.from = from;
  t.to = to;
  t.startTime = now;
  t.duration = seconds;
  t.onComplete = std::move(onComplete);
  tw.push_back(std::move(t));
}
}  // namespace

void Engine::tweenPosition(GameObject& obj, vec3 worldTarget, double seconds,
                           std::function<void()> onComplete) {
  addTween(impl_->tweens, impl_->nextTweenId, time_, obj, TweenProperty::Position, obj.position(), worldTarget, seconds,
           std::move(onComplete));
}

void Engine::tweenScale(GameObject& obj, vec3 target, double seconds,
                        std::function<void()> onComplete) {
  addTween(impl_->tweens, impl_->nextTweenId, time_, obj, TweenProperty::Scale, obj.localScale(), target, seconds,
           std::move(onComplete));
}

bool Engine::isTweening(const GameObject& obj, TweenProperty p) const {
  for (auto& t : impl_->tweens)
    if (t.obj == &obj && t.property == p && !t.life.expired()) return true;
  return false;
}

// The object stays at the value it has reached, and no onComplete is called.
void Engine::cancelTweens(const GameObject& obj) {
  auto& tw = impl_->tweens;
  tw.erase(std::remove_if(tw.begin(), tw.end(), [&](const Tween& t) { return t.obj == &obj; }),
           tw.end());
}

void Engine::runTweens() {
  // The ids are taken first and each is looked up again, because a callback may add or remove
  // tweens and move the vector. A tween begun in a callback takes its first step in the next
  // frame.
  std::vector<unsigned long long> ids;
  for (auto& t : impl_->tweens) ids.push_back(t.id);
  for (auto id : ids) {
    auto& tw = impl_->tweens;
    auto it = std::find_if(tw.begin(), tw.end(), [&](const Tween& t) { return t.id == id; });
    if (it == tw.end()) continue;
    if (it->life.expired()) {
      tw.erase(it);
      continue;
    }
    double elapsed = time_ - it->startTime;
    // A duration of zero or less finishes on the first step. For a scale from 0 to 1 over 0.35
    // seconds, 0.07 seconds in gives a fraction of 0.2 and a scale of 0.2.
    double f = it->duration <= 0.0 || elapsed + kTimeEpsilon >= it->duration
                   ? 1.0
                   : std::max(0.0, elapsed / it->duration);
    // The last step sets the target itself, so no rounding from the mix remains.
    vec3 v = f >= 1.0 ? it->to : glm::mix(it->from, it->to, static_cast<float>(f));
    if (it->property == TweenProperty::Position)
      it->obj->setPosition(v);
    else
      it->obj->setLocalScale(v);
    if (f >= 1.0) {
      // The callback is moved out and the tween erased before the call. The callback may start a
      // tween on the same object and property, which would otherwise erase this entry while its
      // function is running.
      auto done = std::move(it->onComplete);
      tw.erase(it);
      if (done) done();
    }
  }
}

// ---- audio -----------------------------------------------------------------------

void Engine::setListenerVolume(float v) {
  listenerVolume_ = v;
  if (audioBackend_) audioBackend_->setListenerVolume(v);
}

// ---- sequences ---------------------------------------------------------------------

SequenceId Engine::startSequence(Component& owner, Sequence seq) {
  Sequence::Handle h = seq.release();
  // An empty sequence gives an empty id and starts nothing.
  if (!h) return {};
  auto st = std::make_unique<SequenceState>();
  st->id = impl_->nextSequenceId++;
  st->engine = this;
  st->owner = &owner;
  st->ownerLife = owner.lifeToken();
  st->stack.push_back(h);
  // The awaitables find the state through this pointer. The state has its own heap allocation, so
  // the pointer holds while the map changes.
  h.promise().state = st.get();
  const auto id = st->id;
  impl_->sequences.emplace(id, std::move(st));
  // The body runs to its first wait right here, inside the caller. A sequence without a wait is
  // finished when this returns, and stopping its id then does nothing.
  resumeSequence(id);
  return SequenceId{id};
}

void Engine::resumeSequence(unsigned long long id) {
  auto it = impl_->sequences.find(id);
  if (it == impl_->sequences.end()) return;
  SequenceState* st = it->second.get();
  // A sequence cannot be resumed from inside its own run.
  if (st->running || st->stack.empty()) return;
  st->running = true;
  // Cleared before resuming, so that afterwards it shows only what the body asked for in this run.
  st->wait = SequenceState::Wait::None;
  st->condition = nullptr;
  st->stack.back().resume();
  // An inner sequence that finished resumes its outer one.
  while (!st->stack.empty() && st->stack.back().done()) {
    st->stack.back().destroy();
    st->stack.pop_back();
    // Once a stop is requested the outer sequence is not resumed. It stays suspended on the stack,
    // and endSequence() below destroys it.
    if (!st->stack.empty() && !st->stopRequested) {
      st->wait = SequenceState::Wait::None;
      st->stack.back().resume();
    }
  }
  st->running = false;
  if (st->stack.empty() || st->stopRequested) endSequence(id);
}

void Engine::endSequence(unsigned long long id) {
  auto it = impl_->sequences.find(id);
  if (it == impl_->sequences.end()) return;
  // A sequence that stops itself, directly or through a hook it calls, cannot have its frame
  // destroyed while it runs. It is only marked, and resumeSequence() ends it at its next wait.
  if (it->second->running) {
    it->second->stopRequested = true;
    return;
  }
  auto st = std::move(it->second);
  impl_->sequences.erase(it);
  while (!st->stack.empty()) {
    st->stack.back().destroy();
    st->stack.pop_back();
  }
}

void Engine::stopSequence(SequenceId id) { endSequence(id.value); }

void Engine::stopSequencesOf(const Component& owner) {
  // Gathered first, since endSequence() erases from the map being walked.
  std::vector<unsigned long long> ids;
  for (auto& [id, st] : impl_->sequences)
    if (st->owner == &owner) ids.push_back(id);
  for (auto id : ids) endSequence(id);
}

size_t Engine::runningSequenceCount() const { return impl_->sequences.size(); }

void Engine::runSequences() {
  // Sequences started during this pass are not in the list; they have already run to their first
  // wait and are looked at again next frame.
  std::vector<unsigned long long> ids;
  ids.reserve(impl_->sequences.size());
  for (auto& [id, st] : impl_->sequences) ids.push_back(id);
  for (auto id : ids) {
    auto it = impl_->sequences.find(id);
    if (it == impl_->sequences.end()) continue;
    SequenceState* st = it->second.get();
    if (st->running) continue;
    if (st->ownerLife.expired()) {
      endSequence(id);
      continue;
    }
    bool ready = false;
    switch (st->wait) {
      // A wait of zero seconds reached in update() is over already in this step of the same frame.
      case SequenceState::Wait::Time: ready = time_ + kTimeEpsilon >= st->wakeTime; break;
      // The frame number must have grown, so a sequence that asked for the next frame earlier in
      // this one stays suspended until then.
      case SequenceState::Wait::Frame: ready = frameCount_ > st->suspendFrame; break;
      // The condition is tested once per frame, and an empty one counts as met.
      case SequenceState::Wait::Until: ready = !st->condition || st->condition(); break;
      case SequenceState::Wait::None: ready = false; break;
    }
    if (ready) resumeSequence(id);
  }
}

// The awaitables record in the running sequence's state what it waits for.
namespace {
SequenceState& stateOf(co::coroutine_handle<Sequence::promise_type> h) {
  SequenceState* st = h.promise().state;
  assert(st && "a Sequence must be started with startSequence()");
  return *st;
}
}  // namespace

void WaitSeconds::await_suspend(co::coroutine_handle<Sequence::promise_type> h) {
  SequenceState& st = stateOf(h);
  st.wait = SequenceState::Wait::Time;
  // Counted from the time of the frame in which the wait is reached, so each wait rounds up to a
  // frame on its own. With a dt of 0.5, two waits of 0.7 take 1.0 second each, 2.0 together, while
  // one wait of 1.4 ends after 1.5.
  st.wakeTime = st.engine->time_ + seconds;
  st.suspendFrame = st.engine->frameCount_;
}

void WaitNextFrame::await_suspend(co::coroutine_handle<Sequence::promise_type> h) {
  SequenceState& st = stateOf(h);
  st.wait = SequenceState::Wait::Frame;
  st.suspendFrame = st.engine->frameCount_;
}

void WaitUntil::await_suspend(co::coroutine_handle<Sequence::promise_type> h) {
  SequenceState& st = stateOf(h);
  st.wait = SequenceState::Wait::Until;
  st.condition = condition;
  st.suspendFrame = st.engine->frameCount_;
}

bool Sequence::await_suspend(co::coroutine_handle<promise_type> outer) {
  // Ownership of the inner frame passes to the state's stack, which destroys it when it is done or
  // the whole sequence ends.
  Handle inner = release();
  // Returning false lets the outer sequence go on at once, so awaiting an empty one has no effect.
  if (!inner) return false;
  SequenceState& st = stateOf(outer);
  inner.promise().state = &st;
  // Pushed before it runs, since resumeSequence() resumes whatever is at the back of the stack
  // when a wait inside the inner one is over.
  st.stack.push_back(inner);
  st.wait = SequenceState::Wait::None;
  inner.resume();
  if (inner.done()) {
    // Finished at once: the outer one goes on without suspending.
    assert(!st.stack.empty() && st.stack.back() == inner);
    st.stack.pop_back();
    inner.destroy();
    return false;
  }
  // The outer sequence stays suspended until resumeSequence() sees the inner one done, pops it and
  // resumes the outer in the same frame.
  return true;
}

}  // namespace qh
