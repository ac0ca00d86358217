#pragma once
// Fixture of the HUD: the world fixture with the HUD's pictures registered by size, the window
// stand-ins recording, and a HUD built in the running scene the way the world scene builds it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScene/UI/SystemWindows.h"
#include "GameScene/UI/UILayer.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"
#include "support/WorldFixture.h"

namespace hud_test {

using world_test::PostLog;
using world_test::PostOrder;

inline const char* const kButtonPictures[] = {
    "ui/SecondMenuLayer/ui_btn_playing.png", "ui/SecondMenuLayer/ui_btn_cultivation.png",
    "ui/SecondMenuLayer/ui_btn_function.png", "ui/UILayer/ui_btn_trade.png", "ui/UILayer/ui_btn_Pay.png",
    "ui/UILayer/ui_btn_pen_server_activity.png", "ui/UILayer/ui_btn_payaward.png",
    "ui/UILayer/ui_btn_can_operate_tip.png", "ui/UILayer/ui_btn_player.png", "ui/UILayer/ui_btn_bag.png",
    "ui/UILayer/ui_btn_task.png", "ui/UILayer/ui_btn_skill.png", "ui/UILayer/ui_btn_pet.png",
    "ui/UILayer/ui_btn_mount.png", "ui/UILayer/ui_btn_intensify.png", "ui/UILayer/ui_btn_compound.png",
    "ui/UILayer/ui_btn_faction.png", "ui/UILayer/ui_btn_socialContact.png", "ui/UILayer/ui_btn_set.png",
    "ui/UILayer/rocker_unvisible_btn.png", "ui/UILayer/rocker_visible_btn.png", "ui/UILayer/ui_offline_btn.png",
    "ui/SecondMenuLayer/ui_btn_competive.png", "ui/SecondMenuLayer/ui_btn_award.png",
    "ui/SecondMenuLayer/ui_btn_doMust.png", "ui/SecondMenuLayer/ui_btn_boss.png",
    "ui/SecondMenuLayer/ui_btn_faction.png", "ui/SecondMenuLayer/ui_btn_moneyTree.png",
    "ui/SecondMenuLayer/ui_btn_answer_activity.png", "ui/SecondMenuLayer/ui_btn_migQK.png",
    "ui/SecondMenuLayer/ui_btn_skill.png", "ui/SecondMenuLayer/ui_btn_pet.png",
    "ui/SecondMenuLayer/ui_btn_intensify.png", "ui/SecondMenuLayer/ui_btn_vessel.png",
    "ui/SecondMenuLayer/ui_btn_talent.png", "ui/SecondMenuLayer/ui_btn_mount.png",
    "ui/SecondMenuLayer/ui_btn_compound.png", "ui/SecondMenuLayer/ui_btn_set.png",
    "ui/SecondMenuLayer/ui_btn_email.png", "ui/SecondMenuLayer/ui_btn_friend.png",
    "ui/SecondMenuLayer/ui_btn_gift.png",
};

class HudTest : public world_test::WorldTest {
protected:
    // The base runs first, since the steps after it add to its world. gtest calls SetUp after
    // construction, so the virtual registersDimmingPicture already reaches a derived fixture's
    // answer.
    void SetUp() override {
        WorldTest::SetUp();
        registerHudPictures(registersDimmingPicture());
        SystemWindows::setRecording(true);
        // The HUD's own tests watch the task windows' stand-ins.
        SystemWindows::qzCTaskTipView.install(nullptr);
        SystemWindows::qzCTaskTipView.installInstance(nullptr);
        SystemWindows::qzCTaskContentWnd.install(nullptr);
        SystemWindows::qzCNpcTalkWnd.install(nullptr);
        SystemWindows::qzTaskWnd.install(nullptr);
        // With 1 stored, a player record starts no opening scene; HudOpening overwrites this with
        // 2 to get one.
        eng::Settings::shared().setInt(UILayer::kFirstEnterSetting, 1);
    }

    // A derived fixture returns false here to run with ui_bg_grey.png left unregistered.
    virtual bool registersDimmingPicture() const { return true; }
    static void registerHudPictures(bool dimming = true) {
        auto& cache = eng::TextureCache::shared();
        // Each button picture gets the same 60 by 60 size, so a button added to the list needs no
        // line of its own here.
        for (const char* p : kButtonPictures) cache.registerPictureSize(p, 60, 60);
        cache.registerPictureSize("ui/UILayer/ui_window_layer_btn_tip_icon.png", 20, 20);
        cache.registerPictureSize("ui/UILayer/ui_btn_circle_bk.png", 24, 24);
        cache.registerPictureSize("ui/SecondMenuLayer/arrow_icon.png", 20, 12);
        cache.registerPictureSize("ui/SecondMenuLayer/small_bg.png", 388, 143);
        cache.registerPictureSize("ui/SecondMenuLayer/big_bg.png", 388, 252);
        if (dimming) cache.registerPictureSize("ui/public/ui_bg_grey.png", 100, 60);
        cache.registerPictureSize("ui/public/ui_bg_warningBg.png", 200, 40);
        cache.registerPictureSize("scene/friend_sys/menu_bg.png", 181, 276);
        cache.registerPictureSize("scene/friend_sys/menu_item_hot.png", 181, 60);
        cache.registerPictureSize("icon/bs_sf1.png", 50, 50);
        eng::BitmapFontLabel::registerFont("font/font20.fnt", 10, 20);
    }

    // A HUD in the running scene at z 1, as the world scene adds it.
    UILayer* makeHud() {
        UILayer* hud = UILayer::create(director().winSize(), -2);
        EXPECT_NE(hud, nullptr);
        // gtest's ASSERT macros need a void function, so a failed create is only reported here and
        // the null check keeps addChild from being reached. The caller then gets null and has to
        // test for it.
        if (hud) director().runningScene()->addChild(hud, 1);
        // This reference is separate from the scene's. A test that wants the HUD gone must call
        // removeFromParent and also reset hud_.
        hud_ = hud;
        // The map-change layer covers the world until the player's data are complete; these tests
        // drive the HUD itself.
        post("RES_PLAYER_COMPLATE");
        return hud;
    }
    UILayer* hud() const { return hud_.get(); }

    static void post(const char* name, eng::NotificationPayload p = {}) {
        eng::NotificationCenter::shared().post(name, p);
    }
    static void postInt(const char* name, int v) { post(name, eng::NotificationPayload::ofInt(v)); }

    // The children of a parent made by one window class's stand-in.
    static std::vector<RecordedWindow*> windowsOf(const eng::Node* parent, const std::string& window) {
        std::vector<RecordedWindow*> out;
        for (eng::Node* n : parent->children())
            if (auto* w = dynamic_cast<RecordedWindow*>(n); w && w->windowClass() == window)
                out.push_back(w);
        return out;
    }
    // Returns null both for no match and for two or more, so a window that was added twice shows
    // up as a missing one.
    static RecordedWindow* windowOf(const eng::Node* parent, const std::string& window) {
        auto all = windowsOf(parent, window);
        return all.size() == 1 ? all[0] : nullptr;
    }
    // Matches by dynamic_cast, so objects of classes derived from T count too; grandchildren do
    // not.
    template <class T>
    static std::vector<T*> childrenOf(const eng::Node* parent) {
        std::vector<T*> out;
        for (eng::Node* n : parent->children())
            if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
        return out;
    }
    // Counts what was made, not what is attached now: a window built, removed and built again can
    // be told from one that stayed.
    static size_t creations(const std::string& window) { return SystemWindows::creationsOf(window).size(); }

    eng::RefPtr<UILayer> hud_;
};

}  // namespace hud_test
