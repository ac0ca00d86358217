/*
 * Defines the global records and a printf-style logger that formats into a stack buffer, then
 * hands the text to the engine log.
 */
#include "Common/records/legacy.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "Common/utf8fit.h"
#include "engine/base/Log.h"

bag_data_s bag_head;
bag_data_s sale_head;
bag_data_s purse_head[5];
data_s All_data;

namespace {

constexpr std::size_t kLineBytes = 100;

}  // namespace

void Gxlog_Time(const char* message, ...) {
    if (message == nullptr) return;
    char line[kLineBytes] = "\t:";
    va_list args;
    va_start(args, message);
    const int written = std::vsnprintf(line + 2, sizeof line - 2, message, args);
    va_end(args);
    if (written < 0) return;
    // vsnprintf returns the untruncated length: a 150-byte message gives 152 here, and uncut the
    // view would run past the 100-byte buffer.
    std::size_t length = 2 + static_cast<std::size_t>(written);
    if (length >= sizeof line) length = utf8_fit(line, length, sizeof line - 1);
    eng::logText(std::string_view(line, length));
}
