#pragma once
// Captures the engine log for the lifetime of the object: LogCapture takes each line from a sink of
// its own, StderrCapture lets the default sink write standard error into a file.

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testing_support {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines() const;
    bool contains(const std::string& fragment) const;
    size_t count(const std::string& fragment) const;
    bool empty() const { return lines().empty(); }
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    eng::LogSink previous_;
};

// The default sink for the lifetime of the object, with standard error sent to a temporary file.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    // Everything written so far, without a flush of the log.
    std::string written() const;
    // Everything written so far, after a flush of the log.
    std::string text() const;

private:
    eng::LogSink previous_;
    int file_ = -1;
    int saved_ = -1;
};

}  // namespace testing_support
