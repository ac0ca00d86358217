#pragma once
// Offline practice: the offline time, the experience waiting from practice while logged out and
// the practice time left, and six ways of claiming the experience. The first is free and sent at
// once; the others cost yuanbao and are confirmed first. The server answers with the experience
// gained or a reason for refusal, shown as a rising message before the figures are drawn again.

#include <string>

#include "Net/PendingRequest.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

struct get_offline_study_experience_res;
namespace eng {
class Sprite;
}

class OfflinePracticeLayer : public eng::Layer {
public:
    static constexpr int kOptions = 6;
    static constexpr int kOptionTagBase = 10;
    static constexpr int kOptionMenuTag = 80;
    static constexpr int kMessageTag = 20;
    static constexpr std::size_t kMessageBytes = 128;

    static OfflinePracticeLayer* create(int priority);
    ~OfflinePracticeLayer() override;

    bool touchBegan(eng::Touch* touch) override { return true; }
    void touchMoved(eng::Touch* touch) override {}
    void touchEnded(eng::Touch* touch) override {}
    void registerWithTouchDispatcher() override;
    void onEnter() override { Layer::onEnter(); }
    void onExit() override { Layer::onExit(); }

    bool Init(int priority);
    void InitGetExpBtn();
    void GetPracticeData(eng::Ref* object);
    void GetExpReq(eng::Ref* sender);
    void Affirm(int tag);
    // The dialog hands the tag over in place of its object argument.
    void AffirmCallBack(eng::Ref* tag);
    void GetExpRes(const eng::NotificationPayload& payload);
    std::string NoticeWitnInfo(const get_offline_study_experience_res& answer);
    void GetExpAction(const std::string& text);
    void RemoveNode(eng::Node* node);
    void NoExpCanGetNoty();
    void VipNotEnoughNoty();
    void GoldNotEnoughNoty();
    void CloseAffirm(eng::Ref* sender) {}
    void CloseLayer(eng::Ref* sender);

    static int GetHour(uint32_t seconds) { return static_cast<int>(seconds / 3600); }
    static int GetMinute(uint32_t seconds) { return static_cast<int>((seconds % 3600) / 60); }
    // The value sent for an option's tag (60 for any tag but 11 to 15).
    static uint32_t rateOfTag(int tag);

    // Seen by tests.
    eng::Node* figures() const { return m_pFigures; }
    const std::string& message() const { return m_message; }

private:
    OfflinePracticeLayer() = default;
    void sendClaim(uint32_t rate);

    int m_nPriority = 0;
    eng::Node* m_pFigures = nullptr;  // a child
    PendingRequest m_claim;
    std::string m_message;            // at most kMessageBytes - 1 bytes, whole characters
};
