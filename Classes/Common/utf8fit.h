#pragma once
// Bounded copies of outside texts that never split a UTF-8 character.

#include <cstddef>
#include <string>
#include <string_view>

// The longest prefix of the len bytes at text, at most max bytes, that ends on a character boundary;
// reads only the first max bytes, so it also serves a buffer that holds just those.
size_t utf8_fit(const char* text, size_t len, size_t max);

// Copies at most cap - 1 bytes of the len bytes at text into out, cut on a character boundary, and
// terminates it. Returns out; nothing is written when cap is 0.
char* utf8_copy(char* out, size_t cap, const char* text, size_t len);

// An outside text as a log line shows it: control bytes written as \xNN, at most max bytes of that
// cut on a character boundary, and " (N bytes)" after a text that was cut, N its whole length.
constexpr size_t kLogTextMax = 512;
std::string log_text(std::string_view text, size_t max = kLogTextMax);
