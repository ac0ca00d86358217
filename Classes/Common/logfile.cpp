/*
 * Appends formatted text to a log file named by date, rolling to a new file as days pass. Both
 * print functions go through begin_entry, which may swap the descriptor in log_s before the
 * message is formatted and written. The time comes from one replaceable clock shared by all logs.
 * A log_s must have been through log_open before anything is printed to it.
 */
#include "Common/logfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Common/helpers.h"
#include "Common/utf8fit.h"
#include "engine/base/Log.h"

namespace {

constexpr size_t kPath = 256;
constexpr size_t kMessage = 1024;
constexpr size_t kEntry = 2048;
constexpr time_t kDay = 86400;

time_t system_clock() { return time(nullptr); }

std::atomic<log_clock_fn> g_clock{system_clock};

void next_day_check(log_s* log) {
    if (g_clock.load()() - log->day_start <= kDay) return;
    log_close(log);
    // A failed reopen leaves fd at -1, so the write that follows fails and the print function
    // returns -1.
    if (log_open(log) < 0) log_perror("log_open err");
}

// The shared first steps of both print functions: the day check, then the message formatted into
// a fixed buffer, an overlong one cut on a character boundary.
size_t begin_entry(log_s* log, char (&out)[kMessage], const char* format, va_list args) {
    next_day_check(log);
    int n = vsnprintf(out, sizeof out, format, args);
    if (n < 0) {
        out[0] = '\0';
        return 0;
    }
    // vsnprintf returns the uncut length: for a 1500-byte message n is 1500 although out holds
    // 1023 bytes, hence the limit passed here.
    size_t len = utf8_fit(out, static_cast<size_t>(n), sizeof out - 1);
    out[len] = '\0';
    return len;
}

}  // namespace

// Returns the previous clock, so a caller can put it back afterwards.
log_clock_fn log_set_clock(log_clock_fn clock) { return g_clock.exchange(clock ? clock : system_clock); }

// Doesn't close a descriptor that is already open; call log_close first, as next_day_check does.
int log_open(log_s* log) {
    if (!log) return -1;
    char date[16];
    const time_t now = g_clock.load()();
    log->day_start = tm_char(&now, date);
    log->fd = -1;
    char path[kPath];
    int n = snprintf(path, sizeof path, "%s%s%s%s", log->folder ? log->folder : "", log->prefix ? log->prefix : "",
                     date, log->suffix ? log->suffix : "");
    // snprintf reports the length it needed, so a cut path is refused instead of creating a file
    // under a shortened name.
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    log->fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_LARGEFILE | O_CLOEXEC, 0644);
    return log->fd;
}

void log_close(log_s* log) {
    if (!log || log->fd < 0) return;
    close(log->fd);
    // Makes a second close a no-op rather than closing a descriptor number reused elsewhere.
    log->fd = -1;
}

int log_printf(log_s* log, const char* format, ...) {
    if (!log || !format) return -1;
    char message[kMessage];
    va_list args;
    va_start(args, format);
    begin_entry(log, message, format, args);
    va_end(args);
    char stamp[16];
    const time_t now = g_clock.load()();
    tm_timechar(&now, stamp);
    char entry[kEntry];
    int n = snprintf(entry, sizeof entry, "[%s][%d] %s", stamp, static_cast<int>(getpid()), message);
    size_t len = n < 0 ? 0 : static_cast<size_t>(n) < sizeof entry ? static_cast<size_t>(n) : sizeof entry - 1;
    // Stamp, pid and message go out in one write, so O_APPEND places them together at the end of
    // the file.
    ssize_t written = write(log->fd, entry, len);
    if (written < 0) log_perror("log_printf err");
    return static_cast<int>(written);
}

int data_printf(log_s* log, const char* format, ...) {
    if (!log || !format) return -1;
    char message[kMessage];
    va_list args;
    va_start(args, format);
    size_t len = begin_entry(log, message, format, args);
    va_end(args);
    ssize_t written = write(log->fd, message, len);
    if (written < 0) {
        log_perror("log_printf err");
        eng::log("log_printf err fd:%d\n", log->fd);
    }
    return static_cast<int>(written);
}
