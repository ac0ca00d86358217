/*
 * Fills a key-to-text map from an XML document by acting as the delegate of a SAX parser.
 * startElement remembers the "name" attribute of a "string" element, and textHandler stores
 * visible text under that remembered key, which is the only link between a tag and its text. Each
 * init call empties the map before it parses, and lookups read the map afterwards.
 */
#include "Common/XMLParser.h"

#include <cstring>

#include "Common/CharsetConverter.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

eng::RefPtr<XMLParser> XMLParser::parseWithFile(const char* file) {
    auto parser = eng::RefPtr<XMLParser>::adopt(new XMLParser());
    if (!parser->initWithFile(file)) return {};
    return parser;
}

// The result belongs to the autorelease pool, so a caller that keeps it must retain it. On failure
// the object has not reached the pool yet and is released directly.
XMLParser* XMLParser::parseWithString(const char* text) {
    auto* parser = new XMLParser();
    if (!parser->initWithString(text)) {
        parser->release();
        return nullptr;
    }
    parser->autorelease();
    return parser;
}

bool XMLParser::initWithFile(const char* file) {
    table_.clear();
    if (!file) return false;
    std::string fullPath = eng::FileUtils::shared().fullPathForFilename(file);
    if (fullPath.empty()) return false;
    eng::SaxParser parser(this);
    return parser.parseWithFile(fullPath);
}

bool XMLParser::initWithString(const char* text) {
    table_.clear();
    if (!text) return false;
    eng::SaxParser parser(this);
    return parser.parseWithString(text, std::strlen(text));
}

const std::string* XMLParser::getString(std::string_view key) const {
    auto it = table_.find(key);
    return it == table_.end() ? nullptr : &it->second;
}

// For a key that is found, the pointer leads into the table's own string and must not be used once
// the table is released or parsed again.
const char* XMLParser::textOf(const XMLParser* table, std::string_view key) {
    const std::string* text = table ? table->getString(key) : nullptr;
    return text ? text->c_str() : "";
}

void XMLParser::startElement(const char* name, const char** attributes) {
    startName_ = name;
    if (startName_ != "string" || !attributes) return;
    // The attributes form a flat list of name and value pointers closed by a null, hence the step
    // of two.
    for (const char** a = attributes; a[0] && a[1]; a += 2) {
        if (std::strcmp(a[0], "name") == 0) {
            currentKey_ = a[1];
            return;
        }
    }
}

void XMLParser::endElement(const char* name) { endName_ = name; }

void XMLParser::textHandler(const char* text, int length) {
    if (!text || length <= 0) return;
    std::string_view run(text, static_cast<size_t>(length));
    // Layout between tags is not a text; a carriage return counts as visible.
    if (run.find_first_not_of(" \t\n") == std::string_view::npos) return;
    std::string_view kept = CharsetConverter::utf8Prefix(run, kMaxTextBytes);
    if (kept.size() < run.size())
        eng::log("strings: the text of %s is cut from %zu to %zu bytes", currentKey_.c_str(), run.size(), kept.size());
    // Assigning through the index means that a later text for the same key replaces the earlier
    // one.
    table_[currentKey_] = std::string(kept);
}
