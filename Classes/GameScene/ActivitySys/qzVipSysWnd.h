#pragma once
// The VIP window: the three membership levels on tabs, each with its period, price, opening gifts and
// privileges, beside the player's head, name, level, membership time left and yuanbao. Opening a level
// asks for a second confirmation first; the server answers with 0xF430, which this window observes
// through "gmm_cs_update_server_response_data".

#include <memory>
#include <string>

#include "GameScene/ActivitySys/ActivityKit.h"
#include "Net/PendingRequest.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

struct csv_s;
class qzMapScrollView;
namespace eng {
class MenuItem;
class ScrollView;
class TextLabel;
class Touch;
}  // namespace eng

class qzVipSysWnd : public eng::ColorLayer {
public:
    static constexpr int kPriority = -132;
    static constexpr int kLevels = 3;
    static constexpr float kPrivilegeLine = 25;
    static constexpr eng::Size kPrivilegeView{450, 170};

    // Nothing when one of the three VIP tables is missing or unreadable.
    static qzVipSysWnd* create(int ignored);
    ~qzVipSysWnd() override;

    bool init() override;
    void onEnter() override { eng::ColorLayer::onEnter(); }
    void onExit() override { eng::ColorLayer::onExit(); }
    bool touchBegan(eng::Touch*) override { return true; }
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch*) override {}
    void touchCancelled(eng::Touch*) override {}
    void registerWithTouchDispatcher() override;

    virtual void scrollViewDidScroll(eng::ScrollView*) {}
    virtual void scrollViewDidZoom(eng::ScrollView*) {}
    virtual void MiniMapTouched(qzMapScrollView*, eng::Touch*) {}

    void reqestServerData(int ignored);
    void updateLimitAndAward();
    void tabCallBack(eng::Ref* sender);
    void btnCallBack(eng::Ref* sender);
    void closeCallBack(eng::Ref* sender);
    void secondBtnCallBack(const eng::NotificationPayload& payload);
    void responseFromServer(const eng::NotificationPayload& payload);

    // Seen by tests.
    int selectedLevel() const { return m_nSelectedLevel; }
    eng::MenuItem* tab(int level) const { return level >= 1 && level <= kLevels ? m_pTabs[level - 1] : nullptr; }
    eng::MenuItem* openItem() const { return m_pOpenItem; }
    eng::MenuItem* rechargeItem() const { return m_pRechargeItem; }
    eng::TextLabel* levelLabel() const { return m_pLevelLabel; }
    eng::TextLabel* timeLabel() const { return m_pTimeLabel; }
    eng::TextLabel* yuanbaoLabel() const { return m_pYuanbaoLabel; }
    eng::ScrollView* privilegeView() const { return m_pPrivilegeView; }
    eng::Node* awardNode() const { return m_pAwardNode; }
    eng::Node* background() const { return m_pBackground; }
    bool confirmationWaiting() const { return static_cast<bool>(m_popup); }

    // "vip:…" of a level; any level outside 0–3 reads as the ordinary member.
    static const char* levelName(unsigned level);
    // "<d>天<h>小时<m>分钟" of the seconds left.
    static std::string timeLeft(uint32_t seconds);

private:
    qzVipSysWnd() = default;

    void addTabs();
    void addButtons();
    void addLabels();
    void addHead();
    void drawAwards();
    void drawPrivileges();
    void tip(const std::string& text);
    const char* priceCell(int level) const;

    activity_kit::OwnedTable m_info, m_award, m_privilege;
    int m_nSelectedLevel = 1;
    PendingRequest m_purchase;
    eng::Size m_size;
    eng::WeakHandle<eng::Node> m_popup;  // the popup this window opened, while it waits for its confirmation
    eng::Node* m_pBackground = nullptr;  // children of the background from here on
    eng::MenuItem* m_pTabs[kLevels] = {};
    eng::MenuItem* m_pOpenItem = nullptr;
    eng::MenuItem* m_pRechargeItem = nullptr;
    eng::TextLabel* m_pNameLabel = nullptr;
    eng::TextLabel* m_pLevelLabel = nullptr;
    eng::TextLabel* m_pTimeLabel = nullptr;
    eng::TextLabel* m_pGiftLabel = nullptr;
    eng::TextLabel* m_pYuanbaoLabel = nullptr;
    eng::ScrollView* m_pPrivilegeView = nullptr;
    eng::Node* m_pAwardNode = nullptr;
};
