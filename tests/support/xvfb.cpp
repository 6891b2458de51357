#include "support/xvfb.h"

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace test_support {
namespace {

pid_t server = 0;
std::string display;

void stop_server() {
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
}

}  // namespace

std::string start_xvfb(int width, int height) {
    if (server != 0) return display;
    server = -1;
    int ready[2];
    if (pipe(ready) != 0) return "";
    std::string fd = std::to_string(ready[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // -noreset: by default the server resets when its last client goes, and a window opened
    // during the reset finds no server.
    std::vector<std::string> words{"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 1, 0);
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    if (failed != 0) {
        close(ready[0]);
        return "";
    }
    server = pid;
    std::atexit(stop_server);
    // Xvfb writes its display number when it accepts connections.
    std::string number;
    pollfd request{ready[0], POLLIN, 0};
    char byte = 0;
    while (::poll(&request, 1, 10000) > 0 && read(ready[0], &byte, 1) == 1 && byte != '\n') number += byte;
    close(ready[0]);
    if (number.empty()) return "";
    display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
    return display;
}

}  // namespace test_support
