// The menu's "Export 3D model" row, as a player uses it: the model offered is
// the town on screen, one node per piece named by its kind and cell, and a
// device with nowhere to put it says so.
#include <tiny_gltf.h>

#include <algorithm>

#include "support/game_fixture.hpp"

namespace qh::test {
namespace {

class ModelExport : public GameFixture {
 protected:
  void SetUp() override {
    bootReady();
    if (admin().hints.tutorial) admin().hints.tutorial->setActive(false);
    admin().economy.goldTotal = 1'000'000;
  }
  std::string exportFromMenu() {
    admin().hints.openObject(admin().menus.PanelMenu, 0.2);
    advance(0.3);
    EXPECT_TRUE(pressButton("buttonExportModel"));
    h().runFrames(1);
    Admin& a = admin();
    return a.visit.PanelToast && a.visit.PanelToast->activeSelf() && a.visit.textToast ? a.visit.textToast->key : std::string();
  }
};

TEST_F(ModelExport, TheMenuOffersTheTownOnScreenOneNodePerPiece) {
  pressButton("buttonWall");
  tapSea(5, 5);
  waitBuild();
  tapSea(6, 5);
  waitBuild();
  tapFace(5, 0, 5, 0, 1, 0);
  waitBuild();

  struct Case {
    bool refuse;
    const char* notice;
    size_t models;
  };
  for (const Case c : {Case{false, "model.saved", 1}, Case{true, "model.failed", 1}}) {
    h().platform.sharing.refuse = c.refuse;
    EXPECT_EQ(exportFromMenu(), c.notice);
    ASSERT_EQ(h().platform.sharing.models.size(), c.models);
  }

  const auto& glb = h().platform.sharing.models.front();
  tinygltf::TinyGLTF reader;
  tinygltf::Model m;
  std::string err, warn;
  ASSERT_TRUE(reader.LoadBinaryFromMemory(&m, &err, &warn, glb.data(), static_cast<unsigned>(glb.size())))
      << err;
  ASSERT_EQ(m.scenes.size(), 1u);
  ASSERT_EQ(m.scenes[0].nodes.size(), 1u);
  const tinygltf::Node& root = m.nodes[static_cast<size_t>(m.scenes[0].nodes[0])];
  std::vector<std::string> names;
  for (int i : root.children) {
    const tinygltf::Node& n = m.nodes[static_cast<size_t>(i)];
    names.push_back(n.name);
    EXPECT_GE(n.mesh, 0) << n.name << " shows nothing";
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"block 5,1,5", "platform 5,0,5", "platform 6,0,5"}));
  EXPECT_EQ(m.nodes.size(), 4u);
  // The block's paint is a base colour of its own, with a painted board's roughness.
  const auto paint = std::find_if(m.materials.begin(), m.materials.end(), [](const tinygltf::Material& x) {
    return x.name.rfind("color ", 0) == 0;
  });
  ASSERT_NE(paint, m.materials.end());
  EXPECT_EQ(paint->pbrMetallicRoughness.baseColorFactor.size(), 4u);
  EXPECT_DOUBLE_EQ(paint->pbrMetallicRoughness.metallicFactor, 0.0);
  EXPECT_GT(paint->pbrMetallicRoughness.roughnessFactor, 0.5);
}

}  // namespace
}  // namespace qh::test
