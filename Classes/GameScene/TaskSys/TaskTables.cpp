/*
 * Resolves task, NPC and monster ids to table rows, and those rows to text, numbers and map
 * destinations. A task's kind picks its table, rowOfId finds the row, and numeric cells are
 * converted by toNumber, so a missing table, row or cell ends as null, an empty text or 0. The
 * task_world functions instead read the running map through its manager and return neutral values
 * while there is no map or player.
 */
#include "GameScene/TaskSys/TaskTables.h"

#include <climits>
#include <cstdio>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/hash.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/NPCObject.h"
#include "GameScene/Map/Player.h"

namespace task_tables {

namespace {

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

const csv_s* tableOf(int kind) {
    switch (kind) {
        case kKindMain: return store()->getTaskTable();
        case kKindDaily: return store()->getRTaskTable();
        case kKindEvent: return store()->getYZQKTaskTable();
        // An unknown kind has no table, which makes a TaskRow built from it report that it does
        // not exist.
        default: return nullptr;
    }
}

// A missing table counts as having no rows, so the loops below need no null check of their own.
int rows(const csv_s* table) { return table ? static_cast<int>(table->rows) : 0; }

int cellAt(const csv_s* table, int row, const char* column) {
    const char* cell = csv_data_f(table, row, column);
    return cell ? toNumber(cell) : 0;
}

}  // namespace

int kindOfId(int id) {
    if (id <= kLastMainId) return kKindMain;
    if (id <= kLastDailyId) return kKindDaily;
    return kKindEvent;
}

std::string idText(int id) {
    // Sixteen characters hold the longest int, "-2147483648", with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", id);
    return text;
}

int toNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps a long run of digits from overflowing. The cap is one
        // above INT_MAX so that "-2147483648" still converts exactly, while the same digits
        // without the sign clamp to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

HashSplit splitAtLastHash(std::string_view text) {
    HashSplit out;
    std::string field;
    for (char c : text) {
        if (c == '#') {
            // Each '#' overwrites the previous field: "7#98031#2" stores "7", then "98031", and
            // leaves "2" as the part after the last '#'.
            out.beforeLast = field;
            field.clear();
        } else {
            field += c;
        }
    }
    out.afterLast = field;
    return out;
}

bool isOperation(int subtype) { return subtype >= kSubFirstOperation && subtype <= kSubLastOperation; }

bool isKill(int subtype) { return subtype == kSubKillA || subtype == kSubKillB || subtype == kSubGameCopy; }

int rowOfId(const csv_s* table, int expectedRow, int id) {
    if (!table) return -1;
    const std::string key = idText(id);
    const char* first = csv_data(table, expectedRow, 0);
    // The expected row is only a guess and counts only when its first cell is exactly the id text.
    // If rows are missing or moved, the index finds the id instead of another entry's row being
    // returned.
    if (first && key == first) return expectedRow;
    const auto* entry =
        table->id_index ? static_cast<const csv_index_s*>(hash_search(table->id_index, key.c_str())) : nullptr;
    return entry ? static_cast<int>(entry->num) : -1;
}

TaskRow::TaskRow(int kind, int id) : m_table(tableOf(kind)) {
    // Main id 17000 is tried at row 2 first. The other kinds have no fixed offset and depend on
    // the table's index.
    const int expected = kind == kKindMain ? id - kTaskRowOffset : -1;
    m_row = rowOfId(m_table, expected, id);
}

const char* TaskRow::cell(const char* column) const {
    // A missing table also leaves the row at -1, so this one test covers both cases before the
    // table is read.
    return m_row < 0 ? nullptr : csv_data_f(m_table, m_row, column);
}

std::string TaskRow::text(const char* column) const {
    const char* c = cell(column);
    return c ? c : "";
}

int TaskRow::number(const char* column) const {
    const char* c = cell(column);
    return c ? toNumber(c) : 0;
}

Destination defaultDestination() { return {}; }

Destination npcDestination(int npcId) {
    if (npcId <= kLastNonNpcId) return defaultDestination();
    const csv_s* npcs = store()->getNpcTable();
    // NPC 16027, for example, is expected at row 29.
    const int row = rowOfId(npcs, npcId - kNpcRowOffset, npcId);
    // An NPC id that is in range but not in the table gives map 0, which differs from the default
    // map returned for ids that are no NPC.
    if (row < 0) return {0, {}, {}};
    Destination d;
    d.map = static_cast<uint32_t>(cellAt(npcs, row, "npc_map"));
    d.near = {static_cast<float>(cellAt(npcs, row, "npc_xaxis")), static_cast<float>(cellAt(npcs, row, "npc_yaxis"))};
    d.far = {static_cast<float>(cellAt(npcs, row, "npc2_xaxis")), static_cast<float>(cellAt(npcs, row, "npc2_yaxis"))};
    return d;
}

Destination monsterDestination(int monsterKind) { return monsterArea(monsterKind).value_or(defaultDestination()); }

std::optional<Destination> monsterArea(int monsterKind) {
    const csv_s* areas = store()->getMapMonsterTable();
    for (int row = static_cast<int>(kCsvFirstDataRow); row < rows(areas); ++row) {
        const char* kind = csv_data_f(areas, row, "moster_id");
        if (!kind || toNumber(kind) != monsterKind) continue;
        Destination d;
        d.map = static_cast<uint32_t>(cellAt(areas, row, "scene_id_monster"));
        d.near = {static_cast<float>(cellAt(areas, row, "monster_x")), static_cast<float>(cellAt(areas, row, "monster_y"))};
        // The area has a single point, so it also serves as the goal when walking in from another
        // map.
        d.far = d.near;
        return d;
    }
    return std::nullopt;
}

uint32_t lastCopyMapOf(int monsterKind) {
    constexpr int kMonsterColumn = 3;
    const csv_s* areas = store()->getMapMonsterTable();
    uint32_t map = kDefaultMapId;
    for (int row = static_cast<int>(kCsvFirstDataRow); row < rows(areas); ++row) {
        const char* kind = csv_data(areas, row, kMonsterColumn);
        // The scan runs to the end, so the last match wins, whereas monsterArea stops at the
        // first. If a kind has rows for maps 20003 and then 20007, this returns 20007 and
        // monsterArea gives 20003.
        if (kind && toNumber(kind) == monsterKind) map = static_cast<uint32_t>(cellAt(areas, row, "scene_id_monster"));
    }
    return map;
}

}  // namespace task_tables

namespace task_world {

namespace {

Player* ownPlayer() {
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    return map ? map->getPlayer() : nullptr;
}

}  // namespace

uint32_t playerMap() {
    const Player* p = ownPlayer();
    return p ? static_cast<uint32_t>(p->mapIdAtCreation()) : 0;
}

eng::Vec2 playerPosition() {
    const Player* p = ownPlayer();
    return p ? p->GetPlayerPosition() : eng::Vec2{};
}

std::map<int32_t, Unit*> units() {
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    // Only the registry is copied. The Unit pointers in it do not keep the units alive, so a copy
    // should not be held beyond the work at hand.
    return map ? map->unitMap() : std::map<int32_t, Unit*>{};
}

NPCObject* npcIn(const std::map<int32_t, Unit*>& units, int npcId) {
    auto it = units.find(npcId);
    // The cast yields null when the id belongs to a unit that is not an NPC, so callers need just
    // one null check.
    return it == units.end() ? nullptr : dynamic_cast<NPCObject*>(it->second);
}

}  // namespace task_world
