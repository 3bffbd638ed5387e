// Town codes: what goes in comes out, a full town fits in a link, and every kind of
// broken code is refused with its own reason.
#include <gtest/gtest.h>

#include <random>

#include "save/town_code.hpp"

namespace {

using qh::towncode::Error;
using qh::towncode::Town;

// A town of every piece kind, with colours, specials and rotations.
Town sample() {
  Town t;
  auto put = [&](int x, int y, int z, uint8_t code, uint8_t color = 0, uint8_t sp = 0,
                 uint8_t rot = 0) {
    t.cubesByt(x, y, z) = code;
    t.colors(x, y, z) = color;
    t.specials(x, y, z) = sp;
    t.rotations(x, y, z) = rot;
  };
  for (int x = 3; x <= 6; ++x)
    for (int z = 3; z <= 6; ++z) put(x, 0, z, 50, 1);
  put(3, 1, 3, 50, 4);
  put(3, 2, 3, 57, 11, 3, 2);
  put(3, 3, 3, 102, 7, 2, 1);
  put(4, 1, 3, 61, 2);
  put(4, 2, 3, 49, 1);
  put(5, 1, 5, 3, 9);
  put(6, 1, 6, 55, 0);
  put(6, 2, 6, 100, 5, 4, 3);
  put(6, 1, 5, 50, 3);
  put(1, 0, 38, 50, 1);
  put(38, 0, 1, 50, 1);
  return t;
}

std::string encode(const Town& t) {
  return qh::towncode::encode(t.cubesByt, t.colors, t.specials, t.rotations);
}

// Raw bytes closed with their checksum, in the code's alphabet: codes no encoder here
// would write.
std::string pack(std::string bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  c ^= 0xFFFFFFFFu;
  for (int s = 0; s < 32; s += 8) bytes.push_back(static_cast<char>((c >> s) & 0xFF));
  static const char* A = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char b : bytes) {
    acc = (acc << 8) | b;
    bits += 8;
    while (bits >= 6) out.push_back(A[(acc >> (bits -= 6)) & 63]);
  }
  if (bits) out.push_back(A[(acc << (6 - bits)) & 63]);
  return out;
}

bool sameTown(const Town& a, const Town& b) {
  return a.cubesByt.data == b.cubesByt.data && a.colors.data == b.colors.data &&
         a.specials.data == b.specials.data && a.rotations.data == b.rotations.data;
}

TEST(TownCode, EveryPieceKindComesBackAsItWent) {
  const Town t = sample();
  const std::string code = encode(t);
  for (char c : code) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << c;
  const auto d = qh::towncode::decode(code);
  ASSERT_TRUE(d.town) << qh::towncode::message(d.error);
  EXPECT_TRUE(sameTown(*d.town, t));
  // Links and pasted text with line breaks carry the same town.
  EXPECT_TRUE(sameTown(*qh::towncode::decode("https://example.org/play/#visit=" + code).town, t));
  EXPECT_TRUE(sameTown(*qh::towncode::decode(code.substr(0, 5) + "\n " + code.substr(5)).town, t));
  EXPECT_TRUE(qh::towncode::decode(encode(Town{})).town);  // an empty town is a town
}

TEST(TownCode, AFullTownFitsInALinkOfAFewKilobytes) {
  Town t;
  std::mt19937 rng(7);
  // 38 x 38 platforms with a block on each and roofs of random kinds on some: far
  // more than a town at the highest crown cap.
  for (int x = 1; x <= 38; ++x)
    for (int z = 1; z <= 38; ++z) {
      t.cubesByt(x, 0, z) = 50;
      t.colors(x, 0, z) = 1;
      t.cubesByt(x, 1, z) = static_cast<uint8_t>(50 + rng() % 12);
      t.colors(x, 1, z) = static_cast<uint8_t>(rng() % 12);
      if (rng() % 3 == 0) t.cubesByt(x, 2, z) = static_cast<uint8_t>(100 + rng() % 3);
    }
  const std::string code = encode(t);
  EXPECT_LT(code.size(), 16u * 1024) << "a random full town";
  const auto d = qh::towncode::decode(code);
  ASSERT_TRUE(d.town);
  EXPECT_TRUE(sameTown(*d.town, t));
}

TEST(TownCode, CellsNoTapCouldBuildAreLeftOut) {
  Town t;
  t.cubesByt(0, 0, 5) = 50;    // the outer ring
  t.cubesByt(5, 3, 5) = 102;   // a roof with no block under it
  t.cubesByt(6, 2, 6) = 7;     // an ornament above level 1
  t.cubesByt(7, 1, 7) = 120;   // no such piece
  const auto d = qh::towncode::decode(encode(t));
  ASSERT_TRUE(d.town);
  EXPECT_TRUE(sameTown(*d.town, Town{}));
}

TEST(TownCode, BrokenCodesAreRefusedWithTheirReason) {
  const std::string good = encode(sample());
  std::string flipped = good;
  flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
  const std::string newer = pack(std::string("\x02\x00", 2));  // a newer game's empty town
  const struct {
    const char* what;
    std::string code;
    Error error;
  } cases[] = {
      {"empty", "", Error::empty},
      {"only blanks", " \n ", Error::empty},
      {"cut in the cells", good.substr(0, good.size() / 2), Error::truncated},
      {"cut in the checksum", good.substr(0, good.size() - 2), Error::truncated},
      {"one character changed", flipped, Error::damaged},
      {"characters of plain base64", good.substr(0, 8) + "+/" + good.substr(10), Error::badCharacters},
      {"a stray byte at the end", good + "AA", Error::damaged},
      {"too long", std::string(qh::towncode::kMaxChars + 4, 'A'), Error::tooLong},
      {"from a newer game", newer, Error::newerVersion},
  };
  for (const auto& c : cases) {
    const auto d = qh::towncode::decode(c.code);
    EXPECT_FALSE(d.town) << c.what;
    EXPECT_EQ(d.error, c.error) << c.what << ": " << qh::towncode::message(d.error);
  }
}

TEST(TownCode, RandomDamageNeverGivesATownThatBreaksTheRules) {
  const std::string good = encode(sample());
  std::mt19937 rng(11);
  static const char* A = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  for (int n = 0; n < 2000; ++n) {
    std::string s = good;
    for (int k = 0, m = 1 + static_cast<int>(rng() % 3); k < m; ++k)
      s[rng() % s.size()] = A[rng() % 64];
    const auto d = qh::towncode::decode(s);
    if (!d.town) continue;
    // Only a change that undoes itself may pass the checksum.
    EXPECT_EQ(s, good);
  }
}

}  // namespace
