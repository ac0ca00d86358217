#pragma once
// Old global records kept beside the data store, and the shop views' marker log.

#include <string>

// A screen position.
struct legacy_point_s {
    float x = 0;
    float y = 0;
};

// Built at start-up and destroyed at exit; nothing reads or writes it. Its numeric fields are
// not known.
struct bag_data_s {
    std::string text;
    legacy_point_s position;
};

struct data_s {
    std::string text1;
    std::string text2;
    std::string text3;
};

extern bag_data_s bag_head;
extern bag_data_s sale_head;
extern bag_data_s purse_head[5];
extern data_s All_data;

// Logs a tab, a colon and the message; the line is cut to 99 bytes on a character boundary.
void Gxlog_Time(const char* message, ...) __attribute__((format(printf, 1, 2)));
