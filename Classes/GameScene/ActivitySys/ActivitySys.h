#pragma once
// The rewards window: four award tabs under one frame with a tab bar (consecutive-login gifts,
// monthly sign-in, level gifts, liveness). It switches the tabs by visibility, badges the first three
// tab buttons while they hold something to collect, asks for the liveness record each time the
// liveness tab is chosen, and closes on its button, on "show_task_talk_wnd" and on
// "close_activeSys_m". The tabs keep their own award logic.
//
// It also holds the create and update routines of the sign-in record file "xml/activitySys.xml"
// (User / Info player_id / 31 Sign with Date and Tag), which nothing in the running game calls.

#include <array>
#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "engine/events/NotificationCenter.h"

class TiXmlAttribute;

class ActivitySys : public AwardLayer {
public:
    static constexpr int kTabCount = 4;
    static constexpr int kBadgedTabs = 3;
    static constexpr int kTabMenuTagBase = 1000;
    static constexpr eng::Size kTabSize{726, 400};
    static constexpr const char* kRecordFile = "xml/activitySys.xml";
    enum Tab { kLoginTab = 0, kSignInTab = 1, kLevelTab = 2, kLivenessTab = 3 };

    static ActivitySys* create(eng::Size size, int priority);
    void ShowActivityLayer(eng::Ref* sender);
    void ShowActivityLayer_2(const eng::NotificationPayload& payload);
    void IsNewIconVisible(const eng::NotificationPayload& payload);
    void CloseActivitySys(eng::Ref* sender);

    // The record file: a new one for the own role id, replacing the old; and the update that marks
    // days 1 to 8. The update saves only a document that loaded.
    static void createXmlFile();
    static void readAndWriteXmlFile();
    // Where the record file is: the lookup's copy, else the writable folder's place for it.
    static std::string recordFilePath();
    // Loads the record file, hands every Sign below the root's elements to mark (its first and
    // second attribute by position; the second may be missing), logging the attributes, and saves
    // it. A file that is missing or does not parse is neither walked nor saved.
    static void updateRecordFile(const std::function<void(TiXmlAttribute* date, TiXmlAttribute* mark)>& mark);

    // Seen by tests and the HUD.
    int shownTab() const;
    eng::Layer* tabLayer(int tab) const { return tab >= 0 && tab < kTabCount ? m_tabs[tab] : nullptr; }
    bool badgeShown(int tab) const;
    eng::Sprite* highlight() const { return m_pHighlight; }
    eng::Sprite* tabImage(int tab) const { return tab >= 0 && tab < kTabCount ? m_tabImages[tab] : nullptr; }

private:
    ActivitySys() = default;
    bool init(eng::Size size, int priority);
    void createActivitySysBg();
    void createTitleBtn();
    void createSysLayer();
    void switchTo(int tab);
    void onCloseNotice(const eng::NotificationPayload& payload);

    eng::Sprite* m_pBg = nullptr;         // a child
    eng::Sprite* m_pHighlight = nullptr;  // on the chosen tab's normal image
    std::array<eng::Layer*, kTabCount> m_tabs{};
    std::array<eng::Sprite*, kTabCount> m_tabImages{};
    std::array<std::array<eng::Sprite*, 2>, kBadgedTabs> m_badges{};
    bool m_bClosed = false;
};
