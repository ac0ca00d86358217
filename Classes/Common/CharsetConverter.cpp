#include "Common/CharsetConverter.h"

#include "Common/Gb2312Table.h"
#include "Common/utf8fit.h"
#include "engine/text/Utf8.h"

#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool ownTableAlways = false;

enum class TablePair { None, GbToUtf8, Utf8ToGb };

TablePair tablePair(const char* from, const char* to) {
    auto gb = [](const char* name) { return strcasecmp(name, "gb2312") == 0; };
    auto utf8 = [](const char* name) { return strcasecmp(name, "utf-8") == 0 || strcasecmp(name, "utf8") == 0; };
    if (gb(from) && utf8(to)) return TablePair::GbToUtf8;
    if (utf8(from) && gb(to)) return TablePair::Utf8ToGb;
    return TablePair::None;
}

// Each byte below 0x80 is ASCII; a two-byte code has both bytes in 0xA1..0xFE and a character in the
// table. Anything else, a lead byte at the end included, fails the whole text (as iconv does).
bool gbToUtf8(const unsigned char* in, size_t length, std::string& out) {
    for (size_t i = 0; i < length; ++i) {
        if (in[i] < 0x80) {
            out += static_cast<char>(in[i]);
            continue;
        }
        if (i + 1 >= length) return false;
        const int row = in[i] - gb2312::kFirst, column = in[i + 1] - gb2312::kFirst;
        if (row < 0 || row >= gb2312::kSide || column < 0 || column >= gb2312::kSide) return false;
        const uint16_t c = gb2312::kToUnicode[row * gb2312::kSide + column];
        if (c == 0) return false;
        eng::appendUtf8(out, c);
        ++i;
    }
    return true;
}

// Invalid UTF-8 decodes as U+FFFD, which GB2312 does not have, so it fails like any character missing.
bool utf8ToGb(const char* in, size_t length, std::string& out) {
    const std::string_view text(in, length);
    for (size_t i = 0; i < length;) {
        const eng::Utf8Char c = eng::decodeUtf8(text, i);
        i += c.length;
        if (c.codePoint < 0x80) {
            out += static_cast<char>(c.codePoint);
            continue;
        }
        const gb2312::Code* end = gb2312::kFromUnicode + gb2312::kFromUnicodeCount;
        const gb2312::Code* hit = std::lower_bound(gb2312::kFromUnicode, end, c.codePoint,
                                                   [](const gb2312::Code& e, char32_t u) { return e.unicode < u; });
        if (hit == end || hit->unicode != c.codePoint) return false;
        out += static_cast<char>(hit->bytes >> 8);
        out += static_cast<char>(hit->bytes & 0xFF);
    }
    return true;
}

// The own table's conversion, with code_convert's result: the output zero-filled, -1 when any
// character fails or the output has no room for it.
int tableConvert(TablePair pair, const char* input, size_t length, char* output, size_t size) {
    std::memset(output, 0, size);
    std::string converted;
    const bool ok = pair == TablePair::GbToUtf8
                        ? gbToUtf8(reinterpret_cast<const unsigned char*>(input), length, converted)
                        : utf8ToGb(input, length, converted);
    if (!ok || converted.size() > size) return -1;
    std::memcpy(output, converted.data(), converted.size());
    return 0;
}

}  // namespace

void CharsetConverter::setOwnTableAlways(bool always) { ownTableAlways = always; }

int CharsetConverter::code_convert(const char* from, const char* to, const char* input,
                                   size_t length, char* output, size_t size) {
    const TablePair pair = tablePair(from, to);
    if (pair != TablePair::None && ownTableAlways) return tableConvert(pair, input, length, output, size);
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return pair != TablePair::None ? tableConvert(pair, input, length, output, size) : -1;
    }
    std::memset(output, 0, size);
    char* in = const_cast<char*>(input);
    size_t inLeft = length;
    char* out = output;
    size_t outLeft = size;
    // Anything but 0 is an error or an approximated character; both count as failure.
    size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    return rc == 0 ? 0 : -1;
}

std::string CharsetConverter::convert(const char* from, const char* to, const char* text) {
    if (!text) return {};
    size_t n = std::strlen(text);
    // Two GB2312 bytes become three UTF-8 bytes at most, so this always leaves a zero behind.
    std::vector<char> buffer(2 * (n + 1));
    if (code_convert(from, to, text, n, buffer.data(), buffer.size()) != 0) return {};
    return std::string(buffer.data());
}

std::string CharsetConverter::a2u(const char* text) { return convert("gb2312", "utf-8", text); }

std::string CharsetConverter::u2a(const char* text) { return convert("utf-8", "gb2312", text); }

std::string_view CharsetConverter::utf8Prefix(std::string_view text, size_t maxBytes) {
    return text.substr(0, utf8_fit(text.data(), text.size(), maxBytes));
}
