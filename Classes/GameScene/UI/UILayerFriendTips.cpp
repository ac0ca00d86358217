// The HUD's answer to the friend replies: their tips.

#include "Common/GlobalDataMgr.h"
#include "GameScene/SocialSys/FriendTips.h"
#include "GameScene/UI/UILayer.h"
#include "engine/base/String.h"

// Combines the payload's number with the result held in GlobalDataMgr to pick a tip, then posts it
// as a notification; an empty tip posts nothing.
void UILayer::responseFromServerFriend(const Payload& p) {
    const std::string tip =
        friendReplyTip(static_cast<int>(p.intValue()), GlobalDataMgr::sharedGlobalDataMgr()->m_FriendOperateRes);
    if (tip.empty()) return;
    eng::NotificationCenter::shared().post("wm_task_show_uilayer_tips", Payload::ofObject(eng::String::create(tip)));
}
