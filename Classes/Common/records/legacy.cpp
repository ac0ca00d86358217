#include "Common/records/legacy.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "engine/base/Log.h"

bag_data_s bag_head;
bag_data_s sale_head;
bag_data_s purse_head[5];
data_s All_data;

namespace {

constexpr std::size_t kLineBytes = 100;

// Length of the longest prefix of text[0, n) that ends on a UTF-8 character boundary.
std::size_t utf8Prefix(const char* text, std::size_t n) {
    std::size_t end = n;
    std::size_t back = 0;
    while (end > 0 && back < 4 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) {
        --end;
        ++back;
    }
    if (end == 0) return n;
    const auto lead = static_cast<unsigned char>(text[end - 1]);
    std::size_t need = 1;
    if ((lead & 0xE0) == 0xC0) need = 2;
    else if ((lead & 0xF0) == 0xE0) need = 3;
    else if ((lead & 0xF8) == 0xF0) need = 4;
    if (lead < 0x80) return n;               // ASCII then stray continuation bytes: leave as is
    return need == back + 1 ? n : end - 1;   // drop a character cut short
}

}  // namespace

void Gxlog_Time(const char* message, ...) {
    if (message == nullptr) return;
    char line[kLineBytes] = "\t:";
    va_list args;
    va_start(args, message);
    const int written = std::vsnprintf(line + 2, sizeof line - 2, message, args);
    va_end(args);
    if (written < 0) return;
    std::size_t length = 2 + static_cast<std::size_t>(written);
    if (length >= sizeof line) length = utf8Prefix(line, sizeof line - 1);
    eng::logText(std::string_view(line, length));
}
