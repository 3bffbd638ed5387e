// What the engine tells a renderer that keeps its batches between frames:
// each renderer whose object moved, showed, hid or was repainted, once; and
// each one freed, at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/engine.hpp"

using namespace qh;

namespace {

// The pointers in gone are kept for their addresses only. The renderers are freed after the call,
// so they must not be dereferenced later.
struct Recorder : RenderListener {
  std::vector<MeshRenderer*> gone;
  int detachedCount = 0;
  void rendererGone(MeshRenderer& r) override { gone.push_back(&r); }
  void detached() override { ++detachedCount; }
};

// Counts instead of searching, so that an expected 1 also proves that a renderer was not listed
// twice.
int listed(const std::vector<MeshRenderer*>& v, const MeshRenderer* r) {
  return static_cast<int>(std::count(v.begin(), v.end(), r));
}

TEST(RenderChanges, EachChangeListsTheRenderersUnderItOnce) {
  Recorder rec;
  // Held by pointer so that the test can destroy the engine while the listener is still alive to
  // be told.
  auto e = std::make_unique<Engine>();
  auto& town = e->createObject("Town");
  auto& piece = e->createObject("Piece", &town);
  auto& a = e->createObject("A", &piece).addComponent<MeshRenderer>();
  auto& b = e->createObject("B", &town).addComponent<MeshRenderer>();
  e->frame(1.0 / 30);
  EXPECT_EQ(e->meshRenderers().size(), 2u);
  e->setRenderListener(&rec);
  EXPECT_TRUE(e->takeRenderChanges().empty()) << "a new listener starts from meshRenderers()";

  auto material = std::make_shared<Material>();
  struct Case {
    const char* what;
    std::function<void()> change;
    bool a, b;
  };
  // The cases run in order and each builds on the state left by the one before. "same place again"
  // needs the position set by "moved twice", and "shown" needs "hidden", so reordering them
  // changes what is expected.
  const Case cases[] = {
      {"moved twice", [&] { piece.setLocalPosition({1, 0, 0}), piece.setLocalPosition({2, 0, 0}); }, true, false},
      {"same place again", [&] { piece.setLocalPosition({2, 0, 0}); }, false, false},
      {"turned", [&] { town.setLocalRotation(glm::angleAxis(1.0f, vec3(0, 1, 0))); }, true, true},
      {"scaled", [&] { piece.setLocalScale(vec3(0.5f)); }, true, false},
      {"hidden", [&] { piece.setActive(false); }, true, false},
      {"shown", [&] { piece.setActive(true); }, true, false},
      {"hung elsewhere", [&] { b.gameObject().setParent(&piece); }, false, true},
      {"painted", [&] { a.material = material; }, true, false},
      {"painted the same", [&] { a.material = material; }, false, false},
      {"covered", [&] { b.setCovered(true); }, false, true},
  };
  for (const Case& c : cases) {
    c.change();
    // Taking the changes also empties the list; otherwise the cases that expect nothing would
    // still see the entries of earlier ones.
    auto changes = e->takeRenderChanges();
    EXPECT_EQ(listed(changes, &a), c.a ? 1 : 0) << c.what;
    EXPECT_EQ(listed(changes, &b), c.b ? 1 : 0) << c.what;
  }

  // A freed renderer is told at once and never listed after.
  piece.setLocalPosition({3, 0, 0});
  // The move just before leaves a in the pending changes. Freeing it has to remove that entry, or
  // the renderer would be handed a dead pointer.
  a.gameObject().destroy();
  e->frame(1.0 / 30);
  EXPECT_EQ(rec.gone, (std::vector<MeshRenderer*>{&a}));
  EXPECT_EQ(listed(e->takeRenderChanges(), &a), 0);
  EXPECT_EQ(e->meshRenderers(), (std::vector<MeshRenderer*>{&b}));

  e.reset();
  EXPECT_EQ(rec.detachedCount, 1) << "the engine going tells its listener first";
  // Still only a: once the listener has been detached, b goes down with the engine without a
  // rendererGone call.
  EXPECT_EQ(rec.gone.size(), 1u);
}

TEST(RenderChanges, NothingIsListedWithoutAListener) {
  Engine e;
  auto& r = e.createObject("A").addComponent<MeshRenderer>();
  r.gameObject().setLocalPosition({1, 2, 3});
  EXPECT_TRUE(e.takeRenderChanges().empty());
  Recorder first, second;
  e.setRenderListener(&first);
  e.setRenderListener(&second);
  EXPECT_EQ(first.detachedCount, 1) << "another listener takes over";
  EXPECT_EQ(e.renderListener(), &second);
  // The listeners are declared after the engine and so are destroyed before it. Without this line
  // the engine's destructor would call detached() on a dead object.
  e.setRenderListener(nullptr);
}

}  // namespace
