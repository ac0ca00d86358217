/*
 * Answers each question by reading the player's records and the csv tables in the global store at
 * that moment. The equipment checks walk the worn pieces and, for each piece, the bag, looking for
 * a piece whose materials and silver are at hand. check maps a kind number to its test, and the
 * counting methods add up such tests or read a counter directly. Nothing is cached, so a count
 * over several kinds repeats these walks on each call. The store's player and activity records are
 * read directly and must be in place before a question is asked.
 */
#include "GameScene/UI/qzCanOperateTipMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"

qzCanOperateTipMgr* qzCanOperateTipMgr::sInstance = nullptr;

qzCanOperateTipMgr* qzCanOperateTipMgr::getInstance() {
    // The singleton holds the one reference; purgeInstance gives it up.
    if (!sInstance) sInstance = new qzCanOperateTipMgr();
    return sInstance;
}

// The static pointer is cleared before the release, so it never refers to an object being
// destroyed. Pointers obtained earlier from getInstance are not kept valid by this class.
void qzCanOperateTipMgr::purgeInstance() {
    if (qzCanOperateTipMgr* instance = std::exchange(sInstance, nullptr)) instance->release();
}

namespace {

constexpr int kGearLevel = 18;  // equipment hints from level 19
constexpr int kMaxRefineRow = 12;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
const player_subset* me() { return store()->getPlayer(); }
int64_t level() { return me()->level; }
int64_t silver() { return me()->bag_silver; }

// The longest 64-bit value, with its sign, takes 20 characters, so 24 leave room for the
// terminator.
std::string key(long long id) {
    char text[24];
    std::snprintf(text, sizeof text, "%lld", id);
    return text;
}

// A table cell as a number; a missing cell counts as 0.
int64_t cell(const csv_s* table, const std::string& id, const char* column) {
    const char* text = csv_data_fid(table, id.c_str(), column);
    return text ? std::strtoll(text, nullptr, 10) : 0;
}
// Like cell, but addresses the column by number, which lets canRefine step through its columns in
// a loop.
int64_t cellAt(const csv_s* table, const std::string& id, int column) {
    const char* text = csv_data_id(table, id.c_str(), column);
    return text ? std::strtoll(text, nullptr, 10) : 0;
}

// Stops at the first entry for which f returns true. Entries are visited in bag order and f may
// carry state from one to the next, as the material checks do. With an empty bag f is never called
// and the answer is false, whatever else it would have tested.
template <class F>
bool anyGoods(F f) {
    for (const auto& goods : *store()->getBagGoodsVec())
        if (goods && goods->goods_id != 0 && f(*goods)) return true;
    return false;
}

template <class F>
bool anyEquipment(F f) {
    for (const auto& piece : *store()->getEquipVec())
        if (piece && piece->equip_id != 0 && f(*piece)) return true;
    return false;
}

// Both ends belong to the range. Presence of the entry is enough; its count is not looked at.
bool holds(uint32_t first, uint32_t last) {
    return anyGoods([=](const bag_goods_s& g) { return g.goods_id >= first && g.goods_id <= last; });
}

// Gems: ten ranges of ten, 95001-95010, 95101-95110, ... 95901-95910.
bool isGem(uint32_t id) {
    // The bounds come first because the subtraction is unsigned and would wrap for smaller ids.
    // Within them 95110 gives 10 and passes, while 95011 gives 11 and 95100 gives 0, and both
    // fail.
    if (id < 95001 || id > 95910) return false;
    uint32_t inRange = (id - 95000) % 100;
    return inRange >= 1 && inRange <= 10;
}

// One gift falls due per ten levels, and bit i of the mask marks gift i as taken. At level 34
// there are three gifts, bits 0 to 2; a mask of binary 011 leaves bit 2 clear, so one is open. The
// loop ends at bit 10, so levels from 110 on add no further gifts.
bool levelGiftOpen() {
    const uint16_t taken = store()->getActiveResStruct()->level;
    const int64_t gifts = level() / 10;
    for (int64_t i = 0; i < gifts && i <= 10; ++i)
        if (!(taken & (1u << i))) return true;
    return false;
}

// m and s tell how many times the material and the silver would suffice: 7 pieces at 3 each give
// 2. A zero quantity or price leaves its value at 0, so an item without a table row yields no
// hint.
bool canEnhance(const player_equip_res_s& piece) {
    const csv_s* table = store()->getEqEnhanceNewTable();
    const std::string id = key(piece.equip_id);
    const int64_t material = cell(table, id, "remove_materials1");
    const int64_t quantity = cell(table, id, "remove_quantity1");
    const int64_t money = cell(table, id, "remove_money");
    int64_t m = 0, s = 0;
    return anyGoods([&](const bag_goods_s& g) {
        if (g.goods_id == material && quantity != 0) m = g.count / quantity;
        if (money > 0) s = silver() / money;
        return m > 0 && s > 0 && level() > kGearLevel;
    });
}

// Needs both materials, the silver and an enhancement level exactly equal to equip_time. m1 and m2
// live outside the lambda because the materials usually sit in different bag entries: the value
// found in one must survive until the other turns up.
bool canUpgrade(const player_equip_res_s& piece) {
    const csv_s* table = store()->getEqUpgradeTable();
    const std::string id = key(piece.equip_id);
    const int64_t times = cell(table, id, "equip_time");
    const int64_t material1 = cell(table, id, "remove_materials1");
    const int64_t quantity1 = cell(table, id, "remove_quantity1");
    const int64_t material2 = cell(table, id, "remove_materials2");
    const int64_t quantity2 = cell(table, id, "remove_quantity2");
    const int64_t money = cell(table, id, "remove_money");
    int64_t m1 = 0, m2 = 0, s = 0;
    return anyGoods([&](const bag_goods_s& g) {
        if (g.goods_id == material1 && quantity1 != 0) m1 = g.count / quantity1;
        if (g.goods_id == material2 && quantity2 != 0) m2 = g.count / quantity2;
        if (money > 0) s = silver() / money;
        return m2 > 0 && m1 > 0 && s > 0 && piece.inten_level == times && level() > kGearLevel;
    });
}

bool canRefine(const player_equip_res_s& piece) {
    const csv_s* table = store()->getEqRefineTable();
    // The row is that of the next refine level: level 0 reads row 1 and level 12 reads row 13.
    // Higher levels read row 0.
    const std::string id = key(piece.refine_level > kMaxRefineRow ? 0 : piece.refine_level + 1);
    const int64_t money = cell(table, id, "refine_money");
    int64_t material[4], quantity[4], held[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        // Materials and quantities alternate from column 2: k = 0 reads columns 2 and 3, k = 3
        // reads columns 8 and 9.
        material[k] = cellAt(table, id, 2 + 2 * k);
        quantity[k] = cellAt(table, id, 3 + 2 * k);
    }
    return anyGoods([&](const bag_goods_s& g) {
        // One entry may stand for several materials.
        for (int k = 0; k < 4; ++k)
            if (g.goods_id == material[k]) held[k] = g.count;
        // Tested after each entry, so the walk ends on the one that completes the set. A zero
        // price, as read from a missing row, gives no hint.
        if (money == 0 || silver() < money || level() <= kGearLevel) return false;
        // All four quantities must be non-zero, so a row that names fewer than four materials
        // never passes.
        for (int k = 0; k < 4; ++k)
            if (quantity[k] == 0 || held[k] < quantity[k]) return false;
        return true;
    });
}

}  // namespace

bool qzCanOperateTipMgr::isHasEquipIntensify() { return anyEquipment(canEnhance); }
bool qzCanOperateTipMgr::isHasEquipDegree() { return anyEquipment(canUpgrade); }
bool qzCanOperateTipMgr::isHasEquipRefine() { return anyEquipment(canRefine); }

// Holding exactly the cost is enough. A cost of 0 means no hint, not a free upgrade, and the level
// must be at least 26.
bool qzCanOperateTipMgr::isHasMeridianUpgrade() {
    const int64_t cost = store()->getAcupointRes()->attributes[10];
    return me()->cultivation >= cost && cost != 0 && level() > 25;
}

bool qzCanOperateTipMgr::isHasSkillUpgrade() {
    if (level() <= 6) return false;
    const csv_s* table = store()->getSkillUpGradeTable();
    for (const skill_sys_s& skill : *store()->getPlayerSkillBaseVec()) {
        if (skill.learnt != 1 || skill.type == 3) continue;
        const char* money = csv_data_fid(table, key(skill.sk_id).c_str(), "skill_tmoney");
        // Skipped here instead of being read as 0, because a price of 0 would make the skill look
        // affordable.
        if (!money) continue;
        // The price grows with the skill's level: 100 at level 4 costs 100 × 5 = 500.
        const int64_t price = std::strtoll(money, nullptr, 10) * (int64_t{skill.level} + 1);
        // The required player level also climbs: tlevel 2, level 4 and base_level 10 ask for 2 × 4
        // + 10 = 18. The widening keeps the product in 64 bits.
        if (silver() >= price && level() >= int64_t{skill.tlevel} * skill.level + skill.base_level) return true;
    }
    return false;
}

bool qzCanOperateTipMgr::isHasStudySkill() {
    if (level() <= 6) return false;
    for (const skill_sys_s& skill : *store()->getPlayerSkillBaseVec())
        if (skill.type != 3 && skill.learnt == 0 && level() >= skill.base_level) return true;
    return false;
}

bool qzCanOperateTipMgr::isHasFeedPeg() { return holds(96101, 96101) && level() > 14; }
bool qzCanOperateTipMgr::isHasAbilityUpgrade() { return holds(96201, 96203) && level() > 14; }

// Besides the level gifts, a hint holds while fewer awards were taken than days counted, for
// instance 3 login awards against 5 login days.
bool qzCanOperateTipMgr::isHasGetGiftBag() {
    const active_res_s* active = store()->getActiveResStruct();
    return levelGiftOpen() || active->login_awards < active->login_days ||
           active->signin_awards < active->signin_days;
}

bool qzCanOperateTipMgr::isHasUseDrug() { return holds(93011, 93013) || holds(93021, 93023); }

bool qzCanOperateTipMgr::isHasGiftStudy() {
    // The points are read as signed, so a stored value with the top bit set counts as negative and
    // gives no hint.
    return static_cast<int32_t>(store()->getPlayerTalentPointStruct()->free_points) > 0 && level() > 34;
}

bool qzCanOperateTipMgr::isHasGemStoneSet() {
    if (level() <= kGearLevel) return false;
    // Looks at attributes 10 to 13, the end pointer being exclusive; one mark equal to 1 on one
    // piece is enough. The bag is searched for a gem only after that.
    bool socket = anyEquipment([](const player_equip_res_s& piece) {
        return std::any_of(piece.attributes + 10, piece.attributes + 14, [](uint32_t mark) { return mark == 1; });
    });
    return socket && anyGoods([](const bag_goods_s& g) { return isGem(g.goods_id); });
}

bool qzCanOperateTipMgr::isHasOfflineGet() { return store()->getOfflinePractice()->exp_waiting != 0; }

// These numbers also index the row texts of qzCanOperateMenuTip, so a new or moved kind must be
// changed in both places.
bool qzCanOperateTipMgr::check(int kind) {
    switch (kind) {
        case 1: return isHasEquipIntensify();
        case 2: return isHasEquipDegree();
        case 3: return isHasEquipRefine();
        case 4: return isHasMeridianUpgrade();
        case 5: return isHasSkillUpgrade();
        case 6: return isHasStudySkill();
        case 7: return isHasFeedPeg();
        case 8: return isHasAbilityUpgrade();
        case 9: return isHasGetGiftBag();
        case 10: return isHasUseDrug();
        case 11: return isHasGiftStudy();
        case 12: return isHasGemStoneSet();
        case 13: return isHasOfflineGet();
        default: return false;
    }
}

int qzCanOperateTipMgr::getOperateCount() {
    int n = 0;
    for (int kind = 1; kind <= kKindCount; ++kind) n += check(kind);
    return n;
}

// Returns a count despite its name. The talent, gem and offline kinds, 11 to 13, are left out.
int qzCanOperateTipMgr::hasOperate() {
    int n = 0;
    for (int kind = 1; kind <= 10; ++kind) n += check(kind);
    return n;
}

int qzCanOperateTipMgr::getOpenServerActiveCount() {
    int n = 0;
    for (const auto& [id, award] : store()->m_ActivityAwardResponseMap)
        if (award && award->state == 0 && award->award_id != 0) ++n;
    return n;
}

int qzCanOperateTipMgr::getPKCount() { return store()->getHeromeetPlayerBaseRes()->challenges_left; }

// Each of the three sources adds at most 1, so the result is 0 to 3 however many gifts are open.
// The sign-in part asks whether signin_times is 0, unlike isHasGetGiftBag, which compares awards
// with days.
int qzCanOperateTipMgr::getAwardGetCount() {
    const active_res_s* active = store()->getActiveResStruct();
    return levelGiftOpen() + (active->login_awards < active->login_days) +
           (store()->getActiveLivenessRes()->signin_times() == 0);
}

int qzCanOperateTipMgr::getMoneyTreeCount() {
    // Capped before the conversion, so a large unsigned value cannot turn into a negative int.
    return static_cast<int>(std::min<uint32_t>(store()->getMoneyTreeInfoStruct()->free_left, INT32_MAX));
}

int qzCanOperateTipMgr::getAnswerQuestionCount() {
    const answer_question_res_s& quiz = store()->m_AnswerQuestionRes;
    if (quiz.state == 3) return 0;
    // The current question is included: a last number of 10 with question 4 open leaves 10 + 1 - 4
    // = 7. Widening comes before the addition, and a question number past the end clamps to 0.
    const int64_t left = int64_t{quiz.unknown20} + 1 - int64_t{quiz.question_no};
    return static_cast<int>(std::clamp<int64_t>(left, 0, INT32_MAX));
}

// Counts the areas with something to do, not the items in them, so the result is 0 to 4.
int qzCanOperateTipMgr::getHowToPlayTotalCount() {
    return (getPKCount() > 0) + (getAwardGetCount() > 0) + (getMoneyTreeCount() > 0) + (getAnswerQuestionCount() > 0);
}

int qzCanOperateTipMgr::getUnReadEmailCount() { return std::max(0, store()->m_nUnReadEmailCount); }

int qzCanOperateTipMgr::getSysFunctionTotalCount() { return store()->m_nUnReadEmailCount > 0 ? 1 : 0; }

// Only the first record of the list is used: counter2 of 10 and counter1 of 3 give 7. An empty
// list, a null first record or a counter1 above counter2 gives 0.
int qzCanOperateTipMgr::getRTaskCount() {
    const auto* list = store()->getRTaskItemListVec();
    if (list->empty() || !list->front()) return 0;
    const rtasklistres_s& first = *list->front();
    return static_cast<int>(std::max<int64_t>(0, int64_t{first.counter2} - first.counter1));
}
