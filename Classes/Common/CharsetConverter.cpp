#include "Common/CharsetConverter.h"

#include "Common/utf8fit.h"

#include <iconv.h>

#include <cstring>
#include <vector>

int CharsetConverter::code_convert(const char* from, const char* to, const char* input,
                                   size_t length, char* output, size_t size) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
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
