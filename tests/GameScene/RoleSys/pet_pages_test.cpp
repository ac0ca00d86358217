/*
 * Exercises the pet skill and appearance pages and the partner hub by filling the shared store,
 * building a page under host and calling its handlers directly. Skill slots and appearances are
 * read from the store at building, so the store has to be filled first; later slot changes show
 * after a "pet_skill" post. A slot operation sends its request, and a "wash_pet_result" post then
 * updates the store and the page. Summoning and locking in the hub are checked without a served
 * scenario, on the state its pages keep.
 */
#include <gtest/gtest.h>

#include "GameScene/RoleSys/FriendSys.h"
#include "GameScene/RoleSys/GrowthKit.h"
#include "GameScene/RoleSys/cultivateLayer.h"
#include "GameScene/RoleSys/petAppearanceLayer.h"
#include "GameScene/RoleSys/petLayer.h"
#include "GameScene/RoleSys/petSkillLayer.h"
#include "GrowthWindowsTest.h"
#include "UIComponent/GridView.h"
#include "UIComponent/PropTipsLayer.h"
#include "engine/base/String.h"
#include "engine/ui/Menu.h"

namespace {

// Pet skill books of kind 41, ids 97401 ... 97412.
std::string bookRows() {
    // Twelve rows are two more than the skill page lists, so the cut at ten can be seen. Each row
    // ends in a newline, which lets the text be appended to the table as it is.
    std::string rows;
    for (int i = 1; i <= 12; ++i)
        rows += std::to_string(97400 + i) + ",技能书" + std::to_string(i) +
                ",cw_jns01.png,书。,3,41,100,1,0,30,15,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,99,1\n";
    return rows;
}

class PetPagesTest : public growth_windows_test::GrowthWindowsTest {
protected:
    void SetUp() override {
        GrowthWindowsTest::SetUp();
        addRows("csv/propbase.csv", bookRows());
        me()->role_id = item_windows_test::kRole;
        for (const char* icon : {"icon/petSys/cw_wg01.png", "icon/petSys/cw_wg02.png", "icon/petSys/cw_wg04.png",
                                 "icon/cw_jns01.png", "ui/public/ui_btn_blue2.png"})
            eng::TextureCache::shared().registerPictureSize(icon, 56, 56);
        for (const char* picture :
             {"ui/public/ui_bg_bigBg.png", "ui/public/ui_title_btn.png", "ui/public/ui_title_btn_t.png",
              "ui/ui_word_pet.png", "ui/ui_word_companion.png", "ui/ui_word_cultivate.png", "ui/public/ui_btn_close_n.png",
              "ui/public/ui_btn_close_t.png", "ui/ui_bg_fTuteng.png", "ui/ui_bg_friend.png", "ui/ui_word_myPet.png",
              "ui/ui_btn_petCell_n.png", "ui/ui_btn_petCell_t.png", "ui/ui_word_petAttr.png", "ui/ui_bg_petattr.png",
              "ui/public/ui_btn_n.png", "ui/public/ui_btn_t.png", "ui/ui_frame_callPet.png", "ui/ui_label_pet.png",
              "ui/ui_icon_selected.png", "ui/ui_bg_cultivateAttr.png", "icon/hb_01.png", "icon/hb_02.png",
              "icon/hb_03.png"})
            eng::TextureCache::shared().registerPictureSize(picture, 60, 40);
        // The appearance test looks for two of these sets: face 80006 is expected to play the
        // houzi frames and 96304 the dafeie frames.
        registerFrames("test/dafeie", "dafeie_3_1_await_r_0%d.png", 1, 3);
        registerFrames("test/houzi", "houzi_60_1_await_r_0%d.png", 1, 4);
        registerFrames("test/huxian", "huxian_9_1_await_r_0%d.png", 1, 3);
    }
    // Replaces the whole list with copies owned by the store, so pointers to the old entries
    // become invalid. A page that is already built does not learn of the change here; it needs a
    // "pet_skill" post to redraw.
    static void setSlots(const std::vector<pet_skill_res_s>& slots) {
        store()->getPetSkillResVec()->clear();
        for (const pet_skill_res_s& s : slots) store()->getPetSkillResVec()->push_back(std::make_unique<pet_skill_res_s>(s));
    }
    // Position matters: an entry with id 0 stands for 96301 plus its index. The last value is the
    // number of pieces held, of which ten are needed for a replacement.
    static void setFaces(const std::vector<pet_facade_s>& faces) {
        store()->getPetFaceResVec()->clear();
        for (const pet_facade_s& f : faces) store()->getPetFaceResVec()->push_back(std::make_unique<pet_facade_s>(f));
    }
    // Hands the page to host and returns it, so a test can create and keep it in one statement. A
    // null page is reported as a failure and returned as null.
    template <class Page>
    Page* add(Page* page) {
        EXPECT_NE(page, nullptr);
        if (page) host->addChild(page);
        return page;
    }
    // Returns null for a slot without a button menu. Otherwise it gives the menu's first item, the
    // node from which OperatePetSkill() tells which slot was pressed.
    static eng::Node* slotButton(const petSkillLayer* page, int index) {
        eng::Node* menu = page->slot(index)->getChildByTag(petSkillLayer::kButtonTag);
        return menu ? menu->children().front() : nullptr;
    }
    // Keeps the order of posting, so a test can compare the entire history. Payloads that do not
    // hold an eng::String are skipped.
    static std::vector<std::string> uiTips(const world_test::PostLog& log) {
        std::vector<std::string> out;
        for (const auto& p : log.payloads)
            if (auto* s = dynamic_cast<eng::String*>(p.object())) out.push_back(s->str());
        return out;
    }
};

TEST_F(PetPagesTest, SkillSlotsShowTheirStateAndBooks) {
    // The first value is the state: 0 offers unlocking, 1 is open and empty, 2 holds the book
    // whose id comes last. Book 100001 leaves its slot empty in spite of state 2.
    std::vector<pet_skill_res_s> slots = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {2, 0, 10, 0, 96401}, {2, 0, 1, 0, 100001}};
    setSlots(slots);
    for (int i = 1; i <= 12; ++i) addGoods(static_cast<uint16_t>(i), 97400 + i, 1);
    addGoods(20, 96101, 1);  // food is no book
    petSkillLayer* page = add(petSkillLayer::create({726, 470}, -132, growth_kit::kPetTexture));
    EXPECT_TRUE(hasText(page->slot(0), "解锁"));
    EXPECT_TRUE(page->slot(1)->children().empty());
    EXPECT_TRUE(hasText(page->slot(2), "宠物技能书·撕咬"));
    EXPECT_TRUE(hasText(page->slot(2), "0%宠物攻击转化为角色攻击"));  // attribute 10 is attack (mod 10)
    EXPECT_TRUE(hasText(page->slot(2), "遗忘"));
    EXPECT_TRUE(page->slot(3)->children().empty());
    std::vector<uint32_t> expected;
    // Books 97411 and 97412 are in the bag too but fall beyond the ten that are listed.
    for (int i = 1; i <= 10; ++i) expected.push_back(97400 + i);
    EXPECT_EQ(page->books(), expected);

    // A push of twelve rows shows the first ten.
    slots.assign(12, pet_skill_res_s{0, 0, 0, 0, 0});
    setSlots(slots);
    eng::NotificationCenter::shared().post("pet_skill", eng::NotificationPayload());
    for (int i = 0; i < petSkillLayer::kSlotCount; ++i) EXPECT_TRUE(hasText(page->slot(i), "解锁")) << i;
}

TEST_F(PetPagesTest, AtBuildingMoreThanTenRowsLeaveTheSlotsEmpty) {
    // One row over ten is enough: at building the page then draws none of them, whereas a later
    // push of twelve draws the first ten.
    setSlots(std::vector<pet_skill_res_s>(11, pet_skill_res_s{0, 0, 0, 0, 0}));
    petSkillLayer* page = add(petSkillLayer::create({726, 470}, -132, growth_kit::kPetTexture));
    EXPECT_TRUE(page->slot(0)->children().empty());
}

TEST_F(PetPagesTest, SlotOperationsSendAndApplyTheirAnswers) {
    serve();
    // Slot 0 is locked and slot 1 holds a skill, so the same handler sends an unlock for one and a
    // forget for the other.
    setSlots({{0, 0, 0, 0, 0}, {2, 0, 3, 0, 96401}});
    petSkillLayer* page = add(petSkillLayer::create({726, 470}, -132, growth_kit::kPetTexture));
    // Observed before the first operation, because the last check compares the full list of tips.
    auto tipsPosted = world_test::PostLog::observe("wm_task_show_uilayer_tips");
    page->OperatePetSkill(slotButton(page, 0));
    auto sent = packetsOf(0x0276, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], hex("FF FF 00 18 02 76 0E 3A 00 00 00 07 00 00 04 D2 00 00 10 01 40 03 87 69"));

    // The first value is the result, 0 for success, and the second is the operation: 3 unlock, 1
    // forget, 2 learn. No slot is given, so the page applies the answer to the slot operated last.
    wash_skill_res_s unlocked{0, 3};
    eng::NotificationCenter::shared().post("wash_pet_result", eng::NotificationPayload::ofPointer(&unlocked));
    // An unlock removes the button at once and moves the stored state from 0 to 1, without waiting
    // for a push.
    EXPECT_EQ(page->slot(0)->getChildByTag(petSkillLayer::kButtonTag), nullptr);
    EXPECT_EQ(store()->getPetSkillResVec()->at(0)->state, 1);
    EXPECT_EQ(uiTips(*tipsPosted), std::vector<std::string>{"技能栏开启成功！"});

    page->OperatePetSkill(slotButton(page, 1));
    // Waits for two packets, the unlock and this one; back() takes the later.
    EXPECT_EQ(bodyOf(requestsOf(0x0276, 2).back()), hex("40 01 87 69"));
    wash_skill_res_s forgot{0, 1};
    eng::NotificationCenter::shared().post("wash_pet_result", eng::NotificationPayload::ofPointer(&forgot));
    EXPECT_EQ(store()->getPetSkillResVec()->at(1)->state, 1);
    EXPECT_TRUE(hasText(page->slot(1), "遗忘"));  // redrawn only by the next push

    // The page was built with an empty bag. The learn answer makes it read the bag again, which is
    // how 97401 gets into its list.
    addGoods(0, 97401, 1);
    wash_skill_res_s learnt{0, 2};
    eng::NotificationCenter::shared().post("wash_pet_result", eng::NotificationPayload::ofPointer(&learnt));
    EXPECT_EQ(page->books(), std::vector<uint32_t>{97401});
    wash_skill_res_s failed{1, 3};
    eng::NotificationCenter::shared().post("wash_pet_result", eng::NotificationPayload::ofPointer(&failed));
    // Four answers leave three tips, because forgetting a skill posts none.
    EXPECT_EQ(uiTips(*tipsPosted), (std::vector<std::string>{"技能栏开启成功！", "技能装备成功!", "失败！"}));
}

TEST_F(PetPagesTest, ABookOpensItsTipsWithTheLearnButton) {
    addGoods(0, 97403, 1);
    petSkillLayer* page = add(petSkillLayer::create({726, 470}, -132, growth_kit::kPetTexture));
    eng::Node* cell = page->bookGrid()->children().front();
    // The handler takes the node two levels below the grid cell, not the cell itself.
    page->ShowPropInfo(cell->children().front()->children().front());
    auto tips = childrenOf<PropTipsLayer>(host);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->zOrder(), 200);
}

TEST_F(PetPagesTest, AppearancesAreNamedShownAndReplacedByTheirRules) {
    serve();
    store()->getPetAttrRes()->face_id = 80006;
    store()->getPetAttrRes()->level = 9;
    setFaces({{96301, 0, 10}, {96302, 0, 4}, {0, 0, 0}, {0, 0, 10}});
    petAppearanceLayer* page = add(petAppearanceLayer::create({726, 470}, -132, growth_kit::kPetTexture));
    // 80006 is named as the first appearance and animated by its own frames.
    EXPECT_EQ(page->nameLabel()->getString(), "灵狐");
    EXPECT_EQ(page->levelLabel()->getString(), "Lv.9");
    EXPECT_NE(page->getChildByTag(petAppearanceLayer::kIdleTag), nullptr);
    EXPECT_TRUE(shows(page->getChildByTag(petAppearanceLayer::kIdleTag), "houzi_60_1_await_r_01.png"));

    // Nothing has been chosen yet, so this ends in a tip and sends no request; the face the pet
    // already wears does not count as a choice.
    page->ReplacePetFace();
    ASSERT_FALSE(tips(host).empty());
    EXPECT_EQ(tips(host).back(), std::make_pair(std::string("请选择宠物外观！"), 1));

    // A zero id at index 3 stands for 96304.
    eng::MenuItemSprite* fourth = page->icon(96304);
    ASSERT_NE(fourth, nullptr);
    // The counter is shown while pieces are missing: 10 of 10 hides it, 4 of 10 keeps it.
    EXPECT_FALSE(hasText(fourth, "10/10"));
    EXPECT_TRUE(hasText(page->icon(96302), "4/10"));
    page->ShowPetFace(fourth);
    EXPECT_EQ(page->nameLabel()->getString(), "白鹤");
    EXPECT_TRUE(shows(page->getChildByTag(petAppearanceLayer::kIdleTag), "dafeie_3_1_await_r_01.png"));
    page->ReplacePetFace();
    auto sent = packetsOf(0x0277, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], hex("FF FF 00 1B 02 77 A1 E6 00 00 00 07 00 00 04 D2 00 00 10 01 00 02 85 F0 30 87 69"));

    page->ShowPetFace(page->icon(96302));
    page->ReplacePetFace();
    EXPECT_EQ(tips(host).back(), std::make_pair(std::string("替换失败：碎片数量不足！"), 3));
    // Asking for a second packet with a short timeout gives a stray one time to arrive; the count
    // must still be the single packet sent for 96304.
    EXPECT_EQ(packetsOf(0x0277, 2, 100).size(), 1u);

    int frames = 0;
    // An unknown id gives a null prefix, so a caller has to test for that before it builds frame
    // names.
    EXPECT_EQ(petAppearanceLayer::idlePrefix(96399, &frames), nullptr);
}

TEST_F(PetPagesTest, ThePartnerHubListsItsRowsAndSummonsOnePetAtATime) {
    FriendSys* hub = add(FriendSys::create({800, 480}, -132));
    petLayer* pets = hub->pets();
    ASSERT_NE(pets, nullptr);
    const size_t rows = pets->rows().size();
    // The steps below use rows 0, 1 and 2, so at least three are needed.
    EXPECT_GE(rows, 3u);
    EXPECT_LE(rows, 15u);
    EXPECT_EQ(pets->list()->getGridCellAmout(), static_cast<int>(rows));

    pets->CallPet();  // nothing tapped yet
    EXPECT_EQ(pets->summonFrame()->getChildByTag(friend_pets::kMarkTag), nullptr);
    ASSERT_EQ(pets->rows()[0].summoned, 1);  // the file's first pet fights already
    // Summoning takes two calls in this order: ShowPetInfo() records the tapped cell, and
    // CallPet() acts on it.
    pets->ShowPetInfo(pets->cellOf(1));
    pets->CallPet();
    eng::Node* first = pets->cellOf(1);
    EXPECT_NE(first->getChildByTag(friend_pets::kMarkTag), nullptr);
    // The summoned cell runs a single action, which has to stop once another pet takes over, as
    // checked further down.
    EXPECT_EQ(first->numberOfRunningActions(), 1u);
    EXPECT_EQ(pets->rows()[1].summoned, 1);
    EXPECT_EQ(pets->rows()[0].summoned, 0);

    pets->ShowPetInfo(pets->cellOf(2));
    // The mark on the frame belongs to the pet being shown, so it goes when a pet that is not
    // summoned is tapped and comes back after CallPet().
    EXPECT_EQ(pets->summonFrame()->getChildByTag(friend_pets::kMarkTag), nullptr);
    pets->CallPet();
    EXPECT_EQ(first->getChildByTag(friend_pets::kMarkTag), nullptr);
    EXPECT_EQ(first->numberOfRunningActions(), 0u);
    EXPECT_EQ(pets->rows()[1].summoned, 0);
    EXPECT_EQ(pets->rows()[2].summoned, 1);
    EXPECT_NE(pets->cellOf(2)->getChildByTag(friend_pets::kMarkTag), nullptr);
    EXPECT_NE(pets->summonFrame()->getChildByTag(friend_pets::kMarkTag), nullptr);

    // Locks wait for a tapped pet; a second hub starts with nothing tapped.
    cultivateLayer* cultivation = hub->cultivation();
    ASSERT_FALSE(cultivation->locks().empty());
    // Pets have already been tapped on the other page, yet this lock is refused: the cultivation
    // page keeps its own record of what was tapped.
    cultivation->LockAttr(cultivation->locks()[0]);
    EXPECT_EQ(cultivation->locks()[0]->getChildByTag(friend_pets::kMarkTag), nullptr);
    cultivation->ShowPetInfo(pets->cellOf(0));
    cultivation->LockAttr(cultivation->locks()[0]);
    EXPECT_NE(cultivation->locks()[0]->getChildByTag(friend_pets::kMarkTag), nullptr);
    hub->CloseBigBg();
    EXPECT_EQ(hub->parent(), nullptr);
    FriendSys* again = add(FriendSys::create({800, 480}, -132));
    EXPECT_FALSE(again->pets()->clicked());
    EXPECT_FALSE(again->cultivation()->clicked());
}

}  // namespace
