#pragma once
// Finds the text of an element by its tag name in a small XML file.

#include <string>
#include <vector>

#include <tinyxml.h>

class Read_XML : public TiXmlDocument {
public:
    // Without a path the document stays empty.
    explicit Read_XML(const char* path = nullptr);

    // Replaces the document with the named file's; false when it cannot be read or parsed.
    bool change_file(const char* path);
    // The text of the first element named name below the first top-level element (depth-first,
    // an element before its children), each backslash turned into a line feed; null when no
    // element matches or it has no text. Valid until the next lookup.
    const char* get_XML(const char* name);
    // 1 with found set to the matching element at or below element, else 0.
    int getNodePointerByName(TiXmlElement* element, const char* name, TiXmlElement*& found);

private:
    std::string text_;
    std::vector<char> buffer_;
    size_t size_ = 0;
};
