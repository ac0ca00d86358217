// The rewards window: badges, tab switching, the liveness query, closing, and the sign-in record file.

#include <tinyxml.h>

#include <filesystem>
#include <fstream>

#include "ActivityTest.h"
#include "Common/records/activity.h"
#include "GameScene/ActivitySys/ActivitySys.h"
#include "GameScene/ActivitySys/loadAwardLayer.h"
#include "engine/sprites/Sprite.h"

namespace activity_test {
namespace {

class RewardsWindowTest : public RewardsTest {
protected:
    // Walks the window's tree: the background is its first child, each tab's menu is found there
    // by tag, and the button is the menu's first child. A tab without a menu gives null.
    eng::MenuItemSprite* tabItem(int tab) const {
        eng::Node* bg = window->children().front();
        eng::Node* menu = bg->getChildByTag(ActivitySys::kTabMenuTagBase + tab);
        return menu ? dynamic_cast<eng::MenuItemSprite*>(menu->children().front()) : nullptr;
    }
    void tapTab(int tab) {
        eng::MenuItemSprite* item = tabItem(tab);
        ASSERT_NE(item, nullptr);
        // The tap goes to the middle of the button in its own coordinates, through real touch
        // handling instead of a direct call of the handler.
        tapNode(item, {item->contentSize().width / 2, item->contentSize().height / 2});
    }
};

// The login badge shows while days and awards differ, and the sign-in badge while today's sign-in
// count is 0. The level badge shows when a pack the level has reached is unclaimed: bit 0 is the
// pack of level 10 and bit 2 that of level 30, so level 35 with bits 0x0003 still has pack 30
// waiting.
TEST_F(RewardsWindowTest, BadgesFollowTheRecords) {
    struct Case {
        uint16_t level, bits, loginDays, loginAwards, signinTimes;
        bool login, signIn, levelBadge;
    };
    const Case cases[] = {
        {9, 0, 0, 0, 0, false, true, false},          // all zero before the first push
        {10, 0, 2, 1, 1, true, false, true},          // bit 0 clear at level 10
        {85, 0x007F, 3, 3, 1, false, false, false},   // only the first seven bits count
        {35, 0x0003, 5, 5, 0, false, true, true},     // pack 30 waiting
        {20, 0x0003, 1, 0, 2, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " bits " << c.bits);
        me()->level = c.level;
        *store()->getActiveResStruct() = active_res_s{c.bits, 0, 0, c.loginDays, c.loginAwards, 0};
        // The records are filled before open(), so each case checks a window built from its own
        // values.
        store()->getActiveLivenessRes()->values[3] = c.signinTimes;
        open();
        EXPECT_EQ(window->badgeShown(ActivitySys::kLoginTab), c.login);
        EXPECT_EQ(window->badgeShown(ActivitySys::kSignInTab), c.signIn);
        EXPECT_EQ(window->badgeShown(ActivitySys::kLevelTab), c.levelBadge);
    }
}

TEST_F(RewardsWindowTest, AClaimThatEvensTheCountsHidesBothImagesOfTheBadge) {
    *store()->getActiveResStruct() = active_res_s{0, 0, 0, 2, 1, 0};
    open();
    std::vector<eng::Sprite*> badges;
    // The badge is two pictures laid together, and their 20 x 20 size is what finds them on the
    // tab.
    for (eng::Sprite* s : all<eng::Sprite>(tabItem(0)))
        if (s->contentSize() == eng::Size(20, 20)) badges.push_back(s);
    ASSERT_EQ(badges.size(), 2u);
    EXPECT_TRUE(badges[0]->isVisible() && badges[1]->isVisible());
    // The reply grants the claim (first field 0) and brings the award count to 2, equal to the two
    // login days. Both pictures must go, or half a badge would stay behind.
    reply(0xF666, wire::Record().u(0).u(2));
    EXPECT_EQ(store()->getActiveResStruct()->login_awards, 2);
    EXPECT_FALSE(badges[0]->isVisible());
    EXPECT_FALSE(badges[1]->isVisible());
}

// The highlight is one node that moves to the picture of the shown tab, so its parent tells which
// tab is lit.
TEST_F(RewardsWindowTest, OpensOnTheLoginTabAndSwitches) {
    open();
    EXPECT_EQ(window->shownTab(), ActivitySys::kLoginTab);
    for (int t = 1; t < ActivitySys::kTabCount; ++t) EXPECT_FALSE(window->tabLayer(t)->isVisible());
    ASSERT_NE(window->highlight(), nullptr);
    EXPECT_EQ(window->highlight()->parent(), window->tabImage(0));

    tapTab(ActivitySys::kLivenessTab);
    // The second tap on the open tab counts in full: it sends the liveness query again and clicks
    // again, hence two bodies and two sounds below.
    tapTab(ActivitySys::kLivenessTab);
    EXPECT_EQ(window->shownTab(), ActivitySys::kLivenessTab);
    EXPECT_EQ(window->highlight()->parent(), window->tabImage(3));
    EXPECT_EQ(bodies(0x0667, 2), (std::vector<Bytes>{kRoleBody, kRoleBody}));
    EXPECT_EQ(effects(), (std::vector<std::string>{"music/effect/dianji.mp3", "music/effect/dianji.mp3"}));

    // The notice carries the index of the tab. It switches like a tap, but without the sound.
    eng::NotificationCenter::shared().post("go_activeSys_m", eng::NotificationPayload::ofInt(1));
    EXPECT_EQ(window->shownTab(), ActivitySys::kSignInTab);
    EXPECT_EQ(window->highlight()->parent(), window->tabImage(1));
    eng::NotificationCenter::shared().post("go_activeSys_m", eng::NotificationPayload::ofInt(0));
    EXPECT_EQ(window->shownTab(), ActivitySys::kLoginTab);
    EXPECT_EQ(effects().size(), 2u);  // no click sound for the posted switch
}

TEST_F(RewardsWindowTest, ClosesOnTheDialogueAndTheGoToNotice) {
    for (const char* notice : {"show_task_talk_wnd", "close_activeSys_m"}) {
        SCOPED_TRACE(notice);
        // The recorder gathers sounds over the whole test, so it is emptied for each notice.
        eng::AudioRecorder::current()->clearCalls();
        open();
        // Moves off the login tab first, so closing is tried with another tab on show. As a posted
        // switch is silent, the closing sound must be the only one.
        eng::NotificationCenter::shared().post("go_activeSys_m", eng::NotificationPayload::ofInt(3));
        eng::NotificationCenter::shared().post(notice, eng::NotificationPayload::ofInt(0));
        EXPECT_EQ(window->parent(), nullptr);
        EXPECT_EQ(effects(), std::vector<std::string>{"music/effect/close.mp3"});
    }
}

// --- the sign-in record file ---

class RecordFileTest : public RewardsWindowTest {
protected:
    std::string path() const { return writable.str() + "/Resources/xml/activitySys.xml"; }
    // A missing file reads as an empty text here, so a test for a file's absence has to ask the
    // file system.
    std::string contents() const {
        std::ifstream in(path());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // code under test opens the file.
    void write(const std::string& text) const { std::ofstream(path()) << text; }
    // (Date, Tag) of each Sign, by attribute position.
    std::vector<std::pair<std::string, std::string>> signs() const {
        TiXmlDocument doc;
        EXPECT_TRUE(doc.LoadFile(path().c_str()));
        std::vector<std::pair<std::string, std::string>> out;
        // Each step of the walk allows for a missing element, so a document without User or Info
        // gives an empty list.
        const TiXmlElement* info = doc.RootElement() ? doc.RootElement()->FirstChildElement("Info") : nullptr;
        for (const TiXmlElement* s = info ? info->FirstChildElement("Sign") : nullptr; s;
             s = s->NextSiblingElement("Sign")) {
            const TiXmlAttribute* a = s->FirstAttribute();
            const TiXmlAttribute* b = a ? a->Next() : nullptr;
            // The "-" stands for a Sign without a second attribute, which keeps it apart from one
            // whose value is empty.
            out.emplace_back(a ? a->Value() : "", b ? b->Value() : "-");
        }
        return out;
    }
};

TEST_F(RecordFileTest, CreateWritesThirtyOneDaysForTheRoleReplacingTheFile) {
    // The id has its top bit set, and the file holds it as a signed number: 2147483649 -
    // 4294967296 = -2147483647.
    me()->role_id = 0x80000001;
    write("<Other/>");
    ActivitySys::createXmlFile();
    const std::string text = contents();
    EXPECT_EQ(text.find("<?xml"), std::string::npos);
    EXPECT_EQ(text.find("Other"), std::string::npos);
    EXPECT_NE(text.find("<User>"), std::string::npos);
    EXPECT_NE(text.find("<Info player_id=\"-2147483647\">"), std::string::npos);
    auto s = signs();
    ASSERT_EQ(s.size(), 31u);
    // The days count from 1 while the list counts from 0, and each day starts unsigned with "0".
    // The record has 31 entries whatever the month.
    for (int d = 0; d < 31; ++d) EXPECT_EQ(s[d], std::make_pair(std::to_string(d + 1), std::string("0")));
}

// The update sets the second attribute of the first eight Sign elements to 1 and leaves the rest
// alone. Day 3 has no second attribute and is not given one, day 9 stays 0, and day 10 keeps the 1
// it had.
TEST_F(RecordFileTest, UpdateMarksTheFirstEightDaysByPosition) {
    std::string text = "<User><Info player_id=\"5\">";
    for (int d = 1; d <= 12; ++d) {
        if (d == 3)
            text += "<Sign Date=\"3\" />";
        else if (d == 5)
            text += "<Sign Day=\"5\" Mark=\"0\" />";  // read by position, not by name
        else
            text += "<Sign Date=\"" + std::to_string(d) + "\" Tag=\"" + (d == 10 ? "1" : "0") + "\" />";
    }
    write(text + "</Info></User>");
    ActivitySys::readAndWriteXmlFile();
    auto s = signs();
    ASSERT_EQ(s.size(), 12u);
    for (int d = 1; d <= 12; ++d) {
        SCOPED_TRACE(d);
        const std::string expected = d == 3 ? "-" : d <= 8 || d == 10 ? "1" : "0";
        EXPECT_EQ(s[d - 1].second, expected);
    }
}

TEST_F(RecordFileTest, TheReaderMarksTodayAndAMissingOrBrokenFileIsKept) {
    pinDate(2026, 12, 9);
    ActivitySys::createXmlFile();
    auto* tab = loadAwardLayer::create({726, 400}, kPriority, nullptr);
    ASSERT_NE(tab, nullptr);
    // An argument of 1 writes today's mark to the file; 0, used further down, does not ask for a
    // mark.
    tab->getRecordFromXmlFile(1);
    auto s = signs();
    ASSERT_EQ(s.size(), 31u);
    for (int d = 1; d <= 31; ++d) EXPECT_EQ(s[d - 1].second, d == 9 ? "1" : "0") << d;

    // Text that does not parse must survive both calls byte for byte; writing back a half-read
    // document would lose the player's record.
    write("<User><Info");
    ActivitySys::readAndWriteXmlFile();
    tab->getRecordFromXmlFile(1);
    EXPECT_EQ(contents(), "<User><Info");
    std::filesystem::remove(path());
    ActivitySys::readAndWriteXmlFile();
    tab->getRecordFromXmlFile(0);
    // Neither call makes a new file; that is left to createXmlFile.
    EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(RecordFileTest, TheCalendarPageLaysOutTheMonthAndMarksSignedDays) {
    pinDate(2026, 12, 9);
    // The order matters: the update needs an existing file, and it is what signs the first eight
    // days that are counted at the end.
    ActivitySys::createXmlFile();
    ActivitySys::readAndWriteXmlFile();
    auto* tab = loadAwardLayer::create({726, 400}, kPriority, nullptr);
    tab->createLabelAndBtn();
    // The arguments are week row and weekday, with Sunday as 0, and a cell outside the month gives
    // 0. With the 1st on a Tuesday, row 4 and column 4 make 4 * 7 + 4 - 2 + 1 = 31.
    EXPECT_EQ(tab->calendarDay(0, 1), 0);
    EXPECT_EQ(tab->calendarDay(0, 2), 1);  // 1 December 2026 is a Tuesday
    EXPECT_EQ(tab->calendarDay(4, 4), 31);
    // The current day, the pinned 9th, is written in yellow.
    EXPECT_EQ(labelWith(tab->calendarBackground(), "9")->color(), eng::Color3B(255, 255, 0));
    // The pictures for signed days are drawn by this read and found by their 30 x 30 size: eight
    // signed days, eight marks.
    tab->getRecordFromXmlFile(0);
    int marks = 0;
    for (eng::Sprite* sp : all<eng::Sprite>(tab->calendarBackground()))
        if (sp->contentSize() == eng::Size(30, 30)) ++marks;
    EXPECT_EQ(marks, 8);
}

}  // namespace
}  // namespace activity_test
