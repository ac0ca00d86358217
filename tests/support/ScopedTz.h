#pragma once
// Sets the process time zone for the object's lifetime and restores the previous one after.

#include <cstdlib>
#include <ctime>
#include <string>

namespace testing_support {

class ScopedTz {
public:
    explicit ScopedTz(const char* zone) {
        const char* tz = std::getenv("TZ");
        had_ = tz != nullptr;
        saved_ = tz ? tz : "";
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTz() {
        if (had_) setenv("TZ", saved_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    ScopedTz(const ScopedTz&) = delete;
    ScopedTz& operator=(const ScopedTz&) = delete;

private:
    std::string saved_;
    bool had_ = false;
};

}  // namespace testing_support
