// The map's bookkeeping, where a rewritten file depends on it.
#include "save/codec.hpp"
#include "save/save_map.hpp"
#include "save_test_util.hpp"

namespace qh::savetest {
namespace {

TEST(SaveMap, BucketsGrowThroughThePrimes) {
  IntMap m;
  EXPECT_EQ(m.hashSize(), 0);
  std::vector<int32_t> sizes;
  for (int i = 0; i < 200; ++i) {
    m.set("k" + std::to_string(i), i);
    if (sizes.empty() || sizes.back() != m.hashSize()) sizes.push_back(m.hashSize());
  }
  EXPECT_EQ(sizes, (std::vector<int32_t>{3, 7, 17, 37, 89, 197, 431}));
  EXPECT_EQ(m.version(), 200);
  EXPECT_EQ(mapsize::prime(7199370), 7199371);  // past the table: the next usable prime
  EXPECT_EQ(mapsize::expand(3), 7);
  EXPECT_EQ(mapsize::expand(0x7FEFFFFD), 0x7FEFFFFD);
}

TEST(SaveMap, RemovedSlotsAreReusedLastFirst) {
  StringMap m;
  for (const char* k : {"a", "b", "c", "d"}) m.add(k, std::string(k));
  m.remove("b");
  m.remove("d");
  m.add("e", std::nullopt);
  m.add("f", std::string("f"));
  std::vector<std::string> order;
  m.forEach([&](const std::string& k, const auto&) { order.push_back(k); });
  EXPECT_EQ(order, (std::vector<std::string>{"a", "f", "c", "e"}));
  EXPECT_EQ(m.version(), 8);
  EXPECT_FALSE(m.add("a", std::string("again")));
}

TEST(SaveMap, RestoringFollowsTheStoredBookkeeping) {
  struct Case {
    const char* name;
    int32_t version, hashSize;
    std::vector<std::pair<std::string, int32_t>> pairs;
    bool ok;
    size_t size;
    int32_t hashAfter;
  };
  const Case cases[] = {
      {"kept as stored", 41, 7, {{"a", 1}, {"b", 2}}, true, 2, 7},
      {"no buckets ignores pairs", 5, 0, {{"a", 1}}, true, 0, 0},
      {"more pairs than buckets grows", 2, 3, {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}, true, 4, 7},
      {"odd bucket count grows from it", 2, 2, {{"a", 1}, {"b", 2}, {"c", 3}}, true, 3, 7},
      {"duplicate key", 2, 3, {{"a", 1}, {"a", 2}}, false, 0, 0},
      {"negative buckets", 2, -3, {}, false, 0, 0},
      {"counter at its limit", INT32_MAX, 3, {{"a", 1}}, true, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = IntMap::restore(c.version, c.hashSize, c.pairs);
    ASSERT_EQ(m.has_value(), c.ok);
    if (!m) continue;
    EXPECT_EQ(m->size(), c.size);
    EXPECT_EQ(m->version(), c.version);
    EXPECT_EQ(m->hashSize(), c.hashAfter);
    // A later set wraps the counter rather than overflowing.
    m->set("z", 0);
    EXPECT_EQ(static_cast<uint32_t>(m->version()), static_cast<uint32_t>(c.version) + 1u);
  }
}

}  // namespace
}  // namespace qh::savetest
