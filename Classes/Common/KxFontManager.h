#pragma once
// Named fonts, sizes and colours for labels, read from "xml/font.xml" in the data folder:
// <any><names|sizes|colors><any key-attribute="KEY">VALUE</any>...</...></any>.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace rapidxml {
template <class Ch>
class xml_node;
}

struct KxFontColor {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    bool operator==(const KxFontColor&) const = default;
};

class KxFontManager {
public:
    enum SectionKind { kNames = 1, kSizes = 2, kColors = 3 };

    // Null when the file cannot be read or has no element; the next call tries again.
    static KxFontManager* sharedKxFontManager();
    static void purgeKxFontManager();

    bool init();
    void initFontMap(rapidxml::xml_node<char>* section, int kind);

    // An absent key is entered with the empty value, so each map grows by every key asked for.
    std::string getFontName(const std::string& key);
    int32_t getFontSize(const std::string& key);
    // "RRGGBB"; white for an absent key or an empty colour.
    KxFontColor getFontColor(const std::string& key);
    // The low 32 bits of the text read as hexadecimal; other characters count as 0.
    static uint32_t convertFromHex(std::string_view text);
    static const char* getTitleFont() { return "fzy4k.ttf"; }

private:
    std::map<std::string, std::string> names_;
    std::map<std::string, int32_t> sizes_;
    std::map<std::string, std::string> colors_;
};
