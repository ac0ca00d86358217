// Checks the bundled sample data set in Resources/: every installed file is there and well formed, and the
// rows refer to each other the way the game reads them (maps, NPCs, monsters, goods, equipment, tasks, skills).
// The reader here is deliberately tiny and independent of the game's own CSV code.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempDir.h"

namespace {

// The trailing slash matters, since file names are appended directly.
const std::string kRoot = std::string(GAME_SOURCE_DIR) + "/Resources/";

// The installed files, in copy order.
const std::vector<std::string> kInstalled = {
    "csv/keyword.csv", "csv/tradeGoods.csv", "csv/pet_face.csv", "csv/PetSkill.csv", "csv/talent_huashan.csv",
    "csv/talent_riyue.csv", "csv/GameCopy.csv", "csv/equipBase_new.csv", "csv/eqQuality.csv", "csv/eqRefine.csv",
    "csv/player_level_up.csv", "csv/eqUpgrade.csv", "csv/eqEnhance_new.csv", "csv/baginfo.csv",
    "csv/equip_enhance.csv", "csv/equip_strengthen.csv", "csv/equip_trengthen.csv", "csv/equipbase.csv",
    "csv/MapInfo.csv", "csv/MapMonster.csv", "csv/MonsterBase.csv", "csv/name.csv", "csv/NPC_BaseInfo.csv",
    "csv/propbase.csv", "csv/role_player.csv", "csv/skill_system.csv", "csv/skill_upgrade.csv", "csv/task.csv",
    "csv/rtask.csv", "csv/yzqktask.csv", "csv/vip_award.csv", "csv/vip_info.csv", "csv/vip_privilege.csv",
    "csv/league_skill.csv", "csv/active_level_award.csv", "csv/active_load_award.csv",
    "csv/active_signIn_award.csv", "csv/active_online_award.csv", "csv/active_points_award.csv",
    "csv/rtask_award_option.csv", "csv/bill_map/area_map_tab.csv", "csv/bill_map/world_map_tab.csv",
    "csv/bill_map/roleinformation.csv", "csv/bill_map/NPC_tab.csv", "csv/bill_map/leaf_map_tbl.csv",
    "csv/bill_map/NPC.csv", "csv/honourGoods.csv", "csv/tupuGoods.csv", "csv/activity_award_response.csv",
    "csv/equipTipsBtn.csv", "csv/answer_activity_table.csv", "csv/active_unfinish_task.csv",
    "csv/treasure_map.csv", "csv/competive_award.csv", "csv/gang_donate_table.csv", "csv/equip_forge.csv",
    "csv/FirdtPayAward.csv", "csv/PayBase.csv", "csv/ShenShouBase.csv", "csv/ShenShouMonster.csv",
    "csv/ShenShouRule.csv", "csv/OfflinePractice.csv", "csv/function_open_table.csv", "csv/MigQianKunBase.csv",
    "csv/MigQianKunReward.csv", "csv/every_day_work_table.csv", "xml/strings.xml", "xml/fonts.xml",
    "xml/activitySys.xml"};

// Opened by windows or managers but only brought by a resource archive.
const std::vector<std::string> kNotInstalled = {"csv/moneyshop.csv", "csv/friend_petbase.csv", "xml/font.xml",
                                                "xml/SchoolPartyRaceRule.xml"};

// Answers nullopt when the file cannot be opened and empty text when it is empty. Binary mode
// keeps carriage returns in the text, which the format check needs in order to find them.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Accepts a cell only if all of it is one decimal number. "-1" gives -1, while "", "12#3", "1 "
// and a value too large for long give nullopt. The end pointer check is what rejects trailing
// characters.
std::optional<long> number(std::string_view s) {
    long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Keeps empty parts: "a,,b" gives three parts and "#1#2" gives "", "1" and "2". Empty text gives
// one empty part, so the result has at least one element and callers can read element 0 without a
// check.
std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    // Runs one step past the end so that the last part is stored too, although no separator
    // follows it.
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            out.emplace_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// Goes by the bit patterns of lead and continuation bytes, and fails when a sequence runs past the
// end of the text.
bool validUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The number of continuation bytes that the lead byte calls for, with 9 marking a byte
        // that cannot lead. C3 is 110 in its top bits and gives 1, E6 gives 2 and F0 gives 3.
        size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        if (n == 9 || i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n + 1;
    }
    return true;
}

// One table as the game sees it: line 0 names the columns, lines 1-2 are further headers, data from line 3.
struct Table {
    std::string name;
    std::vector<std::string> columns;
    // loadTable cuts or pads each line to the number of columns, so any valid column can be
    // indexed in any row, even one whose line was malformed.
    std::vector<std::vector<std::string>> lines;  // every line, headers included
    // One message per breach found while loading. Loading itself does not fail a test; the format
    // test turns these into failures.
    std::vector<std::string> problems;

    // The comparison comes first because the sizes are unsigned: with two lines, 2 - 3 would wrap
    // round to a huge count.
    size_t dataRows() const { return lines.size() < 3 ? 0 : lines.size() - 3; }
    const std::vector<std::string>& row(size_t dataIndex) const { return lines[dataIndex + 3]; }
    // Takes a header name or a zero-based position, so "#3" means the fourth cell. A position is
    // not compared with the table's width here; cell() and the cross-reference test do that
    // themselves. For a name, the first matching column wins.
    std::optional<size_t> column(const std::string& col) const {
        if (!col.empty() && col[0] == '#') {
            auto n = number(std::string_view(col).substr(1));
            if (!n || *n < 0) return std::nullopt;
            return static_cast<size_t>(*n);
        }
        auto it = std::find(columns.begin(), columns.end(), col);
        if (it == columns.end()) return std::nullopt;
        return static_cast<size_t>(it - columns.begin());
    }
    std::set<std::string> ids() const {
        std::set<std::string> out;
        for (size_t r = 0; r < dataRows(); ++r) out.insert(row(r)[0]);
        return out;
    }
    // Compares ids as text, so "016001" would not match "16001". The pointer refers into this
    // table and lasts as long as the table does. Null means that no data row has the id; header
    // lines are not searched.
    const std::vector<std::string>* findRow(const std::string& id) const {
        for (size_t r = 0; r < dataRows(); ++r)
            if (row(r)[0] == id) return &row(r);
        return nullptr;
    }
    // An unknown column gives the same empty text as an empty cell. Callers that expect content or
    // a number therefore fail on a renamed column as well.
    std::string cell(const std::vector<std::string>& r, const std::string& col) const {
        auto c = column(col);
        return c && *c < r.size() ? r[*c] : std::string();
    }
};

// Reads a table and records every breach of the house format for data files.
Table loadTable(const std::string& root, const std::string& name) {
    // Problems are collected instead of stopping at the first, so one run shows all breaches in a
    // file. Just a missing or empty file returns early, as the steps below need at least one
    // character.
    Table t;
    t.name = name;
    auto text = readFile(root + name);
    if (!text || text->empty()) {
        t.problems.push_back(name + ": missing or empty");
        return t;
    }
    if (text->back() != '\n') t.problems.push_back(name + ": last line not ended by LF");
    if (text->find('\r') != std::string::npos) t.problems.push_back(name + ": CR in file");
    if (!validUtf8(*text)) t.problems.push_back(name + ": not UTF-8");
    // Drops the final LF, since split would otherwise add an empty line at the end: "a\nb\n" would
    // give three lines instead of two.
    std::string body = text->back() == '\n' ? text->substr(0, text->size() - 1) : *text;
    auto lines = split(body, '\n');
    t.columns = split(lines[0], ',');
    std::set<std::string> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string where = name + " line " + std::to_string(i);
        auto cells = split(lines[i], ',');
        // Must be compared before the resize below, which makes every line the same width and
        // would hide the difference.
        if (cells.size() != t.columns.size())
            t.problems.push_back(where + ": " + std::to_string(cells.size()) + " cells, want " +
                                 std::to_string(t.columns.size()));
        if (lines[i].find_first_of("\"%") != std::string::npos) t.problems.push_back(where + ": quote or percent");
        for (const auto& c : cells)
            if (!c.empty() && (c.front() == ' ' || c.back() == ' ')) t.problems.push_back(where + ": padded cell");
        if ((i == 1 || i == 2) && number(cells[0])) t.problems.push_back(where + ": numeric header id");
        // findRow() returns the first match, so a second row with the same id could not be
        // reached. Header lines are left out of the comparison.
        if (i >= 3 && !seen.insert(cells[0]).second) t.problems.push_back(where + ": duplicate id " + cells[0]);
        cells.resize(t.columns.size());
        t.lines.push_back(std::move(cells));
    }
    if (t.lines.size() < 3) t.problems.push_back(name + ": fewer than three header lines");
    return t;
}

class SampleData : public ::testing::Test {
protected:
    // Loads each file once per process and shares it between tests. References handed out stay
    // valid while more files are added, because std::map does not move its elements. Names are
    // given without the csv/ prefix.
    static const Table& table(const std::string& file) {
        static std::map<std::string, Table> cache;
        auto it = cache.find(file);
        if (it == cache.end()) it = cache.emplace(file, loadTable(kRoot, "csv/" + file)).first;
        return it->second;
    }
    static bool hasId(const std::string& file, long id) {
        return table(file).findRow(std::to_string(id)) != nullptr;
    }
};

TEST_F(SampleData, EveryFileExistsWithContent) {
    std::vector<std::string> all = kInstalled;
    all.insert(all.end(), kNotInstalled.begin(), kNotInstalled.end());
    // Guards the list itself, so that dropping an entry by mistake does not quietly shrink what is
    // checked.
    ASSERT_EQ(kInstalled.size(), 69u);
    for (const auto& name : all) {
        auto text = readFile(kRoot + name);
        EXPECT_TRUE(text && !text->empty()) << name;
    }
}

TEST_F(SampleData, EveryCsvFollowsTheFormat) {
    std::vector<std::string> csvs;
    for (const auto& n : kInstalled)
        if (n.rfind("csv/", 0) == 0) csvs.push_back(n);
    csvs.insert(csvs.end(), {"csv/moneyshop.csv", "csv/friend_petbase.csv"});
    // The 69 installed files less 3 XML files leave 66, and the two tables added above make 68.
    EXPECT_EQ(csvs.size(), 68u);
    for (const auto& n : csvs) {
        // This is where breaches of the format in the bundled tables are reported. The other tests
        // read the cached tables without looking at their problems, so a malformed file should be
        // looked for here first.
        Table t = loadTable(kRoot, n);
        for (const auto& p : t.problems) ADD_FAILURE() << p;
        EXPECT_GT(t.dataRows(), 0u) << n;
    }
}

TEST(SampleDataChecker, ReportsBrokenTables) {
    testing_support::TempDir dir;
    dir.write("csv/bad.csv", "id,name\nint,string\n5,desc\n1,a,b\n1 ,x\n2,50%\n3,b\r\n4");
    Table t = loadTable(dir.str(), "csv/bad.csv");
    // Searches for part of a message, because each one begins with the file name.
    auto has = [&](const std::string& what) {
        return std::any_of(t.problems.begin(), t.problems.end(),
                           [&](const std::string& p) { return p.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(has("not ended by LF"));
    EXPECT_TRUE(has("CR in file"));
    EXPECT_TRUE(has("line 2: numeric header id"));
    EXPECT_TRUE(has("line 3: 3 cells, want 2"));
    EXPECT_TRUE(has("line 4: padded cell"));
    EXPECT_TRUE(has("line 5: quote or percent"));
    EXPECT_FALSE(loadTable(dir.str(), "csv/none.csv").problems.empty());
}

// How a cell names the ids it refers to.
enum class Form {
    Id,        // the whole cell
    Head,      // "id#count": the part before the first '#'
    All,       // '#'-joined ids, every part (empty parts skipped)
    Award,     // "id#count" where ids 1-4 are currencies, others goods
};

struct Ref {
    const char* file;
    const char* column;  // a name, or "#n" for a position
    Form form;
    const char* target;  // the table whose row ids must hold the value
    // When true, a 0 in the cell means no reference and is skipped. When false, 0 is looked up
    // like any other id and fails unless the target has such a row.
    bool zeroIsNone;
};

// Each entry is one rule: in every data row of the file, the ids in that column must exist in the
// target table. Some columns are checked by name and also by position, so moving a column can
// break a rule even when its name is kept.
const Ref kRefs[] = {
    // maps
    {"NPC_BaseInfo.csv", "npc_map", Form::Id, "MapInfo.csv", false},
    {"NPC_BaseInfo.csv", "#3", Form::Id, "MapInfo.csv", false},
    {"GameCopy.csv", "instance_id", Form::Id, "MapInfo.csv", false},
    {"treasure_map.csv", "treasure_place_id", Form::Id, "MapInfo.csv", false},
    {"MapMonster.csv", "scene_id_monster", Form::Id, "MapInfo.csv", false},
    {"MapMonster.csv", "#1", Form::Id, "MapInfo.csv", false},
    // NPCs
    {"task.csv", "task_acceptnpc", Form::Id, "NPC_BaseInfo.csv", false},
    {"task.csv", "task_replynpc", Form::Id, "NPC_BaseInfo.csv", false},
    {"rtask.csv", "task_acceptnpc", Form::Id, "NPC_BaseInfo.csv", false},
    {"rtask.csv", "task_replynpc", Form::Id, "NPC_BaseInfo.csv", false},
    {"yzqktask.csv", "task_acceptnpc", Form::Id, "NPC_BaseInfo.csv", false},
    {"yzqktask.csv", "task_replynpc", Form::Id, "NPC_BaseInfo.csv", false},
    {"GameCopy.csv", "instance_jy_npc", Form::Id, "NPC_BaseInfo.csv", false},
    {"every_day_work_table.csv", "meiribz_acceptnpc", Form::Id, "NPC_BaseInfo.csv", true},
    // monsters
    {"MapMonster.csv", "moster_id", Form::Id, "MonsterBase.csv", false},
    {"MapMonster.csv", "#3", Form::Id, "MonsterBase.csv", false},
    {"treasure_map.csv", "treasure_moster_id", Form::Id, "MonsterBase.csv", false},
    {"ShenShouMonster.csv", "faction_moster_id", Form::Id, "MonsterBase.csv", false},
    // goods
    {"task.csv", "task_reward", Form::Head, "propbase.csv", false},
    {"rtask.csv", "task_reward", Form::Head, "propbase.csv", false},
    {"activity_award_response.csv", "back_one", Form::Award, "propbase.csv", false},
    {"activity_award_response.csv", "back_two", Form::Award, "propbase.csv", false},
    {"activity_award_response.csv", "back_three", Form::Award, "propbase.csv", false},
    {"vip_award.csv", "#3", Form::Head, "propbase.csv", false},
    {"vip_award.csv", "#4", Form::Head, "propbase.csv", false},
    {"vip_award.csv", "#5", Form::Head, "propbase.csv", false},
    {"vip_award.csv", "#6", Form::Head, "propbase.csv", false},
    {"vip_award.csv", "#7", Form::Head, "propbase.csv", false},
    {"MigQianKunReward.csv", "qk_ackage_reward1", Form::Head, "propbase.csv", true},
    {"MigQianKunReward.csv", "qk_ackage_reward2", Form::Head, "propbase.csv", true},
    {"MigQianKunReward.csv", "qk_ackage_reward3", Form::Head, "propbase.csv", true},
    {"MigQianKunReward.csv", "qk_ackage_reward4", Form::Head, "propbase.csv", true},
    {"active_level_award.csv", "level_prop1", Form::Id, "propbase.csv", true},
    {"active_level_award.csv", "level_prop2", Form::Id, "propbase.csv", true},
    {"active_level_award.csv", "level_prop3", Form::Id, "propbase.csv", true},
    {"active_load_award.csv", "register_prop1", Form::Id, "propbase.csv", true},
    {"active_load_award.csv", "register_prop2", Form::Id, "propbase.csv", true},
    {"active_load_award.csv", "register_prop3", Form::Id, "propbase.csv", true},
    {"active_signIn_award.csv", "dlu_prop1", Form::Id, "propbase.csv", true},
    {"active_signIn_award.csv", "dlu_prop2", Form::Id, "propbase.csv", true},
    {"active_signIn_award.csv", "dlu_prop3", Form::Id, "propbase.csv", true},
    {"active_points_award.csv", "brisk_prop1", Form::Id, "propbase.csv", true},
    {"active_points_award.csv", "brisk_prop2", Form::Id, "propbase.csv", true},
    {"active_points_award.csv", "brisk_prop3", Form::Id, "propbase.csv", true},
    {"treasure_map.csv", "treasure_showprop", Form::All, "propbase.csv", false},
    {"treasure_map.csv", "treasure_id", Form::Id, "propbase.csv", false},
    {"GameCopy.csv", "instance_prop", Form::All, "propbase.csv", false},
    {"tradeGoods.csv", "prop_id", Form::Id, "propbase.csv", false},
    {"honourGoods.csv", "prop_id", Form::Id, "propbase.csv", false},
    {"tupuGoods.csv", "prop_id", Form::Id, "propbase.csv", false},
    {"tupuGoods.csv", "prop_lingpai_id", Form::Id, "propbase.csv", false},
    {"eqEnhance_new.csv", "remove_materials1", Form::Id, "propbase.csv", true},
    {"eqEnhance_new.csv", "remove_materials2", Form::Id, "propbase.csv", true},
    {"eqUpgrade.csv", "remove_materials1", Form::Id, "propbase.csv", true},
    {"eqUpgrade.csv", "remove_materials2", Form::Id, "propbase.csv", true},
    {"eqRefine.csv", "#2", Form::Id, "propbase.csv", false},
    {"eqRefine.csv", "#4", Form::Id, "propbase.csv", false},
    {"eqRefine.csv", "#6", Form::Id, "propbase.csv", false},
    {"eqRefine.csv", "#8", Form::Id, "propbase.csv", false},
    {"equip_forge.csv", "hero_remove_materials1", Form::Id, "propbase.csv", true},
    {"equip_forge.csv", "hero_remove_materials2", Form::Id, "propbase.csv", true},
    {"FirdtPayAward.csv", "sc_prop_id", Form::Id, "propbase.csv", false},
    {"PetSkill.csv", "cwskill_id", Form::Id, "propbase.csv", false},
    // equipment
    {"task.csv", "equip", Form::All, "equipBase_new.csv", false},
    {"eqUpgrade.csv", "equip_id", Form::Id, "equipBase_new.csv", false},
    {"eqUpgrade.csv", "equip_id2", Form::Id, "equipBase_new.csv", true},
    {"eqEnhance_new.csv", "equip_id", Form::Id, "equipBase_new.csv", false},
    {"equip_forge.csv", "equip_id", Form::Id, "equipBase_new.csv", false},
    {"equip_forge.csv", "hero_equip_id2", Form::Id, "equipBase_new.csv", false},
    // skills
    {"skill_upgrade.csv", "skill_id", Form::Id, "skill_system.csv", false},
    // chains of main tasks
    {"task.csv", "task_nextid", Form::Id, "task.csv", true},
    {"task.csv", "task_previd", Form::Id, "task.csv", true},
};

// Turns one cell into the ids to look up. With Head, "31001#5" gives 31001. With All, "#7#8#"
// gives 7 and 8. With Award, "3#500" gives nothing, because 3 is a currency, while "31001#2" gives
// 31001.
std::vector<long> referencedIds(const std::string& cell, Form form) {
    std::vector<long> out;
    auto parts = split(cell, '#');
    // With Id the cell is taken whole, so a stray "5#1" is not cut down to 5 but fails to parse.
    if (form == Form::Id) parts = {cell};
    if (form == Form::Head || form == Form::Award) parts.resize(1);
    for (const auto& p : parts) {
        if (p.empty() && form == Form::All) continue;
        auto v = number(p);
        // A part that is not a number becomes -1 instead of being dropped. The lookup then finds
        // no such row and reports the cell, so malformed and empty references do not slip through.
        out.push_back(v ? *v : -1);
    }
    if (form == Form::Award && !out.empty() && out[0] >= 1 && out[0] <= 4) out.clear();
    return out;
}

TEST_F(SampleData, CrossReferencesHold) {
    for (const auto& ref : kRefs) {
        const Table& from = table(ref.file);
        auto col = from.column(ref.column);
        // A "#n" position may lie beyond the table, so the width is checked before row[*col] is
        // used below.
        ASSERT_TRUE(col && *col < from.columns.size()) << ref.file << " has no column " << ref.column;
        const Table& to = table(ref.target);
        // An empty target would fail every lookup; stopping here gives one clear message instead.
        ASSERT_GT(to.dataRows(), 0u) << ref.target;
        for (size_t r = 0; r < from.dataRows(); ++r) {
            const auto& row = from.row(r);
            for (long id : referencedIds(row[*col], ref.form)) {
                if (id == 0 && ref.zeroIsNone) continue;
                EXPECT_TRUE(to.findRow(std::to_string(id)))
                    << ref.file << " row " << row[0] << " " << ref.column << " = '" << row[*col] << "' not in "
                    << ref.target;
            }
        }
    }
}

// Tables read by row number or numbered ids must have their rows in one run.
struct Run {
    const char* file;
    long first;
    size_t count;  // 0: any number of rows
    // The distance between neighbouring ids. active_level_award.csv starts at 10 with 7 rows and
    // step 10, so its ids must be 10, 20 and so on up to 70.
    long step = 1;
};

const Run kRuns[] = {
    {"NPC_BaseInfo.csv", 16001, 71},   {"task.csv", 17001, 0},           {"keyword.csv", 1, 0},
    {"talent_huashan.csv", 1, 16},     {"talent_riyue.csv", 1, 16},      {"league_skill.csv", 300001, 64},
    {"every_day_work_table.csv", 1, 0}, {"MigQianKunReward.csv", 1, 0},  {"eqRefine.csv", 0, 14},
    {"competive_award.csv", 1, 5},     {"rtask_award_option.csv", 1, 5}, {"active_signIn_award.csv", 1, 7},
    {"active_load_award.csv", 1, 31},  {"active_level_award.csv", 10, 7, 10}, {"active_points_award.csv", 1, 4},
    {"OfflinePractice.csv", 0, 6},     {"gang_donate_table.csv", 1, 3},  {"vip_info.csv", 1, 3},
    {"vip_award.csv", 1, 3},           {"function_open_table.csv", 1, 15}, {"answer_activity_table.csv", 100001, 0},
};

TEST_F(SampleData, NumberedTablesRunWithoutGaps) {
    for (const auto& run : kRuns) {
        const Table& t = table(run.file);
        if (run.count) {
            EXPECT_EQ(t.dataRows(), run.count) << run.file;
        }
        // Row r must hold first + step * r, so row 5 of NPC_BaseInfo.csv must be 16006. A gap, a
        // swapped pair or an id that is not a number fails, as nullopt equals no number.
        for (size_t r = 0; r < t.dataRows(); ++r)
            EXPECT_EQ(number(t.row(r)[0]), run.first + run.step * static_cast<long>(r)) << run.file << " row " << r;
    }
}

TEST_F(SampleData, VipPrivilegeCountsMatchTheirLines) {
    // Data row 0 holds the number of lines for each level in columns 1 to 3, and the rows below
    // hold the lines themselves.
    const Table& t = table("vip_privilege.csv");
    for (size_t level = 1; level <= 3; ++level) {
        auto n = number(t.row(0)[level]);
        ASSERT_TRUE(n) << "level " << level;
        // Row 0 is the count row, so a count of 4 needs rows 0 to 4, five in all. This must hold
        // before the loop below indexes them.
        ASSERT_LE(static_cast<size_t>(*n) + 1, t.dataRows());
        for (long i = 1; i <= *n; ++i) EXPECT_FALSE(t.row(i)[level].empty()) << "level " << level << " line " << i;
    }
}

// A walk mask built into the client needs (map_y / 15) * (map_x / 60 + 1) bytes.
TEST_F(SampleData, BuiltInMaskSizesFitTheMaps) {
    // Map id to the mask's size in bytes. Changing a listed map's width or height in MapInfo.csv
    // can change the size it needs and so break the match.
    const std::map<long, long> masks = {{500000, 836},  {500001, 2176}, {500002, 2262}, {520001, 4864},
                                        {520002, 3268}, {520003, 3496}, {520004, 6656}, {520006, 4988},
                                        {520008, 4840}, {522101, 836},  {535101, 836},  {535102, 836},
                                        {535103, 836}};
    const Table& t = table("MapInfo.csv");
    for (size_t r = 0; r < t.dataRows(); ++r) {
        const auto& row = t.row(r);
        // An id that is not a number becomes 0, which is not a key here, so the row is skipped.
        auto it = masks.find(number(row[0]).value_or(0));
        if (it == masks.end()) continue;
        long x = number(t.cell(row, "map_x")).value_or(0), y = number(t.cell(row, "map_y")).value_or(0);
        // The divisions drop remainders, so small size changes may not show. A map 1080 wide and
        // 660 high, for example, needs 44 * 19 = 836 bytes.
        EXPECT_EQ((y / 15) * (x / 60 + 1), it->second) << "map " << row[0];
    }
    // The loop above passes over masks whose map has no row, so these five maps are required
    // separately.
    for (long id : {500000L, 500001L, 500002L, 520001L, 520002L}) EXPECT_TRUE(hasId("MapInfo.csv", id)) << id;
}

TEST_F(SampleData, NpcRowsFollowTheirIds) {
    const Table& t = table("NPC_BaseInfo.csv");
    for (size_t r = 0; r < t.dataRows(); ++r) {
        const auto& row = t.row(r);
        // r + 3 is the line in the file, so the first data row gives 3 + 15998 = 16001. Inserting
        // a row in the middle shifts every NPC after it.
        EXPECT_EQ(number(row[0]), static_cast<long>(r + 3) + 15998);  // row index = NPC id - 15998
        // The name is the part before the first '#'. Without a '#', find gives npos and the whole
        // cell is compared.
        EXPECT_EQ(row[1].substr(0, row[1].find('#')), t.cell(row, "npc_name2")) << row[0];
        EXPECT_FALSE(t.cell(row, "npc_icon1").empty()) << row[0];
        EXPECT_FALSE(t.cell(row, "npc_icon2").empty()) << row[0];
    }
}

// Goals by subtype: talk to an NPC; kill or collect a kind that lives somewhere; clear a game copy.
TEST_F(SampleData, TaskGoalsCanBeReached) {
    const Table& mm = table("MapMonster.csv");
    const Table& gc = table("GameCopy.csv");
    // Finds the first MapMonster.csv row with this monster kind, or null. Where a kind has several
    // areas, the goal checks below look at the first alone, so row order matters.
    auto firstArea = [&](const std::string& kind) -> const std::vector<std::string>* {
        for (size_t r = 0; r < mm.dataRows(); ++r)
            if (mm.cell(mm.row(r), "moster_id") == kind) return &mm.row(r);
        return nullptr;
    };
    for (const char* file : {"task.csv", "rtask.csv", "yzqktask.csv"}) {
        const Table& t = table(file);
        for (size_t r = 0; r < t.dataRows(); ++r) {
            const auto& row = t.row(r);
            const std::string where = std::string(file) + " " + row[0];
            // A missing or non-numeric subtype becomes -1 and ends in the last branch, which
            // reports it.
            long sub = number(t.cell(row, "task_subtype")).value_or(-1);
            std::string target = t.cell(row, "task_condition_target_id");
            if (sub == 5) {
                EXPECT_TRUE(table("NPC_BaseInfo.csv").findRow(target)) << where;
            } else if (sub >= 1 && sub <= 3) {
                EXPECT_TRUE(table("MonsterBase.csv").findRow(target)) << where;
                const auto* area = firstArea(target);
                ASSERT_TRUE(area) << where << ": no area of kind " << target;
                // Subtype 3 asks for more than 1 and 2: the area's type_mo must be 0 and the
                // monster must have an image.
                if (sub == 3) {
                    EXPECT_EQ(mm.cell(*area, "type_mo"), "0") << where;
                    EXPECT_FALSE(table("MonsterBase.csv").cell(*table("MonsterBase.csv").findRow(target),
                                                               "monster_image").empty())
                        << where;
                }
            } else if (sub == 6 || sub == 17) {
                // For subtypes 6 and 17 the target's area must lie in a scene that is itself a row
                // of GameCopy.csv. Subtype 6 also fixes that copy's type and NPC.
                const auto* area = firstArea(target);
                ASSERT_TRUE(area) << where;
                const auto* copy = gc.findRow(mm.cell(*area, "scene_id_monster"));
                ASSERT_TRUE(copy) << where << ": area is not a game copy";
                if (sub == 6) {
                    EXPECT_EQ(gc.cell(*copy, "instance_type"), "12") << where;
                    EXPECT_EQ(gc.cell(*copy, "instance_jy_npc"), "16027") << where;
                }
            } else {
                // Fails on purpose for a new subtype, so that sample tasks cannot be added without
                // a rule for reaching their goal.
                ADD_FAILURE() << where << ": subtype " << sub << " not covered by the sample";
            }
        }
    }
    EXPECT_TRUE(hasId("yzqktask.csv", 50018));
    EXPECT_TRUE(hasId("NPC_BaseInfo.csv", 16043));
}

TEST_F(SampleData, GameCopiesHaveWalkPathsAndMapsOfTypeThree) {
    const Table& gc = table("GameCopy.csv");
    // One or more #x#y pairs and a closing '#', with no number starting with 0. "#120#340#" and
    // "#120#340#130#350#" match; "#120#" does not, as it is half a pair.
    const std::regex path("(#[1-9][0-9]*#[1-9][0-9]*)+#");
    for (size_t r = 0; r < gc.dataRows(); ++r) {
        const auto& row = gc.row(r);
        std::string type = gc.cell(row, "instance_type");
        // Only these two types must have a path. The map type and the length limit below apply to
        // every copy.
        if (type == "12" || type == "61") {
            EXPECT_TRUE(std::regex_match(gc.cell(row, "instance_path"), path)) << row[0];
        }
        const auto* map = table("MapInfo.csv").findRow(row[0]);
        ASSERT_TRUE(map);
        EXPECT_EQ(table("MapInfo.csv").cell(*map, "map_type"), "3") << row[0];
        EXPECT_LT(gc.cell(row, "instance_path").size(), 128u);
    }
}

// A talent's conditions name talents of the same school; its value columns exist and fill its placeholders.
TEST_F(SampleData, TalentsReferToTheirOwnTree) {
    // Kept in a named variable because the match below holds iterators into this text.
    auto strings = readFile(kRoot + "xml/strings.xml").value_or("");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(strings, m, std::regex("<string name=\"#\">([^<]+)</string>")));
    const std::string placeholder = m[1];
    for (const char* file : {"talent_huashan.csv", "talent_riyue.csv"}) {
        const Table& t = table(file);
        for (size_t r = 0; r < t.dataRows(); ++r) {
            const auto& row = t.row(r);
            const std::string where = std::string(file) + " " + row[0];
            for (const char* cond : {"tianf_tiaoja", "tianf_tiaojb"}) {
                std::string c = t.cell(row, cond);
                // The talent id is the part before the first '#', and "0" means no condition. It
                // is looked up in the same file, so a talent of the other school does not satisfy
                // it.
                std::string id = c.substr(0, c.find('#'));
                if (id != "0") {
                    EXPECT_TRUE(t.findRow(id)) << where << " " << cond;
                }
            }
            // The cell joins column names of this table with '*'. Each must name an existing
            // column with a number in this row. An empty cell splits into one empty name, which
            // matches no column, so a talent needs at least one value column.
            auto names = split(t.cell(row, "tianf_ziduan"), '*');
            for (const auto& n : names) EXPECT_TRUE(number(t.cell(row, n))) << where << " value column " << n;
            std::string desc = t.cell(row, "tianf_describe");
            size_t holes = 0;
            // Counts the placeholders in the description. Two value columns need exactly two, one
            // for each value.
            for (size_t p = desc.find(placeholder); p != std::string::npos; p = desc.find(placeholder, p + 1)) ++holes;
            EXPECT_EQ(holes, names.size()) << where;
        }
    }
}

// Maps each key to its text. The first entry for a key is kept, and the key of every repeat is
// added to duplicates for the caller to judge. Entries whose text contains '<' do not match the
// pattern and are left out, so they show up as missing keys.
std::map<std::string, std::string> stringTable(std::vector<std::string>& duplicates) {
    std::map<std::string, std::string> out;
    auto text = readFile(kRoot + "xml/strings.xml").value_or("");
    const std::regex entry("<string name=\"([^\"]*)\">([^<]*)</string>");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it)
        if (!out.emplace((*it)[1], (*it)[2]).second) duplicates.push_back((*it)[1]);
    return out;
}

TEST_F(SampleData, StringTableHoldsEveryKeyTheGameAsksFor) {
    std::vector<std::string> duplicates;
    auto strings = stringTable(duplicates);
    EXPECT_TRUE(duplicates.empty()) << duplicates.front();
    auto required = readFile(std::string(GAME_SOURCE_DIR) + "/tests/Resources/required_string_keys.txt");
    ASSERT_TRUE(required);
    size_t count = 0;
    for (const auto& key : split(*required, '\n')) {
        // The list has one key per line, and its final line break leaves an empty part to skip.
        if (key.empty()) continue;
        ++count;
        auto it = strings.find(key);
        EXPECT_TRUE(it != strings.end() && !it->second.empty()) << key;
    }
    // Guards against a cut-off key list, with which the loop above would pass after checking next
    // to nothing.
    EXPECT_GT(count, 250u);
    for (const auto& [key, text] : strings) {
        EXPECT_EQ(text.find('%'), std::string::npos) << key;  // some texts are used as formats
        EXPECT_TRUE(validUtf8(text)) << key;
    }
}

// Cut-scene lines are speaker#unit#text; the unit is an NPC, a monster kind above 20000 or -1 (the player).
TEST_F(SampleData, CutSceneLinesNameTheirSpeakers) {
    std::vector<std::string> duplicates;
    size_t lines = 0;
    for (const auto& [key, text] : stringTable(duplicates)) {
        if (!std::regex_match(key, std::regex("(openningAniDlg|AmbushAniDlg|PlotAniDlg|PoisonTrapAniDlg)[0-9]+")))
            continue;
        ++lines;
        auto parts = split(text, '#');
        ASSERT_EQ(parts.size(), 3u) << key;
        EXPECT_TRUE(parts[0] == "0" || parts[0] == "1") << key;
        // A unit that is not a number becomes 0, which fits none of the cases below and so fails.
        long unit = number(parts[1]).value_or(0);
        // Ids from 16001 to 19999 are looked up as NPCs and those above 20000 as monsters; 20000
        // itself belongs to neither.
        bool known = unit == -1 || (unit >= 16001 && unit < 20000 && hasId("NPC_BaseInfo.csv", unit)) ||
                     (unit > 20000 && hasId("MonsterBase.csv", unit));
        EXPECT_TRUE(known) << key << " unit " << parts[1];
    }
    // Only the total of 21 is compared. It also catches keys that were renamed, which the pattern
    // above would skip without a failure.
    EXPECT_EQ(lines, 9u + 6u + 5u + 1u);
}

TEST_F(SampleData, SignInRecordHasEveryDay) {
    auto text = readFile(kRoot + "xml/activitySys.xml").value_or("");
    EXPECT_EQ(text.rfind("<User><Info player_id=\"", 0), 0u);
    const std::regex sign("<Sign Date=\"([0-9]+)\" Tag=\"[01]\" />");
    long day = 0;
    // The days must be numbered 1, 2, 3 and so on in file order. If day 5 were missing, the fifth
    // match would read 6 against an expected 5. An entry with other spacing or another Tag value
    // does not match, which also upsets the count.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), sign); it != std::sregex_iterator(); ++it)
        EXPECT_EQ(number((*it)[1].str()), ++day);
    EXPECT_EQ(day, 31);
}

TEST_F(SampleData, FontFileHasItsThreeSections) {
    for (const char* name : {"xml/font.xml", "xml/fonts.xml"}) {
        // A missing file reads as empty text, so all three section checks fail and name it.
        auto text = readFile(kRoot + name).value_or("");
        for (const char* section : {"<names>", "<sizes>", "<colors>"})
            EXPECT_NE(text.find(section), std::string::npos) << name << " " << section;
    }
}

}  // namespace
