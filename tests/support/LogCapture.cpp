/*
 * Each object swaps the engine's log sink when built and puts the one it found back when
 * destroyed, so nested captures have to end in reverse order. One kind stores lines in memory
 * behind a mutex; the other redirects descriptor 2 to a file and reads it back on demand.
 */
#include "support/LogCapture.h"

#include <unistd.h>

#include <cstdlib>

namespace testing_support {

LogCapture::LogCapture() {
    previous_ = eng::setLogSink([this](std::string_view line) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.emplace_back(line);
    });
}

LogCapture::~LogCapture() { eng::setLogSink(std::move(previous_)); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

// Takes no lock itself: count() locks the mutex, which is not recursive.
bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

size_t LogCapture::count(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

StderrCapture::StderrCapture() {
    // Lines still pending belong to the old destination, so they go out before the redirection.
    eng::flushLog();
    previous_ = eng::setLogSink({});
    char name[] = "/tmp/stderr_capture_XXXXXX";
    file_ = mkstemp(name);
    if (file_ < 0) return;
    // The open descriptor keeps the file alive without its name, so closing it frees the storage.
    unlink(name);
    saved_ = dup(STDERR_FILENO);
    dup2(file_, STDERR_FILENO);
}

StderrCapture::~StderrCapture() {
    eng::flushLog();
    if (saved_ >= 0) {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    if (file_ >= 0) close(file_);
    eng::setLogSink(std::move(previous_));
}

std::string StderrCapture::written() const {
    std::string out;
    char chunk[65536];
    for (off_t at = 0;;) {
        // pread leaves the file offset alone; standard error shares that offset and goes on
        // appending.
        ssize_t n = pread(file_, chunk, sizeof chunk, at);
        if (n <= 0) break;
        out.append(chunk, static_cast<size_t>(n));
        at += n;
    }
    return out;
}

std::string StderrCapture::text() const {
    eng::flushLog();
    return written();
}

}  // namespace testing_support
