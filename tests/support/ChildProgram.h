#pragma once
// A program started with its standard output in a file and its standard error beside it (".err"),
// stopped (SIGTERM) when the handle goes unless it has ended. The road tests and the world entry
// benchmark start the client and the stand-ins with it.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

class ChildProgram {
public:
    ChildProgram(std::vector<std::string> args, const std::string& out);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool started() const { return pid_ > 0; }
    // The first line of its output (a stand-in's port), waiting up to 10 s.
    std::string firstLine() const;
    // Its exit status once it ends within the limit (128 when a signal ended it); -1 when it does not.
    int waitExit(std::chrono::seconds limit);
    // Its peak resident memory in bytes, once it has ended.
    double peakBytes() const { return peakBytes_; }
    std::string output(const char* suffix = "") const;

private:
    std::string out_;
    pid_t pid_ = -1;
    bool exited_ = false;
    double peakBytes_ = 0;
};

}  // namespace testing_support
