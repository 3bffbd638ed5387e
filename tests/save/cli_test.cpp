// The save inspector as a maintainer runs it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "save_test_util.hpp"

namespace qh::savetest {
namespace {

#ifdef QH_SAVE_TOOL

struct ToolRun {
  int code;
  std::string out, err;
};

ToolRun tool(const TempFolder& scratch, const std::string& args) {
  fs::path out = scratch.path() / "stdout", err = scratch.path() / "stderr";
  std::string cmd = std::string("\"") + QH_SAVE_TOOL + "\" " + args + " >\"" + out.string() +
                    "\" 2>\"" + err.string() + "\"";
  int status = std::system(cmd.c_str());
  ToolRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(out), readText(err)};
  fs::remove(out);
  fs::remove(err);
  return r;
}

class Cli : public ::testing::Test {
 protected:
  std::string dir() const { return "\"" + save.path().string() + "\""; }
  ToolRun run(const std::string& args) { return tool(scratch, args); }
  TempFolder save, scratch;
};

TEST_F(Cli, StoreOperations) {
  struct Step {
    std::string args, out;
  };
  const Step steps[] = {
      {"get-int D game", "0"},
      {"has-int D game", "false"},
      {"set-int D game 0", ""},
      {"get-int D game", "0"},
      {"has-int D game", "true"},
      {"get-int D level", "-1"},
      {"set-int D level -1", ""},
      {"has-int D level", "false"},
      {"set-bool D sound true", ""},
      {"get-bool D sound", "true"},
      {"set-double D timeTaxes 1766448000.5", ""},
      {"get-double D timeTaxes", "1766448000.5"},
      {"get-double D timeRate", "-1"},
      {"get-string D name", ""},
      {"set-string D name \"Quay holm\"", ""},
      {"get-string D name", "Quay holm"},
  };
  for (const Step& s : steps) {
    std::string args = s.args;
    args.replace(args.find(" D"), 2, " " + dir());
    ToolRun r = run(args);
    EXPECT_EQ(r.code, 0) << s.args << ": " << r.err;
    EXPECT_EQ(r.out, s.out) << s.args;
  }
  ToolRun d = run("dump " + dir());
  EXPECT_EQ(d.code, 0);
  EXPECT_NE(d.out.find("\"ints\":{\"game\":0,\"level\":-1}"), std::string::npos) << d.out;
  EXPECT_NE(d.out.find("\"strings\":{\"name\":\"Quay holm\"}"), std::string::npos) << d.out;
}

TEST_F(Cli, BadArgumentsAndFailuresHaveTheirOwnExitCodes) {
  writeBytes(scratch.path() / "ops", {'s', 'e', 't', '-', 'i', 'n', 't', ' ', 'k', ' ', 'x', '\n'});
  std::string ops = "\"" + (scratch.path() / "ops").string() + "\"";
  struct Case {
    std::string args;
    int code;
    std::string mentions;
  };
  const Case cases[] = {
      {"", 2, "usage"},
      {"frobnicate " + dir(), 2, "frobnicate"},
      {"set-int " + dir() + " k", 2, "usage"},
      {"set-int " + dir() + " k 12x", 2, "12x"},
      {"set-int " + dir() + " k 99999999999", 2, "99999999999"},
      {"set-bool " + dir() + " k yes", 2, "yes"},
      {"set-double " + dir() + " k 0x10", 2, "0x10"},
      // What a file cannot keep: a double out of range, keys and strings that are not text.
      {"set-double " + dir() + " k 1e309", 2, "1e309"},
      {"set-double " + dir() + " k -1e309", 2, "-1e309"},
      {"set-double " + dir() + " k 1e-400", 2, "1e-400"},
      {"set-int " + dir() + " \"$(printf 'k\\377')\" 1", 2, "UTF-8"},
      {"set-string " + dir() + " k \"$(printf '\\303(')\"", 2, "UTF-8"},
      {"set-bool " + dir() + " \"$(printf '\\355\\240\\200')\" true", 2, "UTF-8"},
      {"get-int " + dir(), 2, "usage"},
      {"replay " + dir() + " " + ops, 2, ":1:"},
      {"dump " + dir() + "/nowhere", 1, "nowhere"},
      {"replay " + dir() + " " + dir() + "/none.ops", 1, "none.ops"},
  };
  for (const Case& c : cases) {
    ToolRun r = run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << ": " << r.err;
  }
  EXPECT_TRUE(saveFiles(save.names()).empty());

  // A folder where a save stages its file is no leftover of a save: kept
  // aside and told, and the edit goes on.
  fs::create_directory(save / "ints.ply.new");
  ToolRun r = run("set-int " + dir() + " game 1");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("ints.ply.new is a folder"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("kept as ints.ply.new.damaged"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_directory(save / "ints.ply.new.damaged"));
  EXPECT_EQ(run("get-int " + dir() + " game").out, "1");
}

// A folder a running game holds is not edited; reads only look.
TEST_F(Cli, AFolderAGameHoldsIsNotEdited) {
  ASSERT_EQ(run("set-int " + dir() + " game 1").code, 0);
  const fs::path lockFile = save.path() / ".quayholm.lock";
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  ASSERT_EQ(::pwrite(fd, "4242\n", 5, 0), 5);
  for (const char* edit : {"set-int D game 2", "delete-all D", "set-string D a b"}) {
    std::string args = edit;
    args.replace(args.find(" D"), 2, " " + dir());
    ToolRun r = run(args);
    EXPECT_EQ(r.code, 2) << edit;
    EXPECT_NE(r.err.find("process 4242"), std::string::npos) << r.err;
  }
  EXPECT_EQ(run("get-int " + dir() + " game").out, "1");
  writeBytes(save / "bools.ply", {1, 2});
  EXPECT_EQ(run("get-bool " + dir() + " sound").out, "false");
  EXPECT_TRUE(fs::exists(save / "bools.ply")) << "kept in place beside a running game";
  ::close(fd);
  EXPECT_EQ(run("set-int " + dir() + " game 2").code, 0);
  EXPECT_EQ(run("get-int " + dir() + " game").out, "2");
}

TEST_F(Cli, DumpLeavesADamagedFileWhereItIs) {
  writeBytes(save / "ints.ply", {0, 1, 2});
  ToolRun r = run("dump " + dir());
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("\"ints\":\"damaged\""), std::string::npos) << r.out;
  EXPECT_EQ(save.names(), std::vector<std::string>{"ints.ply"});
  // A store operation does keep it aside.
  EXPECT_EQ(run("get-int " + dir() + " game").out, "0");
  EXPECT_EQ(saveFiles(save.names()), std::vector<std::string>{"ints.ply.damaged"});
}

TEST_F(Cli, ReplayAndDeleteAll) {
  std::string ops = "\"" + (fixtures() / "played.ops").string() + "\"";
  EXPECT_EQ(run("replay " + dir() + " " + ops).code, 0);
  EXPECT_EQ(run("dump " + dir()).out, readText(fixtures() / "played.expected.json"));
  EXPECT_EQ(run("delete-all " + dir()).code, 0);
  EXPECT_EQ(run("dump " + dir()).out, readText(fixtures() / "delete-all.expected.json"));
}

#endif

}  // namespace
}  // namespace qh::savetest
