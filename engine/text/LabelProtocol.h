#pragma once
// What every label kind offers: its text.

#include <string>
#include <string_view>

namespace eng {

class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(std::string_view text) = 0;
    virtual const std::string& getString() const = 0;
};

}  // namespace eng
