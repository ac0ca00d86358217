#pragma once
// What the feeding and the raising page of the pet window do alike: a page at the window's priority
// whose handler never claims, the item icon with its tips, the feed or raise buttons (a normal
// request waits for its result, a fast one sends on every tap), and the common end of a result: the
// badges, the item count, the crit animation and the tip.

#include <cstdint>

#include "GameScene/RoleSys/PetPages.h"
#include "Net/PendingRequest.h"
#include "engine/base/Selector.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

struct pet_result_res_s;
struct player_pet_res_s;
class PetSys;
namespace eng {
class MenuItemSprite;
class ProgressTimer;
class TextLabel;
}  // namespace eng

class PetCultivatePage : public eng::Layer {
public:
    struct Kind {
        uint16_t request;  // 0x0274 feed, 0x0275 raise
        pet_pages::Refusals refusals;
        int iconTag;
        eng::Vec2 iconAnchor;
        eng::Vec2 iconAt;
    };

    ~PetCultivatePage() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch*) override { return false; }

    void ShowPropInfo(eng::Ref* sender);

    bool waiting() const { return m_waiting.pending(); }
    float barPercent() const { return m_fPercent; }
    eng::ProgressTimer* bar() const { return m_pBar; }
    eng::TextLabel* ownedLabel() const { return m_pOwned; }

protected:
    PetCultivatePage(const Kind& kind, player_pet_res_s* (*record)()) : m_kind(kind), m_record(record) {}
    bool initPage(eng::Size size, int priority, PetSys* window);
    player_pet_res_s* record() const { return m_record(); }

    // The click sound, the local checks and the request.
    void press(bool fast);
    // The posted result copied (it lives only while the post runs); the wait is over and the badges
    // follow. False without a record.
    bool takeResult(const eng::NotificationPayload& payload, pet_result_res_s* out);
    // The item count after a result that spent one, the crit animation and the tip.
    void endResult(const pet_result_res_s& result, const char* tip, int kind);
    void replaceIcon(uint32_t goodsId);
    void updateOwned();
    // The normal and fast buttons in one menu at priority - 3, z 2; each may be missing.
    struct Buttons {
        eng::MenuItemSprite* normal = nullptr;
        eng::MenuItemSprite* fast = nullptr;
    };
    Buttons addButtons(const char* normal, eng::ObjectSel normalAction, eng::Vec2 normalAt, const char* fast,
                       eng::ObjectSel fastAction, eng::Vec2 fastAt, eng::Vec2 anchor);
    void showTip(const char* text, int kind);

    int m_nPriority = 0;
    eng::WeakHandle<PetSys> m_window;
    PendingRequest m_waiting;
    float m_fPercent = 0;
    eng::ProgressTimer* m_pBar = nullptr;
    eng::TextLabel* m_pOwned = nullptr;

private:
    const Kind& m_kind;
    player_pet_res_s* (*m_record)();
};
