// Damaged and hostile save files: read as missing, kept aside, never a crash.
#include <algorithm>

#include "save/codec.hpp"
#include "save/nrbf.hpp"
#include "save/player_data.hpp"
#include "save/store.hpp"
#include "save_test_util.hpp"

namespace qh::savetest {
namespace {

using nrbf::Prim;
using nrbf::Record;
using Bytes = std::vector<uint8_t>;

Bytes intMap(std::initializer_list<std::pair<const char*, int>> pairs) {
  IntMap m;
  for (auto [k, v] : pairs) m.set(k, v);
  return codec::encode(m);
}

// Replaces the first occurrence of `from` (which must be there) by `to`.
Bytes patch(Bytes b, const Bytes& from, const Bytes& to) {
  auto it = std::search(b.begin(), b.end(), from.begin(), from.end());
  EXPECT_NE(it, b.end());
  if (it == b.end()) return b;
  size_t at = static_cast<size_t>(it - b.begin());
  b.erase(b.begin() + at, b.begin() + at + from.size());
  b.insert(b.begin() + at, to.begin(), to.end());
  return b;
}

Bytes stream(void (*body)(nrbf::Writer&)) {
  nrbf::Writer w;
  w.header(1);
  body(w);
  return w.bytes;
}

struct Hostile {
  const char* name;
  Bytes bytes;
};

std::vector<Hostile> hostileFiles() {
  const Bytes good = intMap({{"a", 1}, {"b", 2}});
  std::vector<Hostile> h;
  h.push_back({"empty", {}});
  h.push_back({"header only", stream([](nrbf::Writer&) {})});
  h.push_back({"not a stream", {'h', 'e', 'l', 'l', 'o', '\n'}});
  h.push_back({"huge string length", stream([](nrbf::Writer& w) {
                 w.record(Record::ObjectString);
                 w.i32(1);
                 for (uint8_t b : {0xff, 0xff, 0xff, 0xff, 0x07}) w.u8(b);
                 w.record(Record::MessageEnd);
               })});
  h.push_back({"huge grid", stream([](nrbf::Writer& w) {
                 w.record(Record::BinaryArray);
                 w.i32(1);
                 w.u8(2);
                 w.i32(3);
                 for (int i = 0; i < 3; ++i) w.i32(0x7fffffff);
                 w.u8(0);
                 w.u8(static_cast<uint8_t>(Prim::Byte));
               })});
  h.push_back({"huge primitive array", stream([](nrbf::Writer& w) {
                 w.record(Record::ArraySinglePrimitive);
                 w.i32(1);
                 w.i32(0x7fffffff);
                 w.u8(static_cast<uint8_t>(Prim::Double));
                 w.f64(1);
               })});
  h.push_back({"huge member count", stream([](nrbf::Writer& w) {
                 w.record(Record::SystemClassWithMembers);
                 w.i32(1);
                 w.str("X");
                 w.i32(0x7fffffff);
               })});
  h.push_back({"huge array of nulls", stream([](nrbf::Writer& w) {
                 w.record(Record::ArraySingleObject);
                 w.i32(1);
                 w.i32(0x7fffffff);
                 w.record(Record::ObjectNullMultiple);
                 w.i32(0x7fffffff);
                 w.record(Record::MessageEnd);
               })});
  h.push_back({"nulls past the end", stream([](nrbf::Writer& w) {
                 w.record(Record::ArraySingleObject);
                 w.i32(1);
                 w.i32(2);
                 w.record(Record::ObjectNullMultiple256);
                 w.u8(3);
                 w.record(Record::MessageEnd);
               })});
  h.push_back({"array holding itself", stream([](nrbf::Writer& w) {
                 w.record(Record::ArraySingleObject);
                 w.i32(1);
                 w.i32(1);
                 w.record(Record::MemberReference);
                 w.i32(1);
                 w.record(Record::MessageEnd);
               })});
  h.push_back({"deep nesting", [] {
                 nrbf::Writer w;
                 w.header(1);
                 for (int i = 1; i <= 100000; ++i) {
                   w.record(Record::SystemClassWithMembersAndTypes);
                   w.i32(i);
                   w.str("N");
                   w.i32(1);
                   w.str("n");
                   w.u8(static_cast<uint8_t>(nrbf::BinaryType::Object));
                 }
                 return w.bytes;
               }()});
  h.push_back({"method call record", stream([](nrbf::Writer& w) { w.u8(21); })});
  h.push_back({"reference at top level", stream([](nrbf::Writer& w) {
                 w.record(Record::MemberReference);
                 w.i32(1);
                 w.record(Record::MessageEnd);
               })});
  h.push_back({"unknown record", stream([](nrbf::Writer& w) { w.u8(0xee); })});
  h.push_back({"bad version", patch(good, {0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0}, {0xff, 0xff, 0xff, 0xff, 2, 0, 0, 0})});
  h.push_back({"no message end", Bytes(good.begin(), good.end() - 1)});
  h.push_back({"dangling reference", patch(good, {0x09, 3, 0, 0, 0}, {0x09, 9, 0, 0, 0})});
  h.push_back({"pairs are the map itself", patch(good, {0x09, 3, 0, 0, 0}, {0x09, 1, 0, 0, 0})});
  h.push_back({"comparer is the map itself", patch(good, {0x09, 2, 0, 0, 0}, {0x09, 1, 0, 0, 0})});
  h.push_back({"duplicate key", patch(good, {1, 'b'}, {1, 'a'})});
  h.push_back({"duplicate object id", patch(good, {6, 7, 0, 0, 0}, {6, 5, 0, 0, 0})});
  h.push_back({"negative bucket count", patch(good, {0x09, 2, 0, 0, 0, 3, 0, 0, 0}, {0x09, 2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff})});
  h.push_back({"pairs missing", patch(good, {0x0d, 'K', 'e', 'y'}, {0x0d, 'K', 'e', 'z'})});
  h.push_back({"a map of bools", [] {
                 BoolMap m;
                 m.set("a", true);
                 return codec::encode(m);
               }()});
  h.push_back({"a grid", codec::encode(ByteGrid3(2, 2, 2))});
  h.push_back({"a string", stream([](nrbf::Writer& w) {
                 w.record(Record::ObjectString);
                 w.i32(1);
                 w.str("ints");
                 w.record(Record::MessageEnd);
               })});
  return h;
}

TEST(Damaged, HostileFilesParseSafelyAndNeverAsAMap) {
  for (const Hostile& f : hostileFiles()) {
    SCOPED_TRACE(f.name);
    if (auto g = nrbf::parse(f.bytes)) {
      EXPECT_FALSE(codec::decodeIntMap(*g));
    }
  }
}

TEST(Damaged, EveryTruncationOfRealFilesFails) {
  for (const char* file : {"played/ints.ply", "strings/strings.ply", "played/unlocks.ply",
                           "delete-all/cubesByt.ply"}) {
    Bytes whole = readBytes(fixtures() / file);
    ASSERT_TRUE(nrbf::parse(whole)) << file;
    for (size_t n = 0; n < whole.size(); ++n)
      EXPECT_FALSE(nrbf::parse(std::span(whole.data(), n))) << file << " cut at " << n;
  }
  Bytes grid = readBytes(fixtures() / "played/cubesByt.ply");
  for (size_t n : {size_t{0}, size_t{17}, size_t{41}, size_t{42}, grid.size() / 2, grid.size() - 1})
    EXPECT_FALSE(nrbf::parse(std::span(grid.data(), n))) << n;
}

class DamagedFile : public ::testing::Test {
 protected:
  void SetUp() override { PlayerData::setSaveFolder(dir.path()); }
  void TearDown() override { PlayerData::setSaveFolder({}); }
  TempFolder dir;
};

TEST_F(DamagedFile, ReadsAsMissingAndIsKeptAside) {
  for (const Hostile& f : hostileFiles()) {
    SCOPED_TRACE(f.name);
    writeBytes(dir / "ints.ply", f.bytes);
    EXPECT_EQ(PlayerData::GetInt("a"), 0);
    EXPECT_FALSE(fs::exists(dir / "ints.ply"));
    EXPECT_EQ(readBytes(dir / "ints.ply.damaged"), f.bytes);
    fs::remove(dir / "ints.ply.damaged");
  }
}

TEST_F(DamagedFile, TruncatedAtEveryOffsetIsKeptWhole) {
  Bytes whole = readBytes(fixtures() / "first-run/ints.ply");
  for (size_t n = 0; n < whole.size(); ++n) {
    Bytes cut(whole.begin(), whole.begin() + static_cast<long>(n));
    writeBytes(dir / "ints.ply", cut);
    ASSERT_FALSE(PlayerData::HasKeyInt("game")) << n;
    ASSERT_EQ(readBytes(dir / "ints.ply.damaged"), cut) << n;
    fs::remove(dir / "ints.ply.damaged");
  }
}

TEST_F(DamagedFile, ASetStartsAfreshAndEarlierDamageIsNotOverwritten) {
  const Bytes first = {1, 2, 3}, second = {4, 5};
  writeBytes(dir / "doubles.ply", first);
  PlayerData::SetDouble("timeTaxes", 10);
  writeBytes(dir / "doubles.ply.damaged.1", {9});  // a gap in the numbering is kept
  writeBytes(dir / "doubles.ply", second);
  PlayerData::SetDouble("timeRate", 20);
  EXPECT_EQ(PlayerData::GetDouble("timeRate"), 20);
  EXPECT_EQ(PlayerData::GetDouble("timeTaxes"), -1.0);
  EXPECT_EQ(readBytes(dir / "doubles.ply.damaged"), first);
  EXPECT_EQ(readBytes(dir / "doubles.ply.damaged.1"), Bytes{9});
  EXPECT_EQ(readBytes(dir / "doubles.ply.damaged.2"), second);
}

TEST_F(DamagedFile, GridAndUnlockFilesOfTheWrongKind) {
  ByteGrid3 cubes(40, 10, 40), colors(40, 10, 40);
  BoolArray unlocksCl(20);
  cubes(1, 2, 3) = 50;
  colors(1, 2, 3) = 5;
  unlocksCl[4] = 1;
  SaveArrays a;
  a.cubesByt = &cubes;
  a.colors = &colors;
  a.unlocksColors = &unlocksCl;
  PlayerData::attach(a);
  // A bool array where a grid belongs, a rank-2 grid, and an int array for flags.
  save::Store s(dir.path());
  s.write(save::kCubesByt, codec::encodeBools(BoolArray(16000)));
  writeBytes(dir / "colors.ply", patch(codec::encode(ByteGrid3(40, 400, 1)), {3, 0, 0, 0, 40, 0, 0, 0},
                                       {2, 0, 0, 0, 40, 0, 0, 0}));
  writeBytes(dir / "unlocksCl.ply", patch(codec::encodeBools(BoolArray(20)), {20, 0, 0, 0, 1}, {5, 0, 0, 0, 8}));
  PlayerData::GetCubes();
  PlayerData::GetUnlocks();
  PlayerData::detach();
  EXPECT_EQ(cubes(1, 2, 3), 50);
  EXPECT_EQ(colors(1, 2, 3), 5);
  EXPECT_EQ(unlocksCl[4], 1);
  for (const char* n : {"cubesByt.ply.damaged", "colors.ply.damaged", "unlocksCl.ply.damaged"})
    EXPECT_TRUE(fs::exists(dir / n)) << n;
}

// A folder where a file belongs cannot be read: it is moved aside whole, so
// nothing in it is lost and the save can go on.
TEST_F(DamagedFile, AFolderWhereAFileBelongsIsKeptAside) {
  fs::create_directory(dir / "ints.ply");
  writeBytes(dir / "ints.ply" / "inside", {7});
  save::Store s(dir.path());
  EXPECT_EQ(s.getInt("game"), 0);
  ASSERT_EQ(s.setAside().size(), 1u);
  EXPECT_EQ(s.setAside()[0].keptAs, dir / "ints.ply.damaged");
  EXPECT_FALSE(s.setAside()[0].restored);
  EXPECT_EQ(readBytes(dir / "ints.ply.damaged" / "inside"), Bytes{7});
  s.setInt("game", 1);
  EXPECT_EQ(s.getInt("game"), 1);
  EXPECT_TRUE(s.errors().empty());
}

// A damaged file gives way to the previous good copy of the last save.
TEST_F(DamagedFile, TheBackupTakesThePlaceOfADamagedFile) {
  PlayerData::SetInt("level", 3);
  PlayerData::SetInt("level", 4);  // ints.ply.bak holds level 3
  const Bytes damaged = {0, 1, 2, 3};
  writeBytes(dir / "ints.ply", damaged);
  EXPECT_EQ(PlayerData::GetInt("level"), 3);
  EXPECT_EQ(readBytes(dir / "ints.ply.damaged"), damaged);
  ASSERT_EQ(PlayerData::status().setAside.size(), 1u);
  EXPECT_TRUE(PlayerData::status().setAside[0].restored);
  EXPECT_EQ(PlayerData::status().noticeKey(), "save.restored");
  // A backup no better than the file is kept aside too; the value reads as missing.
  writeBytes(dir / "ints.ply", damaged);
  writeBytes(dir / "ints.ply.bak", {9});
  EXPECT_EQ(PlayerData::GetInt("level"), 0);
  EXPECT_TRUE(fs::exists(dir / "ints.ply.damaged.1"));
  EXPECT_TRUE(fs::exists(dir / "ints.ply.bak.damaged"));
  EXPECT_FALSE(fs::exists(dir / "ints.ply.bak"));
  EXPECT_EQ(PlayerData::status().noticeKey(), "save.lostProgress");
  PlayerData::dismissNotice();
  EXPECT_EQ(PlayerData::status().noticeKey(), "");
}

}  // namespace
}  // namespace qh::savetest
