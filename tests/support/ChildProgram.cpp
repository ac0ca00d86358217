/*
 * Starts another program with its output and error streams sent to two files, and lets a test read
 * them and wait for the exit. The constructor starts the child, and the other calls poll the file
 * or the process with short sleeps. A child that has not been waited for is terminated and
 * collected by the destructor.
 */
#include "support/ChildProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testing_support {

ChildProgram::ChildProgram(std::vector<std::string> args, const std::string& out) : out_(out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The argument array must end in a null pointer. The others point into args, which outlives
    // the call.
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProgram::~ChildProgram() {
    // kill with 0 or -1 would reach a whole group of processes, and a collected id may already
    // belong to another.
    if (pid_ <= 0 || exited_) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

std::string ChildProgram::firstLine() const {
    // At most 200 tries 50 ms apart, about ten seconds, then an empty string.
    for (int i = 0; started() && i < 200; ++i) {
        std::ifstream in(out_);
        std::string line;
        if (std::getline(in, line) && in) return line;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

int ChildProgram::waitExit(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (started() && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        rusage usage{};
        // wait4 also reports the peak memory, and WNOHANG returns at once so that the limit holds.
        if (::wait4(pid_, &status, WNOHANG, &usage) == pid_) {
            exited_ = true;
            peakBytes_ = static_cast<double>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // On a timeout the child keeps running until the destructor.
    return -1;
}

std::string ChildProgram::output(const char* suffix) const {
    std::ifstream in(out_ + suffix);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testing_support
