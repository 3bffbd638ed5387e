// Files the store writes against the reference serializer, both ways, over
// seeded random play: same bytes, and each side reads the other's files.
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "save/dump.hpp"
#include "save/replay.hpp"
#include "save/store.hpp"
#include "save_test_util.hpp"

namespace qh::savetest {
namespace {

#if defined(QH_MONO) && defined(QH_INTEROP_EXE)

class Ops {
 public:
  explicit Ops(uint32_t seed) : rng_(seed) {}

  std::string make() {
    std::ostringstream out;
    // Now and then a map grows through many bucket sizes first.
    if (pick(8) == 0) {
      const char* family[] = {"set-int", "set-double", "set-bool", "set-string"};
      const char* op = family[pick(4)];
      for (int k = 0, n = 20 + pick(200); k < n; ++k)
        out << op << " g" << pick(n) << " " << (op[4] == 'b' ? "true" : "7") << "\n";
    }
    // Some runs grow one map well past its first bucket sizes.
    int keyPool = pick(4) == 0 ? 120 : 12;
    int n = 10 + pick(30);
    for (int i = 0; i < n; ++i) {
      switch (pick(20)) {
        case 0: case 1: case 2: case 3: case 4: case 5:
          out << "set-int " << key(keyPool) << " " << intValue() << "\n";
          break;
        case 6: case 7:
          out << "set-bool " << key(keyPool) << " " << (pick(2) ? "true" : "false") << "\n";
          break;
        case 8: case 9: case 10:
          out << "set-double " << key(keyPool) << " " << doubleValue() << "\n";
          break;
        case 11: case 12:
          out << "set-string " << key(keyPool) << " " << stringValue() << "\n";
          break;
        case 13: {
          out << "save-grids";
          for (int c = pick(12); c > 0; --c)
            out << " " << pick(40) << "," << pick(10) << "," << pick(40) << "," << pick(103) << ","
                << pick(12) << "," << pick(24) << "," << pick(4);
          out << "\n";
          break;
        }
        case 14: case 15: case 16:
          out << "save-unlocks " << flags(120) << " " << flags(20) << " " << flags(40) << "\n";
          break;
        case 17:
          if (pick(3) == 0) out << "delete-all\n";
          break;
        default:
          // The game's own keys, set again and again.
          out << "set-int " << (pick(2) ? "taxes" : "goldTotal") << " " << intValue() << "\n";
      }
    }
    return out.str();
  }

 private:
  int pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  std::string key(int pool) {
    static const char* named[] = {"game", "Language", "sound", "timeTaxes", "språk", "键"};
    int k = pick(pool);
    return k < 6 ? named[k] : "k" + std::to_string(k);
  }
  std::string intValue() {
    static const char* edge[] = {"-1", "0", "2147483647", "-2147483648", "40000"};
    return pick(3) == 0 ? edge[pick(5)] : std::to_string(static_cast<int>(rng_() % 200001) - 100000);
  }
  std::string doubleValue() {
    static const char* edge[] = {"-1", "0", "2.5", "1E+300", "1766448000.75", "1e-7", "123.456"};
    return pick(2) ? edge[pick(7)] : std::to_string(1766448000 + pick(100000));
  }
  std::string stringValue() {
    static const char* values[] = {"Quayholm", "", "two words", "ø and 键", "a \"quote\" \\ back"};
    return values[pick(5)];
  }
  std::string flags(int size) {
    std::string s;
    for (int c = pick(6); c > 0; --c) s += (s.empty() ? "" : ",") + std::to_string(pick(size));
    return s.empty() ? "-" : s;
  }
  std::mt19937 rng_;
};

TEST(Interop, ReferenceAndStoreAgreeOverRandomPlay) {
  TempFolder root;
  const int runs = 48;
  for (int i = 0; i < runs; ++i) {
    fs::path dir = root.path() / std::to_string(i);
    fs::create_directories(dir / "store");
    std::string ops = Ops(static_cast<uint32_t>(1000 + i)).make();
    std::ofstream(dir / "ops.txt") << ops;
    save::Store store(dir / "store");
    std::istringstream in(ops);
    auto err = save::replay(store, in);
    ASSERT_FALSE(err) << i << ":" << err->line << " " << err->message;
    ASSERT_TRUE(store.errors().empty());
  }
  std::string cmd = std::string("\"") + QH_MONO + "\" \"" + QH_INTEROP_EXE + "\" batch \"" +
                    root.path().string() + "\" " + std::to_string(runs);
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  for (int i = 0; i < runs; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    fs::path dir = root.path() / std::to_string(i);
    auto files = saveFiles(names(dir / "store"));
    ASSERT_EQ(files, names(dir / "ref"));
    for (const std::string& f : files)
      EXPECT_EQ(readBytes(dir / "store" / f), readBytes(dir / "ref" / f)) << f;
    EXPECT_EQ(readText(dir / "store.json"), save::dumpFolder(dir / "store"));
    EXPECT_EQ(readText(dir / "ref.json"), save::dumpFolder(dir / "ref"));
    if (HasFailure()) {
      ADD_FAILURE() << "operations:\n" << readText(dir / "ops.txt");
      return;
    }
  }
}

#else

TEST(Interop, ReferenceAndStoreAgreeOverRandomPlay) { GTEST_SKIP() << "mono or mcs not found"; }

#endif

}  // namespace
}  // namespace qh::savetest
