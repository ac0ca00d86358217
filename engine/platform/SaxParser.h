#pragma once
// Event-driven XML reading. Line ends arrive as LF, entities and character references expanded,
// and each run of text between two tags comes in one textHandler call (whitespace-only runs too).

#include <cstddef>
#include <string>

namespace eng {

class SaxDelegate {
public:
    virtual ~SaxDelegate() = default;
    // attributes alternate name and value and end with a null.
    virtual void startElement(const char* name, const char** attributes) = 0;
    virtual void endElement(const char* name) = 0;
    virtual void textHandler(const char* text, int length) = 0;
};

class SaxParser {
public:
    explicit SaxParser(SaxDelegate* delegate = nullptr) : delegate_(delegate) {}
    void setDelegate(SaxDelegate* delegate) { delegate_ = delegate; }

    // False when the file cannot be read or the XML is malformed.
    bool parseWithFile(const std::string& fullPath);
    bool parseWithString(const char* text, size_t length);

private:
    SaxDelegate* delegate_;
};

}  // namespace eng
