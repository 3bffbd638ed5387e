// quayholm-save: looks into and edits a save folder with the game's own store.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_folder_lock.hpp"
#include "save/commit.hpp"
#include "save/dump.hpp"
#include "save/replay.hpp"
#include "save/store.hpp"

namespace fs = std::filesystem;
using namespace qh::save;

namespace {

constexpr const char* kUsage =
    "usage: quayholm-save dump DIR | set-int|set-bool|set-double|set-string DIR KEY VALUE | "
    "get-int|get-bool|get-double|get-string|has-int DIR KEY | replay DIR FILE | delete-all DIR";

int bad(const std::string& what) {
  std::cerr << "quayholm-save: " << what << " (" << kUsage << ")\n";
  return 2;
}

// One line for each file kept aside, as the game tells them.
void tell(const std::vector<SetAside>& setAside) {
  for (const SetAside& a : setAside) std::cerr << "quayholm-save: " << toldLine(a) << "\n";
}

int ioFailed(const std::vector<FileError>& errors) {
  for (const FileError& e : errors) std::cerr << "quayholm-save: " << e.file.string() << ": " << e.what << "\n";
  return 1;
}

// An edit's end: what it kept aside told, then its failures.
int finished(const Store& s) {
  tell(s.setAside());
  return s.errors().empty() ? 0 : ioFailed(s.errors());
}

// The folder must exist: a mistyped path should not read as an empty save.
bool folderOk(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  std::cerr << "quayholm-save: " << dir.string() << ": no such folder\n";
  return false;
}

// A save the start could not finish is told, not passed over in silence.
void recover(const fs::path& dir) {
  const Recovery r = recoverFolder(dir);
  tell(r.setAside);
  if (r.failure.code)
    std::cerr << "quayholm-save: could not finish the last save: " << r.failure.file.string() << ": "
              << r.failure.what << "\n";
}

// A folder that a running game holds is not edited: the game would write its
// own town over the change. Taking the lock also finishes a save cut short.
bool hold(qh::app::FolderLock& lock, const fs::path& dir) {
  std::string error;
  const bool taken = lock.take(dir, &error);
  lock.tell("quayholm-save");
  if (!taken) {
    std::cerr << "quayholm-save: " << error << "\n";
    return false;
  }
  recover(dir);
  return true;
}

int run(const std::vector<std::string>& args) {
  if (args.empty()) return bad("no command");
  const std::string& cmd = args[0];
  auto want = [&](size_t n) { return args.size() == n; };

  if (cmd == "dump") {
    if (!want(2)) return bad("dump takes DIR");
    if (!folderOk(args[1])) return 1;
    std::vector<FileError> errors;
    std::string json = dumpFolder(args[1], &errors);
    if (!errors.empty()) return ioFailed(errors);
    std::cout << json << "\n";
    return 0;
  }
  if (cmd == "delete-all") {
    if (!want(2)) return bad("delete-all takes DIR");
    if (!folderOk(args[1])) return 1;
    qh::app::FolderLock lock;
    if (!hold(lock, args[1])) return 2;
    Store s(args[1]);
    s.deleteAll();
    return finished(s);
  }
  if (cmd == "replay") {
    if (!want(3)) return bad("replay takes DIR FILE");
    if (!folderOk(args[1])) return 1;
    std::ifstream ops(args[2]);
    if (!ops) {
      std::cerr << "quayholm-save: " << args[2] << ": cannot open\n";
      return 1;
    }
    qh::app::FolderLock lock;
    if (!hold(lock, args[1])) return 2;
    Store s(args[1]);
    if (auto e = replay(s, ops)) return bad(args[2] + ":" + std::to_string(e->line) + ": " + e->message);
    return finished(s);
  }
  if (cmd == "set-int" || cmd == "set-bool" || cmd == "set-double" || cmd == "set-string") {
    if (!want(4)) return bad(cmd + " takes DIR KEY VALUE");
    const std::string &key = args[2], &text = args[3];
    std::optional<int32_t> i;
    std::optional<bool> b;
    std::optional<double> d;
    if (cmd == "set-int" && !(i = parseInt(text))) return bad("not an int: " + text);
    if (cmd == "set-bool" && !(b = parseBool(text))) return bad("not true or false: " + text);
    if (cmd == "set-double" && !(d = parseDouble(text)))
      return bad("not a number a double can hold: " + text);
    if (!validUtf8(key)) return bad("the key is not UTF-8 text");
    if (cmd == "set-string" && !validUtf8(text)) return bad("the value is not UTF-8 text");
    if (!folderOk(args[1])) return 1;
    qh::app::FolderLock lock;
    if (!hold(lock, args[1])) return 2;
    Store s(args[1]);
    if (i) s.setInt(key, *i);
    if (b) s.setBool(key, *b);
    if (d) s.setDouble(key, *d);
    if (cmd == "set-string") s.setString(key, text);
    return finished(s);
  }
  if (cmd == "get-int" || cmd == "get-bool" || cmd == "get-double" || cmd == "get-string" ||
      cmd == "has-int") {
    if (!want(3)) return bad(cmd + " takes DIR KEY");
    if (!folderOk(args[1])) return 1;
    // Beside a running game a read only looks: damaged files stay where they are.
    qh::app::FolderLock lock;
    std::string busy;
    const bool held = lock.take(args[1], &busy);
    lock.tell("quayholm-save");
    if (held) recover(args[1]);
    Store s(args[1], !held);
    const std::string& key = args[2];
    std::string out;
    bool print = true;
    if (cmd == "get-int") out = std::to_string(s.getInt(key));
    if (cmd == "has-int") out = s.hasKeyInt(key) ? "true" : "false";
    if (cmd == "get-bool") out = s.getBool(key) ? "true" : "false";
    if (cmd == "get-double") out = formatDouble(s.getDouble(key));
    if (cmd == "get-string") {
      // No string: no output at all, so it stays apart from an empty one.
      auto v = s.getString(key);
      print = v.has_value();
      if (v) out = *v;
    }
    if (!s.errors().empty()) return finished(s);
    tell(s.setAside());
    if (print) std::cout << out << "\n";
    return 0;
  }
  return bad("unknown command '" + cmd + "'");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return run(args);
}
