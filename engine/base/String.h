#pragma once
// A reference-counted text object.

#include <cstddef>
#include <string>

#include "engine/base/Ref.h"

namespace eng {

// A text object.
class String : public Ref {
public:
    static String* create(std::string text);
    // vsnprintf formatting at any length.
    static String* createWithFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    const char* getCString() const { return text_.c_str(); }
    const std::string& str() const { return text_; }
    std::size_t length() const { return text_.size(); }
    // <0, 0, >0 as strcmp.
    int compare(const char* other) const;
    // The leading decimal integer (0 when there is none), clamped to the int range.
    int intValue() const;

private:
    explicit String(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

}  // namespace eng
