#pragma once
// Dynamic strings: a text with its capacity and length in the 8 bytes before it, always
// NUL-terminated. Operations that may grow the string return it (it may have moved); on failure
// they return nothing and the old string is left as it was, still the caller's.

#include <cstdint>

uint32_t dstrcap(const char* s);
uint32_t dstrlen(const char* s);

// Capacity length; holds the bytes when both are given, else empty.
char* dstrnalloc(const void* bytes, uint32_t length);
char* dstralloc(const char* text);
char* dstrallocf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
char* dstrcpy(char* s, const char* text);
char* dstrncpy(char* s, const void* bytes, uint32_t n);
char* dstrcpyf(char* s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
char* dstrcat(char* s, const char* text);
char* dstrncat(char* s, const void* bytes, uint32_t n);
char* dstrcatf(char* s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void dstrclear(char* s);
char* dstrempty(char* s);
void dstrfree(char* s);
