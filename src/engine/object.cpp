// Scene objects and components: transform, hierarchy, shown state, components,
// deferred destruction requests.
#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.hpp"
#include "engine/engine_impl.hpp"

namespace qh {

// ---- Component -------------------------------------------------------------

Engine& Component::engine() const { return object_->engine(); }
// The object_ pointer read here is set by GameObject::attach(), so these accessors and the
// sequence calls below need an attached component; a constructor runs too early for them.
const LifeToken& Component::lifeToken() const { return object_->lifeToken(); }

SequenceId Component::startSequence(Sequence seq) {
  return engine().startSequence(*this, std::move(seq));
}
void Component::stopSequence(SequenceId id) { engine().stopSequence(id); }
void Component::stopAllSequences() { engine().stopSequencesOf(*this); }

namespace {
// Both parameters are taken by value, so they live in the coroutine frame. A reference to fn would
// dangle, since invoke() returns long before the wait ends.
Sequence delayedCall(double delaySeconds, std::function<void()> fn) {
  co_await wait(delaySeconds);
  if (fn) fn();
}
}  // namespace

SequenceId Component::invoke(double delaySeconds, std::function<void()> fn) {
  return startSequence(delayedCall(delaySeconds, std::move(fn)));
}

// ---- GameObject ------------------------------------------------------------

GameObject::GameObject(Engine& e, std::string name)
    : engine_(&e), name_(std::move(name)), life_(std::make_shared<int>(0)) {}

GameObject::~GameObject() {
  // The object lets go of its life token before any component destructor runs.
  life_.reset();
  // Components go in reverse order of addition.
  while (!components_.empty()) components_.pop_back();
}

void GameObject::setLocalPosition(vec3 p) {
  // The comparison is exact: setting the same value again does not reach onMoved().
  if (p == localPosition_) return;
  localPosition_ = p;
  engine_->onMoved(*this);
}
void GameObject::setLocalRotation(quat q) {
  if (q == localRotation_) return;
  localRotation_ = q;
  engine_->onMoved(*this);
}
void GameObject::setLocalScale(vec3 s) {
  if (s == localScale_) return;
  localScale_ = s;
  engine_->onMoved(*this);
}

// An anchor of 0.5 is the middle of the parent and adds nothing. With a parent rect of size (200,
// 100), anchor (1, 0.5) gives (0.5 * 200, 0 * 100) = (100, 0). Under a canvas the safe area
// replaces the rect, and its centre is added too.
vec3 GameObject::anchorOffset() const {
  if (!uiRect_ || !parent_) return vec3(0.0f);
  if (parent_->canvas_) {
    const Canvas::Area safe = parent_->canvas_->safeArea();
    return vec3(safe.centre + (uiRect_->anchor - vec2(0.5f)) * safe.size, 0.0f);
  }
  if (!parent_->uiRect_) return vec3(0.0f);
  return vec3((uiRect_->anchor - vec2(0.5f)) * parent_->uiRect_->size, 0.0f);
}

mat4 GameObject::localMatrix() const {
  mat4 m = glm::translate(mat4(1.0f), localPosition_ + anchorOffset());
  m = m * glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

mat4 GameObject::localToWorld() const {
  mat4 m = localMatrix();
  // Each ancestor multiplies from the left, so a point passes through the nearest parent first and
  // the root last.
  for (const GameObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

mat4 GameObject::worldToLocal() const { return glm::inverse(localToWorld()); }

vec3 GameObject::position() const {
  if (!parent_) return localPosition_ + anchorOffset();
  return vec3(parent_->localToWorld() * vec4(localPosition_ + anchorOffset(), 1.0f));
}

void GameObject::setPosition(vec3 world) {
  vec3 local = parent_ ? vec3(parent_->worldToLocal() * vec4(world, 1.0f)) : world;
  // position() adds the anchor offset, so it is taken off here; otherwise a UI object would shift
  // by it on every read and write back.
  setLocalPosition(local - anchorOffset());
}

quat GameObject::rotation() const {
  quat q = localRotation_;
  for (const GameObject* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

void GameObject::setRotation(quat world) {
  setLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world);
}

// A plain per-axis product that ignores rotations between the levels, so it is exact only while
// those keep the axes aligned.
vec3 GameObject::lossyScale() const {
  vec3 s = localScale_;
  for (const GameObject* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void GameObject::rotateWorld(vec3 axis, float degrees) {
  // A zero axis cannot be normalised and would put NaN into the rotation.
  if (glm::length(axis) == 0.0f) return;
  quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  setRotation(glm::normalize(r * rotation()));
}

// Only the rotation is applied to delta, so its length is in world units whatever the object's
// scale.
void GameObject::translateLocal(vec3 delta) { setPosition(position() + rotation() * delta); }

vec3 GameObject::forward() const { return glm::normalize(rotation() * vec3(0, 0, 1)); }
vec3 GameObject::right() const { return glm::normalize(rotation() * vec3(1, 0, 0)); }
vec3 GameObject::up() const { return glm::normalize(rotation() * vec3(0, 1, 0)); }

void GameObject::setParent(GameObject* p, bool keepWorldPosition) {
  if (p == parent_) return;
  // No cycles: p may not be this object or one of its descendants.
  for (GameObject* a = p; a; a = a->parent_)
    if (a == this) {
      assert(!"setParent would make a cycle");
      return;
    }
  // Visibility and world pose depend on the parent chain, so both are read before the links
  // change.
  const bool wasShown = activeInHierarchy();
  vec3 wpos{0.0f}, wscale{1.0f};
  quat wrot{1, 0, 0, 0};
  if (keepWorldPosition) {
    wpos = position();
    wrot = rotation();
    wscale = lossyScale();
  }
  auto& impl = *engine_->impl_;
  ++impl.hierarchyEpoch;
  impl.updatersUnsorted = true;  // its subtree's updates now come in a new place
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else {
    impl.roots.erase(std::remove(impl.roots.begin(), impl.roots.end(), this), impl.roots.end());
  }
  parent_ = p;
  if (p)
    p->children_.push_back(this);
  else
    impl.roots.push_back(this);
  if (keepWorldPosition) {
    setRotation(wrot);
    vec3 ps = p ? p->lossyScale() : vec3(1.0f);
    // The setter is bypassed because onMoved() follows below. A world scale of 2 under a parent
    // scale of 4 becomes 0.5 locally; a zero parent scale can't be divided by, so the world value
    // is kept as it is.
    for (int i = 0; i < 3; ++i) localScale_[i] = ps[i] != 0.0f ? wscale[i] / ps[i] : wscale[i];
    setPosition(wpos);
  }
  engine_->onMoved(*this);
  // Reported only on a change from hidden to shown; moving between two shown parents does not
  // count.
  if (!wasShown && activeInHierarchy()) engine_->onShown(*this);
}

// Takes the first child that matches each part and never backtracks: with two children "a", "a/b"
// looks only under the first. An empty path gives null, and a trailing slash is ignored.
GameObject* GameObject::find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const GameObject* next = nullptr;
    for (auto* c : cur->children_)
      if (c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

// Tests a child, then its whole subtree, before the next sibling, so a deep match under an early
// child wins over a later direct child. The object itself is not tested.
GameObject* GameObject::findDeep(std::string_view name) const {
  for (auto* c : children_) {
    if (c->name_ == name) return c;
    if (auto* f = c->findDeep(name)) return f;
  }
  return nullptr;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void GameObject::setActive(bool shown) {
  if (shown == active_) return;
  if (!shown) {
    active_ = false;
    ++engine_->impl_->hierarchyEpoch;
    engine_->onMoved(*this);
    return;
  }
  active_ = true;
  engine_->onMoved(*this);
  // Under a hidden ancestor only the object's own flag changes, and onShown() is not called.
  if (activeInHierarchy()) engine_->onShown(*this);
}

void GameObject::attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // Comes last, when the component already knows its object and is in the list.
  engine_->onAttach(*raw);
}

void GameObject::destroy() {
  if (destroyRequested_) return;
  destroyRequested_ = true;
  // The flag above keeps an object from being queued twice. The life token is queued along with
  // the pointer.
  engine_->impl_->pendingDestroy.push_back({this, life_});
}

}  // namespace qh
