#pragma once
// The record of the stand-alone task windows: one task with its texts in fixed fields. Built by the
// windows themselves (sample tasks), never sent or received.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Common/utf8fit.h"

struct task_sys_s {
    uint16_t task_id;    // also the tag of the task's daily mark in the list
    uint16_t category;   // kDailyCategory: the list marks it daily
    uint16_t scene_id;   // tasks of one scene are listed under one header
    uint16_t completed;  // 1: the list shows it as completed
    uint16_t required;
    uint16_t progress;
    uint32_t money;
    char name[64];
    char scene_name[32];
    char desc[384];
    char talk[256];
    // Item rewards: entries separated by "#", each "picture&n&corner text&n&n".
    char reward[256];
    char summary[256];
    char target_name[32];
};

namespace task_sys {

inline constexpr uint16_t kDailyCategory = 2;

// Puts text into a field, cut on a character boundary to leave room for the terminator.
template <std::size_t N>
void setText(char (&field)[N], std::string_view text) {
    utf8_copy(field, N, text.data(), text.size());
}

// A field as shown: up to its terminator or its end.
template <std::size_t N>
std::string_view text(const char (&field)[N]) {
    return {field, strnlen(field, N)};
}

// The pieces of text between delimiters: "a##b" gives "a", "", "b"; a text without the delimiter gives
// itself; an empty text gives one empty piece.
std::vector<std::string> split(std::string_view text, std::string_view delimiter);

// The money reward as the windows show it: "金钱：<money>金".
std::string moneyText(uint32_t money);

// One item reward: its picture and the text drawn at the picture's lower right corner.
struct Reward {
    std::string picture;
    std::string corner;
};
// The rewards of a task in listed order; a missing field reads empty.
std::vector<Reward> rewards(const task_sys_s& task);

}  // namespace task_sys
