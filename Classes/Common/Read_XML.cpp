/*
 * Loads an XML file into the inherited TinyXML document and looks up element text by tag name.
 * change_file refills the document, and get_XML searches it through the recursive
 * getNodePointerByName.
 */
#include "Common/Read_XML.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/FileUtils.h"

Read_XML::Read_XML(const char* path) {
    if (path) change_file(path);
}

bool Read_XML::change_file(const char* path) {
    // Content behind an earlier root would never be searched, so start from an empty document.
    Clear();
    buffer_.clear();
    size_ = 0;
    if (!path) return false;
    auto data = eng::FileUtils::shared().getFileData(path);
    if (!data) return false;
    buffer_ = std::move(*data);
    size_ = buffer_.size();
    // size_ was taken before this, so it leaves out the terminator that Parse needs to find the
    // end.
    buffer_.push_back('\0');
    Parse(buffer_.data());
    return !Error();
}

const char* Read_XML::get_XML(const char* name) {
    TiXmlElement* found = nullptr;
    TiXmlElement* root = FirstChildElement();
    if (!name || !root || !getNodePointerByName(root, name, found)) return nullptr;
    const char* text = found->GetText();
    if (!text) return nullptr;
    text_ = text;
    // The replacement works on the copy in text_, leaving the document unchanged for later
    // lookups.
    std::replace(text_.begin(), text_.end(), '\\', '\n');
    return text_.c_str();
}

int Read_XML::getNodePointerByName(TiXmlElement* element, const char* name, TiXmlElement*& found) {
    if (!element) return 0;
    if (std::strcmp(element->Value(), name) == 0) {
        found = element;
        return 1;
    }
    for (TiXmlElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        // The first hit ends the whole search, so a match nested in an earlier sibling wins over a
        // later sibling.
        if (getNodePointerByName(child, name, found)) return 1;
    }
    return 0;
}
