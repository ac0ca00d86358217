/*
 * Builds the settings window from a table of switches and keeps its labels in step with the values
 * behind them. initLayer makes the buttons, lets showState write the first state of the switches,
 * and gathers the items into one menu. A tap runs the action of its table row, which flips a
 * SoundPlayer flag or an entry of m_display and calls showState again. addStores adds the two
 * store numbers, which ChangeReservesLabel rewrites when the notification arrives.
 */
#include "GameScene/UI/SetSys.h"

#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

namespace kit = activity_kit;

constexpr const char* kWindow = "ui/public/ui_public_window_bg.png";
constexpr const char* kClose = "ui/public/ui_btn_close.png";
constexpr const char* kTab = "ui/public/ui_label_btn_n.png";
constexpr const char* kPanel = "scene/setsys/s_setsys_setbg.png";
constexpr const char* kSwitch = "scene/setsys/s_setsys_position.png";
constexpr const char* kCloseSound = "music/effect/BE002.wav";
constexpr eng::Color3B kOnColour{0, 251, 0};
constexpr eng::Color3B kOffColour{255, 236, 0};
constexpr float kPressedScale = 0.85f;
constexpr float kStateSize = 18;
constexpr float kCaptionSize = 20;
constexpr float kCaptionGap = 30;
constexpr int kStoreZ = 200;

struct Switch {
    eng::Vec2 at;
    const char* caption;
    void (SetSys::*action)(eng::Ref*);
};

// The row number is shared with the array of first states in initLayer and with m_switches, so
// these must keep the same order. Rows 2 to 5 lead to m_display entries 0 to 3: row 4 runs
// ChooseBtnCallBack5, which flips entry 2.
const Switch kSwitchTable[SetSys::kSwitches] = {
    {{155, 350}, "back_music", &SetSys::ChooseBtnCallBack1},
    {{155, 300}, "game_music", &SetSys::ChooseBtnCallBack2},
    {{155, 250}, "show_player", &SetSys::ChooseBtnCallBack3},
    {{420, 350}, "show_player_skill", &SetSys::ChooseBtnCallBack4},
    {{420, 300}, "show_player_pet", &SetSys::ChooseBtnCallBack5},
    {{420, 250}, "show_player_zuoji", &SetSys::ChooseBtnCallBack6},
};

SoundPlayer* sound() { return SoundPlayer::sharedSoundPlayer(); }

}  // namespace

SetSys* SetSys::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new SetSys, &SetSys::initLayer, size, priority);
}

SetSys::~SetSys() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool SetSys::initLayer(eng::Size size, int priority) {
    if (!Layer::init()) return false;
    m_size = size;
    // Stored before touch is enabled, since registerWithTouchDispatcher reads it.
    m_priority = priority;
    setContentSize(size);
    setTouchEnabled(true);

    eng::Sprite* bg = eng::Sprite::create(kWindow);
    if (!bg) return true;
    const eng::Size s = bg->contentSize();
    bg->setPosition(size.width / 2, size.height / 2);
    addChild(bg);

    std::vector<eng::MenuItem*> items;
    if (eng::MenuItemSprite* close = kit::button(kClose, kPressedScale, this, eng::sel(&SetSys::CloseWindowLayer))) {
        // With its anchor at the upper right, the button sits flush in that corner of the window
        // picture.
        close->setAnchorPoint({1, 1});
        close->setPosition(s.width, s.height);
        items.push_back(close);
    }
    if (eng::MenuItemSprite* tab = kit::button(kTab, kPressedScale, this, eng::sel(&SetSys::ShowSetLayer))) {
        tab->setPosition(50, 410);
        const eng::Size t = tab->contentSize();
        tab->addChild(kit::label(kit::text("set_sys"), kCaptionSize, {0.5f, 0.5f}, {t.width / 2, t.height / 2}));
        items.push_back(tab);
    }
    if (eng::Sprite* panel = eng::Sprite::create(kPanel)) {
        panel->setPosition(s.width / 2 + 10, 300);
        bg->addChild(panel);
    }
    // The four fixed values must agree with the defaults of m_display. If they differed, the first
    // tap would flip the flag to what the label already says.
    const bool initial[kSwitches] = {sound()->getMusicStatus(), sound()->getEffectStatus(), true, true, true, true};
    for (int i = 0; i < kSwitches; ++i) {
        const Switch& row = kSwitchTable[i];
        eng::MenuItemSprite* item = kit::button(kSwitch, 1.0f, this, eng::sel(row.action));
        if (!item) continue;
        item->setPosition(row.at);
        showState(item, initial[i]);
        items.push_back(item);
        m_switches[i] = item;
        // The caption starts 30 to the right of the switch's position, so the one for the switch
        // at 155 starts at 185. It belongs to the window picture, not to the switch, and showState
        // leaves it alone.
        bg->addChild(kit::label(kit::text(row.caption), kCaptionSize, {0, 0.5f}, row.at + eng::Vec2(kCaptionGap, 0)));
    }
    GxMenuEx* menu = GxMenuEx::create(priority);
    if (menu) {
        for (eng::MenuItem* item : items) menu->addChild(item);
        // The menu lies at the origin of the window picture, so the item positions above are in
        // that picture's coordinates.
        menu->setPosition(0, 0);
        bg->addChild(menu);
    }
    addStores(bg);
    eng::NotificationCenter::shared().addObserver(this, &SetSys::ChangeReservesLabel, "playerStorageDrugChanged");
    return true;
}

void SetSys::addStores(eng::Node* background) {
    eng::Sprite* panel = eng::Sprite::create(kPanel);
    if (!panel) return;
    panel->setAnchorPoint({0.5f, 0});
    panel->setPosition(background->contentSize().width / 2 + 10, 30);
    background->addChild(panel);
    const float mid = panel->contentSize().height / 2;
    // Adds a bar picture inside its holder and returns the holder, so that the caller can put the
    // number on it. It returns null without a holder picture; then no label is made and the weak
    // handle stays empty, which ChangeReservesLabel allows for. The bar keeps its full length
    // whatever the store holds.
    auto bar = [&](const char* bgPicture, const char* barPicture, float x, int z) -> eng::Sprite* {
        eng::Sprite* holder = eng::Sprite::create(bgPicture);
        if (!holder) return nullptr;
        holder->setAnchorPoint({0, 0.5f});
        holder->setPosition(x, mid);
        panel->addChild(holder);
        if (eng::Sprite* full = eng::Sprite::create(barPicture)) {
            full->setAnchorPoint({0, 0.5f});
            full->setPosition(23, holder->contentSize().height / 2);
            holder->addChild(full, z);
        }
        return holder;
    };
    const player_subset* me = kit::player();
    if (eng::Sprite* hp = bar("scene/setsys/s_setsys_bloodBg.png", "scene/setsys/s_setsys_blood.png", 20, 0)) {
        eng::TextLabel* label = kit::label(std::to_string(me->hp_store), kStateSize, {0.5f, 0.5f}, {100, 30});
        hp->addChild(label);
        m_hp = label;
    }
    if (eng::Sprite* mp = bar("scene/setsys/s_setsys_magicBg.png", "scene/setsys/s_setsys_magic.png", 320, kStoreZ)) {
        eng::TextLabel* label = kit::label(std::to_string(me->mp_store), kStateSize, {0.5f, 0.5f}, {100, 30});
        // The number gets the same z as the bar picture and is added after it.
        mp->addChild(label, kStoreZ);
        m_mp = label;
    }
}

void SetSys::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_priority, true);
}

// The old label is removed by tag before the new one is added, so a switch carries one state label
// at a time. On the first call there is nothing to remove.
void SetSys::showState(eng::Node* item, bool on) {
    if (!item) return;
    item->removeChildByTag(kStateTag);
    const eng::Size s = item->contentSize();
    eng::TextLabel* state = kit::label(kit::text(on ? "open" : "close"), kStateSize, {0.5f, 0.5f},
                                       {s.width / 2, s.height / 2}, on ? kOnColour : kOffColour);
    item->addChild(state, 1, kStateTag);
}

void SetSys::CloseWindowLayer(eng::Ref*) {
    kit::playEffect(kCloseSound);
    // The tap comes from a button inside this window, and the removal may drop the last reference,
    // so the window is held until the method returns.
    eng::RefPtr<SetSys> keep(this);
    removeFromParent();
}

// There is a single page, already on show, so the tab only answers with a sound.
void SetSys::ShowSetLayer(eng::Ref*) { sound()->playEffect(SoundPlayer::kClickSound); }

void SetSys::ChooseBtnCallBack1(eng::Ref* sender) {
    // The current value is read from SoundPlayer at each tap, not from a copy here, so the label
    // follows the flag even if something else changed it meanwhile.
    const bool on = !sound()->getMusicStatus();
    sound()->setIsMusicOn(on);
    showState(dynamic_cast<eng::Node*>(sender), on);
}

void SetSys::ChooseBtnCallBack2(eng::Ref* sender) {
    const bool on = !sound()->getEffectStatus();
    sound()->setIsEffectOn(on);
    showState(dynamic_cast<eng::Node*>(sender), on);
}

// The index must be 0 to 3. The flag flips even if the sender is not a node; showState then gets
// null and returns.
void SetSys::toggleDisplay(eng::Ref* sender, int index) {
    m_display[index] = !m_display[index];
    showState(dynamic_cast<eng::Node*>(sender), m_display[index]);
}

// Reads the player's current stores and ignores the payload, so it can also be called directly
// with no argument.
void SetSys::ChangeReservesLabel(const eng::NotificationPayload&) {
    const player_subset* me = kit::player();
    if (eng::TextLabel* mp = m_mp.get()) mp->setString(std::to_string(me->mp_store));
    if (eng::TextLabel* hp = m_hp.get()) hp->setString(std::to_string(me->hp_store));
}
