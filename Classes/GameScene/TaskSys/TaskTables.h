#pragma once
// How the task windows find a task, an NPC or a monster area in the data tables: the kinds and id
// ranges, the row rules, numbers read from cells, and the destinations of automatic task doing.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"

struct csv_s;
class Unit;
class NPCObject;

namespace task_tables {

enum TaskKind : int { kKindMain = 1, kKindDaily = 3, kKindEvent = 4 };
enum TaskState : int { kStateAccepted = 0, kStateComplete = 1, kStateAcceptable = 2 };
enum TaskSubtype : int {
    kSubKillA = 1,
    kSubKillB = 2,
    kSubCollect = 3,
    kSubTalk = 5,
    kSubGameCopy = 6,
    kSubFirstOperation = 7,
    kSubLastOperation = 14,
    kSubStudyMeridian = 14,
    kSubGameCopyNpc = 17,
};

constexpr int kTaskRowOffset = 16998;
constexpr int kNpcRowOffset = 15998;
constexpr int kLastNonNpcId = 15997;  // ids up to this one are no NPC and no monster
constexpr int kLastTrackedMainId = 17000;  // main entries up to this id get no display record
constexpr int kLastMainId = 40000;
constexpr int kLastDailyId = 50000;
constexpr int kDefaultMapId = 20001;
constexpr int kGameCopyNpcId = 16027;
constexpr int kEventStartTaskId = 50018;

// The kind an id's range gives: 40000 and below main, up to 50000 daily, above that event.
int kindOfId(int id);
std::string idText(int id);
// One bounded conversion for every number read from a cell: blanks and a sign, then digits up to
// the first other character; no digits read 0, values out of the int range clamp.
int toNumber(std::string_view text);
// The field before the last '#' (back to the '#' before it) and the field after it: the goods id and
// count of a reward text, the job 1 and job 2 ids of an equipment text. Without '#' the first is empty.
struct HashSplit {
    std::string beforeLast;
    std::string afterLast;
};
HashSplit splitAtLastHash(std::string_view text);
bool isOperation(int subtype);
bool isKill(int subtype);  // 1, 2 or 6: the fight ends when it is complete

// A task's row in its kind's table: main tasks at id - 16998 when that row's first cell is the id,
// else (like daily and event tasks) the row whose first cell is the id text. -1 when none.
class TaskRow {
public:
    TaskRow(int kind, int id);
    static TaskRow main(int id) { return TaskRow(kKindMain, id); }
    bool exists() const { return m_row >= 0; }
    // The cell, or nothing for a missing table, row or column.
    const char* cell(const char* column) const;
    std::string text(const char* column) const;
    int number(const char* column) const;  // 0 when missing
    bool has(const char* column) const { return cell(column) != nullptr; }

private:
    const csv_s* m_table;
    int m_row;
};

// The row of a table whose first cell is the id: the expected row when it holds the id, else
// wherever the id is; -1 when no row has it.
int rowOfId(const csv_s* table, int expectedRow, int id);

struct Destination {
    uint32_t map = kDefaultMapId;
    eng::Vec2 near{};  // on its own map
    eng::Vec2 far{};   // walking there from another map
};
Destination defaultDestination();
// An id of 15997 or less is no NPC: the default destination.
Destination npcDestination(int npcId);
// The first monster-area row of the kind, or nothing.
std::optional<Destination> monsterArea(int monsterKind);
// The same, with the default destination when no row has the kind.
Destination monsterDestination(int monsterKind);
// The game copy's map for the arrival check: the last monster-area row whose fourth column is the
// kind; 20001 when none is.
uint32_t lastCopyMapOf(int monsterKind);

}  // namespace task_tables

// What the task windows read of the world; before the world and in its teardown: map 0, position
// (0, 0), no units.
namespace task_world {

// The map recorded in the own player.
uint32_t playerMap();
eng::Vec2 playerPosition();
// A copy of the map's unit registry.
std::map<int32_t, Unit*> units();
// The NPC unit of an id in a registry copy, or nothing.
NPCObject* npcIn(const std::map<int32_t, Unit*>& units, int npcId);

}  // namespace task_world
