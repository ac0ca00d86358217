/*
 * Drives the auto-fight settings window with injected touches and typed text, and checks that its
 * widgets and the stored record agree. The record belongs to GlobalDataMgr, so a test first writes
 * the fields and bag entries it needs, then opens the window, taps, and compares both sides. The
 * fixture builds the data manager anew for each test over a temporary copy of the resources, and
 * registers picture sizes so that layout and icons can be checked by size. Small helpers walk the
 * node tree to find keypad keys, chooser cells and ticks.
 */
#include "GameScene/Map/AutoFightSetLayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "GameScene/Map/AutoFightSetSecondLayer.h"
#include "UIComponent/NumberKeyboard.h"
#include "UIComponent/PageView.h"
#include "UIComponent/TableCellView.h"
#include "UIComponent/popups/PopupTest.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/TextInput.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using eng::Vec2;
using L = AutoFightSetLayer;

// The window's own touch priority. A lower number gets a touch earlier: the tests expect the
// window's menu and chooser at -51, the sub-panel's menu at -52, and a probe at -49 to receive
// nothing.
constexpr int kPriority = -50;
// Width in px given to the slider picture. It spans the values 100 to 500, so one px is worth 2; a
// touch 50.5 px from the left end gives 100 + 101 = 201.
constexpr float kBarWidth = 200;

// Counts the start notifications.
struct StartObserver : eng::Ref {
    static eng::RefPtr<StartObserver> create() {
        auto o = eng::RefPtr<StartObserver>::adopt(new StartObserver);
        // The destructor removes the same pair of observer and name that is registered here, so a
        // start posted later does not reach an object that is gone.
        eng::NotificationCenter::shared().addObserver(o.get(), &StartObserver::onStart, L::kStartNotification);
        return o;
    }
    ~StartObserver() override { eng::NotificationCenter::shared().removeObserver(this, L::kStartNotification); }
    void onStart(const eng::NotificationPayload&) { ++starts; }
    int starts = 0;
};

class AutoFightSetTest : public popup_test::PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        // The copy and the writable path have to be in place before the data manager is first
        // asked for below, so that it starts out on this test's own folder.
        std::filesystem::copy(std::filesystem::path(GAME_SOURCE_DIR) / "Resources", writable.path() / "Resources",
                              std::filesystem::copy_options::recursive);
        eng::FileUtils::shared().setWritablePath(writable.str());
        {
            // The capture ends with this block: it takes in the log output of creating the manager
            // and leaves that of the test itself alone.
            testing_support::LogCapture quiet;
            GlobalDataMgr::sharedGlobalDataMgr();
        }
        // The three potion icons measure 60, 62 and 64 px while the plain potion buttons measure
        // 50, so a button's content size is enough to tell which picture it shows.
        registerPictures({{L::kBackground, 760, 440},
                          {L::kInnerBackground, 700, 380},
                          {L::kTitle, 200, 40},
                          {L::kButton, 120, 50},
                          {L::kButtonPressed, 120, 50},
                          {L::kLittleButton, 100, 40},
                          {L::kLittleButtonPressed, 100, 40},
                          {L::kCloseButton, 40, 40},
                          {L::kCloseButtonPressed, 40, 40},
                          {L::kNumberBox, 50, 30},
                          {L::kSliderBar, static_cast<int>(kBarWidth), 20},
                          {L::kSliderKnob, 20, 30},
                          {L::kHpPotionButton, 50, 50},
                          {L::kMpPotionButton, 50, 50},
                          {L::kTextBox, 150, 30},
                          {L::kChooser, 400, 170},
                          {L::kTick, 24, 24},
                          {AutoFightSetSecondLayer::kBackground, 247, 263},
                          {"icon/yao_hp1.png", 60, 60},
                          {"icon/yao_hp2.png", 62, 62},
                          {"icon/yao_mp1.png", 64, 64}});
        registerKeypadFrame();
        // One call per digit, because the name is a temporary string: its c_str() stays valid
        // until the call returns, but not beyond that statement.
        for (int d = 0; d <= 9; ++d)
            registerPictures({{("ui/ui_btn_num_" + std::to_string(d) + "_n.png").c_str(), 55, 50}});
    }
    void TearDown() override {
        {
            testing_support::LogCapture quiet;
            // Drops the manager with its record and bag, so that nothing a test stored is left for
            // the next one to find.
            GlobalDataMgr::purgeGlobalDataMgr();
        }
        PopupTest::TearDown();
    }

    // Gives a reference into the manager's own record, not a copy. Writing through it before
    // open() sets what the window shows, and reading it later sees what the window stored.
    static auto_fight_res_s& rec() { return *GlobalDataMgr::sharedGlobalDataMgr()->getAutoFight(); }
    // Appends one entry and hands its ownership to the bag. The order of the calls matters, since
    // the chooser is expected to list potions in bag order.
    static void bag(uint16_t type, uint32_t goodsId, uint16_t count) {
        auto entry = std::make_unique<bag_goods_s>();
        entry->type = type;
        entry->goods_id = goodsId;
        entry->count = count;
        GlobalDataMgr::sharedGlobalDataMgr()->getBagGoodsVec()->push_back(std::move(entry));
    }
    // Also remembers the window in layer, which keypadKey() and chooserCells() search. After a
    // second open() they look at the newer window.
    AutoFightSetLayer* open() {
        AutoFightSetLayer* w = AutoFightSetLayer::create({800, 480}, kPriority);
        EXPECT_NE(w, nullptr);
        window->addChild(w, 1);
        layer = w;
        return w;
    }
    // A tap on the middle of a node, as a finger gives it.
    void tap(const eng::Node* n) {
        // The middle is computed in the node's own coordinates and then converted, so the tap
        // lands right wherever the parents stand: a 40 x 40 button is touched at its local (20,
        // 20).
        eng::Size s = n->contentSize();
        td().injectTap(++touchId, n->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    void press(int key) { tap(keypadKey(key)); }
    // The keys sit one level down, in a child of the keypad that has several children itself. The
    // first node there with the tag is taken; null means no such key. The keypad must be open.
    eng::Node* keypadKey(int tag) const {
        for (eng::Node* n : layer->keypad()->children())
            if (n->childrenCount() > 1)
                if (eng::Node* key = n->getChildByTag(tag)) return key;
        return nullptr;
    }
    // Cells are gathered page by page in child order, so the result can be compared with the bag
    // order directly. A chooser without a pager gives an empty list, which makes the comparing
    // tests fail instead of crash.
    std::vector<TableCellView*> chooserCells() const {
        std::vector<TableCellView*> cells;
        PageView* pager = nullptr;
        for (eng::Node* n : layer->chooser()->children().front()->children())
            if (auto* p = dynamic_cast<PageView*>(n)) pager = p;
        if (!pager) return cells;
        for (int i = 0; i < pager->pageCount(); ++i)
            for (eng::Node* n : pager->pageAt(i)->children())
                if (auto* c = dynamic_cast<TableCellView*>(n)) cells.push_back(c);
        return cells;
    }
    // The first text label of a cell is taken as its count; a cell without a label gives an empty
    // string.
    static std::string countOf(const TableCellView* cell) {
        for (eng::Node* n : cell->children())
            if (auto* l = dynamic_cast<eng::TextLabel*>(n)) return l->getString();
        return "";
    }
    static bool ticked(const eng::Node* option) { return option->getChildByTag(L::kTickTag) != nullptr; }
    // Counts the tick nodes, where ticked() just asks whether there is one. A second tick laid
    // over the first would look the same on screen but would survive the next untick.
    static int ticks(const eng::Node* option) {
        int n = 0;
        for (const eng::Node* c : option->children()) n += c->tag() == L::kTickTag;
        return n;
    }
    static eng::FakeKeyboard& keys() { return *eng::TextInputDispatcher::shared().fakeKeyboard(); }

    testing_support::TempDir writable;
    AutoFightSetLayer* layer = nullptr;
    // Raised before each tap(), so its touches carry the ids 1, 2, 3 and so on within a test.
    int touchId = 0;
};

TEST_F(AutoFightSetTest, SliderShowsTheStoredValueAndAZeroOpensWith400) {
    struct Case {
        uint16_t stored;
        uint16_t shown;
        float knobShare;
    };
    // The knob's share of the bar is (value - 100) / 400, so 300 gives 0.5 and x = 330 + 100 =
    // 430. A stored 0 is replaced by 400 in the record itself, while 900 stays as stored and the
    // knob stops at the right end.
    for (const Case& c : {Case{0, 400, 0.75f}, Case{100, 100, 0}, Case{500, 500, 1}, Case{300, 300, 0.5f},
                          Case{900, 900, 1}}) {
        SCOPED_TRACE(c.stored);
        rec().options[L::kSliderField] = c.stored;
        AutoFightSetLayer* w = open();
        EXPECT_EQ(rec().options[L::kSliderField], c.shown);
        EXPECT_EQ(w->sliderValueLabel()->getString(), std::to_string(c.shown));
        EXPECT_EQ(w->sliderValueLabel()->color(), L::kTypedColor);
        EXPECT_EQ(w->sliderKnob()->position(), Vec2(330 + c.knobShare * kBarWidth, 312));
        // The window goes before the next case opens its own, so two of them do not stack up.
        w->removeFromParent();
    }
}

TEST_F(AutoFightSetTest, DraggingTheKnobSetsAValueFrom100To500) {
    AutoFightSetLayer* w = open();
    struct Step {
        Vec2 at;
        int value;
    };
    // The touch alone sets a value, before any move: 100 px along the bar gives 100 + 100 * 2 =
    // 300.
    td().injectBegin(1, {330 + 100, 320});
    EXPECT_EQ(rec().options[L::kSliderField], 300);
    // The first three points lie on the bar and change the value. The last two, 30 px past the
    // right end and at a height of 345, lie outside its reach and must leave 201 standing.
    for (const Step& s : {Step{{330 + kBarWidth, 330}, 500}, Step{{330, 305}, 100}, Step{{330 + 50.5f, 320}, 201},
                          Step{{330 + kBarWidth + 30, 320}, 201}, Step{{330 + 150, 345}, 201}}) {
        SCOPED_TRACE(s.at.x);
        td().injectMove(1, s.at);
        EXPECT_EQ(rec().options[L::kSliderField], s.value);
        EXPECT_EQ(w->sliderValueLabel()->getString(), std::to_string(s.value));
    }
    td().injectEnd(1, {330 + 150, 345});
    // Ending the drag outside the bar does not pull the knob along; it stays at the last accepted
    // point.
    EXPECT_EQ(w->sliderKnob()->position(), Vec2(330 + 50.5f, 312));
    td().injectTap(2, {330 + 150, 290});
    EXPECT_EQ(rec().options[L::kSliderField], 201) << "below the bar's reach";
}

TEST_F(AutoFightSetTest, PercentagesAreTypedOnTheKeypadAndKeepThreeDigits) {
    rec().options[L::kHpPercentField] = 30;
    rec().options[L::kMpPercentField] = 40;
    AutoFightSetLayer* w = open();
    EXPECT_EQ(w->percentLabel(L::kHpPercent)->getString(), "30");
    EXPECT_EQ(w->percentLabel(L::kMpPercent)->getString(), "40");
    struct Case {
        L::Percent which;
        std::vector<int> keys;
        uint16_t stored;
    };
    // Typing replaces the old number: a single 5 turns 40 into 5, not 405. The fourth key is
    // dropped, so 1, 2, 3, 4 leaves 123, and a value above 100 is stored as typed.
    for (const Case& c : {Case{L::kHpPercent, {1, 2, 3, 4}, 123}, Case{L::kMpPercent, {5}, 5}}) {
        tap(w->percentBox(c.which));
        NumberKeyboard* keypad = w->keypad();
        ASSERT_NE(keypad, nullptr);
        EXPECT_EQ(keypad->zOrder(), L::kKeypadZ);
        // The keypad measures 305 x 323 in the 800 x 480 window, which puts its corner at (247.5,
        // 78.5).
        EXPECT_EQ(keypad->boundingBox().origin, Vec2(400 - 305 / 2.0f, 240 - 323 / 2.0f)) << "centred";
        for (int k : c.keys) press(k);
        press(NumberKeyboard::kConfirmTag);
        EXPECT_EQ(w->keypad(), nullptr);
        EXPECT_EQ(w->percentLabel(c.which)->getString(), std::to_string(c.stored));
    }
    // Both fields are read after both edits, so a second edit that wrote into the first field
    // would show up here.
    EXPECT_EQ(rec().options[L::kHpPercentField], 123);
    EXPECT_EQ(rec().options[L::kMpPercentField], 5);
}

TEST_F(AutoFightSetTest, ChooserListsTheBagsPotionsOfTheRightKind) {
    bag(1, 93011, 5);
    bag(1, 93021, 7);
    bag(0, 93012, 1);  // not an item entry
    // An empty slot in the middle of the bag has to be skipped without ending the search, as the
    // potion added after it must still be listed.
    GlobalDataMgr::sharedGlobalDataMgr()->getBagGoodsVec()->push_back(nullptr);
    bag(1, 93012, 2);
    bag(1, 501, 1);  // a gift
    AutoFightSetLayer* w = open();

    struct Case {
        L::Potion which;
        std::vector<intptr_t> ids;
        std::vector<std::string> counts;
    };
    // The second round taps the other potion button without closing the first chooser, and the
    // list must then hold the other kind. Entry type 0 carries an id that also occurs as a real
    // item, so a missing type check would add a count of 1.
    for (const Case& c : {Case{L::kHpPotion, {93011, 93012}, {"5", "2"}}, Case{L::kMpPotion, {93021}, {"7"}}}) {
        tap(w->potionButton(c.which));
        ASSERT_NE(w->chooser(), nullptr);
        EXPECT_EQ(w->chooser()->priority(), kPriority - 1);
        std::vector<intptr_t> ids;
        std::vector<std::string> counts;
        for (TableCellView* cell : chooserCells()) {
            ids.push_back(cell->userInt());
            counts.push_back(countOf(cell));
            EXPECT_EQ(cell->contentSize(), eng::Size(76, 75));
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(counts, c.counts);
    }
}

TEST_F(AutoFightSetTest, ChoosingAPotionStoresItAndShowsItsIcon) {
    bag(1, 93011, 5);
    bag(1, 93012, 2);
    AutoFightSetLayer* w = open();
    tap(w->potionButton(L::kHpPotion));
    std::vector<TableCellView*> cells = chooserCells();
    ASSERT_EQ(cells.size(), 2u);
    tap(cells[1]);
    advance(500'000);  // the page confirms a tap once no second one follows
    EXPECT_EQ(rec().values[L::kHpPotionValue], 93012u);
    EXPECT_EQ(rec().values[L::kMpPotionValue], 0u);
    // Cell 1 holds goods 93012, whose icon is the one registered with 62 x 62.
    EXPECT_EQ(w->potionButton(L::kHpPotion)->contentSize(), eng::Size(62, 62)) << "the potion's icon";

    td().injectTap(++touchId, {20, 450});
    EXPECT_EQ(w->chooser(), nullptr) << "a touch outside closes the chooser";
    w->removeFromParent();

    // The new window has to take the icon from the stored id. The other potion's value is still 0,
    // so its button keeps the plain 50 x 50 picture.
    AutoFightSetLayer* again = open();
    EXPECT_EQ(again->potionButton(L::kHpPotion)->contentSize(), eng::Size(62, 62)) << "shown when opened";
    EXPECT_EQ(again->potionButton(L::kMpPotion)->contentSize(), eng::Size(50, 50));
}

// An option's tag doubles as its switch: its number while off, its number plus 10 once tapped on,
// so option 2 moves between 2 and 12. Option n is stored at the first option field plus n - 1.
TEST_F(AutoFightSetTest, OptionsTickOnAndOff) {
    rec().options[L::kFirstOptionField + 3] = 1;  // option 4 stored on
    AutoFightSetLayer* w = open();
    eng::MenuItem* two = w->option(2);
    eng::MenuItem* four = w->option(4);
    EXPECT_FALSE(ticked(two));
    EXPECT_TRUE(ticked(four));
    // A stored option opens with its tick but with the plain tag. Its first tap therefore counts
    // as switching on and writes 1 again; the second one switches it off.
    EXPECT_EQ(four->tag(), 4);

    tap(two);
    EXPECT_EQ(rec().options[L::kFirstOptionField + 1], 1);
    EXPECT_TRUE(ticked(two));
    EXPECT_EQ(two->tag(), 12);
    tap(two);
    EXPECT_EQ(rec().options[L::kFirstOptionField + 1], 0);
    EXPECT_FALSE(ticked(two));
    EXPECT_EQ(two->tag(), 2);

    tap(four);
    EXPECT_EQ(rec().options[L::kFirstOptionField + 3], 1) << "the first tap of a stored option leaves it on";
    EXPECT_EQ(ticks(four), 1);
    tap(four);
    EXPECT_EQ(rec().options[L::kFirstOptionField + 3], 0);
    EXPECT_FALSE(ticked(four)) << "no tick is left behind";
}

TEST_F(AutoFightSetTest, TextStopsAt21CharactersAndALineFeed) {
    std::strcpy(rec().text, "old");
    AutoFightSetLayer* w = open();
    EXPECT_EQ(w->textField()->getString(), "old");
    // Clears the stored text so that the 21 characters are counted from zero.
    w->textField()->setString("");
    tap(w->textBox());
    ASSERT_TRUE(w->textField()->isAttached());
    keys().type("0123456789");
    // Ten characters are in already, so just eleven of these fifteen fit: a to k stay and lmno is
    // dropped.
    keys().type("abcdefghijklmno");
    EXPECT_EQ(w->textField()->getString(), "0123456789abcdefghijk");
    keys().type("x");
    EXPECT_EQ(w->textField()->charCount(), 21u);

    w->textField()->setString("");
    // The line feed ends the input: what follows it is lost, and the field lets go of the
    // keyboard.
    keys().type("ab\ncd");
    EXPECT_EQ(w->textField()->getString(), "ab");
    EXPECT_FALSE(w->textField()->isAttached());
}

TEST_F(AutoFightSetTest, ClosingKeepsTheTextBoundedToTheRecord) {
    struct Case {
        std::string typed;
        std::string stored;
    };
    const std::string han21 = [] {
        std::string s;
        for (int i = 0; i < 21; ++i) s += "挂";
        return s;
    }();
    const std::string wide15 = [] {
        std::string s;
        for (int i = 0; i < 15; ++i) s += "\xF0\x9F\x98\x80";
        return s;
    }();
    // An empty field leaves the old text in the record. The 21 Han characters take 63 bytes and
    // fit; 16 four-byte characters would take 64, so the text is cut back to 15 whole ones, 60
    // bytes, although 16 is below the character limit.
    for (const Case& c : {Case{"", "kept"}, Case{"abc", "abc"}, Case{han21, han21}, Case{wide15 + "\xF0\x9F\x98\x80", wide15}}) {
        std::strcpy(rec().text, "kept");
        AutoFightSetLayer* w = open();
        w->textField()->setString("");
        tap(w->textBox());
        keys().type(c.typed);
        tap(w->closeButton());
        EXPECT_EQ(w->parent(), nullptr);
        // The length is bounded by the array, so the comparison stays inside the record even if
        // the text fills it without a terminating zero.
        EXPECT_EQ(std::string(rec().text, strnlen(rec().text, sizeof rec().text)), c.stored);
    }
    EXPECT_EQ(effects().back(), "music/effect/close.mp3");
}

TEST_F(AutoFightSetTest, StartPostsOnceAndCloses) {
    // The observer has to exist before the button is tapped, or the notification would go
    // uncounted.
    auto observer = StartObserver::create();
    AutoFightSetLayer* w = open();
    w->textField()->setString("");
    tap(w->textBox());
    keys().type("go");
    tap(w->startButton());
    EXPECT_EQ(observer->starts, 1);
    EXPECT_EQ(w->parent(), nullptr);
    // Starting saves the typed text just as closing does.
    EXPECT_STREQ(rec().text, "go");
}

TEST_F(AutoFightSetTest, WindowSwallowsEveryTouchThatReachesIt) {
    auto* probe = widget_test::Probe::create(kPriority + 1);
    window->addChild(probe);
    AutoFightSetLayer* w = open();
    EXPECT_EQ(w->buttonMenu()->priority(), kPriority - 1);
    // The point is away from the controls used above, so it is the window itself, at -50, that has
    // to keep the touch from the probe behind it.
    td().injectTap(++touchId, {700, 20});
    EXPECT_TRUE(probe->events.empty());
}

TEST_F(AutoFightSetTest, SubPanelEditsItsOwnOptions) {
    // Option 2 is on in both sets of fields, so a panel that read or wrote the main options by
    // mistake would be noticed below.
    rec().options[L::kFirstSubOptionField + 1] = 1;  // sub-panel option 2 on
    rec().options[L::kFirstOptionField + 1] = 1;     // main option 2 on
    AutoFightSetLayer* w = open();
    tap(w->subPanelButton());
    AutoFightSetSecondLayer* panel = w->subPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->contentSize(), L::kSubPanelSize);
    EXPECT_EQ(panel->zOrder(), L::kSubPanelZ);
    EXPECT_EQ(panel->boundingBox().origin, Vec2(400 - 247 / 2.0f, 240 - 263 / 2.0f));
    // One step ahead of the window's own menu at -51, so the panel's buttons get a touch before
    // the buttons it covers.
    EXPECT_EQ(panel->buttonMenu()->priority(), kPriority - 2);
    EXPECT_TRUE(ticked(panel->option(2)));
    EXPECT_FALSE(ticked(panel->option(1)));
    EXPECT_EQ(panel->option(1)->position(), Vec2(20, 170));
    EXPECT_EQ(panel->option(4)->position(), Vec2(20, 20));

    tap(panel->option(2));  // a stored option: its first tap leaves it on
    tap(panel->option(2));
    EXPECT_EQ(rec().options[L::kFirstSubOptionField + 1], 0);
    EXPECT_FALSE(ticked(panel->option(2)));
    // Switching the panel's option 2 off must leave the main option with the same number
    // untouched, in the record and on screen.
    EXPECT_EQ(rec().options[L::kFirstOptionField + 1], 1);
    EXPECT_TRUE(ticked(w->option(2)));
    tap(panel->option(3));
    EXPECT_EQ(rec().options[L::kFirstSubOptionField + 2], 1);

    // Closing the panel takes away the panel alone; the settings window stays open.
    tap(panel->closeButton());
    EXPECT_EQ(w->subPanel(), nullptr);
    EXPECT_NE(w->parent(), nullptr);
}

}  // namespace
