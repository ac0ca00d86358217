#pragma once
// A daily log file: folder + prefix + "YYYYMMDD" + suffix, written by appending; the print
// functions move on to the next day's file once the day has passed.

#include <ctime>

struct log_s {
    int fd;            // the open file, -1 when opening failed
    time_t day_start;  // local midnight that began the open file's day
    const char* folder;  // ends with the path separator
    const char* prefix;
    const char* suffix;
};

// Opens today's file; the descriptor, or -1 (a path beyond 255 characters is refused).
int log_open(log_s* log);
void log_close(log_s* log);
// "[YYMMDDhhmmss][pid] " and the message (cut to 1023 bytes); bytes written or -1.
int log_printf(log_s* log, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The message alone; bytes written or -1.
int data_printf(log_s* log, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The clock the log reads; replaceable so tests can pin the time. Null restores time(nullptr).
using log_clock_fn = time_t (*)();
log_clock_fn log_set_clock(log_clock_fn clock);
