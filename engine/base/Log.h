#pragma once
// The engine's log: printf-style lines without levels, to a pluggable thread-safe sink.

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

// Assertions log their message and carry on; tests can count them.
void logAssert(bool condition, const char* message);
unsigned assertionCount();
void resetAssertionCount();

}  // namespace eng
