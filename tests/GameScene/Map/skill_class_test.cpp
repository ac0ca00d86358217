/*
 * Drives skill buttons through their cool-down on a simulated clock and checks what a player would
 * see and hear. A test builds a button in a menu of the fixture's window, or a robot skill without
 * pictures, calls StartCDNumSchedule() and then moves time on with advance(). Between steps it
 * reads the number label, the sweep child, the ready flag and the list of played effects. The
 * skill record has to be set before the start call, because the count takes its length from there.
 */
#include "GameScene/Map/SkillClass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "UIComponent/GxMenuEx.h"
#include "UIComponent/popups/PopupTest.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/text/TextLabel.h"
#include "support/LogCapture.h"

namespace {

using eng::Vec2;

// Time in these tests is in microseconds, so advance(kSecond / 2) moves the clock by 500,000.
constexpr int64_t kSecond = 1'000'000;

// The record is zeroed first and the copy stops one byte short of the array, so music stays
// terminated however long the sound name is; a longer name is cut.
skill_sys_s entry(uint16_t cd, const char* sound = "skill_a.mp3") {
    skill_sys_s e{};
    e.sk_id = 200001;
    e.sk_cd = cd;
    std::strncpy(e.music, sound, sizeof e.music - 1);
    return e;
}

class SkillClassTest : public popup_test::PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        registerPictures({{"icon/skill_a.png", 60, 60},
                          {"icon/skill_a_t.png", 60, 60},
                          {SkillClass::kSweepPicture, 60, 60},
                          {SkillClass::kNumberFont, 480, 640}});
    }
    // A bar button as the fight layer makes it, placed in a menu of the window.
    SkillClass* button(uint16_t cd) {
        SkillClass* b = SkillClass::create("icon/skill_a.png", "icon/skill_a_t.png", window, &widget_test::Window::onItem);
        EXPECT_NE(b, nullptr);
        b->initSkillStruct(entry(cd));
        b->setAnchorPoint({0, 0});
        // With the anchor and the menu both at (0, 0), the 60x60 picture covers 100 to 160 on both
        // axes. The tap test relies on this when it touches (130, 130).
        b->setPosition(100, 100);
        b->setTag(1);
        GxMenuEx* menu = GxMenuEx::create(-10, b, nullptr);
        menu->setPosition(0, 0);
        window->addChild(menu);
        return b;
    }
    // A robot skill: no pictures, held by a plain node.
    SkillClass* robotSkill(uint16_t cd) {
        SkillClass* s = SkillClass::create();
        EXPECT_NE(s, nullptr);
        s->initSkillStruct(entry(cd));
        window->addChild(s);
        return s;
    }
    // Looks at direct children only and returns the first sweep, or null once the sweep has been
    // removed, which is how the tests see that it has ended.
    static eng::ProgressTimer* sweepOf(const eng::Node* item) {
        for (eng::Node* n : item->children())
            if (auto* p = dynamic_cast<eng::ProgressTimer*>(n)) return p;
        return nullptr;
    }
    // What the number shows now: its text while visible, "" otherwise.
    static std::string shownNumber(const SkillClass* b) {
        // A skill that has shown no number may have no label at all, so null and hidden both read
        // as an empty text.
        const eng::CharMapLabel* l = b->numberLabel();
        return l && l->isVisible() ? l->getString() : "";
    }
};

TEST_F(SkillClassTest, CountShowsEachSecondAndEndsReady) {
    struct Case {
        uint16_t cd;
        std::vector<std::string> shownAtHalfSeconds;  // at 0.5 s, 1.5 s, ...
        int readyAfterWholeSeconds;                    // first half-second sample that reads ready
    };
    // Samples fall in the middle of each second, away from the moment the number changes. With a
    // cool-down of 3 they read 3, 2, 1 and then nothing, so the first ready sample is index 3.
    // Cool-downs of 0 and 150 show no number and are ready at the first sample.
    for (const Case& c : {Case{3, {"3", "2", "1", ""}, 3}, Case{1, {"1", ""}, 1}, Case{0, {"", ""}, 0},
                          Case{150, {"", ""}, 0}}) {
        SCOPED_TRACE(c.cd);
        SkillClass* b = button(c.cd);
        b->StartCDNumSchedule(true);
        std::vector<std::string> shown;
        int readyAt = -1;
        advance(kSecond / 2);
        for (std::size_t i = 0; i < c.shownAtHalfSeconds.size(); ++i) {
            shown.push_back(shownNumber(b));
            // Only the first ready sample is kept; later ones would otherwise overwrite the index.
            if (readyAt < 0 && b->GetCDIndex()) readyAt = static_cast<int>(i);
            advance(kSecond);
        }
        EXPECT_EQ(shown, c.shownAtHalfSeconds);
        EXPECT_EQ(readyAt, c.readyAfterWholeSeconds);
        EXPECT_EQ(b->cdTime(), c.cd) << "armed again for the next use";
        // A finished count must also unschedule its callback, not just hide the number.
        EXPECT_FALSE(b->isScheduled(&SkillClass::CDNumScheduleCallBack));
    }
}

TEST_F(SkillClassTest, LabelSitsOverThePictureCentre) {
    SkillClass* b = button(2);
    b->StartCDNumSchedule(true);
    eng::CharMapLabel* l = b->numberLabel();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->parent(), b);
    // The centre of the 60x60 picture is (30, 30); the label sits 5 above it.
    EXPECT_EQ(l->position(), Vec2(30, 35));
    EXPECT_EQ(l->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(l->scale(), SkillClass::kNumberScale);
    EXPECT_EQ(l->zOrder(), SkillClass::kNumberZ);
}

TEST_F(SkillClassTest, UseWhileCountingStartsNothing) {
    SkillClass* b = button(3);
    b->StartCDNumSchedule(true);
    advance(kSecond + kSecond / 2);
    ASSERT_EQ(shownNumber(b), "2");
    // The second use comes 1.5 s into a 3 s count. It must not reset the number, play the sound
    // again or add another sweep.
    b->StartCDNumSchedule(true);
    EXPECT_EQ(shownNumber(b), "2");
    EXPECT_EQ(effects().size(), 1u);
    int sweeps = 0;
    for (eng::Node* n : b->children()) sweeps += dynamic_cast<eng::ProgressTimer*>(n) != nullptr;
    EXPECT_EQ(sweeps, 1);
    // This brings the clock to 3.5 s after the first use. Had the second use restarted the count,
    // it would still be running here.
    advance(2 * kSecond);
    EXPECT_TRUE(b->GetCDIndex()) << "the first use's count is what ends";
}

TEST_F(SkillClassTest, SweepEmptiesOverTheCoolDownThenGoes) {
    struct Case {
        uint16_t cd;
        int64_t lastsMicros;
    };
    // A cool-down of 0 still gets a short sweep of 0.8 s, so its half-way point is 0.4 s.
    for (const Case& c : {Case{4, 4 * kSecond}, Case{0, 800'000}}) {
        SCOPED_TRACE(c.cd);
        SkillClass* b = button(c.cd);
        b->StartCDNumSchedule(true);
        eng::ProgressTimer* sweep = sweepOf(b);
        ASSERT_NE(sweep, nullptr);
        EXPECT_TRUE(sweep->isReverseDirection());
        EXPECT_EQ(sweep->type(), eng::ProgressTimer::Type::Radial);
        EXPECT_EQ(sweep->zOrder(), SkillClass::kSweepZ);
        EXPECT_EQ(sweep->position(), Vec2(0, 0));
        EXPECT_EQ(sweep->anchorPoint(), Vec2(0, 0));
        advance(c.lastsMicros / 2);
        EXPECT_NEAR(sweep->percentage(), 50, 2);
        // The extra 50 ms carries the clock past the end of the sweep, so its removal has been
        // carried out when the children are searched.
        advance(c.lastsMicros / 2 + 50'000);
        EXPECT_EQ(sweepOf(b), nullptr);
    }
}

TEST_F(SkillClassTest, UsePlaysTheSkillSoundOnlyWhenShown) {
    button(2)->StartCDNumSchedule(true);
    EXPECT_EQ(effects(), std::vector<std::string>{"music/effect/skill_a.mp3"});

    SkillClass* robot = robotSkill(3);
    robot->StartCDNumSchedule(false);
    EXPECT_EQ(effects().size(), 1u);
    EXPECT_EQ(sweepOf(robot), nullptr);
    EXPECT_EQ(robot->numberLabel(), nullptr);
    EXPECT_FALSE(robot->GetCDIndex());
    // At 2.5 s the 3 s count is still running, and one second later it is over, although nothing
    // was ever drawn for it.
    advance(2 * kSecond + kSecond / 2);
    EXPECT_FALSE(robot->GetCDIndex());
    advance(kSecond);
    EXPECT_TRUE(robot->GetCDIndex()) << "the robot counts like a bar button";
}

TEST_F(SkillClassTest, SoundNamesThatLeaveTheFolderAreNotPlayed) {
    testing_support::LogCapture log;
    for (const char* sound : {"../../secret.mp3", "/etc/passwd", ""}) {
        SkillClass* b = SkillClass::create();
        b->initSkillStruct(entry(0, sound));
        b->playSkillEffect();
    }
    EXPECT_TRUE(effects().empty());
}

TEST_F(SkillClassTest, CreationFormsAndTap) {
    // The first picture is not among the registered ones, and then creation yields null instead of
    // a button without an image.
    EXPECT_EQ(SkillClass::create("icon/none.png", "icon/skill_a.png"), nullptr);
    SkillClass* bare = SkillClass::create();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->normalImage(), nullptr);
    EXPECT_TRUE(bare->GetCDIndex());
    EXPECT_FALSE(bare->showsNumber());
    EXPECT_EQ(bare->cdTime(), 0);
    SkillClass* two = SkillClass::create("icon/skill_a.png", "");
    ASSERT_NE(two, nullptr);
    EXPECT_NE(two->normalImage(), nullptr);
    EXPECT_EQ(two->selectedImage(), nullptr);
    EXPECT_EQ(two->contentSize(), eng::Size(60, 60));

    button(1);
    // The touch lands on the middle of the picture, and the window receives the item's tag, which
    // button() set to 1.
    td().injectTap(1, {130, 130});
    EXPECT_EQ(window->fired, std::vector<int>{1});
}

}  // namespace
