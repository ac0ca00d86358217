// Property lists arrive in downloaded archives: any bytes must parse or fail cleanly.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/platform/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::setLogSink([](std::string_view) {}), true);
    (void)quiet;
    auto root = eng::PropertyList::readString(std::string_view(reinterpret_cast<const char*>(data), size));
    if (root && root->isDictionary()) {
        for (const auto& key : root->keys()) (void)root->find(key)->asInt();
    }
    return 0;
}
