#include "UIComponent/PopupText.h"

#include <cstring>

#include "Common/CharsetConverter.h"
#include "engine/text/TextCut.h"

std::string PopupText::shown(std::string_view utf8, std::size_t maxBytes) {
    return std::string(eng::utf8PrefixBytes(utf8, maxBytes));
}

namespace {

// The longest prefix of at most maxBytes that ends on a GB2312 character boundary (a byte of 0x80 or
// above leads a two-byte character). No character shrinks in UTF-8, so nothing beyond it could be shown.
std::string_view gb2312Prefix(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = 0;  // at most maxBytes, so inside the text
    for (;;) {
        const std::size_t step = static_cast<unsigned char>(text[end]) >= 0x80 ? 2 : 1;
        if (end + step > maxBytes) break;
        end += step;
    }
    return text.substr(0, end);
}

}  // namespace

std::string PopupText::shown(Gb2312Text text, std::size_t maxBytes) {
    // The converter reads up to a NUL: an embedded one ends the text there.
    const std::string converted = CharsetConverter::a2u(std::string(gb2312Prefix(text.bytes, maxBytes)).c_str());
    return shown(std::string_view(converted), maxBytes);
}

std::string_view PopupText::field(const char* area, std::size_t size) {
    if (!area) return {};
    const void* end = std::memchr(area, '\0', size);
    return std::string_view(area, end ? static_cast<const char*>(end) - area : size);
}
