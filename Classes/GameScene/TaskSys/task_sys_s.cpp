/*
 * Text helpers behind the stand-alone task windows: a general splitter, the money line and a
 * reward parser that runs the splitter twice, first over the entries and then over the fields of
 * an entry. They keep no state and return strings of their own, so a result outlives the record it
 * came from.
 */
#include "GameScene/TaskSys/task_sys_s.h"

namespace task_sys {

namespace {
constexpr std::string_view kEntryDelimiter = "#";
constexpr std::string_view kFieldDelimiter = "&";
constexpr std::size_t kPictureField = 0;
constexpr std::size_t kCornerField = 2;
}  // namespace

std::vector<std::string> split(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> pieces;
    // An empty delimiter would be found at every position without moving forward, so the loop
    // would never end.
    if (delimiter.empty()) return {std::string(text)};
    std::size_t from = 0;
    for (;;) {
        std::size_t at = text.find(delimiter, from);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(from));
            return pieces;
        }
        pieces.emplace_back(text.substr(from, at - from));
        from = at + delimiter.size();
    }
}

std::string moneyText(uint32_t money) { return "金钱：" + std::to_string(money) + "金"; }

std::vector<Reward> rewards(const task_sys_s& task) {
    std::vector<Reward> out;
    // An empty reward field still splits into one empty piece, which gives one Reward with both
    // texts empty.
    for (const std::string& entry : split(text(task.reward), kEntryDelimiter)) {
        std::vector<std::string> fields = split(entry, kFieldDelimiter);
        Reward r;
        if (fields.size() > kPictureField) r.picture = fields[kPictureField];
        if (fields.size() > kCornerField) r.corner = fields[kCornerField];
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace task_sys
