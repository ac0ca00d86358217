#include "engine/base/Log.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define GAME_LOG_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define GAME_LOG_SANITIZED 1
#endif
#endif
#ifdef GAME_LOG_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace eng {
namespace {

constexpr size_t kStackLine = 1024;
constexpr size_t kPendingBytes = 64 * 1024;

// The default sink's buffer of whole lines not yet written. Plain static storage, constant-initialised
// and never destroyed, so that the exit, abort and sanitizer flushes find it whatever ran before them.
char g_pending[kPendingBytes];
std::atomic<size_t> g_pendingSize{0};

std::mutex g_mutex;  // the sink, the buffer and the flags below
bool g_started = false;
bool g_direct = false;  // each line written at once: a terminal, or the exit flush has run
struct sigaction g_previousAbort;
std::atomic<bool> g_discarding{false};
std::atomic<unsigned> g_assertions{0};

LogSink& sink() {
    static LogSink s;
    return s;
}

LogSink& watcher() {
    static LogSink w;
    return w;
}

// write(2) until all is out or the descriptor fails; async-signal-safe.
void writeAll(const char* p, size_t n) {
    while (n > 0) {
        ssize_t k = ::write(STDERR_FILENO, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return;
        p += k;
        n -= static_cast<size_t>(k);
    }
}

void writePending() {
    writeAll(g_pending, g_pendingSize.load(std::memory_order_acquire));
    g_pendingSize.store(0, std::memory_order_release);
}

// Also for a dying process whose thread may hold the lock: no lock, no allocation.
void writePendingUnlocked() {
    const int saved = errno;
    writePending();
    errno = saved;
}

void onAbort(int sig) {
    writePendingUnlocked();
    sigaction(SIGABRT, &g_previousAbort, nullptr);
    raise(sig);  // delivered with the previous action once this handler returns
}

void flushAtExit() {
    std::lock_guard<std::mutex> lock(g_mutex);
    writePending();
    // Destructors that log after this point write through.
    g_direct = true;
}

#ifdef GAME_LOG_SANITIZED
void flushOnSanitizerDeath() { writePendingUnlocked(); }
#endif

void startDefaultSink() {
    g_started = true;
    g_direct = ::isatty(STDERR_FILENO) == 1;
    struct sigaction sa {};
    sa.sa_handler = onAbort;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGABRT, &sa, &g_previousAbort);
    std::atexit(flushAtExit);
#ifdef GAME_LOG_SANITIZED
    __sanitizer_set_death_callback(flushOnSanitizerDeath);
#endif
}

// The default sink, under the lock: the line and its newline into the buffer.
void buffer(std::string_view line) {
    if (!g_started) startDefaultSink();
    const bool newline = line.empty() || line.back() != '\n';
    const size_t need = line.size() + (newline ? 1 : 0);
    size_t used = g_pendingSize.load(std::memory_order_relaxed);
    if (used + need > kPendingBytes) {
        writePending();
        used = 0;
    }
    if (need > kPendingBytes) {
        writeAll(line.data(), line.size());
        if (newline) writeAll("\n", 1);
        return;
    }
    std::memcpy(g_pending + used, line.data(), line.size());
    if (newline) g_pending[used + line.size()] = '\n';
    g_pendingSize.store(used + need, std::memory_order_release);
    if (g_direct) writePending();
}

void emit(std::string_view line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (watcher()) watcher()(line);
    if (sink()) {
        sink()(line);
        return;
    }
    buffer(line);
}

// vsnprintf into the stack buffer, or for a longer line into the thread's heap buffer; false on a
// format error. The line lasts until the thread's next call.
bool format(char (&stack)[kStackLine], const char* fmt, va_list ap, std::string_view& line) {
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(stack, sizeof stack, fmt, copy);
    va_end(copy);
    if (n < 0) return false;
    const auto len = static_cast<size_t>(n);
    if (len < sizeof stack) {
        line = {stack, len};
        return true;
    }
    thread_local std::string longLine;
    longLine.resize(len + 1);
    std::vsnprintf(longLine.data(), len + 1, fmt, ap);
    line = {longLine.data(), len};
    return true;
}

}  // namespace

std::string formatV(const char* fmt, va_list ap) {
    char stack[kStackLine];
    std::string_view line;
    return format(stack, fmt, ap, line) ? std::string(line) : std::string();
}

void log(const char* fmt, ...) {
    if (g_discarding.load(std::memory_order_relaxed)) return;
    char stack[kStackLine];
    std::string_view line;
    va_list ap;
    va_start(ap, fmt);
    const bool ok = format(stack, fmt, ap, line);
    va_end(ap);
    if (ok) emit(line);
}

void logText(std::string_view text) {
    if (!g_discarding.load(std::memory_order_relaxed)) emit(text);
}

void discardLine(std::string_view) {}

LogSink setLogSink(LogSink s) {
    using Plain = void (*)(std::string_view);
    const Plain* plain = s.target<Plain>();
    std::lock_guard<std::mutex> lock(g_mutex);
    LogSink old = std::move(sink());
    sink() = std::move(s);
    g_discarding.store(plain && *plain == &discardLine, std::memory_order_relaxed);
    return old;
}

void setLogWatcher(LogSink w) {
    std::lock_guard<std::mutex> lock(g_mutex);
    watcher() = std::move(w);
}

void flushLog() {
    if (g_pendingSize.load(std::memory_order_relaxed) == 0) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    writePending();
}

void logAssert(bool condition, const char* message) {
    if (condition) return;
    ++g_assertions;
    log("Assert failed: %s", message ? message : "");
}

unsigned assertionCount() { return g_assertions.load(); }
void resetAssertionCount() { g_assertions = 0; }

}  // namespace eng
