// The text table can arrive in a downloaded archive: any bytes must parse or fail cleanly, and the
// resource-path check must hold for any name.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "Common/ResourcePath.h"
#include "Common/XMLParser.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::setLogSink([](std::string_view) {}), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (XMLParser* table = XMLParser::parseWithString(text.c_str())) {
        (void)XMLParser::textOf(table, "affirm");
        (void)XMLParser::textOf(table, "");
    }
    eng::AutoreleasePool::current().drain();
    if (ResourcePath::check(text)) {
        // An accepted name never climbs out of the folder it is looked up in.
        std::filesystem::path normal = std::filesystem::path(text).lexically_normal();
        if (normal.is_absolute() || (!normal.empty() && *normal.begin() == "..")) __builtin_trap();
    }
    return 0;
}
