// Writes the GB2312 table of the charset converter as a C++ source file, read off the build machine's
// iconv: every two-byte code to its Unicode character, and every character iconv writes as GB2312 to
// its code. Run by the build; nothing it writes is edited by hand or kept in the tree.
//
//   gb2312-table OUTPUT.cpp

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int kFirst = 0xA1, kLast = 0xFE, kSide = kLast - kFirst + 1;
// GB2312's 682 symbols and 6,763 characters.
constexpr std::size_t kCharacters = 7445;

// One conversion of `in` through `cd`; the bytes written, or none when it does not convert exactly.
std::vector<unsigned char> convert(iconv_t cd, const unsigned char* in, std::size_t length) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    unsigned char out[8] = {};
    char* inPtr = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = length, outLeft = sizeof out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != 0 || inLeft != 0) return {};
    return std::vector<unsigned char>(out, out + (sizeof out - outLeft));
}

uint32_t littleEndian32(const std::vector<unsigned char>& b) {
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gb2312-table OUTPUT.cpp\n");
        return 2;
    }
    iconv_t toUnicode = iconv_open("UTF-32LE", "GB2312"), fromUnicode = iconv_open("GB2312", "UTF-32LE");
    if (toUnicode == reinterpret_cast<iconv_t>(-1) || fromUnicode == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "gb2312-table: this machine's iconv has no GB2312\n");
        return 1;
    }

    std::vector<uint16_t> decoded(kSide * kSide, 0);
    std::size_t defined = 0;
    for (int lead = kFirst; lead <= kLast; ++lead) {
        for (int trail = kFirst; trail <= kLast; ++trail) {
            const unsigned char code[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            const auto u = convert(toUnicode, code, 2);
            if (u.size() != 4) continue;
            const uint32_t c = littleEndian32(u);
            if (c == 0 || c > 0xFFFF) {
                std::fprintf(stderr, "gb2312-table: %02X%02X gives U+%04X, outside the table's range\n", lead, trail, c);
                return 1;
            }
            decoded[(lead - kFirst) * kSide + (trail - kFirst)] = static_cast<uint16_t>(c);
            ++defined;
        }
    }
    if (defined != kCharacters) {
        std::fprintf(stderr, "gb2312-table: iconv defines %zu GB2312 characters, not %zu\n", defined, kCharacters);
        return 1;
    }
    // Every character of the Basic Multilingual Plane past ASCII that iconv writes as two GB2312 bytes,
    // in code point order (iconv may take a few more characters than the codes give back).
    std::vector<std::pair<uint16_t, uint16_t>> encoded;
    for (uint32_t c = 0x80; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const unsigned char u[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8), 0, 0};
        const auto g = convert(fromUnicode, u, 4);
        if (g.size() == 2) encoded.emplace_back(static_cast<uint16_t>(c), static_cast<uint16_t>(g[0] << 8 | g[1]));
    }
    iconv_close(toUnicode);
    iconv_close(fromUnicode);

    std::ofstream out(argv[1], std::ios::trunc);
    out << "// Made by the build (tools/gb2312-table) from the build machine's iconv.\n"
           "#include \"Common/Gb2312Table.h\"\n\nnamespace gb2312 {\n\nconst uint16_t kToUnicode[kSide * kSide] = {";
    char cell[32];
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        std::snprintf(cell, sizeof cell, "%s0x%04X,", i % 12 == 0 ? "\n    " : " ", decoded[i]);
        out << cell;
    }
    out << "\n};\n\nconst Code kFromUnicode[] = {";
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        std::snprintf(cell, sizeof cell, "%s{0x%04X, 0x%04X},", i % 6 == 0 ? "\n    " : " ", encoded[i].first,
                      encoded[i].second);
        out << cell;
    }
    out << "\n};\n\nconst std::size_t kFromUnicodeCount = sizeof kFromUnicode / sizeof kFromUnicode[0];\n\n}  // namespace gb2312\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "gb2312-table: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
