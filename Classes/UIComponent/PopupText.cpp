#include "UIComponent/PopupText.h"

#include <cstring>

#include "Common/CharsetConverter.h"
#include "engine/text/TextCut.h"
#include "engine/text/Utf8.h"

bool PopupText::isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        eng::Utf8Char c = eng::decodeUtf8(text, i);
        // A real U+FFFD takes three bytes; a one-byte one marks an invalid byte.
        if (c.codePoint == 0xFFFD && c.length == 1) return false;
        i += c.length;
    }
    return true;
}

std::string PopupText::shown(std::string_view text, std::size_t maxBytes) {
    if (isUtf8(text)) return std::string(eng::utf8PrefixBytes(text, maxBytes));
    std::string converted = CharsetConverter::a2u(std::string(text).c_str());
    return std::string(eng::utf8PrefixBytes(converted, maxBytes));
}

std::string_view PopupText::field(const char* area, std::size_t size) {
    if (!area) return {};
    const void* end = std::memchr(area, '\0', size);
    return std::string_view(area, end ? static_cast<const char*>(end) - area : size);
}
