#pragma once
// Other programs of the desktop (the service manager, the page opener, the
// pictures folder's tool): started from an argument vector, never a shell line,
// so nothing in an argument is read as more than that one argument.
#include <filesystem>
#include <string>
#include <vector>

namespace qh::desktop {

using Argv = std::vector<std::string>;

// Runs a program (argv[0] is its full path) and returns its exit status, -1 when
// it could not be started. Its input and output are /dev/null.
int runCommand(const Argv& argv);
// The same without waiting: the program is reaped when it ends.
void startCommand(const Argv& argv);
// The first line the program prints, empty when it could not run or failed.
std::string firstLineOf(const Argv& argv);

// The full path of a program found on PATH, empty when there is none.
std::filesystem::path findProgram(const std::string& name, const char* path);

}  // namespace qh::desktop
