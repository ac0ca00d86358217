#pragma once
// The text table: "xml/strings.xml" read once into key -> text. Entries are
// <string name="KEY">TEXT</string> under a root of any name; texts are kept verbatim.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/platform/SaxParser.h"

class XMLParser : public eng::Ref, public eng::SaxDelegate {
public:
    // A longer entry is cut (on a character boundary); the file may come from a downloaded archive.
    static constexpr size_t kMaxTextBytes = 16 * 1024;

    // The caller holds the one reference; nothing when the file cannot be read or parsed.
    static eng::RefPtr<XMLParser> parseWithFile(const char* file);
    // Autoreleased; nothing when the text does not parse.
    static XMLParser* parseWithString(const char* text);

    bool initWithFile(const char* file);
    bool initWithString(const char* text);

    // The text stored for the key (owned by the table), or null when the key is absent.
    const std::string* getString(std::string_view key) const;
    // Never null: the key's text, or "" when the table is missing or lacks the key.
    static const char* textOf(const XMLParser* table, std::string_view key);

    void startElement(const char* name, const char** attributes) override;
    void endElement(const char* name) override;
    void textHandler(const char* text, int length) override;

    ~XMLParser() override = default;

private:
    XMLParser() = default;

    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> table_;
    std::string currentKey_;
    std::string startName_;
    std::string endName_;
};
