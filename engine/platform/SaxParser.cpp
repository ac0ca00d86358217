/*
 * Runs expat over a buffer or a whole file and passes its events to the delegate in document
 * order. Both entry points end in parseWithString, which keeps one Session on its stack as expat's
 * user data; character data collects there until the next tag flushes it. Parsing streams, so when
 * an error makes the result false, the delegate has already received the events before it.
 */
#include "engine/platform/SaxParser.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

// Expat hands text over in pieces (at line ends and references); the pieces are joined here so
// the delegate sees one call per run.
struct Session {
    SaxDelegate* delegate;
    std::string text;

    // The swap empties the buffer before the delegate runs. A run beyond INT_MAX bytes goes out in
    // several calls, since the length is an int.
    void flushText() {
        if (text.empty()) return;
        std::string run;
        run.swap(text);
        for (size_t at = 0; at < run.size();) {
            size_t n = std::min(run.size() - at, static_cast<size_t>(INT_MAX));
            delegate->textHandler(run.data() + at, static_cast<int>(n));
            at += n;
        }
    }
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* s = static_cast<Session*>(data);
    // Text before the tag must go out first, or the delegate would take it for content of the new
    // element.
    s->flushText();
    s->delegate->startElement(name, attributes);
}

void XMLCALL onEnd(void* data, const XML_Char* name) {
    auto* s = static_cast<Session*>(data);
    s->flushText();
    s->delegate->endElement(name);
}

void XMLCALL onText(void* data, const XML_Char* text, int length) {
    static_cast<Session*>(data)->text.append(text, static_cast<size_t>(length));
}

struct ParserFree {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

}  // namespace

bool SaxParser::parseWithString(const char* text, size_t length) {
    if (!delegate_ || (!text && length > 0)) return false;
    std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
    if (!parser) return false;
    Session session{delegate_, {}};
    XML_SetUserData(parser.get(), &session);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
    size_t at = 0;
    // The body runs at least once, so empty input also reaches expat with the final flag and fails
    // as a document without a root element.
    do {
        size_t n = std::min(length - at, static_cast<size_t>(INT_MAX / 2));
        bool last = at + n == length;
        if (XML_Parse(parser.get(), text + at, static_cast<int>(n), last) != XML_STATUS_OK) {
            log("xml error at line %lu: %s", static_cast<unsigned long>(XML_GetCurrentLineNumber(parser.get())),
                XML_ErrorString(XML_GetErrorCode(parser.get())));
            return false;
        }
        at += n;
    } while (at < length);
    session.flushText();
    return true;
}

bool SaxParser::parseWithFile(const std::string& fullPath) {
    std::optional<std::vector<char>> data = readWholeFile(fullPath);
    if (!data) return false;
    return parseWithString(data->data(), data->size());
}

}  // namespace eng
