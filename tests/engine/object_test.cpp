// Scene objects: transform, hierarchy, shown state, hooks, deferred destruction,
// prefabs, lookup.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/engine.hpp"
#include "test_util.hpp"

using namespace qh;
using namespace qh::test;

namespace {
::testing::AssertionResult near(vec3 a, vec3 b, float eps = 1e-4f) {
  // The tolerance is absolute and applies to each axis on its own, not to the distance between the
  // points.
  if (glm::all(glm::epsilonEqual(a, b, eps))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                       << ", " << b.y << ", " << b.z << ")";
}
}  // namespace

TEST(Transform, WorldFromLocalThroughParents) {
  EngineHarness h;
  auto& a = h.engine.createObject("a");
  auto& b = h.engine.createObject("b", &a);
  a.setLocalPosition({10, 0, 0});
  a.setLocalRotation(yawRotation(90));
  a.setLocalScale(vec3(2));
  // The parent's scale makes this (0, 0, 2), its yaw turns that into (2, 0, 0), and its position
  // adds 10 to x, which gives the world position (12, 0, 0).
  b.setLocalPosition({0, 0, 1});
  // Yaw 90 turns +Z onto +X; scale 2.
  EXPECT_TRUE(near(b.position(), {12, 0, 0}));
  EXPECT_TRUE(near(b.forward(), {1, 0, 0}));
  EXPECT_TRUE(near(b.lossyScale(), vec3(2)));
  EXPECT_NEAR(yawOf(b.rotation()), 90.0f, 1e-3f);
  b.setPosition({10, 5, 0});
  // The world offset from a is (0, 5, 0). Yaw leaves y alone, and dividing by the parent's scale
  // of 2 gives 2.5.
  EXPECT_TRUE(near(b.localPosition(), {0, 2.5f, 0}));
  EXPECT_TRUE(near(b.position(), {10, 5, 0}));
  b.setRotation(yawRotation(180));
  // A world yaw of 180 under a parent turned by 90 leaves 90 for the local rotation.
  EXPECT_NEAR(yawOf(b.localRotation()), 90.0f, 1e-3f);
  EXPECT_TRUE(near(vec3(b.worldToLocal() * vec4(b.position(), 1)), vec3(0)));
}

TEST(Transform, YawHelpers) {
  EXPECT_NEAR(yawOf(yawRotation(0)), 0.0f, 1e-4f);
  EXPECT_NEAR(yawOf(yawRotation(270)), 270.0f, 1e-3f);
  // Results lie on the circle from 0 to 360, so -90 reads as 270 and 450 as 90.
  EXPECT_NEAR(yawOf(yawRotation(-90)), 270.0f, 1e-3f);
  EXPECT_NEAR(yawOf(yawRotation(450)), 90.0f, 1e-3f);
  float y = yawOf(yawRotation(360));
  // A full turn may round to just above 0 or just below 360. Both are the same direction, so
  // either end is accepted.
  EXPECT_TRUE(y < 1e-3f || y > 360.0f - 1e-3f);
  // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Rounding halves away from zero
  // would give 3 for the first.
  EXPECT_EQ(roundToInt(2.5f), 2);
  EXPECT_EQ(roundToInt(3.5f), 4);
  EXPECT_EQ(roundToInt(-0.5f), 0);
}

TEST(Transform, RotateWorldAndTranslateLocal) {
  EngineHarness h;
  auto& o = h.engine.createObject("o");
  o.setPosition({1, 2, 3});
  o.rotateWorld({0, 1, 0}, 90);
  // The turn is about the object's own origin, so the position must not change.
  EXPECT_TRUE(near(o.position(), {1, 2, 3}));
  EXPECT_TRUE(near(o.forward(), {1, 0, 0}));
  o.translateLocal({0, 0, 2});
  // The step follows the object's own axes. Its forward is now +X, so 2 along local z takes x from
  // 1 to 3.
  EXPECT_TRUE(near(o.position(), {3, 2, 3}));
  EXPECT_TRUE(near(o.right(), {0, 0, -1}));
  EXPECT_TRUE(near(o.up(), {0, 1, 0}));
}

TEST(Transform, SetParentKeepingOrNotTheWorldPosition) {
  EngineHarness h;
  auto& p = h.engine.createObject("p");
  p.setPosition({5, 0, 0});
  p.setLocalScale(vec3(2));
  p.setRotation(yawRotation(90));
  auto& a = h.engine.createObject("a");
  a.setPosition({1, 1, 1});
  // With true the world transform is kept and the local one is recomputed: under a parent of scale
  // 2, a world scale of 1 means a local scale of 0.5.
  a.setParent(&p, true);
  EXPECT_TRUE(near(a.position(), {1, 1, 1}));
  EXPECT_TRUE(near(a.lossyScale(), vec3(1)));
  EXPECT_NEAR(yawOf(a.rotation()), 0.0f, 1e-3f);
  auto& b = h.engine.createObject("b");
  b.setLocalPosition({0, 0, 1});
  b.setParent(&p, false);
  EXPECT_TRUE(near(b.localPosition(), {0, 0, 1}));
  // With false the local values are kept and the world position moves: (0, 0, 1) doubled and
  // turned by 90 is (2, 0, 0), and the parent's x of 5 makes it 7.
  EXPECT_TRUE(near(b.position(), {7, 0, 0}));
  ASSERT_EQ(p.children().size(), 2u);
  EXPECT_EQ(p.children()[0], &a);
  // Back to the roots, appended.
  b.setParent(nullptr, true);
  EXPECT_TRUE(near(b.position(), {7, 0, 0}));
  EXPECT_EQ(h.engine.roots().back(), &b);
  EXPECT_EQ(p.children().size(), 1u);
}

TEST(Transform, UIAnchorPlacesTheOriginInsideTheParentRect) {
  EngineHarness h;  // 1280x720: canvas 1920x1080, scale 0.5... no: height 1080 -> 720: 2/3
  auto& canvasObj = h.engine.createObject("Canvas");
  auto& canvas = canvasObj.addComponent<Canvas>();
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 720.0f / 1080.0f);
  // The width follows from the height's scale: 1280 / (2/3) = 1920 canvas units.
  EXPECT_NEAR(canvas.size().x, 1920.0f, 1e-3f);
  EXPECT_NEAR(canvas.size().y, 1080.0f, 1e-3f);
  auto& panel = h.engine.createObject("Panel", &canvasObj);
  auto& rect = panel.addComponent<UIRect>();
  rect.size = {400, 200};
  rect.anchor = {1, 0};  // bottom-right corner of the canvas
  panel.setLocalPosition({-200, 100, 0});
  // Canvas coordinates start at its centre, so the bottom-right corner is (960, -540). The local
  // offset is added to that and gives (760, -440).
  EXPECT_TRUE(near(panel.position(), {960 - 200, -540 + 100, 0}));
  // The result holds left, bottom, right and top in pixels, counted from the bottom-left of the
  // screen. The panel is centred on x 760 and 400 wide, so it spans 560 to 960 from the canvas
  // centre, which is 1520 to 1920 from the left edge before scaling by 2/3.
  vec4 r = rect.screenRect();
  const float sf = canvas.scaleFactor();
  EXPECT_NEAR(r.x, (1920 - 400) * sf, 1e-2f);
  EXPECT_NEAR(r.y, 0.0f, 1e-2f);
  EXPECT_NEAR(r.z, 1920 * sf, 1e-2f);
  EXPECT_NEAR(r.w, 200 * sf, 1e-2f);
  // A child anchored at its parent's top-left.
  auto& child = h.engine.createObject("Child", &panel);
  auto& cr = child.addComponent<UIRect>();
  cr.size = {50, 50};
  cr.anchor = {0, 1};
  vec4 c = cr.screenRect();
  // The child has no local offset, so its centre sits right on the panel's top-left corner, 1520
  // units from the left and 200 from the bottom.
  EXPECT_NEAR((c.x + c.z) / 2, (1920 - 400) * sf, 1e-2f);
  EXPECT_NEAR((c.y + c.w) / 2, 200 * sf, 1e-2f);
  EXPECT_EQ(cr.canvas(), &canvas);
  // setPosition takes the anchor into account.
  child.setPosition(panel.position());
  // The panel's centre lies 200 right of and 100 below its own top-left corner, where the child's
  // local origin now is.
  EXPECT_TRUE(near(child.localPosition(), {200, -100, 0}));
  // Wider screens keep the height: the canvas widens.
  h.engine.screen().width = 1440;
  // The height is still 720, so sf, read before the change, still holds: 1440 / (2/3) = 2160
  // units.
  EXPECT_NEAR(canvas.size().x, 1440 / sf, 1e-2f);
}

TEST(Hierarchy, FindByNameAndPath) {
  EngineHarness h;
  auto& a = h.engine.createObject("a");
  auto& b = h.engine.createObject("b", &a);
  auto& c = h.engine.createObject("c", &b);
  auto& c2 = h.engine.createObject("c", &a);
  EXPECT_EQ(a.find("b"), &b);
  EXPECT_EQ(a.find("b/c"), &c);
  // A plain name is looked up among the direct children only, so this is c2 even though the c
  // under b comes earlier in the walk.
  EXPECT_EQ(a.find("c"), &c2);
  EXPECT_EQ(a.find("b/x"), nullptr);
  EXPECT_EQ(a.findDeep("c"), &c);  // depth-first
  EXPECT_EQ(h.engine.findObject("c"), &c);
  EXPECT_EQ(h.findPath("a/b/c"), &c);
  EXPECT_EQ(h.engine.objectCount(), 4u);
  // A parent comes before its children, and the whole subtree of b before its sibling c2.
  EXPECT_EQ(h.engine.allObjects(), (std::vector<GameObject*>{&a, &b, &c, &c2}));
}

TEST(Hierarchy, ComponentsByType) {
  EngineHarness h;
  auto& a = h.engine.createObject("a");
  auto& b = h.engine.createObject("b", &a);
  auto& ra = a.addComponent<Recorder>();
  auto& rb = b.addComponent<Recorder>();
  auto& col = b.addComponent<BoxCollider>();
  EXPECT_EQ(a.getComponent<Recorder>(), &ra);
  EXPECT_EQ(a.getComponent<BoxCollider>(), nullptr);
  EXPECT_EQ(a.getComponentInChildren<BoxCollider>(), &col);
  EXPECT_EQ(a.getComponentsInChildren<Recorder>(), (std::vector<Recorder*>{&ra, &rb}));
  // Asking for the base type matches a component of any derived type, here the Recorder on a.
  EXPECT_EQ(a.getComponent<Component>(), &ra);
  EXPECT_EQ(&rb.gameObject(), &b);
  EXPECT_EQ(&rb.engine(), &h.engine);
}

TEST(Lifecycle, CreatedShownStartUpdateOrder) {
  EngineHarness h;
  std::vector<std::string> log;
  h.engine.registerScene("S", [&](Engine& e) {
    auto& a = e.createObject("a");
    addRecorder(a, log, "a");
    auto& b = e.createObject("b", &a);
    addRecorder(b, log, "b");
    auto& hidden = e.createObject("h", &a);
    hidden.setActive(false);
    addRecorder(hidden, log, "h");
    log.push_back("built");
  });
  h.engine.loadScene("S");
  // The builder runs to its end before the first hook, so created() can rely on the whole scene
  // being there. The hidden object gets created() as well, but shown() goes only to visible ones.
  EXPECT_EQ(log, (std::vector<std::string>{"built", "a:created", "b:created", "h:created", "a:shown",
                                           "b:shown"}));
  log.clear();
  h.runFrames(1);
  // The starts come as a pass of their own before the updates, so b has started by the time a
  // first updates.
  EXPECT_EQ(log, (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update"}));
  log.clear();
  // Showing the hidden one: shown(), then start() before its first update.
  h.engine.findObject("h")->setActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"h:shown"}));
  log.clear();
  h.runFrames(1);
  // Only h still needs its start. In the updates it comes after b because it is the later child of
  // a.
  EXPECT_EQ(log, (std::vector<std::string>{"h:start", "a:update", "b:update", "h:update"}));
}

TEST(Lifecycle, ShownPropagatesThroughParentsAndSkipsHiddenChildren) {
  EngineHarness h;
  std::vector<std::string> log;
  auto& root = h.engine.createObject("root");
  auto& mid = h.engine.createObject("mid", &root);
  auto& leaf = h.engine.createObject("leaf", &mid);
  auto& off = h.engine.createObject("off", &mid);
  for (auto* o : {&root, &mid, &leaf, &off}) addRecorder(*o, log, o->name());
  off.setActive(false);
  // This frame gets created, shown and start out of the way, so that the log below holds only what
  // the hiding and showing cause.
  h.runFrames(1);
  log.clear();
  root.setActive(false);
  // activeSelf is the object's own flag, which hiding a parent leaves alone. activeInHierarchy
  // also needs each parent to be active.
  EXPECT_FALSE(leaf.activeInHierarchy());
  EXPECT_TRUE(leaf.activeSelf());
  EXPECT_TRUE(log.empty());  // no hook on hiding
  h.runFrames(1);
  EXPECT_TRUE(log.empty());  // hidden objects get no update
  root.setActive(true);
  // The hook runs from the parent down. off is left out because its own flag is still false.
  EXPECT_EQ(log, (std::vector<std::string>{"root:shown", "mid:shown", "leaf:shown"}));
  log.clear();
  root.setActive(true);  // already shown: nothing
  EXPECT_TRUE(log.empty());
  // Reparenting a hidden object under a shown one shows it.
  auto& lonely = h.engine.createObject("lonely");
  auto& p = h.engine.createObject("hiddenParent");
  p.setActive(false);
  lonely.setParent(&p);
  addRecorder(lonely, log, "lonely");
  // Under the hidden parent the recorder gets its created() here but no shown(), which is left for
  // the move below.
  h.runFrames(1);
  log.clear();
  lonely.setParent(&root);
  // No frame runs between the move and this check: setParent itself calls the hook.
  EXPECT_EQ(log, (std::vector<std::string>{"lonely:shown"}));
}

// Updates come in the order a depth-first walk of the scene meets them, however
// the scene got there: a move to another parent, a component that starts later
// on an earlier object, objects freed between others.
TEST(Lifecycle, UpdatesFollowTheTreeAsItChanges) {
  EngineHarness h;
  std::vector<std::string> log;
  // Runs one frame and returns the names that updated, in order. The suffix is 7 characters long,
  // so "a:2:update" gives "a:2"; created, shown and start entries are dropped.
  auto updates = [&] {
    log.clear();
    h.runFrames(1);
    std::vector<std::string> out;
    for (auto& e : log)
      if (e.size() > 7 && e.ends_with(":update")) out.push_back(e.substr(0, e.size() - 7));
    return out;
  };
  using Names = std::vector<std::string>;
  auto& a = h.engine.createObject("a");
  auto& a1 = h.engine.createObject("a1", &a);
  auto& b = h.engine.createObject("b");
  auto& c = h.engine.createObject("c");
  for (auto* o : {&b, &a1, &c, &a}) addRecorder(*o, log, o->name());  // started out of tree order
  EXPECT_EQ(updates(), (Names{"a", "a1", "b", "c"}));
  a1.setParent(&c);
  // The moved object now updates after its new parent c, with no restart needed.
  EXPECT_EQ(updates(), (Names{"a", "b", "c", "a1"}));
  EXPECT_EQ(updates(), (Names{"a", "b", "c", "a1"}));  // and so it stays
  addRecorder(a, log, "a:2");
  auto& b1 = h.engine.createObject("b1", &b);
  addRecorder(b1, log, "b1");
  // Components on one object run in the order they were added, and all of them before the object's
  // children: a, a:2, then b and b1.
  EXPECT_EQ(updates(), (Names{"a", "a:2", "b", "b1", "c", "a1"}));
  b.destroy();
  // A destroyed object still updates in the frame of the request, so one frame has to pass before
  // the order is read. b1 goes together with its parent.
  h.runFrames(1);
  EXPECT_EQ(updates(), (Names{"a", "a:2", "c", "a1"}));
  // Moved under a hidden object, then shown again: in its new place.
  c.setActive(false);
  EXPECT_EQ(updates(), (Names{"a", "a:2"}));
  a.setParent(&a1);
  // The chain is now c, a1, a. With c hidden at its top, nothing below it updates.
  EXPECT_EQ(updates(), Names{});
  c.setActive(true);
  EXPECT_EQ(updates(), (Names{"c", "a1", "a", "a:2"}));
  // This move has to come first: while a1 and a are still below c, putting c under a would close a
  // loop. Afterwards a1 is the only root, with a and then c below it.
  a1.setParent(nullptr);
  c.setParent(&a);
  EXPECT_EQ(updates(), (Names{"a1", "a", "a:2", "c"}));
}

TEST(Lifecycle, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
  EngineHarness h;
  std::vector<std::string> log;
  auto& r = addRecorder(h.engine.createObject("o"), log, "r");
  r.enabled = false;
  h.runFrames(2);
  // enabled holds back only start and update. The created and shown hooks run for a disabled
  // component too.
  EXPECT_EQ(log, (std::vector<std::string>{"r:created", "r:shown"}));
  log.clear();
  r.enabled = true;
  h.runFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"r:start", "r:update"}));
}

TEST(Lifecycle, ObjectsMadeInClickHandlersStartBeforeTheirFirstUpdate) {
  EngineHarness h;
  std::vector<std::string> log;
  auto& cam = h.engine.createObject("cam").addComponent<Camera>();
  // An unrotated camera looks along +Z, so stepping back to z -10 puts the collider at the origin
  // in front of it.
  cam.gameObject().setPosition({0, 0, -10});
  auto& target = h.engine.createObject("target");
  target.addComponent<BoxCollider>();
  auto& r = target.addComponent<Recorder>();
  r.onClicked = [&] {
    auto& made = h.engine.createObject("made");
    addRecorder(made, log, "made");
  };
  h.runFrames(1);
  h.tapObject(target);
  // Only the first four entries are checked for order, so more updates after them do no harm.
  EXPECT_EQ(countOf(log, "made:created"), 1);
  EXPECT_EQ(log[0], "made:created");
  EXPECT_EQ(log[1], "made:shown");
  EXPECT_EQ(log[2], "made:start");
  EXPECT_EQ(log[3], "made:update");
}

TEST(Destruction, DeferredToTheEndOfTheFrameAndHandlesReadEmpty) {
  EngineHarness h;
  auto& a = h.engine.createObject("a");
  auto& b = h.engine.createObject("b", &a);
  auto& rb = b.addComponent<Recorder>();
  // The handles are made in different ways: from handle(), from a pointer, from a reference, and
  // from a handle to a derived type. All of them must read empty once the object is gone.
  Handle<GameObject> ha = a.handle(), hb(&b);
  Handle<Recorder> hr(rb);
  Handle<Component> hc = hr;
  a.destroy();
  EXPECT_TRUE(a.destroyRequested());
  // destroy() only marks the object. Handles and objectCount() keep seeing a and its child until
  // the frame ends.
  EXPECT_TRUE(ha && hb && hr && hc);
  EXPECT_EQ(h.engine.objectCount(), 2u);
  h.runFrames(1);
  EXPECT_FALSE(ha);
  EXPECT_TRUE(hb.empty());
  EXPECT_EQ(hr.get(), nullptr);
  EXPECT_TRUE(hc == nullptr);
  EXPECT_EQ(h.engine.objectCount(), 0u);
  EXPECT_TRUE(h.engine.roots().empty());
}

TEST(Destruction, ADestroyedChildLeavesItsParent) {
  EngineHarness h;
  auto& a = h.engine.createObject("a");
  auto& b = h.engine.createObject("b", &a);
  h.engine.createObject("c", &a);
  b.destroy();
  b.destroy();  // twice is once
  // The child list does not shrink at the request either, so code walking it in the same frame
  // still finds both entries.
  EXPECT_EQ(a.children().size(), 2u);
  h.runFrames(1);
  ASSERT_EQ(a.children().size(), 1u);
  EXPECT_EQ(a.children()[0]->name(), "c");
}

TEST(Destruction, UpdatesStillRunInTheFrameOfTheRequest) {
  EngineHarness h;
  std::vector<std::string> log;
  auto& a = h.engine.createObject("a");
  auto& ra = addRecorder(a, log, "a");
  auto& b = h.engine.createObject("b");
  addRecorder(b, log, "b");
  h.runFrames(1);
  log.clear();
  Handle<GameObject> hb = b.handle();
  // The callback runs again in the second frame, when b has been freed. It holds a handle rather
  // than a reference so that the test inside can see this and skip the call.
  ra.onUpdate = [hb] {
    if (hb) hb->destroy();
  };
  h.runFrames(1);
  // The request comes from a, which updates before b, yet b still gets its update in this frame.
  EXPECT_EQ(log, (std::vector<std::string>{"a:update", "b:update"}));
  log.clear();
  h.runFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:update"}));
}

namespace {
// Holds a plain pointer and a handle to its own children, both set by the prefab's builder, so the
// test can check that the links in each copy stay inside that copy.
struct Piece : Component {
  GameObject* floor = nullptr;
  Handle<GameObject> lid;
  int createdCalls = 0;
  void created() override { ++createdCalls; }
};
}  // namespace

TEST(Prefab, CopiesHaveTheirOwnChildrenAndAreIndependent) {
  EngineHarness h;
  auto prefab = makePrefab("Piece", [](GameObject& root) {
    auto& p = root.addComponent<Piece>();
    auto& floor = root.engine().createObject("Floor", &root);
    floor.setLocalPosition({0, -0.5f, 0});
    auto& lid = root.engine().createObject("Lid", &root);
    lid.setActive(false);
    p.floor = &floor;
    p.lid = lid.handle();
  });
  auto& parent = h.engine.createObject("Town");
  parent.setPosition({100, 0, 0});
  // The position passed in is a world position, even with a parent: under Town at x 100, the
  // copy's local x becomes -99.
  auto& one = h.engine.instantiate(prefab, {1, 0, 0}, yawRotation(90), &parent);
  auto& two = h.engine.instantiate(prefab, {2, 0, 0}, quat(1, 0, 0, 0), &parent);
  EXPECT_EQ(one.name(), "Piece");
  EXPECT_EQ(one.parent(), &parent);
  EXPECT_TRUE(near(one.position(), {1, 0, 0}));  // world position
  EXPECT_NEAR(yawOf(one.rotation()), 90.0f, 1e-3f);
  auto* p1 = one.getComponent<Piece>();
  auto* p2 = two.getComponent<Piece>();
  ASSERT_TRUE(p1 && p2);
  EXPECT_EQ(p1->createdCalls, 1);
  // The links the builder set must lead to this copy's own children. A Floor shared between copies
  // would fail the comparison further down.
  EXPECT_EQ(p1->floor, one.find("Floor"));
  EXPECT_EQ(p2->floor, two.find("Floor"));
  EXPECT_NE(p1->floor, p2->floor);
  EXPECT_EQ(p1->lid.get(), one.find("Lid"));
  EXPECT_TRUE(near(p2->floor->position(), {2, -0.5f, 0}));
  p1->lid->setActive(true);
  // Changing the lid of one copy leaves the other as the builder made it.
  EXPECT_FALSE(p2->lid->activeSelf());
  one.destroy();
  h.runFrames(1);
  // Freeing the first copy must not empty a handle held by the second.
  EXPECT_TRUE(p2->lid);
  EXPECT_EQ(parent.children().size(), 1u);
  EXPECT_EQ(parent.children()[0], &two);
}

TEST(Prefab, CreatedRunsDepthFirstThenShown) {
  EngineHarness h;
  std::vector<std::string> log;
  auto prefab = makePrefab("P", [&](GameObject& root) {
    addRecorder(root, log, "root");
    auto& c = root.engine().createObject("c", &root);
    addRecorder(c, log, "c");
    auto& off = root.engine().createObject("off", &root);
    off.setActive(false);
    addRecorder(off, log, "off");
    log.push_back("built");
  });
  h.engine.instantiate(prefab, vec3(0), quat(1, 0, 0, 0));
  // No frame has run: instantiate builds the tree and calls these hooks before it returns. As with
  // a scene, created() reaches the hidden child and shown() skips it.
  EXPECT_EQ(log, (std::vector<std::string>{"built", "root:created", "c:created", "off:created",
                                           "root:shown", "c:shown"}));
}

TEST(Prefab, UnderAHiddenParentIsCreatedButNotShown) {
  EngineHarness h;
  std::vector<std::string> log;
  auto prefab = makePrefab("P", [&](GameObject& root) {
    addRecorder(root, log, "p");
  });
  auto& hidden = h.engine.createObject("hidden");
  hidden.setActive(false);
  h.engine.instantiate(prefab, vec3(0), quat(1, 0, 0, 0), &hidden);
  // The copy's own flag is on, but the hidden parent keeps it from being shown. The frame that
  // follows must add nothing, neither a start nor an update.
  EXPECT_EQ(log, (std::vector<std::string>{"p:created"}));
  h.runFrames(1);
  EXPECT_EQ(log.size(), 1u);
  hidden.setActive(true);
  h.runFrames(1);
  // Showing the parent takes up where the hooks stopped: shown() first, then start() and update()
  // in the next frame, with no second created().
  EXPECT_EQ(log, (std::vector<std::string>{"p:created", "p:shown", "p:start", "p:update"}));
}

TEST(Engine, CurrentIsTheLatestEngine) {
  EngineHarness h;
  EXPECT_EQ(&Engine::current(), &h.engine);
  EXPECT_EQ(Engine::currentOrNull(), &h.engine);
}

TEST(Lifecycle, ComponentsAddedLaterGetCreatedAndShownAtTheNextStep) {
  EngineHarness h;
  std::vector<std::string> log;
  auto& o = h.engine.createObject("o");
  // Lets a frame pass first, so the recorder joins an object that is already in the running scene.
  h.runFrames(1);
  addRecorder(o, log, "late");
  EXPECT_TRUE(log.empty());  // fields may still be set after addComponent
  h.runFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"late:created", "late:shown", "late:start", "late:update"}));
}

TEST(Lifecycle, ObjectsMadeInCreatedAreCreatedToo) {
  EngineHarness h;
  std::vector<std::string> log;
  h.engine.registerScene("S", [&](Engine& e) {
    auto& r = addRecorder(e.createObject("a"), log, "a");
    r.onCreated = [&] {
      auto& made = e.createObject("made");
      addRecorder(made, log, "made");
    };
  });
  h.engine.loadScene("S");
  // The new object waits until a has had both hooks, then gets its own within the same loadScene,
  // with no frame needed.
  EXPECT_EQ(log, (std::vector<std::string>{"a:created", "a:shown", "made:created", "made:shown"}));
  h.runFrames(1);
  // Counts are compared instead of the whole log, since the point is that neither object is missed
  // or started twice.
  EXPECT_EQ(countOf(log, "made:start"), 1);
  EXPECT_EQ(countOf(log, "a:start"), 1);
}

TEST(Lifecycle, StartRunsOnceEvenWhenShownAgain) {
  EngineHarness h;
  std::vector<std::string> log;
  auto& o = h.engine.createObject("o");
  addRecorder(o, log, "r");
  h.runFrames(1);
  o.setActive(false);
  o.setActive(true);
  o.setActive(false);
  o.setActive(true);
  h.runFrames(1);
  EXPECT_EQ(countOf(log, "r:start"), 1);
  // One call comes from the first frame and one from each of the two times it is shown again.
  // shown() is called from setActive, so flips between frames are not merged into one.
  EXPECT_EQ(countOf(log, "r:shown"), 3);
  EXPECT_EQ(countOf(log, "r:created"), 1);
}

TEST(Lifecycle, HidingInUpdateStopsLaterUpdatesThatFrame) {
  EngineHarness h;
  std::vector<std::string> log;
  auto& a = h.engine.createObject("a");
  auto& b = h.engine.createObject("b");
  auto& ra = addRecorder(a, log, "a");
  addRecorder(b, log, "b");
  h.runFrames(1);
  log.clear();
  // a comes before b in the walk, so b is hidden before its turn. Unlike destroy(), which lets the
  // object finish the frame, hiding takes effect at once and b's update is skipped.
  ra.onUpdate = [&] { b.setActive(false); };
  h.runFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:update"}));
}
