#pragma once
// Server notices: announcements, rolling notices and loading-screen tips.

#include <cstdint>

#include "Common/records/layout.h"

// One announcement (list element of 0xF120).
struct notice_t {
    uint32_t unknown0;
    char title[1024];
    char heading[1024];
    char content[1024];  // lines split at '#'
};
RECORD_SIZE(notice_t, 3076);
RECORD_AT(notice_t, heading, 1028);
RECORD_AT(notice_t, content, 2052);
inline constexpr field_desc_s kNoticeDesc[] = {
    FD(notice_t, unknown0),
    FD(notice_t, title),
    FD(notice_t, heading),
    FD(notice_t, content),
};

// One rolling notice or loading tip (list element of 0xF121 and 0xF122).
struct rolling_notice_t {
    uint32_t unknown0;
    char text[1024];
};
RECORD_SIZE(rolling_notice_t, 1028);
RECORD_AT(rolling_notice_t, text, 4);
inline constexpr field_desc_s kRollingNoticeDesc[] = {
    FD(rolling_notice_t, unknown0),
    FD(rolling_notice_t, text),
};
