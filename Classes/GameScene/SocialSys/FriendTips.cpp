/*
 * Picks the tip by command id and then, for 0xF300 and 0xF304, by result code, with a general text
 * for codes it does not know.
 */
#include "GameScene/SocialSys/FriendTips.h"

#include <cstring>

#include "Common/records/social.h"

std::string friendReplyTip(int cmd, const friend_operate_res_s& result) {
    // strnlen stops at the field's size, so a name that fills it without a closing zero is not
    // read past its end.
    const std::string name(result.text, strnlen(result.text, sizeof result.text));
    switch (cmd) {
        case 0xF300:
            switch (result.result) {
                case 300001: return "该玩家已经是你好友！";
                case 300003: return "已成功添加" + name + "为好友！";
                case 300004: return "不能添加黑名单为好友！";
                default: return "未知请求！";
            }
        case 0xF304:
            switch (result.result) {
                case 304001: return "该玩家已被拉黑！";
                case 304003: return "拉黑成功！";
                default: return "未知请求！";
            }
        case 0xF308: return name + "添加了你为好友！";
        default: return {};
    }
}
