#pragma once
// File, string, time and number helpers of the utility library. Texts are NUL-terminated; new
// buffers come from calloc and belong to the caller (free them with free).

#include <cstdint>
#include <ctime>

// Whole file in a new buffer (no terminating NUL added); its byte count goes to *length.
// Nothing for no path / no length / an unreadable file (*length untouched unless a read failed).
char* filedata(const char* path, int32_t* length);
int32_t filesize_fd(int fd);
int32_t filesize(const char* path);
// Line feeds from the current position on; the position is set back to the start afterwards.
uint32_t linecount_fd(int fd);
uint32_t linecount(const char* path);

// In place; the blanks are space, tab, CR and LF. Nothing for no text.
char* ltrim(char* text);
char* rtrim(char* text);
char* trim(char* text);
int strcount(const char* text, char c);
// New text of the length bytes at offset; nothing when they are not all inside the text.
char* strsub(const char* text, int32_t offset, int32_t length);
int strpos(const char* text, const char* pattern);
// Last occurrence that starts after the first character, or -1.
int strlastpos(const char* text, const char* pattern);
char* strupper(char* text);
char* strlower(char* text);
void hexdump(const void* bytes, uint32_t count);
// perror behind the engine log's buffered lines, so that standard error keeps their order.
void log_perror(const char* what);

// Writes "YYYYMMDD" (buffer of at least 9 bytes) and returns the local midnight of that day.
time_t tm_char(const time_t* t, char* buf);
// Writes "YYMMDDhhmmss" (buffer of at least 13 bytes).
void tm_timechar(const time_t* t, char* buf);
int64_t tm64();

int detect_num(const char* text);
uint32_t nextpowerof2(uint32_t n);
uint32_t fitsize(uint32_t n);
uint8_t* redisff(const void* bytes, uint32_t count);
uint8_t* xor32(const void* bytes, uint32_t count, uint32_t key);
