#pragma once
// The set being written: its folder, the data it is drawn from, and the writers every part of the
// set goes through (each name is written once; a second writer of one name is a fault of the tool).

#include <set>
#include <string>

#include "Canvas.h"
#include "Sheet.h"

namespace sample_art {

class Art {
public:
    Art(std::string root, std::string data) : root_(std::move(root)), data_(std::move(data)) {}

    const std::string& root() const { return root_; }
    const std::string& data() const { return data_; }

    // By the name's extension: ".png", ".jpg" or ".pvr.ccz".
    void picture(const std::string& name, const Canvas& canvas);
    void sheet(const Sheet& sheet);
    void text(const std::string& name, const std::string& content);
    bool has(const std::string& name) const { return written_.contains(name); }

    int files() const { return static_cast<int>(written_.size()); }
    int failures() const { return failures_; }

private:
    bool claim(const std::string& name);
    void fail(const std::string& name, const char* why);

    std::string root_;
    std::string data_;
    std::set<std::string> written_;
    int failures_ = 0;
};

}  // namespace sample_art
