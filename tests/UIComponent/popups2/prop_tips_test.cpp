/*
 * Tests an item popup from its row in the goods table to the effect of its buttons. Opening it
 * plays a click, copies the row into a record held by the data store and builds the picture, texts
 * and menus from that; the mode decides which buttons appear and which touches close it. The
 * fixture writes the table to a temporary folder before the store is created, then taps at window
 * coordinates and looks at what closed, played, was posted or was sent. The record is shared, so a
 * later popup replaces what an earlier one put there.
 */
#include "UIComponent/PropTipsLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/store/StoreFixture.h"
#include "Net/ConnectionHandler.h"
#include "Net/connection/ConnectionFixture.h"
#include "Popups2Test.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using eng::Vec2;

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Three header rows come before the data. Kinds 9, 10, 89, 90 and -5 sit at the borders of the
// tens. Row 2001 has texts that are too long and a kind with a space before and a letter after the
// number, and row 2002 has an icon name that climbs out of the icon folder.
const std::string kGoodsTable =
    "prop_id,prop_name,prop_icon,prop_describe,prop_type\n"
    "int,string,string,string,int\n"
    "id,name,icon,describe,type\n"
    "1001,回春丹,gem.png,服用后恢复气血。,35\n"
    "1002,玄铁,ore.png,打造用的材料。,10\n"
    "9,甲,a.png,,9\n"
    "10,乙,a.png,,10\n"
    "89,丙,a.png,,89\n"
    "90,丁,a.png,,90\n"
    "-5,戊,a.png,,-5\n"
    "2001," + repeat("名", 20) + "," + std::string(40, 'i') + "," + repeat("述", 50) + ", 42x\n"
    "2002,坏图标,../../secret.png,,0\n";

// The popup's pictures, as the windows ship them.
constexpr float kW = 266, kH = 387;

class PropTipsTest : public popups2_test::Popups2Test {
protected:
    // The writable path has to point at the temporary folder before writeGoods puts the table
    // there. withClosePicture is read here, so a derived fixture has to set it in its constructor,
    // which gtest runs before SetUp.
    void SetUp() override {
        Popups2Test::SetUp();
        SoundPlayer::purgeSoundPlayer();
        eng::FileUtils::shared().setWritablePath(writable.str());
        writeGoods(kGoodsTable);
        picture(PropTipsLayer::kBackgroundPicture, kW, kH);
        if (withClosePicture) picture("ui/public/ui_btn_close.png", 40, 40);
        picture("scene/bagsys/s_bag_line.png", 200, 2);
        picture("ui/public/ui_btn_shortBlue.png", 100, 40);
        picture("ui/public/ui_btn_shortBlue2.png", 100, 40);
        picture("icon/gem.png", 50, 50);
        picture("icon/ore.png", 50, 50);
    }
    // Purges the singletons so that no connection or table carries over into the next test. The
    // inner block ends the capture of stderr before the base class tears down.
    void TearDown() override {
        ConnectionHandler::purgeConnectionHandler();
        {
            store_test::StderrCapture quiet;
            GlobalDataMgr::purgeGlobalDataMgr();
        }
        Popups2Test::TearDown();
    }
    // Replaces the goods table. The old store is purged before the file is written, so the shared
    // call at the end creates a new one for the new table. Pointers taken from the earlier store,
    // its record included, are invalid afterwards; store itself is set again here.
    void writeGoods(const std::string& table) {
        {
            store_test::StderrCapture quiet;
            GlobalDataMgr::purgeGlobalDataMgr();
        }
        writable.write("Resources/csv/propbase.csv", table);
        store_test::StderrCapture quiet;
        testing_support::LogCapture log;
        store = GlobalDataMgr::sharedGlobalDataMgr();
    }
    // A popup of the callers' usual size at (100, 50) in the window.
    PropTipsLayer* open(int itemId, int mode, int priority = -300) {
        PropTipsLayer* popup = PropTipsLayer::create({kW, kH}, priority, itemId, mode);
        // On a failed creation keep still refers to the popup opened before, so isOpen() then says
        // nothing about the failed one.
        if (!popup) return nullptr;
        popup->setPosition(100, 50);
        window->addChild(popup);
        // A popup leaves the window when it closes. This reference keeps it readable afterwards,
        // but just for the latest popup opened.
        keep = popup;
        return popup;
    }
    // Looks at direct children alone and keeps their order. The tests rely on that: the close
    // button's menu comes first and the menu with the mode's buttons second.
    static std::vector<GxMenuEx*> menusOf(eng::Node* popup) {
        std::vector<GxMenuEx*> out;
        for (eng::Node* child : popup->children())
            if (auto* m = dynamic_cast<GxMenuEx*>(child)) out.push_back(m);
        return out;
    }
    // Counts one sound file among the played effects, whereas soundsPlayed() counts every recorded
    // audio call and so also notices an unexpected sound.
    static std::size_t clicks() {
        std::vector<std::string> played = effects();
        return std::count(played.begin(), played.end(), "music/effect/dianji.mp3");
    }
    static std::size_t soundsPlayed() { return eng::AudioRecorder::current()->calls().size(); }
    bool isOpen() const { return keep && keep->parent() == window; }

    testing_support::TempDir writable;
    GlobalDataMgr* store = nullptr;
    eng::RefPtr<PropTipsLayer> keep;
    bool withClosePicture = true;
};

// A package that lacks the close button's picture.
class PropTipsWithoutClosePictureTest : public PropTipsTest {
protected:
    PropTipsWithoutClosePictureTest() { withClosePicture = false; }
};

TEST_F(PropTipsTest, ShowsIconNameKindAndDescriptionWhereThePopupPutsThem) {
    PropTipsLayer* popup = open(1001, PropTipsLayer::kModeNone);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(clicks(), 1u);
    EXPECT_TRUE(popup->isBuilt());
    EXPECT_EQ(popup->contentSize(), eng::Size(kW, kH));
    eng::Sprite* bg = popup->background();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(bg->position(), Vec2(0, 0));
    EXPECT_EQ(bg->zOrder(), -1);

    // The popup fills this record while it is being built, so the store can be asked for it
    // without another lookup.
    const prop_temp_s* record = store->getPropTempStruct();
    EXPECT_STREQ(record->name, "回春丹");
    EXPECT_STREQ(record->icon, "gem.png");
    EXPECT_STREQ(record->describe, "服用后恢复气血。");
    EXPECT_EQ(record->kind, 35);

    eng::Node* icon = bg->children().front();
    EXPECT_EQ(static_cast<eng::Sprite*>(icon)->texture()->key(), "icon/gem.png");
    EXPECT_EQ(icon->anchorPoint(), Vec2(0, 1));
    // Offsets are taken from the top edge, and the anchor (0, 1) is the top left corner: the
    // icon's top lies at 387 - 20 = 367.
    EXPECT_EQ(icon->position(), Vec2(25, kH - 20));

    eng::TextLabel* name = labelWithText(bg, "回春丹");
    eng::TextLabel* kind = labelWithText(bg, "类型:药水");
    eng::TextLabel* describe = labelWithText(bg, "服用后恢复气血。");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(describe, nullptr);
    EXPECT_EQ(name->position(), Vec2(80, kH - 26));
    EXPECT_EQ(name->fontSize(), 17);
    EXPECT_EQ(name->fontName(), "DFYuanW7-GB2312.ttf");
    EXPECT_EQ(name->anchorPoint(), Vec2(0, 1));
    EXPECT_EQ(kind->position(), Vec2(80, kH - 55));
    EXPECT_EQ(kind->color(), (eng::Color3B{0, 255, 0}));
    EXPECT_EQ(describe->position(), Vec2(30, kH - 120));
    EXPECT_EQ(describe->dimensions(), eng::Size(220, 0));
    EXPECT_EQ(describe->fontSize(), 16);
    EXPECT_EQ(describe->color(), (eng::Color3B{255, 255, 0}));

    std::vector<Vec2> lines;
    for (eng::Node* child : bg->children()) {
        auto* s = dynamic_cast<eng::Sprite*>(child);
        if (s && s->texture() && s->texture()->key() == "scene/bagsys/s_bag_line.png") lines.push_back(s->position());
    }
    // The two separator lines are centred across the popup, at 266 / 2 = 133.
    EXPECT_EQ(lines, (std::vector<Vec2>{{133, kH - 100}, {133, kH - 200}}));

    std::vector<GxMenuEx*> menus = menusOf(popup);
    ASSERT_EQ(menus.size(), 1u);  // the close button's only
    EXPECT_EQ(menus[0]->priority(), -300);
    EXPECT_EQ(menus[0]->zOrder(), -1);
    EXPECT_EQ(menus[0]->children().front()->position(), Vec2(kW - 7, kH - 7));
}

TEST_F(PropTipsTest, TheClickPlaysAlsoWhenThePopupCannotBeMade) {
    // The layer's own initialization is made to fail, yet the click is expected: it does not
    // depend on the popup being created.
    eng::Layer::failNextInit();
    EXPECT_EQ(PropTipsLayer::create({kW, kH}, -300, 1001, PropTipsLayer::kModeNone), nullptr);
    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(soundsPlayed(), 1u);
}

TEST_F(PropTipsTest, KindTextsByWholeTensOfTheKind) {
    struct Case {
        int id;
        const char* text;
    };
    // Whole tens choose the text: 9 gives 0, 10 gives 1, 89 gives 8 and 90 gives 9. Integer
    // division rounds towards zero, so -5 also gives 0 and shares the text for other items.
    for (Case c : {Case{9, "类型:其他"}, Case{10, "类型:材料"}, Case{89, "类型:侠客令"}, Case{90, "类型:其他"},
                   Case{-5, "类型:其他"}}) {
        PropTipsLayer* popup = open(c.id, PropTipsLayer::kModeNone);
        EXPECT_NE(labelWithText(popup->background(), c.text), nullptr) << c.id;
        popup->removeFromParent(true);
    }
    const char* tens[] = {"类型:其他", "类型:材料", "类型:坐骑口粮", "类型:药水", "类型:宠物技能",
                          "类型:宝石", "类型:宠物类道具", "类型:宝箱", "类型:侠客令", "类型:其他"};
    // Calls the lookup directly in the middle of each ten: k = 3 asks for kind 35 and expects the
    // fourth text.
    for (int k = 0; k < 10; ++k) EXPECT_EQ(PropTipsLayer::kindText(k * 10 + 5), tens[k]) << k;
}

TEST_F(PropTipsTest, ButtonsFollowTheCallersMode) {
    struct Case {
        int mode;
        std::vector<std::string> texts;  // in menu order
        std::vector<Vec2> positions;
        Vec2 anchor;
    };
    // Modes 0 and 7 have no buttons. Mode 1 places two by their lower left corners, while modes 2
    // and 3 place a single one by the middle of its lower edge, at 266 / 2 = 133.
    const Case cases[] = {
        {0, {}, {}, {}},
        {1, {"合成", "使用"}, {{150, 5}, {25, 5}}, {0, 0}},
        {2, {"镶嵌"}, {{kW / 2, 10}}, {0.5f, 0}},
        {3, {"拆除"}, {{kW / 2, 10}}, {0.5f, 0}},
        {7, {}, {}, {}},
    };
    for (const Case& c : cases) {
        PropTipsLayer* popup = open(1001, c.mode);
        std::vector<GxMenuEx*> menus = menusOf(popup);
        // The close button's menu is present in each of these modes, so the buttons add a second
        // one.
        ASSERT_EQ(menus.size(), c.texts.empty() ? 1u : 2u) << c.mode;
        if (c.texts.empty()) {
            popup->removeFromParent(true);
            continue;
        }
        GxMenuEx* menu = menus[1];
        EXPECT_EQ(menu->priority(), -300);
        EXPECT_TRUE(menu->isSwallow());
        EXPECT_EQ(menu->zOrder(), 0);
        ASSERT_EQ(menu->childrenCount(), c.texts.size());
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            auto* item = static_cast<eng::MenuItemSprite*>(menu->children()[i]);
            EXPECT_EQ(item->position(), c.positions[i]) << c.mode;
            EXPECT_EQ(item->anchorPoint(), c.anchor) << c.mode;
            // The item carries a pointer to the store's record, not to a record of its own, so it
            // sees whatever popup filled it last.
            EXPECT_EQ(item->userData(), store->getPropTempStruct());
            eng::TextLabel* normal = labelWithText(item->normalImage(), c.texts[i]);
            ASSERT_NE(normal, nullptr) << c.mode;
            EXPECT_EQ(normal->fontSize(), 19);
            EXPECT_EQ(normal->color(), (eng::Color3B{255, 255, 0}));
            eng::TextLabel* pressed = labelWithText(item->selectedImage(), c.texts[i]);
            // Mode 1 alone repeats the text on the pressed picture, one point smaller than the 19
            // of the normal one.
            if (c.mode == 1) {
                ASSERT_NE(pressed, nullptr);
                EXPECT_EQ(pressed->fontSize(), 18);
            } else {
                EXPECT_EQ(pressed, nullptr);
            }
            EXPECT_EQ(item->selectedImage()->scale(), 0.9f);
            // (50, 20) is the middle of the 100 × 40 button, so the picture shrunk to 0.9 stays
            // centred when pressed.
            EXPECT_EQ(item->selectedImage()->position(), Vec2(50, 20));
        }
        const std::string picture = c.mode == 2 ? "ui/public/ui_btn_shortBlue2.png" : "ui/public/ui_btn_shortBlue.png";
        auto* first = static_cast<eng::MenuItemSprite*>(menu->children().front());
        EXPECT_EQ(static_cast<eng::Sprite*>(first->normalImage())->texture()->key(), picture);
        popup->removeFromParent(true);
    }
}

TEST_F(PropTipsTest, ModeZeroIgnoresOutsideTouchesAndClosesSilentlyOnItsCloseButton) {
    open(1001, PropTipsLayer::kModeNone);
    // Taken after opening, so the click of the opening itself is left out and the comparison at
    // the end covers the closing.
    const std::size_t sounds = soundsPlayed();
    td().injectTap(1, {50, 20});  // outside
    EXPECT_TRUE(isOpen());
    // The close button is centred 7 points in from the popup's top right corner: (100 + 259, 50 +
    // 380) = (359, 430) in the window.
    td().injectTap(2, {100 + kW - 7, 50 + kH - 7});
    EXPECT_FALSE(isOpen());
    // The popup is still alive through keep, but it has let go of its children on closing.
    EXPECT_EQ(keep->childrenCount(), 0u);
    EXPECT_EQ(soundsPlayed(), sounds);
}

// Without its close button a mode 0 popup would hold the player: any touch closes it then.
TEST_F(PropTipsWithoutClosePictureTest, ModeZeroClosesOnAnyTouch) {
    PropTipsLayer* popup = open(1001, PropTipsLayer::kModeNone);
    ASSERT_NE(popup, nullptr);
    // The missing close picture does not count as a failed build, since the item's own content is
    // there.
    EXPECT_TRUE(popup->isBuilt());
    EXPECT_TRUE(menusOf(popup).empty());
    td().injectTap(1, {200, 200});  // inside
    EXPECT_FALSE(isOpen());
}

TEST_F(PropTipsTest, GemModesCloseOnAnOutsideTouchAndPostTheirNotificationOnce) {
    struct Case {
        int mode;
        const char* name;
    };
    for (Case c : {Case{2, "notifyMountGemToEq"}, Case{3, "notifyRemoveGemToEq"}}) {
        open(1001, c.mode);
        td().injectTap(1, {200, 200});  // inside
        EXPECT_TRUE(isOpen()) << c.mode;
        td().injectTap(1, {50, 20});
        EXPECT_FALSE(isOpen()) << c.mode;

        // Observing starts after the outside touch has closed the first popup, so the count covers
        // the button press on the second one.
        auto posts = conn_test::PostLog::observe(c.name);
        open(1001, c.mode);
        // The button stands on (133, 10) in the popup and is 40 high, so its middle is 20 further
        // up: (233, 80) in the window.
        td().injectTap(1, {100 + kW / 2, 50 + 10 + 20});
        EXPECT_EQ(posts->count(), 1u) << c.mode;
        EXPECT_FALSE(isOpen()) << c.mode;
    }
    open(1001, 7);  // any other mode closes like the gem modes
    td().injectTap(1, {50, 20});
    EXPECT_FALSE(isOpen());
}

TEST_F(PropTipsTest, AnItemMissingFromTheTableShowsOnlyTheBackground) {
    PropTipsLayer* popup = open(4242, PropTipsLayer::kModeNone);
    ASSERT_NE(popup, nullptr);
    // An unknown item still gives a popup, not null. It reports itself as not built and holds an
    // empty background, so callers have to tell the two results apart.
    EXPECT_FALSE(popup->isBuilt());
    ASSERT_EQ(popup->childrenCount(), 1u);
    EXPECT_EQ(popup->children().front(), popup->background());
    EXPECT_EQ(popup->background()->childrenCount(), 0u);
    td().injectTap(1, {200, 200});  // with no close button, any touch closes it
    EXPECT_FALSE(isOpen());

    // The gem mode keeps its own rule even without content: a touch inside leaves the popup open
    // and one outside closes it.
    open(4242, PropTipsLayer::kModeMountGem);
    td().injectTap(1, {200, 200});
    EXPECT_TRUE(isOpen());
    td().injectTap(1, {50, 20});
    EXPECT_FALSE(isOpen());
}

TEST_F(PropTipsTest, LongTextsAreCutOnACharacterBoundaryAndTheKindParsedLikeANumber) {
    open(2001, PropTipsLayer::kModeNone);
    const prop_temp_s* record = store->getPropTempStruct();
    EXPECT_EQ(std::string(record->name), repeat("名", 10));  // 31 bytes would split the 11th
    EXPECT_EQ(std::string(record->icon), std::string(31, 'i'));
    // 42 characters of three bytes make 126 bytes; a 43rd would need 129 and no longer fits whole.
    EXPECT_EQ(std::string(record->describe), repeat("述", 42));
    // The table holds " 42x": the leading space is skipped and reading stops at the letter.
    EXPECT_EQ(record->kind, 42);
}

TEST_F(PropTipsTest, MissingColumnsGiveEmptyTextsAndKindZero) {
    // This table has no name, describe or type column. Their fields must come out empty or zero
    // instead of keeping older values, and kind 0 then falls in the lowest ten.
    writeGoods("prop_id,prop_icon\nint,string\nid,icon\n1001,gem.png\n");
    PropTipsLayer* popup = open(1001, PropTipsLayer::kModeNone);
    EXPECT_TRUE(popup->isBuilt());
    const prop_temp_s* record = store->getPropTempStruct();
    EXPECT_STREQ(record->name, "");
    EXPECT_STREQ(record->describe, "");
    EXPECT_EQ(record->kind, 0);
    EXPECT_NE(labelWithText(popup->background(), "类型:其他"), nullptr);
}

TEST_F(PropTipsTest, ASecondPopupOverwritesTheRecordAndAnUnsafeIconNameShowsNoIcon) {
    // This popup stays open while the next one is created, so both use the one record and it ends
    // up with the second item.
    open(1001, PropTipsLayer::kModeNone);
    open(1002, PropTipsLayer::kModeNone);
    EXPECT_STREQ(store->getPropTempStruct()->name, "玄铁");
    EXPECT_EQ(clicks(), 2u);

    // The capture has to exist before the popup is opened, because the icon name is refused while
    // the popup is being built.
    testing_support::LogCapture log;
    PropTipsLayer* popup = open(2002, PropTipsLayer::kModeNone);
    EXPECT_TRUE(popup->isBuilt());
    for (eng::Node* child : popup->background()->children()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        // Labels are set aside. The textured sprites that remain have to be separator lines, so an
        // icon would show up as a different key.
        if (sprite && !dynamic_cast<eng::TextLabel*>(child) && sprite->texture()) {
            EXPECT_EQ(sprite->texture()->key(), "scene/bagsys/s_bag_line.png");
        }
    }
    EXPECT_TRUE(log.contains("refused resource name: icon/../../secret.png"));
}

TEST_F(PropTipsTest, CompoundOnlyCloses) {
    open(1001, PropTipsLayer::kModePetSkill);
    // The right-hand button starts at (150, 5) and measures 100 × 40, so its middle is at (300,
    // 75) in the window.
    td().injectTap(1, {100 + 150 + 50, 50 + 5 + 20});
    EXPECT_FALSE(isOpen());
}

// The use button against a listening socket on 127.0.0.1.
TEST_F(PropTipsTest, UseSendsExactlyOneUseRequestAndCloses) {
    conn_test::LoopbackPeer peer;
    ASSERT_NE(peer.port(), 0);
    // The address has to be stored before linkServer() is called, as that is where the connection
    // to the test's peer is made.
    eng::Settings::shared().setString(ConnectionHandler::kServerSetting, "127.0.0.1:" + std::to_string(peer.port()));
    ConnectionHandler* conn = ConnectionHandler::sharedConnectionHandler();
    ASSERT_GE(conn->linkServer(), 0);
    ASSERT_TRUE(peer.accept());
    conn->setUserID(1234);
    // The user, the role and the packet number are fixed before the press, so the bytes can be
    // compared as a whole with a constant.
    store->m_nPacketSeq = 7;
    store->getPlayer()->role_id = 12345;

    open(1001, PropTipsLayer::kModePetSkill);
    td().injectTap(1, {100 + 25 + 50, 50 + 5 + 20});
    EXPECT_FALSE(isOpen());

    const conn_test::Bytes expected = {0xFF, 0xFF, 0x00, 0x1A, 0x02, 0x76, 0xC0, 0x47, 0x00, 0x00, 0x00, 0x07, 0x00,
                                       0x00, 0x04, 0xD2, 0x00, 0x00, 0x10, 0x01, 0x00, 0x02, 0x87, 0x69, 0xE0, 0x39};
    // Comparing everything read, not just a beginning, also catches extra bytes from a second
    // request.
    EXPECT_EQ(peer.read(), expected);
    // The counter goes from 7 to 8: one press uses one packet number.
    EXPECT_EQ(store->m_nPacketSeq, 8u);
}

}  // namespace
