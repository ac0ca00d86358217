#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace eng {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& sink() {
    static LogSink s;
    return s;
}

std::atomic<unsigned> g_assertions{0};

void emit(std::string_view line) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    if (line.empty() || line.back() != '\n') std::fputc('\n', stderr);
}

}  // namespace

std::string formatV(const char* fmt, va_list ap) {
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), fmt, ap);
    text.resize(static_cast<size_t>(n));
    return text;
}

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    va_copy(copy, ap);
    bool bad = std::vsnprintf(nullptr, 0, fmt, copy) < 0;
    va_end(copy);
    std::string text = bad ? std::string() : formatV(fmt, ap);
    va_end(ap);
    if (!bad) emit(text);
}

void logText(std::string_view text) { emit(text); }

LogSink setLogSink(LogSink s) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void logAssert(bool condition, const char* message) {
    if (condition) return;
    ++g_assertions;
    log("Assert failed: %s", message ? message : "");
}

unsigned assertionCount() { return g_assertions.load(); }
void resetAssertionCount() { g_assertions = 0; }

}  // namespace eng
