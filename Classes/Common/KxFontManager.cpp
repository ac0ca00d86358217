/*
 * Loads three lookup tables from an XML file and answers queries by key. The shared accessor
 * creates the manager on demand and publishes it only once init has succeeded; init parses the
 * file and hands each recognised section to initFontMap, which copies the entries into the maps.
 * Colours stay as text and are converted at each query. Purging or an engine reset destroys the
 * instance, so pointers obtained earlier must not be kept across either.
 */
#include "Common/KxFontManager.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include <rapidxml.hpp>

#include "Common/ResourcesManager.h"
#include "engine/base/Log.h"
#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"

namespace {
std::unique_ptr<KxFontManager>& slot() {
    static std::unique_ptr<KxFontManager> instance;
    // A static initialiser runs once, so the reset hook is registered a single time however often
    // the slot is fetched.
    static const bool hooked = (eng::registerResetHook([] { instance.reset(); }), true);
    (void)hooked;
    return instance;
}

// Characters [pos, pos + 2) of a colour text; empty beyond its end.
std::string_view piece(const std::string& text, size_t pos) {
    // substr throws when the start lies past the end, as with offset 4 in "FF", so short texts are
    // caught first.
    if (pos >= text.size()) return {};
    return std::string_view(text).substr(pos, 2);
}
}  // namespace

KxFontManager* KxFontManager::sharedKxFontManager() {
    auto& instance = slot();
    if (!instance) {
        auto created = std::make_unique<KxFontManager>();
        if (created->init()) instance = std::move(created);
    }
    return instance.get();
}

void KxFontManager::purgeKxFontManager() { slot().reset(); }

bool KxFontManager::init() {
    std::string path = ResourcesManager::sharedResoucesManager()->getAbsulotePath("xml/font.xml");
    auto data = eng::readWholeFile(path);
    if (!data) return false;
    // rapidxml needs zero-terminated, writable text and its nodes point into this buffer, so data
    // must outlive doc.
    data->push_back('\0');
    rapidxml::xml_document<char> doc;
    try {
        doc.parse<0>(data->data());
    } catch (const rapidxml::parse_error& e) {
        eng::log("xml/font.xml: %s", e.what());
        return false;
    }
    rapidxml::xml_node<char>* root = doc.first_node();
    if (!root) return false;
    for (auto* child = root->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) continue;
        std::string_view name(child->name(), child->name_size());
        if (name == "names") initFontMap(child, kNames);
        else if (name == "sizes") initFontMap(child, kSizes);
        else if (name == "colors") initFontMap(child, kColors);
    }
    return true;
}

void KxFontManager::initFontMap(rapidxml::xml_node<char>* section, int kind) {
    for (auto* entry = section->first_node(); entry; entry = entry->next_sibling()) {
        if (entry->type() != rapidxml::node_element) continue;
        // An entry without a key attribute has nothing to be found by.
        rapidxml::xml_attribute<char>* keyAttr = entry->first_attribute();
        if (!keyAttr) continue;
        // Key and value are copied because the parsed document is gone once init returns. A
        // repeated key keeps its last value.
        std::string key(keyAttr->value(), keyAttr->value_size());
        std::string value(entry->value(), entry->value_size());
        switch (kind) {
            case kNames: names_[key] = value; break;
            // Text that does not start with a number gives 0.
            case kSizes: sizes_[key] = std::atoi(value.c_str()); break;
            case kColors: colors_[key] = value; break;
            default: break;
        }
    }
}

std::string KxFontManager::getFontName(const std::string& key) { return names_[key]; }

int32_t KxFontManager::getFontSize(const std::string& key) { return sizes_[key]; }

KxFontColor KxFontManager::getFontColor(const std::string& key) {
    const std::string& text = colors_[key];
    // Missing digits after the first pair count as 0: "FF80" gives 255, 128, 0.
    if (text.empty()) return {};
    return {static_cast<uint8_t>(convertFromHex(piece(text, 0))),
            static_cast<uint8_t>(convertFromHex(piece(text, 2))),
            static_cast<uint8_t>(convertFromHex(piece(text, 4)))};
}

uint32_t KxFontManager::convertFromHex(std::string_view text) {
    uint32_t value = 0;
    unsigned shift = 0;
    // Works from the last digit, four bits each: "1F" gives 15, then 1 << 4, together 31. Stopping
    // at 32 keeps the shift within the width of the type.
    for (auto it = text.rbegin(); it != text.rend() && shift < 32; ++it, shift += 4) {
        char c = *it;
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        value |= digit << shift;
    }
    return value;
}
