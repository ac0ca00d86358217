#pragma once
// The engine's log: printf-style lines without levels, to a pluggable thread-safe sink.
//
// A line is formatted once, on the caller's stack (a per-thread heap buffer takes the rare long
// line), and handed to the sink whole, under one lock: lines of one thread keep their order, lines of
// several threads never mix inside a line.
//
// The default sink writes to standard error through a buffer of its own, with one write(2) when the
// buffer fills, after every frame (the director calls flushLog), at exit (exit(), a return from main,
// the director's end) and on abort (SIGABRT: what is buffered is written, then the signal's previous
// action runs). When standard error is a terminal, each line is written at once. Other crash signals
// are left to the JVM and the sanitizers that own them: a crash by one of them loses the lines of its
// last frame, except in a sanitizer build, whose report writes them first.

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

using LogSink = std::function<void(std::string_view line)>;

// Formats with vsnprintf at any length; the line is handed to the sink without a trailing newline
// added or removed.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf into a string of any length (empty on a format error).
std::string formatV(const char* fmt, va_list ap);
// Logs a text as it stands (never used as a format).
void logText(std::string_view text);
// Replaces the sink; an empty function restores the default (standard error). Returns the old sink.
LogSink setLogSink(LogSink sink);
// The sink that takes no lines: while it is installed (setLogSink(&eng::discardLine)), log() does
// not even format.
void discardLine(std::string_view line);
// A watcher that sees every line the sink is handed, just before it, under the same lock (it must
// not log); an empty function removes it. The desktop host's scripts wait on lines through it.
void setLogWatcher(LogSink watcher);
// Writes what the default sink holds.
void flushLog();

// Assertions log their message and carry on; tests can count them.
void logAssert(bool condition, const char* message);
unsigned assertionCount();
void resetAssertionCount();

}  // namespace eng
