/*
 * Runs a table of reply commands and result codes through friendReplyTip and compares the tips: a
 * code counts only under its own command, and a pair without a text of its own gives the
 * unknown-request tip or an empty string.
 */
#include "GameScene/SocialSys/FriendTips.h"

#include <gtest/gtest.h>

#include "Common/records/social.h"

namespace {

TEST(FriendTips, EachReplyAndResultHasItsTip) {
    struct Case {
        int cmd;
        uint32_t result;
        const char* tip;
    };
    const Case cases[] = {
        {0xF300, 300001, "该玩家已经是你好友！"},
        {0xF300, 300003, "已成功添加100%d的人为好友！"},
        {0xF300, 300004, "不能添加黑名单为好友！"},
        {0xF300, 7, "未知请求！"},
        {0xF304, 304001, "该玩家已被拉黑！"},
        {0xF304, 304003, "拉黑成功！"},
        {0xF304, 300003, "未知请求！"},
        {0xF308, 0, "100%d的人添加了你为好友！"},
        {0xF301, 301003, ""},
        {0xF306, 0, ""},
        {0xF302, 0, ""},
    };
    for (const Case& c : cases) {
        // The %d in the name has to come out unchanged in the tip.
        friend_operate_res_s res{c.result, "100%d的人"};
        EXPECT_EQ(friendReplyTip(c.cmd, res), c.tip) << std::hex << c.cmd << " " << std::dec << c.result;
    }
}

}  // namespace
