// The game program itself: pictures from the command line and the start-up
// errors a player can meet.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string output;  // stdout and stderr
};

Outcome quayholm(const std::string& env, const std::string& args) {
  const std::string exe = QH_BINARY_DIR "/src/app/quayholm";
  Outcome r;
  if (!fs::exists(exe)) {
    r.output = "the game is not built at " + exe;
    return r;
  }
  std::string cmd = "env " + env + " " + exe + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class GameProgram : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("qh_app_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  const std::string offscreen = "SDL_VIDEODRIVER=offscreen";
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(GameProgram, TakesAPictureOffscreen) {
  fs::path shot = dir / "shot.png";
  Outcome r = quayholm(offscreen, "--save-dir " + (dir / "save").string() + " --window 320x180 --render-scale 0.8 --screenshot " +
                                  shot.string() + " --after 1.5");
  ASSERT_EQ(r.code, 0) << r.output;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 180);
  long sea = 0;
  for (int i = 0; i < w * h; ++i) sea += px[i * 3 + 2] > px[i * 3] + 30;
  stbi_image_free(px);
  EXPECT_GT(sea, w * h / 3) << "the sea shows behind the interface";
}

TEST_F(GameProgram, AScriptedSessionEndsInAPicture) {
  std::ofstream(dir / "build.txt") << "wait 1.1\npress buttonWall\nsea 19 19\nwait 2.1\n"
                                      "tap 19 0 19 0 1 0\nwait 2.1\n";
  fs::path shot = dir / "town.png";
  // No display and no driver chosen: a picture still needs none.
  Outcome r = quayholm("-u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY", "--save-dir " + (dir / "save").string() + " --script " + (dir / "build.txt").string() +
                                  " --screenshot " + shot.string() + " --stats");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_TRUE(fs::exists(dir / "save" / "cubesByt.ply")) << "the session saved its town";
  for (const char* line : {"start-up frame", "frame time", "game logic", "draw submission", "draw calls",
                           "objects drawn", "town at rest"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << " in:\n" << r.output;
  // Each figure as mean, median, 95th percentile and worst, in that order of size
  // for the median, the percentile and the worst.
  const size_t at = r.output.find("game logic");
  ASSERT_NE(at, std::string::npos);
  double mean = -1, median = -1, p95 = -1, worst = -1;
  ASSERT_EQ(std::sscanf(r.output.c_str() + at, "game logic mean %lf ms median %lf ms p95 %lf ms worst %lf", &mean,
                        &median, &p95, &worst),
            4)
      << r.output;
  EXPECT_GT(mean, 0.0);
  EXPECT_LE(median, p95);
  EXPECT_LE(p95, worst);
  EXPECT_LE(mean, worst);
}

TEST_F(GameProgram, StartUpErrorsEndCleanlyAndLeaveTheSaveAlone) {
  fs::create_directories(dir / "save");
  std::ofstream(dir / "save" / "ints.ply", std::ios::binary) << "the player's progress";
  std::ofstream(dir / "file") << "x";
  const auto before = fs::last_write_time(dir / "save" / "ints.ply");
  const std::string save = " --save-dir " + (dir / "save").string();
  const std::string shot = " --screenshot " + (dir / "x.png").string();
  struct Case {
    const char* name;
    std::string env, args, says;
  };
  const Case cases[] = {
      {"unwritable save folder", offscreen, "--save-dir " + (dir / "file" / "sub").string() + shot, "save folder"},
      {"no display and no GL", "SDL_VIDEODRIVER=nosuchdriver", save + shot, "video"},
      {"unreadable script", offscreen, save + " --script " + (dir / "missing.txt").string() + shot, "script"},
  };
  for (const Case& c : cases) {
    Outcome r = quayholm(c.env, c.args);
    EXPECT_NE(r.code, 0) << c.name << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.name << "\n" << r.output;
    EXPECT_NE(r.output.find("quayholm: "), std::string::npos) << c.name << ": a message, not a crash\n" << r.output;
    EXPECT_FALSE(fs::exists(dir / "x.png")) << c.name;
    EXPECT_EQ(slurp(dir / "save" / "ints.ply"), "the player's progress") << c.name;
    EXPECT_EQ(fs::last_write_time(dir / "save" / "ints.ply"), before) << c.name;
  }
}

TEST_F(GameProgram, ASecondGameOnTheSameTownStopsAndLeavesItAlone) {
  const fs::path save = dir / "save";
  fs::create_directories(save);
  std::ofstream(dir / "play.txt") << "wait 1.1\n";
  const std::string headless = "--headless --save-dir " + save.string() + " --script " + (dir / "play.txt").string();
  ASSERT_EQ(quayholm("", headless).code, 0);
  const std::string town = slurp(save / "cubesByt.ply");
  ASSERT_FALSE(town.empty());
  const auto before = fs::last_write_time(save / "cubesByt.ply");

  {
    // The first game, still running: it holds the folder's lock.
    int fd = ::open((save / ".quayholm.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    for (const std::string& args :
         {headless, "--save-dir " + save.string() + " --screenshot " + (dir / "x.png").string()}) {
      Outcome r = quayholm(offscreen, args);
      EXPECT_EQ(r.code, 1) << args << "\n" << r.output;
      EXPECT_NE(r.output.find("open in another Quayholm"), std::string::npos) << r.output;
      EXPECT_EQ(slurp(save / "cubesByt.ply"), town);
      EXPECT_EQ(fs::last_write_time(save / "cubesByt.ply"), before);
    }
    EXPECT_FALSE(fs::exists(dir / "x.png"));
    ::close(fd);
  }
  // Once the first one has quit, the town opens again.
  EXPECT_EQ(quayholm("", headless).code, 0);
}

TEST_F(GameProgram, PlaysInARealWindow) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string exe = QH_BINARY_DIR "/src/app/quayholm";
  // SDL's session-bus link on X11 leaves libdbus allocations at exit; that is
  // not the game's to check here.
  const std::string cmd = "xvfb-run -a env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 " + exe + " --save-dir " + (dir / "save").string() +
                          " --window 640x360 --after 1 --stats > " + (dir / "out.txt").string() + " 2>&1";
  int status = std::system(cmd.c_str());
  std::string out = slurp(dir / "out.txt");
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_NE(out.find("frame time"), std::string::npos) << out;
}

TEST_F(GameProgram, APictureThatCannotBeWrittenIsAnError) {
  Outcome r = quayholm(offscreen, "--save-dir " + (dir / "save").string() + " --window 160x90 --after 0.1 --screenshot " +
                                  (dir / "no" / "such" / "x.png").string());
  EXPECT_NE(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("could not write"), std::string::npos) << r.output;
}

}  // namespace
