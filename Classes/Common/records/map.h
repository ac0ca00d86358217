#pragma once
// Map records built from the data tables.

#include <cstdint>

#include "Common/records/layout.h"

// One NPC of a map, built from the NPC table by the map layer and the mini map; never sent.
struct npc_sys_s {
    uint16_t npc_id;        // "npc_id"
    int16_t display_no;     // "npc_display_no"
    int16_t map;            // "npc_map" (not read back: readers filter by the table cell)
    uint16_t unknown6;
    int16_t title;          // "npc_title"
    int16_t dialogue;       // "npc_dialogue"
    int16_t x;              // "npc_xaxis", map pixels
    int16_t y;              // "npc_yaxis"
    uint16_t shadow_y;      // "npc_shadow_y_axis"
    uint16_t event_trigger; // "npc_event_tigger"
    char name[128];         // "npc_name" (map layer) or "npc_name2" up to its first "#" (mini map)
    char icon[64];          // "npc_icon1"
    uint16_t task_state;    // mini map: 1 a task to hand in, 3 a task to accept
    char spare[100];
};
RECORD_SIZE(npc_sys_s, 314);
RECORD_AT(npc_sys_s, title, 8);
RECORD_AT(npc_sys_s, x, 12);
RECORD_AT(npc_sys_s, y, 14);
RECORD_AT(npc_sys_s, name, 20);
RECORD_AT(npc_sys_s, task_state, 212);
