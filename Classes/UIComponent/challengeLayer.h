#pragma once
// The shared yes/no dialog: a box with a title picture, a line built from the opener's record and the
// buttons "确 认" and "取 消". Confirming plays the click sound, calls the stored handler with the
// dialog's value and closes; cancelling plays the close sound and closes. Mode 3 shows a gift's
// contents without buttons and closes on a touch outside it. What the dialog shows is copied from the
// opener's record at creation: the record need not outlive create.

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "Common/SoundPlayer.h"
#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"

struct heromeet_player_res_s;
struct invite_to_gang_res_s;
namespace eng {
class MenuItem;
class Sprite;
}  // namespace eng

// The cost record windows build for the cost confirmation: the operation's name, a NUL-terminated text
// of at most 127 bytes, then the cost in yuanbao. Windows fill the text from their built-in texts, so it
// is UTF-8 and shown as it stands; a window with a text that arrived as GB2312 converts it first.
// Windows may append fields of their own.
struct confirm_cost_s {
    char text[128];
    int32_t cost;
};
using cost_confirm_s = confirm_cost_s;

class challengeLayer : public eng::Layer {
public:
    enum Mode { kChallenge = 0, kCost = 1, kGangInvite = 2, kGiftTips = 3 };

    static constexpr const char* kBackground = "ui/public/ui_bg_comfirmTips.png";
    static constexpr const char* kConfirmButton = "ui/public/ui_btn_red2.png";
    static constexpr const char* kCancelButton = "ui/public/ui_btn_blue2.png";
    static constexpr const char* kChallengeTitle = "ui/CompetitiveSys/tips_title.png";
    static constexpr const char* kCostTitle = "ui/ActivitySys/moneyTreeTips_title.png";
    static constexpr const char* kYuanbaoIcon = "ui/public/ui_icon_yuanbao_b.png";
    static constexpr const char* kGiftFrame = "ui/public/bg_gift_tips1.png";
    static constexpr const char* kGiftInner = "ui/public/bg_gift_tips2.png";
    static constexpr const char* kSilverIcon = "scene/tasksys/silver.png";
    static constexpr const char* kClickSound = SoundPlayer::kClickSound;
    static constexpr const char* kCloseSound = SoundPlayer::kCloseSound;

    // data: the mode's record (modes 0 to 2) or the gift id carried as an integer (mode 3, see giftData).
    static challengeLayer* create(eng::Size size, int priority, const void* data, int mode);
    // A cost confirmation whose handler receives the tag.
    static challengeLayer* createWithTag(eng::Size size, int priority, const confirm_cost_s* data, int tag);
    // A gift id as the data argument of mode 3.
    static const void* giftData(int giftId) { return reinterpret_cast<const void*>(static_cast<intptr_t>(giftId)); }
    ~challengeLayer() override = default;

    // The handler receives the dialog's value in place of its object argument; a later call replaces it.
    void setComfirHandler(eng::Ref* target, eng::ObjectSel handler);
    template <class T>
    void setComfirHandler(T* target, void (T::*handler)(eng::Ref*)) {
        setComfirHandler(target, eng::sel(handler));
    }

    void ComfirmChallenge(eng::Ref* sender);
    void excuteComfirHandler(eng::Ref* sender);
    void CloseTipsLayer(eng::Ref* sender);
    void doGuideByID(int step);
    void ShowPropInfo(eng::Ref* sender);
    void ShowPlayerInfo(eng::Ref* sender) {}

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override {}
    void touchEnded(eng::Touch* touch) override {}
    void registerWithTouchDispatcher() override;

    int mode() const { return m_nMode; }
    intptr_t handlerValue() const { return m_handlerValue; }
    eng::MenuItem* confirmItem() const { return m_pConfirmItem; }
    eng::Sprite* background() const { return m_pBg; }

protected:
    challengeLayer() = default;
    bool initDialog(eng::Size size, int priority, int mode);
    bool initWithData(eng::Size size, int priority, const void* data, int mode);
    bool initWithTag(eng::Size size, int priority, const confirm_cost_s* data, int tag);

    void createBg();
    void createChallengeTips();
    void createComfirTips();
    void createInviteToGangTips();
    void createGiftTips();
    void createPropBtn(const char* cell, int index, eng::Node* parent);

private:
    void dismiss();
    void addTitle(const char* picture);
    void keepCost(const confirm_cost_s* cost);
    // True for the modes that build no buttons and close on an outside touch.
    bool closesOnOutsideTouch() const;

    int m_nPriority = 0;
    int m_nMode = 0;
    eng::Size m_size;
    int m_nGiftId = 0;
    intptr_t m_handlerValue = 0;
    // Copies of what the opener's record held.
    std::string m_opponentName;
    std::string m_inviterName;
    std::string m_gangName;
    std::string m_costText;
    int32_t m_nCost = 0;
    bool m_bTagged = false;

    eng::MenuItem* m_pConfirmItem = nullptr;  // a descendant while set
    eng::Sprite* m_pBg = nullptr;             // a child while set
    eng::WeakHandle<eng::Ref> m_handlerTarget;
    eng::ObjectSel m_handler = nullptr;
    bool m_bClosed = false;  // confirmed or cancelled: nothing more happens
};
