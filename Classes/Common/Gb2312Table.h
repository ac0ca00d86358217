#pragma once
// GB2312 (its EUC form: two bytes 0xA1..0xFE each, ASCII as it is) against Unicode, made at build time
// from the build machine's iconv: the charset converter's own table where the C library has none.

#include <cstddef>
#include <cstdint>

namespace gb2312 {

constexpr int kFirst = 0xA1;
constexpr int kSide = 94;  // bytes 0xA1..0xFE

// The character of code (kFirst + row, kFirst + column) at row * kSide + column; 0 where none.
extern const uint16_t kToUnicode[kSide * kSide];

// The characters that convert, in code point order, each with its two bytes (high byte first).
struct Code {
    uint16_t unicode;
    uint16_t bytes;
};
extern const Code kFromUnicode[];
extern const std::size_t kFromUnicodeCount;

}  // namespace gb2312
