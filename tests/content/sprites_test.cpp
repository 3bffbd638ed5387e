// The interface's sprites: every family the controller needs, in its size;
// palette recipes that differ from each other; drawn pictures that differ pixel
// by pixel; a locked look unlike anything else.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "content/models.hpp"
#include "content/sprites.hpp"
#include "engine/engine.hpp"

namespace qh::test {
namespace {

using content::sprites;

// The family pointer reaches into the object sprites() returns by reference, so a case copies no
// vector and stays valid as long as that shared object does.
struct FamilyCase {
  const char* name;
  const std::vector<SpriteRef>* family;
  size_t size;
  bool recipes;  // drawn from models
};

// ValuesIn evaluates this while gtest registers the tests, before a test body or fixture runs, so
// sprites() has to work without an Engine being set up first.
std::vector<FamilyCase> families() {
  const auto& s = sprites();
  return {{"walls", &s.walls, 6, true},         {"windows", &s.windows, 6, true},
          {"roofs", &s.roofs, 4, true},         {"ornaments", &s.ornaments, 4, true},
          {"colors", &s.colors, 12, true},      {"colorsR", &s.colorsR, 12, true},
          {"specials1", &s.specials1, 5, true}, {"specials2", &s.specials2, 4, true},
          {"flags", &s.flags, 12, false}};
}

class Families : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(Families, HaveTheirSizeAndEachEntryIsItsOwn) {
  const auto& c = GetParam();
  ASSERT_EQ(c.family->size(), c.size);
  // Identity is the pair of model and material addresses. Two entries may share a model if their
  // paint differs, as swatches do, but the same pair twice fails.
  std::set<std::pair<const void*, const void*>> recipes;
  std::set<std::string> names;
  for (const auto& sp : *c.family) {
    ASSERT_TRUE(sp);
    // insert reports false in second when the name is already in the set, which catches a
    // duplicate at its second appearance.
    EXPECT_TRUE(names.insert(sp->name).second) << sp->name << " named twice";
    if (c.recipes) {
      ASSERT_TRUE(sp->model) << sp->name;
      EXPECT_FALSE(sp->texture) << sp->name << " should be left for the renderer to draw";
      EXPECT_TRUE(recipes.insert({sp->model.get(), sp->modelMaterial.get()}).second)
          << sp->name << " draws the same model in the same paint as another entry";
    } else {
      ASSERT_TRUE(sp->texture) << sp->name;
    }
  }
}

// The family name becomes part of the test's name, and gtest accepts only unique names made of
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Sprites, Families, ::testing::ValuesIn(families()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Sprites, RecipesBuildTheirModels) {
  const auto& s = sprites();
  std::vector<SpriteRef> all;
  for (const auto* f : {&s.walls, &s.windows, &s.roofs, &s.ornaments, &s.colors, &s.colorsR, &s.specials1, &s.specials2})
    all.insert(all.end(), f->begin(), f->end());
  // roof0 belongs to none of the families, so it is added by hand. The flags are left out because
  // they have pictures and no model to build.
  all.push_back(s.roof0);
  Engine e;
  for (const auto& sp : all) {
    GameObject& root = e.instantiate(*sp->model, vec3(0.0f), quat(1, 0, 0, 0));
    auto renderers = root.getComponentsInChildren<MeshRenderer>();
    EXPECT_FALSE(renderers.empty()) << sp->name << " shows nothing";
    for (auto* r : renderers) EXPECT_TRUE(r->mesh && r->material) << sp->name;
  }
}

TEST(Sprites, SwatchesCarryTheirPaint) {
  const auto& s = sprites();
  const auto& m = content::materials();
  // Swatch i has to carry paint i of its list: a reordering of either list would show one colour
  // and build another.
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(s.colors[i]->modelMaterial, m.colors[i]);
    EXPECT_EQ(s.colorsR[i]->modelMaterial, m.roofColors[i]);
  }
  // Models that carry their own paint leave the material empty, so the renderer
  // keeps their glass and trims as they are.
  for (const auto* f : {&s.walls, &s.windows, &s.roofs, &s.ornaments, &s.specials1, &s.specials2})
    for (const auto& sp : *f) EXPECT_FALSE(sp->modelMaterial) << sp->name;
}

// Pictures that must not be mistaken for one another.
std::vector<std::pair<std::string, TextureRef>> pictures() {
  const auto& s = sprites();
  std::vector<std::pair<std::string, TextureRef>> v;
  // Stops at flag 10, since flag 11 shows the same picture and would fail the pairwise comparison.
  for (size_t i = 0; i < 11; ++i) v.push_back({"flag" + std::to_string(i), s.flags[i]->texture});
  for (const auto& sp : {s.soundOn, s.soundOff, s.shopOn, s.shopOff, s.locked, s.select, s.erase, s.gold,
                         s.crown, s.diamond, s.shop, s.menu, s.rotate, s.direction, s.pointer, s.coin,
                         s.chest, s.star, s.panel, s.close, s.more})
    v.push_back({sp->name, sp->texture});
  return v;
}

// Mean difference over all bytes, alpha included, scaled to 0 to 1. Two pictures of one size that
// differ by 51 in every byte give 51/255 = 0.2; pictures of different sizes count as wholly
// different.
double difference(const Texture& a, const Texture& b) {
  if (a.width != b.width || a.height != b.height) return 1.0;
  double d = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) d += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
  return d / (255.0 * static_cast<double>(a.rgba.size()));
}

TEST(Sprites, DrawnPicturesDifferFromEachOther) {
  auto pics = pictures();
  for (const auto& [name, tex] : pics) {
    ASSERT_TRUE(tex) << name;
    // Four bytes a pixel. difference() indexes both buffers by the length of the first, so the
    // length has to agree with the width and height before pictures are compared.
    ASSERT_EQ(tex->rgba.size(), static_cast<size_t>(tex->width * tex->height * 4)) << name;
    size_t opaque = 0;
    // Byte 3 of each pixel is its alpha; more than half opaque counts.
    for (size_t i = 3; i < tex->rgba.size(); i += 4) opaque += tex->rgba[i] > 128;
    // More than a twentieth of the pixels must be opaque: a 64 by 64 picture has 4096, so 205 is
    // the least that passes.
    EXPECT_GT(opaque, tex->rgba.size() / 4 / 20) << name << " is almost empty";
  }
  // j starts after i, so each pair is compared once and no picture meets itself. 32 pictures make
  // 496 pairs.
  for (size_t i = 0; i < pics.size(); ++i)
    for (size_t j = i + 1; j < pics.size(); ++j)
      EXPECT_GT(difference(*pics[i].second, *pics[j].second), 0.02)
          << pics[i].first << " looks like " << pics[j].first;
}

TEST(Sprites, TheSpareLanguagesShowTheGlobe) {
  const auto& f = sprites().flags;
  // An exact zero is fine here: the sum adds whole byte differences, so identical pictures give
  // 0.0 without rounding.
  EXPECT_EQ(difference(*f[10]->texture, *f[11]->texture), 0.0);
  EXPECT_GT(difference(*f[10]->texture, *f[1]->texture), 0.02);
}

TEST(Sprites, MadeOnceAndShared) {
  EXPECT_EQ(&sprites(), &sprites());
  EXPECT_EQ(sprites().walls[0], sprites().walls[0]);
}

}  // namespace
}  // namespace qh::test
