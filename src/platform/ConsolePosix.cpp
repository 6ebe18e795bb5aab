#include "platform/Console.h"

#include <csignal>

namespace vindeleo::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

std::filesystem::path ArgumentPath(const std::string& argument) { return argument; }

// A reader that goes away (a closed pipe) makes writes fail with EPIPE rather
// than end the program by SIGPIPE in the middle of its work.
void PrepareConsole() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace vindeleo::platform
