// The single pictures of windows and the HUD, with the one table of their sizes. A picture the
// game names but does not size is sized here to fit what its window lays on it; a name with a %d
// stands for the numbered pictures first..last. Pictures whose names come from the tables (item,
// skill, talent and NPC icons) follow the table rows below.

#include "Parts.h"

#include <cstdio>
#include <map>
#include <set>

#include "Paint.h"
#include "Tables.h"

namespace sample_art {
namespace {

// Paints the single pictures of the set from two lists and passes each name to one function,
// write. A fixed row gives its name outright or stands for a run of numbers, while a table row
// builds names from the cells of a CSV column. write drops a name it has met before, then hands
// the painted canvas straight to the Art object or adds it as a frame to a sheet held in memory.
// The set of names met and the map of sheets last for one writePictures call, and the sheets go
// out at its end, once their frames are complete.
struct Picture {
    // Serves both as the path given to the set's writer and as the text given to paintPicture. In
    // a row with a number range it is used as a printf format instead, so there it needs exactly
    // one integer conversion, such as %d or %02d. A '#' in it turns the row into a frame of a
    // sheet.
    const char* name;
    // Pixels, width first. Several sizes depend on each other, so change them together: the
    // loading bar is 700 × 16 in a groove of 720 × 26, which leaves 10 px at each end and 5 px
    // above and below when centred. In the same way the map frame of 468 × 413 is the 464 × 409
    // view plus 2 px on each side.
    int w, h;
    // Passed on untouched to paintPicture; nothing here checks it against the size. Two rows may
    // share a size and still need different kinds, as a task list item does: the normal one is a
    // filled Panel and the hot one a Frame, clear inside so that what it is laid on stays visible.
    Kind kind;
    // The whole text goes to paintPicture, including what follows a slash. The two window tabs
    // show why: both are 100 × 44 and of kind Tab, and apart from their names only "WindowLayer"
    // against "WindowLayer/selected" tells them apart. Some rows name a button colour here instead
    // of a class, so that buttons of one colour share an owner whatever window they stand in.
    const char* owner;  // the window or class that lays it out
    // Both ends are included. The defaults make an empty range, 0 to -1, and that is how a row
    // without numbers is recognised, so a plain row simply leaves the two fields out. Names with a
    // gap in their numbers take two rows: the player portraits are listed once for 11 to 12 and
    // again for 21 to 22.
    int first = 0, last = -1;  // the numbers of a numbered name
};

using K = Kind;

// Window frames are 726 × 470, the size the HUD opens its windows at; everything else is sized to
// the positions its window gives its children.
const std::vector<Picture>& pictures() {
    // Built on the first call and kept until the program ends, so later calls cost nothing and the
    // pointers to the string literals stay valid. The rows are filled in by position, in the order
    // of the struct's fields: name, width, height, kind, owner, then the optional range. If two
    // rows yield the same name, the upper one decides its size, kind and owner. A container has to
    // hold its children: the bag's four columns of 76 px take 304 of its 330 px, and its four rows
    // of 70 px take 280 of its 300 px.
    static const std::vector<Picture> kPictures = {
        // Login, update and loading screens (800 × 480 design).
        {"scene/login/bg1.jpg", 800, 480, K::Backdrop, "qzCLoginBG"},
        {"scene/login/bg.jpg", 800, 480, K::Backdrop, "qzCCreateRole"},
        {"scene/login/game_logo.png", 360, 150, K::Text, "qzGameNotice"},
        {"scene/login/login_game_btn.png", 200, 64, K::Button, "qzGameNotice"},
        {"scene/login/enter_game_btn.png", 200, 64, K::Button, "qzGameNotice"},
        {"scene/login/enter_game_input.png", 260, 48, K::Frame, "qzGameNotice"},
        {"common/loading_hsnv_bg.png", 800, 480, K::Backdrop, "LoadingProgressLayer/hsnv"},
        {"common/loading_hsnan_bg.png", 800, 480, K::Backdrop, "LoadingProgressLayer/hsnan"},
        {"common/loading_rynv_bg.png", 800, 480, K::Backdrop, "LoadingProgressLayer/rynv"},
        {"common/loading_rynan_bg.png", 800, 480, K::Backdrop, "LoadingProgressLayer/rynan"},
        {"common/progress_bk.png", 720, 26, K::BarFrame, "LoadingProgressLayer"},  // 7 px of bar a per cent
        {"common/progress_hot.png", 700, 16, K::Bar, "LoadingProgressLayer"},
        {"ui/public/ui_bg_warningBg.png", 420, 240, K::Panel, "DialogWarning"},
        {"ui/public/ui_bg_comfirmTips.png", 400, 220, K::Panel, "ReGetNetWorkLayer"},
        {"images/ui/loading.png", 600, 24, K::Bar, "Progress"},

        // Shared window pieces.
        {"ui/public/ui_public_window_bg.png", 726, 470, K::Panel, "WindowLayer"},
        {"ui/public/ui_public_window_bg2.png", 726, 470, K::Panel, "qzMiniMapWnd"},
        {"ui/public/ui_public_window_bg3.png", 726, 470, K::Panel, "PayLayer"},
        {"ui/public/ui_btn_close.png", 44, 44, K::Button, "WindowLayer"},
        {"ui/public/ui_label_btn_n.png", 100, 44, K::Tab, "WindowLayer"},
        {"ui/public/ui_label_btn_t.png", 100, 44, K::Tab, "WindowLayer/selected"},
        {"ui/public/ui_btn_blue.png", 120, 44, K::Button, "ui_btn_blue"},
        {"ui/public/ui_btn_blue2.png", 120, 44, K::Button, "ui_btn_blue"},
        {"ui/public/ui_btn_red2.png", 120, 44, K::Button, "ui_btn_red"},
        {"ui/public/ui_btn_shortBlue.png", 90, 40, K::Button, "ui_btn_blue"},
        {"ui/public/ui_btn_shortBlue2.png", 90, 40, K::Button, "ui_btn_blue"},
        {"ui/public/ui_btn_shortGray2.png", 90, 40, K::Button, "ui_btn_gray"},
        {"ui/public/ui_btn_shortRed2.png", 90, 40, K::Button, "ui_btn_red"},
        {"ui/public/ui_btn_max.png", 60, 40, K::Button, "SalePropLayer"},
        {"ui/public/ui_btn_minus.png", 40, 40, K::Button, "SalePropLayer"},
        {"ui/public/ui_btn_plus.png", 40, 40, K::Button, "SalePropLayer"},
        {"ui/public/ui_bg_sale.png", 330, 260, K::Panel, "SalePropLayer"},
        {"ui/public/ui_bg_saleNum.png", 80, 34, K::Frame, "SalePropLayer"},
        {"ui/public/ui_bg_divider.png", 8, 380, K::Line, "WindowLayer"},
        {"ui/public/ui_bg_grey.png", 16, 16, K::Shade, "UILayer"},
        {"ui/public/ui_public_icon_bg.png", 72, 66, K::Cell, "BagBgLayer"},
        {"ui/public/ui_public_info_bg.png", 120, 60, K::Frame, "MigrationQianKunLayer"},
        {"ui/public/ui_public_arrow_left.png", 40, 56, K::Arrow, "competitiveSys"},
        {"ui/public/ui_public_arrow_right.png", 40, 56, K::Arrow, "competitiveSys"},
        {"ui/public/ui_frame_green.png", 70, 70, K::Frame, "FigureL"},
        {"ui/public/ui_icon_lingpai.png", 30, 30, K::Icon, "goodsLayer"},
        {"ui/public/ui_icon_yuanbao_b.png", 30, 30, K::Icon, "BagBgLayer"},
        {"ui/public/ui_icon_yuanbao_s.png", 22, 22, K::Icon, "goodsLayer"},
        {"ui/public/tips_btn_cs.png", 80, 38, K::Button, "EquipTipsLayer"},
        {"ui/public/tips_btn_hc.png", 80, 38, K::Button, "EquipTipsLayer"},
        {"ui/public/tips_btn_sy.png", 80, 38, K::Button, "EquipTipsLayer"},
        {"ui/public/tips_btn_qh.png", 80, 38, K::Button, "EquipTipsLayer"},
        {"ui/public/tips_btn_jl.png", 80, 38, K::Button, "EquipTipsLayer"},
        {"ui/public/tips_btn_xq.png", 80, 38, K::Button, "EquipTipsLayer"},
        {"ui/public/ui_btn_gray2.png", 120, 44, K::Button, "ui_btn_gray"},
        {"ui/public/tips_icon_dis_sale.png", 70, 40, K::Text, "EquipTipsLayer"},

        // The HUD: status block, first-menu buttons, the top-right row, chat line and map corner.
        {"ui/UILayer/ui_bg_blood.png", 330, 150, K::Panel, "BloodLayer"},  // shown at 0.7
        {"ui/UILayer/player_blood_bg.png", 180, 14, K::Bar, "BloodLayer/hp"},
        {"ui/UILayer/player_morel_bg.png", 180, 14, K::Bar, "BloodLayer/mp"},
        {"ui/UILayer/combateffect_bg.png", 200, 40, K::Frame, "BloodLayer"},
        {"ui/UILayer/ui_bg_EXP_bg.png", 800, 16, K::BarFrame, "BloodLayer"},
        {"ui/UILayer/ui_bg_EXP_n.png", 800, 10, K::Bar, "BloodLayer/exp"},
        {"ui/UILayer/playerIcon%d.png", 96, 96, K::Portrait, "BloodLayer", 11, 12},
        {"ui/UILayer/playerIcon%d.png", 96, 96, K::Portrait, "BloodLayer", 21, 22},
        {"ui/UILayer/vip_%d.png", 40, 20, K::Text, "BloodLayer", 0, 10},
        {"ui/UILayer/small_num%d.png", 12, 16, K::Text, "BloodLayer", 0, 9},
        {"ui/UILayer/small_map_bg.png", 200, 110, K::Panel, "qzSmallMapControl"},  // shown at 0.7
        {"ui/UILayer/ui_btn_player.png", 64, 64, K::Icon, "UILayerMenus"},
        {"ui/UILayer/ui_btn_bag.png", 64, 64, K::Icon, "UILayerMenus"},
        {"ui/UILayer/ui_btn_task.png", 64, 64, K::Icon, "UILayerMenus"},
        {"ui/UILayer/ui_btn_skill.png", 64, 64, K::Icon, "UILayerMenus"},
        {"ui/UILayer/ui_btn_pet.png", 64, 64, K::Icon, "UILayerMenus"},
        {"ui/UILayer/ui_btn_mount.png", 64, 64, K::Icon, "UILayerMenus"},
        {"ui/UILayer/ui_btn_intensify.png", 64, 64, K::Icon, "UILayerMenus"},
        {"ui/UILayer/ui_btn_compound.png", 64, 64, K::Icon, "UILayerMenus"},
        {"ui/UILayer/ui_btn_faction.png", 64, 64, K::Icon, "UILayerMenus"},
        {"ui/UILayer/ui_btn_socialContact.png", 64, 64, K::Icon, "UILayerMenus"},
        {"ui/UILayer/ui_btn_set.png", 64, 64, K::Icon, "UILayerMenus"},
        {"ui/UILayer/ui_btn_Pay.png", 80, 80, K::Icon, "UILayerMenus/top"},  // the top-right row, at 0.7
        {"ui/UILayer/ui_btn_trade.png", 80, 80, K::Icon, "UILayerMenus/top"},
        {"ui/UILayer/ui_btn_pen_server_activity.png", 80, 80, K::Icon, "UILayerMenus/top"},
        {"ui/UILayer/ui_btn_payaward.png", 80, 80, K::Icon, "UILayerMenus/top"},
        {"ui/UILayer/ui_icon_onlineAward.png", 80, 80, K::Icon, "UILayerModes"},
        {"ui/UILayer/ui_btn_can_operate_tip.png", 70, 70, K::Icon, "UILayerMenus"},
        {"ui/UILayer/ui_btn_circle_bk.png", 24, 24, K::Mark, "UILayerMenus"},
        {"ui/UILayer/ui_window_layer_btn_tip_icon.png", 22, 22, K::Mark, "UILayerMenus"},
        {"ui/UILayer/rocker_visible_btn.png", 80, 80, K::Icon, "UILayerMenus"},
        {"ui/UILayer/rocker_unvisible_btn.png", 80, 80, K::Icon, "UILayerMenus"},
        {"ui/UILayer/ui_leave_gc_btn.png", 110, 110, K::Icon, "UILayerModes"},
        {"ui/UILayer/ui_offline_btn.png", 80, 80, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_playing.png", 56, 56, K::Icon, "UILayerMenus/first"},
        {"ui/SecondMenuLayer/ui_btn_cultivation.png", 56, 56, K::Icon, "UILayerMenus/first"},
        {"ui/SecondMenuLayer/ui_btn_function.png", 56, 56, K::Icon, "UILayerMenus/first"},
        {"ui/SecondMenuLayer/big_bg.png", 388, 252, K::Panel, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/small_bg.png", 388, 143, K::Panel, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/arrow_icon.png", 28, 18, K::Arrow, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_competive.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_award.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_doMust.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_boss.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_faction.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_moneyTree.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_answer_activity.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_migQK.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_skill.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_pet.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_intensify.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_vessel.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_talent.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_mount.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_compound.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_set.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_email.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_friend.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"ui/SecondMenuLayer/ui_btn_gift.png", 80, 90, K::Icon, "SecondMenuLayer"},
        {"scene/chatsys/s_chatsys_chatBg.png", 500, 60, K::Panel, "UILayerNotices"},  // shown at 0.7 wide
        {"scene/chatsys/s_chatsys_chatBtn_n.png", 64, 64, K::Icon, "UILayerNotices"},
        {"scene/chatsys/s_chatsys_world.png", 40, 22, K::Text, "ChatView"},
        {"scene/chatsys/s_chatsys_gang.png", 40, 22, K::Text, "ChatView"},
        {"scene/chatsys/s_chatsys_private.png", 40, 22, K::Text, "ChatView"},
        {"scene/chatsys/s_chatsys_team.png", 40, 22, K::Text, "ChatView"},
        // The chat window: the 634 × 285 list inside, the tabs on its top edge, the input bar left of
        // the insert and send buttons (the text field starts 130 px into the bar).
        {"scene/chatsys/s_chatsys_chatMessageBg.png", 670, 300, K::Frame, "ChatView"},
        {"scene/chatsys/s_chatsys_inputBg.png", 400, 40, K::Frame, "ChatView/input"},
        {"scene/chatsys/s_chatsys_whisperObjectNameBg.png", 110, 30, K::Button, "ChatView/channel"},
        {"scene/chatsys/s_chatsys_chatSysBtn.png", 90, 40, K::Button, "ChatView"},
        {"scene/chatsys/s_chatsys_channelBg.png", 100, 135, K::Panel, "ChatView/channels"},  // five names 25 apart
        {"scene/chatsys/s_chatsys_infoBg.png", 200, 270, K::Panel, "ChatView/player"},
        {"scene/chatsys/s_chatsys_interactBtn.png", 150, 40, K::Button, "ChatView/player"},
        {"ui/NoticeSys/rolling_notice_bg.png", 600, 40, K::Panel, "UILayerNotices"},

        // Fight layer and joystick.
        {"ui/ui_bg_skill.png", 70, 70, K::Cell, "ActorFightLogicLayer"},  // slots 75 apart
        {"ui/ui_start_fight_btn.png", 70, 70, K::Icon, "ActorFightLogicLayer"},
        {"ui/ui_fighting_btn.png", 70, 70, K::Icon, "ActorFightLogicLayer"},
        {"ui/ui_kill_btn.png", 64, 64, K::Icon, "ActorFightLogicLayer"},
        {"ui/ui_pease_btn.png", 64, 64, K::Icon, "ActorFightLogicLayer"},
        {"ui/ui_red.png", 64, 64, K::Icon, "ActorFightLogicLayer"},
        {"ui/ui_CD.png", 64, 64, K::Mark, "SkillClass"},
        {"ui/ui_rocker_bg.png", 160, 160, K::Mark, "RockerLayer"},
        {"ui/ui_rocker.png", 70, 70, K::Mark, "RockerLayer/knob"},
        {"ui/ui_auto_move.png", 140, 36, K::Text, "Player"},
        {"ui/ui_collect_bg.png", 260, 36, K::BarFrame, "CollectProgressLayer"},
        {"ui/ui_collect_progress.png", 240, 20, K::Bar, "CollectProgressLayer"},
        {"empty.png", 60, 90, K::Line, "Unit"},
        {"scene/cutScene/s_openning_yinying.png", 60, 24, K::Mark, "CutScene"},
        {"scene/openningAni/s_openningAni_xueha.png", 32, 32, K::Mark, "OpenningAni"},
        {"scene/tasksys/task_dialog_bk_head.png", 800, 90, K::Panel, "CutScene"},
        {"ui/numberpicture/e_add.png", 24, 28, K::Text, "BloodLayer"},
        {"ui/numberpicture/e_cut.png", 24, 28, K::Text, "BloodLayer"},
        {"ui/numberpicture/e_effect.png", 200, 60, K::Frame, "BloodLayer"},
        {"ui/numberpicture/e_num_%d.png", 22, 28, K::Text, "BloodLayer", 0, 9},

        // Target popup and another player's window.
        {"ui/ViewOtherPlayerSys/sp_icon_bg.png", 260, 120, K::Panel, "BloodLayer/target"},
        {"ui/ViewOtherPlayerSys/sp_blood_bg.png", 140, 12, K::Bar, "BloodLayer/target"},
        {"ui/ViewOtherPlayerSys/sp_infoList_bg.png", 360, 500, K::Panel, "ShowOtherPlayerInfoList"},  // shown at 0.7
        {"ui/ViewOtherPlayerSys/sp_cell_bg.png", 300, 80, K::Button, "ShowOtherPlayerInfoList"},

        // Mini map.
        {"scene/map/small_map/title_bk.png", 260, 40, K::Panel, "qzMiniMapWnd/title"},
        {"scene/map/small_map/current_frame.png", 468, 413, K::Frame, "qzMiniMapWnd"},  // the 464 × 409 view at (2, 2)
        {"scene/map/small_map/current_left_bk.png", 180, 413, K::Panel, "qzMiniMapWnd/left"},
        {"scene/map/small_map/btn_back_normal.png", 110, 44, K::Button, "qzMiniMapWnd"},
        {"scene/map/small_map/btn_world_normal.png", 110, 44, K::Button, "qzMiniMapWnd"},
        {"scene/map/small_map/btn_current_normal.png", 110, 44, K::Button, "qzMiniMapWnd"},
        {"scene/map/small_map/player_icon.png", 16, 16, K::Mark, "qzMiniMapWnd/player"},
        {"scene/map/small_map/npc.png", 12, 12, K::Mark, "qzMiniMapWnd/npc"},
        {"scene/map/small_map/guaiwu.png", 12, 12, K::Mark, "qzMiniMapWnd/monster"},
        {"scene/map/small_map/item_bk.png", 160, 40, K::Button, "qzMiniMapWnd/item"},
        {"scene/map/small_map/item_selected.png", 160, 40, K::Frame, "qzMiniMapWnd/item"},
        {"scene/map/small_map/npc_item_line.png", 150, 2, K::Line, "qzMiniMapWnd"},
        {"scene/map/small_map/finished_task_icon.png", 20, 20, K::Mark, "qzMiniMapWnd/finished"},
        {"scene/map/small_map/enable_accept_task_icon.png", 20, 20, K::Mark, "qzMiniMapWnd/accept"},
        {"scene/map/small_map/area_frame.png", 690, 400, K::Frame, "qzAreaMiniMap"},
        {"scene/map/small_map/%d.png", 150, 80, K::Button, "qzAreaMiniMap", 20001, 20008},

        // Task tracker, NPC dialogue and the task windows.
        {"scene/tasksys/task_btn_hot.png", 90, 40, K::Tab, "qzCTaskTipView"},
        {"scene/tasksys/task_btn_normal.png", 90, 40, K::Tab, "qzCTaskTipView/normal"},
        {"scene/tasksys/task_btn_group_normal.png", 90, 40, K::Tab, "qzCTaskTipView"},
        {"scene/tasksys/task_btn_group_hot.png", 90, 40, K::Tab, "qzCTaskTipView/selected"},
        {"scene/tasksys/task_tip_mgr_btn.png", 30, 60, K::Arrow, "qzCTaskTipView"},
        {"scene/tasksys/list_item_normal.png", 240, 48, K::Panel, "qzCTaskTipViewList"},
        {"scene/tasksys/list_item_hot.png", 240, 48, K::Frame, "qzCTaskTipViewList"},
        {"scene/tasksys/list_item_select.png", 240, 48, K::Frame, "qzCTaskTipViewList/selected"},
        {"scene/tasksys/task_dialog_bk.png", 760, 170, K::Panel, "qzCNpcTalkWnd"},
        {"scene/tasksys/task_gray_bk.png", 16, 16, K::Shade, "qzCNpcTalkWnd"},
        {"scene/tasksys/npc_talk_bk.png", 520, 380, K::Panel, "qzCNpcTaskWnd"},
        {"scene/tasksys/task_accept.png", 120, 44, K::Button, "qzCTaskContentWnd"},
        {"scene/tasksys/task_finish.png", 120, 44, K::Button, "qzCTaskContentWnd"},
        {"scene/tasksys/rtask_flush_bk.png", 120, 44, K::Button, "qzCTaskContentWnd"},
        {"scene/tasksys/task_award_string.png", 90, 26, K::Text, "qzCTaskContentWnd"},
        {"scene/tasksys/task_list_item_normal.png", 200, 40, K::Panel, "qzCTaskContentWnd/item"},
        {"scene/tasksys/task_list_item_hot.png", 200, 40, K::Frame, "qzCTaskContentWnd/item"},
        {"scene/tasksys/experience.png", 30, 30, K::Icon, "TaskRewards"},
        {"scene/tasksys/silver.png", 30, 30, K::Icon, "TaskRewards"},
        {"scene/tasksys/task_not_enough_guide_title.png", 200, 36, K::Text, "qzNotEnoughGuideWnd"},
        {"scene/tasksys/task_use_good_bk.png", 150, 130, K::Panel, "qzGUseGoodWnd"},  // icon 50 down, button on the foot

        // Bag, item tips, purse.
        {"scene/bagsys/s_bag_bg.png", 330, 300, K::Panel, "BagBgLayer"},  // four rows of four 76 × 70 cells
        {"scene/bagsys/s_bag_btn_sort.png", 90, 40, K::Button, "BagBgLayer"},
        {"scene/bagsys/s_bagsys_btn_page.png", 10, 10, K::Mark, "BagBgLayer/page"},
        {"scene/bagsys/s_bagsys_btn_light.png", 12, 12, K::Mark, "BagBgLayer/light"},
        {"scene/bagsys/scene_bag_bg_money.png", 200, 30, K::Frame, "BagBgLayer"},
        {"scene/bagsys/scene_bag_silver.png", 24, 24, K::Icon, "BagBgLayer"},
        {"scene/bagsys/s_bag_bg_prop_tips.png", 266, 387, K::Panel, "EquipTipsLayer"},
        {"scene/bagsys/s_bag_line.png", 240, 2, K::Line, "EquipTipsLayer"},
        {"scene/bagsys/s_bag_star_bg.png", 18, 18, K::Mark, "EquipTipsLayer/star"},  // thirteen 19 px apart
        {"scene/bagsys/s_bag_star.png", 18, 18, K::Mark, "EquipTipsLayer/lit"},
        {"scene/bagsys/s_bag_hole.png", 26, 26, K::Cell, "EquipTipsLayer/hole"},
        {"scene/bagsys/s_bag_hole_bg.png", 26, 26, K::Cell, "EquipTipsLayer/hole"},
        {"scene/bagsys/s_bag_lock.png", 26, 26, K::Mark, "EquipTipsLayer/lock"},

        // Character window: equipment, attributes, meridians, talents.
        {"ui/FigureSys/player_name_bg.png", 240, 62, K::Panel, "FigureL"},
        {"ui/FigureSys/ui_bg_tuteng.png", 220, 300, K::Frame, "FigureL"},
        {"ui/FigureSys/equip_cell_bg_%d.png", 70, 70, K::Cell, "FigureL", 0, 9},
        {"ui/FigureSys/sign_bg.png", 300, 150, K::Panel, "Attribute"},
        {"ui/FigureSys/base_bg.png", 300, 80, K::Panel, "Attribute"},
        {"ui/FigureSys/pro_bg.png", 190, 16, K::BarFrame, "Attribute"},
        {"ui/FigureSys/red_pro.png", 186, 12, K::Bar, "Attribute/hp"},
        {"ui/FigureSys/blue_pro.png", 186, 12, K::Bar, "Attribute/mp"},
        {"ui/VesselSys/left_bg.png", 300, 380, K::Panel, "vesselSys"},
        {"ui/VesselSys/gray_icon.png", 40, 40, K::Mark, "vesselSys/gray"},
        {"ui/VesselSys/red_icon.png", 40, 40, K::Mark, "vesselSys/red"},
        {"ui/VesselSys/blue_icon.png", 40, 40, K::Mark, "vesselSys/blue"},
        {"ui/VesselSys/progress_bg.png", 320, 80, K::Panel, "vesselSys"},
        {"ui/VesselSys/award_attr_bg.png", 320, 160, K::Panel, "vesselSys"},
        {"ui/VesselSys/cultivation_bg.png", 320, 40, K::Frame, "vesselSys"},
        {"ui/VesselSys/cultivate_btn.png", 110, 44, K::Button, "vesselSys"},
        {"scene/talentSys/s_talentSys_talentlistBg.png", 200, 320, K::Panel, "TalentSys"},
        {"scene/talentSys/s_talentSys_solitary.png", 180, 36, K::Text, "TalentSys"},
        {"scene/talentSys/s_talentSys_fire.png", 180, 36, K::Text, "TalentSys"},
        {"scene/talentSys/s_talentSys_daisy.png", 180, 36, K::Text, "TalentSys"},
        {"scene/talentSys/s_talentSys_body.png", 180, 36, K::Text, "TalentSys"},
        {"scene/talentSys/s_talentSys_1arrow.png", 12, 20, K::Arrow, "TalentSys"},
        {"scene/talentSys/s_talentSys_2arrow.png", 40, 20, K::Arrow, "TalentSys"},
        {"scene/talentSys/s_talentSys_6arrow.png", 12, 30, K::Arrow, "TalentSys"},
        {"scene/talentSys/s_talentSys_selected.png", 62, 62, K::Frame, "TalentSys"},
        {"scene/talentSys/s_talentSys_msgBg.png", 240, 320, K::Panel, "TalentSys/detail"},
        {"scene/talentSys/s_talentSys_detailBgDivider.png", 220, 2, K::Line, "TalentSys"},
        {"scene/equipsys/s_equip_bg_upArrow.png", 30, 40, K::Arrow, "RefineView"},

        // Skill window.
        {"scene/skillsys/s_skillsys_job_bg.png", 300, 370, K::Panel, "JobSkillLayer"},
        {"scene/skillsys/s_skillsys_info_bg.png", 300, 100, K::Panel, "JobSkillLayer/info"},
        {"scene/skillsys/s_skillsys_icon_bg.png", 70, 70, K::Cell, "JobSkillLayer"},
        {"scene/skillsys/s_skillsys_choose.png", 74, 74, K::Frame, "JobSkillLayer"},
        {"scene/skillsys/s_skillsys_line.png", 4, 60, K::Line, "JobSkillLayer"},

        // Pet window (the frames of the pet sheet are listed with it, below).
        {"ui/PetSys/attribute_progress1_bg.png", 290, 18, K::Bar, "petAttributeLayer/exp"},
        {"ui/PetSys/btn_switch.png", 80, 36, K::Button, "petAttributeLayer"},
        {"ui/PetSys/pet_feed_btn.png", 84, 40, K::Button, "petAttributeLayer"},
        {"ui/PetSys/pet_fast_feed_btn.png", 84, 40, K::Button, "petAttributeLayer"},
        {"ui/PetSys/pet_up_btn.png", 84, 40, K::Button, "petGrowthLayer"},
        {"ui/PetSys/pet_up_fast_btn.png", 84, 40, K::Button, "petGrowthLayer"},
        {"ui/PetSys/title_attr.png", 200, 36, K::Text, "petAttributeLayer"},
        {"ui/PetSys/title_level.png", 80, 30, K::Text, "petGrowthLayer"},

        // The pet window's frames, in the pet sheet on "ui/PetSys/petSys.png" ("sheet#frame").
        {"ui/PetSys/petSys.plist#attribute_showPet_bg.png", 320, 340, K::Panel, "petAttributeLayer/pet"},
        {"ui/PetSys/petSys.plist#attribute_needs_bg.png", 300, 60, K::Panel, "petAttributeLayer/needs"},
        {"ui/PetSys/petSys.plist#attribute_progress2_bg.png", 300, 24, K::BarFrame, "petAttributeLayer"},
        {"ui/PetSys/petSys.plist#attribute_title_bg.png", 200, 36, K::Text, "petAttributeLayer"},
        {"ui/PetSys/petSys.plist#pet_skill_bg.png", 260, 340, K::Panel, "petAttributeLayer/right"},
        {"ui/PetSys/petSys.plist#appearance_title.png", 200, 36, K::Text, "petAppearanceLayer"},
        {"ui/PetSys/petSys.plist#growth_attr_bg.png", 320, 340, K::Panel, "petGrowthLayer"},
        {"ui/PetSys/petSys.plist#growth_title_1.png", 200, 36, K::Text, "petGrowthLayer"},
        {"ui/PetSys/petSys.plist#growth_title_2.png", 200, 36, K::Text, "petGrowthLayer"},
        {"ui/PetSys/petSys.plist#growth_attrNum_bg.png", 60, 24, K::Frame, "petGrowthLayer"},
        {"ui/PetSys/petSys.plist#attr_icon_%d.png", 28, 28, K::Icon, "petGrowthLayer", 0, 9},
        {"ui/PetSys/petSys.plist#pet_cell_line.png", 150, 2, K::Line, "petGrowthLayer"},
        {"ui/PetSys/petSys.plist#skill_title_1.png", 200, 36, K::Text, "petSkillLayer"},
        {"ui/PetSys/petSys.plist#skill_title_2.png", 200, 36, K::Text, "petSkillLayer"},
        {"ui/PetSys/petSys.plist#skill_list_bg.png", 250, 64, K::Panel, "petSkillLayer/row"},
        // The HUD's icon sheet.
        {"ui/UILayer/UILayer_Icon.plist#ui_icon_%d.png", 64, 64, K::Icon, "UILayerMenus", 1, 12},

        // Workshop: enhance, mount, refine, forge; compound.
        {"scene/equipsys/s_equip_bg_equipmentCardBg.png", 240, 76, K::Button, "WorkshopKit"},
        {"scene/equipsys/s_equip_bg_eqCardSelected.png", 240, 76, K::Frame, "WorkshopKit"},
        {"scene/equipsys/s_equip_bg_equipBg.png", 420, 200, K::Panel, "EnhanceView"},
        {"scene/equipsys/s_equip_bg_materialBg.png", 420, 150, K::Panel, "EnhanceView/material"},
        {"scene/equipsys/s_equip_bg_materialTitleBg.png", 180, 30, K::Panel, "EnhanceView/title"},
        {"scene/equipsys/s_qeuip_bg_preview.png", 60, 24, K::Text, "EnhanceView"},
        {"scene/equipsys/s_equip_bg_gemTitle.png", 200, 30, K::Panel, "MountView/title"},
        {"scene/equipsys/s_equip_bg_gemArea.png", 240, 330, K::Panel, "MountView"},
        {"scene/equipsys/s_equip_bg_line.png", 60, 4, K::Line, "MountView"},
        {"scene/equipsys/s_equip_bg_lockedCell.png", 70, 70, K::Cell, "MountView/locked"},
        {"scene/equipsys/s_equip_bg_emptyCell.png", 70, 70, K::Cell, "MountView"},
        {"scene/equipsys/s_equip_bg_emptyBg.png", 70, 70, K::Cell, "RefineView"},
        {"scene/equipsys/s_equip_bg_refineArea.png", 440, 230, K::Panel, "RefineView"},
        {"scene/equipsys/s_equip_bg_startsBg.png", 440, 40, K::Frame, "RefineView/stars"},
        {"scene/equipsys/s_equip_bg_Star_n.png", 28, 28, K::Mark, "RefineView/lit"},
        {"scene/equipsys/s_equip_bg_Star_t.png", 28, 28, K::Mark, "RefineView/unlit"},
        {"scene/equipsys/s_equip_bg_moneyBg.png", 240, 36, K::Frame, "RefineView"},
        {"scene/equipsys/s_equip_bg_silver.png", 24, 24, K::Icon, "RefineView"},
        {"scene/equipsys/s_equip_bg_silverIngotIcon.png", 28, 28, K::Icon, "ForgeView"},
        {"scene/equipsys/s_equip_bg_forgeTotemBg.png", 300, 300, K::Panel, "ForgeView"},
        {"scene/equipsys/s_equip_bg_forgeCell.png", 84, 84, K::Cell, "ForgeView"},
        {"icon/i_sliver_3.png", 40, 40, K::Icon, "ForgeView"},
        {"icon/i_yinliang.png", 50, 50, K::Icon, "activeAwardLayer"},
        {"icon/i_yuanbao.png", 50, 50, K::Icon, "activeAwardLayer"},
        {"scene/compoundSys/gemsys/s_equip_bg_compoundArea.png", 440, 380, K::Panel, "CompoundPanel"},
        {"scene/compoundSys/gemsys/s_equip_bg_compoundAmount.png", 90, 34, K::Frame, "CompoundPanel"},
        {"scene/compoundSys/gemsys/s_equip_bg_plus.png", 44, 44, K::Button, "CompoundPanel"},
        {"scene/compoundSys/gemsys/s_equip_bg_minus.png", 44, 44, K::Button, "CompoundPanel"},

        // Shop and buy dialog.
        {"ui/TradeSys/p_icon.png", 200, 260, K::Portrait, "TradeSys"},
        {"ui/TradeSys/news_tips_bg.png", 240, 90, K::Panel, "TradeSys"},
        {"ui/TradeSys/ui_bg_yuanbao.png", 200, 32, K::Frame, "TradeSys"},
        {"ui/TradeSys/ui_btn_recharge.png", 110, 44, K::Button, "TradeSys"},
        {"ui/TradeSys/ui_bg_saleGoods.png", 440, 290, K::Panel, "goodsLayer"},  // six 210 × 90 cells
        {"ui/TradeSys/ui_bg_GoodsCell.png", 210, 90, K::Button, "goodsLayer"},
        {"ui/TradeSys/ui_bg_good_cell_red.png", 210, 90, K::Button, "goodsLayer/red"},
        {"ui/TradeSys/ui_bg_good_cell_zhekou.png", 50, 30, K::Text, "goodsLayer"},
        {"ui/TradeSys/non.png", 210, 90, K::Frame, "goodsLayer"},
        {"ui/TradeSys/ui_icon_point_n.png", 10, 10, K::Mark, "goodsLayer/page"},
        {"ui/TradeSys/ui_icon_point_s.png", 12, 12, K::Mark, "goodsLayer/light"},
        {"ui/TradeSys/ui_bg_rongyu.png", 440, 290, K::Panel, "goodsLayer/honour"},
        {"ui/TradeSys/ui_bg_Ry.png", 240, 32, K::Frame, "goodsLayer/honour"},
        {"ui/TradeSys/ui_icon_yuanbao_s.png", 22, 22, K::Icon, "qzVipSysWnd"},
        {"ui/TradeSys/ui_bg_buyGoods.png", 330, 260, K::Panel, "buyGoodsLayer"},
        {"ui/TradeSys/cut_ten_btn.png", 56, 40, K::Button, "buyGoodsLayer"},
        {"ui/TradeSys/cut_one_btn.png", 56, 40, K::Button, "buyGoodsLayer"},
        {"ui/TradeSys/add_one_btn.png", 56, 40, K::Button, "buyGoodsLayer"},
        {"ui/TradeSys/add_ten_btn.png", 56, 40, K::Button, "buyGoodsLayer"},
        {"scene/TreasureMap/s_treasuremap_mapbg.png", 560, 290, K::Frame, "TreasureMapLayer"},
        {"scene/TreasureMap/s_treasuremap_award_bg.png", 460, 80, K::Panel, "TreasureMapLayer"},
        {"scene/TreasureMap/s_treasuremap_btn.png", 120, 50, K::Button, "TreasureMapLayer"},
        {"scene/TreasureMap/s_treasuremap_guid_btn.png", 120, 50, K::Button, "TreasureMapLayer/guide"},
        {"scene/TreasureMap/s_treasuremap_star.png", 24, 24, K::Mark, "TreasureMapLayer"},

        // Social: friends, mail, gift code, team, gang.
        {"scene/friend_sys/friend_list_bg.png", 650, 360, K::Panel, "qzFriendLayer"},
        {"scene/friend_sys/friend_list_item_line.png", 620, 2, K::Line, "qzFriendLayer"},
        {"scene/friend_sys/menu_bg.png", 181, 276, K::Panel, "qzPopMenu"},
        {"scene/friend_sys/menu_item_hot.png", 170, 50, K::Button, "qzPopMenu"},
        {"ui/EmailSys/email_left_bk.png", 290, 370, K::Panel, "qzEmailWnd/list"},
        {"ui/EmailSys/email_right_bk.png", 330, 370, K::Panel, "qzEmailWnd/content"},
        {"ui/EmailSys/email_list_item_bk.png", 270, 50, K::Button, "qzEmailWnd/item"},
        {"ui/EmailSys/email_list_item_selected.png", 270, 50, K::Frame, "qzEmailWnd/item"},
        {"ui/EmailSys/email_open.png", 30, 24, K::Icon, "qzEmailWnd"},
        {"ui/EmailSys/email_close.png", 30, 24, K::Icon, "qzEmailWnd"},
        {"ui/EmailSys/ui_email_gift_word.png", 400, 40, K::Text, "GiftLayer"},
        {"ui/EmailSys/ui_email_input_bg.png", 320, 44, K::Frame, "GiftLayer"},
        {"ui/EmailSys/ui_email_get_gift.png", 130, 48, K::Button, "GiftLayer"},
        {"ui/TeamGroupSys/ui_group_list_bg.png", 190, 150, K::Panel, "GroupUILayer"},
        {"ui/TeamGroupSys/ui_group_bg.png", 190, 60, K::Panel, "GroupUILayer/row"},  // a member row, 0.7 bars on it
        {"ui/TeamGroupSys/ui_group_level_bg.png", 40, 26, K::Mark, "GroupUILayer/level"},
        {"ui/TeamGroupSys/ui_group_blood.png", 150, 14, K::Bar, "GroupUILayer/hp"},
        {"ui/TeamGroupSys/ui_group_leader.png", 30, 30, K::Icon, "GroupUILayer/leader"},
        {"ui/TeamGroupSys/ui_group_quit_btn.png", 110, 44, K::Button, "GroupUILayer/quit"},
        {"ui/TeamGroupSys/ui_group_show_btn.png", 110, 44, K::Button, "GroupUILayer"},
        {"ui/TeamGroupSys/ui_group_click_bg.png", 190, 60, K::Frame, "GroupUILayer"},
        {"ui/TeamGroupSys/ui_group_click_btn.png", 110, 44, K::Button, "GroupUILayer"},
        {"ui/TeamGroupSys/ui_group_member_bg.png", 360, 200, K::Panel, "GroupInviteLayer"},
        {"ui/TeamGroupSys/ui_group_invite_btn.png", 90, 36, K::Button, "GroupInviteLayer"},
        {"ui/TeamGroupSys/ui_group_apply_btn.png", 90, 36, K::Button, "GroupInviteLayer"},
        {"scene/friend_sys/search_result_title.png", 200, 32, K::Text, "GroupInviteLayer"},
        {"ui/TeamGroupSys/ui_group_create_btn.png", 150, 50, K::Button, "GroupUILayer"},
        {"ui/TeamGroupSys/ui_group_aroud_btn.png", 150, 50, K::Button, "GroupUILayer"},
        {"ui/LeagueSys/title_gang_list_name.png", 300, 30, K::Text, "LeagueSys"},
        {"ui/LeagueSys/bg_gang_list.png", 660, 360, K::Panel, "LeagueSys"},
        {"ui/LeagueSys/btn_apply_for.png", 110, 40, K::Button, "LeagueSys"},
        {"ui/LeagueSys/bg_grid_line.png", 640, 2, K::Line, "GangKit"},
        {"ui/LeagueSys/bg_create_gang.png", 400, 240, K::Panel, "searchGangLayer"},
        {"ui/LeagueSys/bg_info.png", 190, 200, K::Panel, "leagueHallLayer/info"},
        {"ui/LeagueSys/bg_notice.png", 190, 130, K::Panel, "leagueHallLayer/notice"},
        {"ui/LeagueSys/bg_function.png", 450, 330, K::Panel, "leagueHallLayer"},
        {"ui/LeagueSys/bg_gang_exp_1.png", 300, 22, K::BarFrame, "leagueHallLayer"},
        {"ui/LeagueSys/btn_donate.png", 150, 50, K::Button, "leagueHallLayer"},
        {"ui/LeagueSys/btn_gang_monster.png", 120, 120, K::Icon, "leagueHallLayer"},
        {"ui/LeagueSys/btn_gang_wuxue.png", 120, 120, K::Icon, "leagueHallLayer"},
        {"ui/LeagueSys/btn_gang_shop.png", 120, 120, K::Icon, "leagueHallLayer"},
        {"ui/LeagueSys/bg_manage_list.png", 660, 330, K::Panel, "leagueMemberLayer"},
        {"ui/LeagueSys/btn_gang_member_cell.png", 640, 40, K::Button, "leagueMemberLayer"},
        {"ui/LeagueSys/bg_select_cell.png", 640, 40, K::Frame, "leagueMemberLayer"},
        {"ui/LeagueSys/bg_apply_member_list.png", 660, 330, K::Panel, "leagueApplyLayer"},
        {"ui/LeagueSys/btn_agree_apply.png", 90, 36, K::Button, "leagueApplyLayer"},
        {"ui/LeagueSys/btn_refuse_apply.png", 90, 36, K::Button, "leagueApplyLayer/refuse"},

        // Rewards window and its tabs, the money tree.
        {"ui/ActivitySys/signIn_bg.png", 620, 220, K::Panel, "loadAwardLayer"},
        {"ui/ActivitySys/load_bg.png", 620, 220, K::Panel, "signInAwardLayer"},
        {"ui/ActivitySys/level_bg.png", 620, 220, K::Panel, "levelAwardLayer"},
        {"ui/ActivitySys/small_bg.png", 620, 115, K::Panel, "levelAwardLayer/small"},
        {"ui/ActivitySys/load_calendar_bg.png", 300, 230, K::Panel, "loadAwardLayer/calendar"},
        {"ui/ActivitySys/active_title_bg.png", 260, 40, K::Panel, "activeAwardLayer/title"},
        {"ui/ActivitySys/blue_line.png", 500, 8, K::Bar, "signInAwardLayer/line"},
        {"ui/ActivitySys/red_line.png", 500, 8, K::Bar, "levelAwardLayer/line"},
        {"ui/ActivitySys/grayball.png", 22, 22, K::Mark, "signInAwardLayer/gray"},
        {"ui/ActivitySys/blueball.png", 22, 22, K::Mark, "signInAwardLayer/blue"},
        {"ui/ActivitySys/redball.png", 22, 22, K::Mark, "levelAwardLayer/red"},
        {"ui/ActivitySys/frame_blue.png", 80, 80, K::Frame, "signInAwardLayer/blue"},
        {"ui/ActivitySys/frame_red.png", 80, 80, K::Frame, "levelAwardLayer/red"},
        {"ui/ActivitySys/frame_signIn.png", 70, 70, K::Frame, "loadAwardLayer"},
        {"ui/ActivitySys/icon_load_gift.png", 64, 64, K::Icon, "signInAwardLayer"},
        {"ui/ActivitySys/load_gray_gift.png", 64, 64, K::Icon, "signInAwardLayer/gray"},
        {"ui/ActivitySys/icon_level_gift.png", 64, 64, K::Icon, "levelAwardLayer"},
        {"ui/ActivitySys/level_gray_gift.png", 64, 64, K::Icon, "levelAwardLayer/gray"},
        {"ui/ActivitySys/icon_signIn_gift.png", 60, 60, K::Icon, "loadAwardLayer"},
        {"ui/ActivitySys/icon_getted.png", 50, 28, K::Text, "loadAwardLayer"},
        {"ui/ActivitySys/active_prog1_bg.png", 330, 26, K::BarFrame, "activeAwardLayer"},
        {"ui/ActivitySys/active_prog2_bg.png", 326, 20, K::Bar, "activeAwardLayer"},
        {"ui/ActivitySys/active_aNum_bg.png", 330, 30, K::Frame, "activeAwardLayer"},
        {"ui/ActivitySys/active_award_bg.png", 360, 290, K::Panel, "activeAwardLayer/awards"},
        {"ui/ActivitySys/active_divider_bg.png", 340, 2, K::Line, "activeAwardLayer"},
        {"ui/ActivitySys/active_unfinish_bg.png", 90, 36, K::Text, "activeAwardLayer"},
        {"ui/ActivitySys/ui_label_btn.png", 90, 36, K::Button, "activeAwardLayer"},
        {"ui/ActivitySys/moneyTree_bg.png", 296, 406, K::Panel, "moneyTreeLayer"},

        // Arena, world boss, game copies, must-do list.
        {"ui/CompetitiveSys/player_competitive_bg.png", 170, 330, K::Panel, "competitiveSys/own"},
        {"ui/CompetitiveSys/competitiveAward_bg.png", 450, 150, K::Panel, "competitiveSys/award"},
        {"ui/CompetitiveSys/icon_glory.png", 60, 60, K::Icon, "competitiveSys"},
        {"ui/CompetitiveSys/playerIcon%d.png", 96, 96, K::Portrait, "competitiveSys", 11, 12},
        {"ui/CompetitiveSys/playerIcon%d.png", 96, 96, K::Portrait, "competitiveSys", 21, 22},
        {"ui/CompetitiveSys/tips_title.png", 200, 34, K::Text, "challengeLayer"},
        {"ui/WorldBossSys/title_icon.png", 220, 40, K::Text, "WorldBossSys"},
        {"ui/WorldBossSys/boss_bg.png", 300, 410, K::Panel, "WorldBossSys/boss"},
        {"ui/WorldBossSys/boss_icon_%d.png", 260, 330, K::Portrait, "WorldBossSys", 1, 3},
        {"ui/WorldBossSys/info_bg.png", 320, 150, K::Panel, "WorldBossSys/info"},
        {"ui/WorldBossSys/title_icon_1.png", 120, 28, K::Text, "WorldBossSys"},
        {"ui/WorldBossSys/left_icon.png", 24, 40, K::Arrow, "WorldBossSys"},
        {"ui/WorldBossSys/right_icon.png", 24, 40, K::Arrow, "WorldBossSys"},
        {"ui/WorldBossSys/selected_icon.png", 12, 12, K::Mark, "WorldBossSys/light"},
        {"ui/WorldBossSys/unselect_icon.png", 10, 10, K::Mark, "WorldBossSys/page"},
        {"scene/gamecopysys/s_gamecopy_title.png", 240, 40, K::Text, "GameCopyLayer"},
        {"scene/gamecopysys/s_gc_list_bg.png", 210, 400, K::Panel, "GameCopyLayer/list"},
        {"scene/gamecopysys/s_gamecopysys_info_bg.png", 420, 170, K::Panel, "GameCopyLayer/info"},
        {"scene/gamecopysys/s_gamecopysys_award_bg.png", 420, 140, K::Panel, "GameCopyLayer/award"},
        {"scene/gamecopysys/s_gamecopy_click.png", 200, 70, K::Frame, "GameCopyLayer"},
        {"scene/gamecopysys/s_gc_enabled.png", 50, 24, K::Text, "GameCopyLayer"},
        {"scene/gamecopysys/s_gc_unenabled.png", 50, 24, K::Text, "GameCopyLayer"},
        {"scene/gamecopysys/s_gc_enter_label.png", 50, 24, K::Text, "GameCopyLayer"},
        {"scene/gamecopysys/s_gc_icon%02d.png", 190, 64, K::Button, "GameCopyLayer", 1, 4},
        {"scene/gamecopysys/s_gamecopy_group_bg.png", 640, 350, K::Panel, "GameCopyGetLayer"},
        {"scene/gamecopysys/s_gc_get_bg.png", 460, 220, K::Panel, "GameCopyGetLayer/get"},
        {"scene/gamecopysys/s_gc_get_npc.png", 180, 260, K::Portrait, "GameCopyGetLayer"},
        {"scene/gamecopysys/s_gamecopy_win.png", 240, 60, K::Text, "GameCopyGetLayer"},
        {"scene/gamecopysys/s_gamecopy_faile.png", 240, 60, K::Text, "GameCopyGetLayer"},
        {"scene/gamecopysys/s_gamecopy_award_word.png", 120, 30, K::Text, "GameCopyGetLayer"},
        {"scene/gamecopysys/s_gc_member_bg.png", 160, 220, K::Panel, "GroupInfoLayer"},
        {"scene/gamecopysys/s_gc_group_title.png", 240, 40, K::Text, "GroupInfoLayer"},
        {"ui/MustDoSys/title_icon.png", 220, 40, K::Text, "mustDoEveryDaySys"},
        {"ui/MustDoSys/list_bg.png", 660, 380, K::Panel, "mustDoEveryDaySys"},
        {"ui/MustDoSys/list_cell.png", 640, 60, K::Panel, "mustDoEveryDaySys/cell"},

        // Events: announcements, dice board, quiz, VIP, recharge, first recharge, offline practice.
        {"ui/NoticeSys/icon_notice_title.png", 220, 40, K::Text, "NoticeSys"},
        {"ui/NoticeSys/bg_notice_sys.png", 500, 410, K::Panel, "NoticeSys/text"},
        {"scene/open_server_activity/open_list_item_bk.png", 160, 80, K::Button, "NoticeSys/item"},
        {"scene/open_server_activity/open_list_item_selected.png", 160, 80, K::Frame, "NoticeSys/item"},
        {"scene/open_server_activity/open_num_bk.png", 26, 26, K::Mark, "NoticeSys/badge"},
        {"scene/open_server_activity/open_activity_title.png", 240, 40, K::Text, "qzAchievementRecordWnd"},
        {"scene/open_server_activity/open_right_bk.png", 490, 410, K::Panel, "qzAchievementRecordWnd/awards"},
        {"scene/open_server_activity/open_activity_image.png", 484, 140, K::Panel, "qzAchievementRecordWnd"},
        {"scene/open_server_activity/open_list_bk.png", 482, 82, K::Panel, "qzAchievementRecordWnd/award"},
        {"scene/open_server_activity/i_silver.png", 60, 60, K::Icon, "qzAchievementRecordWnd/award"},
        {"scene/open_server_activity/i_yuanbao.png", 60, 60, K::Icon, "qzAchievementRecordWnd/award"},
        {"scene/open_server_activity/i_xiuwei.png", 60, 60, K::Icon, "qzAchievementRecordWnd/award"},
        {"scene/open_server_activity/i_rongyu.png", 60, 60, K::Icon, "qzAchievementRecordWnd/award"},
        {"ui/MigrationQianKunSys/title_mig_sys.png", 240, 40, K::Text, "MigrationQianKunLayer"},
        {"ui/MigrationQianKunSys/qk_route_bg%d.png", 560, 380, K::Panel, "MigrationQianKunLayer", 1, 2},
        {"ui/MigrationQianKunSys/qk_cell_%02d.png", 60, 60, K::Cell, "MigrationQianKunLayer", 1, 32},
        {"ui/MigrationQianKunSys/btn_shake_dice.png", 110, 110, K::Button, "MigrationQianKunLayer"},
        {"ui/MigrationQianKunSys/icon_diceNum_%d.png", 60, 60, K::Text, "MigrationQianKunLayer", 1, 6},
        {"ui/MigrationQianKunSys/bg_mig_task.png", 460, 340, K::Panel, "MigrationIndexLayer"},
        {"ui/MigrationQianKunSys/title_task_dec.png", 120, 28, K::Text, "MigrationIndexLayer"},
        {"ui/MigrationQianKunSys/title_task_reward.png", 120, 28, K::Text, "MigrationIndexLayer"},
        {"scene/answer_activity/ui_answer_bk.png", 600, 420, K::Panel, "qzAnswerActivityWnd"},
        {"scene/answer_activity/ui_answer_start.png", 160, 56, K::Button, "qzAnswerActivityWnd"},
        {"scene/answer_activity/ui_answer_item_bk.png", 200, 56, K::Button, "qzAnswerActivityWnd/answer"},
        {"scene/answer_activity/ui_answer_right.png", 40, 40, K::Mark, "qzAnswerActivityWnd/right"},
        {"ui/VipSys/vip_sys_bk.png", 726, 470, K::Panel, "qzVipSysWnd"},
        {"ui/VipSys/vip_sys_tab.png", 150, 44, K::Tab, "qzVipSysWnd"},
        {"ui/VipSys/vip_sys_tab_hot.png", 150, 44, K::Tab, "qzVipSysWnd/selected"},
        {"ui/VipSys/vip_sys_open_vip.png", 150, 56, K::Button, "qzVipSysWnd"},
        {"ui/VipSys/vip_sys_recharge.png", 150, 56, K::Button, "qzVipSysWnd/recharge"},
        {"scene/PayAward/s_payaward_title.png", 240, 40, K::Text, "PayLayer"},
        {"scene/PayAward/s_payaward_word.png", 400, 40, K::Text, "PayLayer"},
        {"scene/PayAward/s_payaward_paybg.png", 640, 300, K::Panel, "PayLayer"},
        {"scene/PayAward/s_payaward_pay_btn.png", 300, 88, K::Button, "PayLayer"},  // the grid's 305 × 90 cells
        {"scene/PayAward/s_payaward_yuanbao.png", 30, 30, K::Icon, "PayLayer"},
        {"scene/PayAward/s_payaward_money_bg.png", 110, 26, K::Frame, "PayLayer"},
        {"scene/PayAward/s_payaward_bg.png", 620, 420, K::Panel, "PayAwardLayer"},
        {"scene/offline_practice/s_offline_bg.png", 560, 380, K::Panel, "OfflinePracticeLayer"},
    };
    // A reference to the static list, so no rows are copied. It is const because all callers share
    // the one list.
    return kPictures;
}

// Pictures the tables name: item, equipment, skill, talent, pet and NPC icons. Each row: the table,
// its column, the name around the cell, the size and the window that shows it.
struct TableIcons {
    // The file's name alone; the folder is supplied by art.data() when the table is opened. A file
    // appears in as many rows as it has uses: each talent table has three, for the lit icon, the
    // locked icon and the large picture.
    const char* table;
    // The header name of the column whose cells are read. The same column may be used by more than
    // one row with a different prefix: tianf_icon gives both the normal talent icon and the one
    // whose name begins with hui_.
    const char* column;
    // Put directly in front of the cell's text with no separator added, so a folder must end in
    // its own slash. It may also carry the start of the file name, as "icon/hui_" does. Since
    // cells with a slash are skipped, the folder of a picture is settled here and never by the
    // table.
    const char* prefix;
    // Put directly behind the cell's text. It is ".png" where the extension has to be added, and
    // empty where the cell's text is used as the end of the name as it stands. With an empty
    // suffix a cell "a.png" under "icon/" gives "icon/a.png"; with ".png" the cell would have to
    // be "a" to reach the same name.
    const char* suffix;
    // One size for every picture of the row, because the tables are asked only for names. The
    // window that shows the icons decides it: a 60 × 60 item icon fits inside the 72 × 66 cell
    // background of the bag with 6 px to spare at each side and 3 px above and below.
    int w, h;
    // Also shared by the whole row. All rows use Icon except the NPC one, whose 120 × 140 pictures
    // are heads for the talk window and so use Portrait.
    Kind kind;
    // Has the same role as the owner of a fixed picture and takes the same slash endings.
    // "TalentSys/locked" and "TalentSys" are given to paintPicture as different owners, though
    // both rows read the same cells and paint at 56 × 56.
    const char* owner;
};
// The order of the rows matters, because most of them write into the one folder icon/ and a name
// is painted once. If a talent had the cell "a" in both tianf_icon and tianf_picture, both rows
// would ask for "icon/a.png"; the icon row stands first, so the file would be 56 × 56 and the 90 ×
// 90 request would be dropped. The same holds between tables: an icon shared by an item and a
// skill gets the item row's owner. A new row here needs no other change, as the loop takes in the
// whole array.
const TableIcons kTableIcons[] = {
    {"propbase.csv", "prop_icon", "icon/", "", 60, 60, K::Icon, "BagBgLayer"},
    {"equipBase_new.csv", "equip_icon", "icon/", ".png", 60, 60, K::Icon, "FigureL"},
    {"equipBase_new.csv", "equip_icon2", "icon/", "", 60, 60, K::Icon, "PurseBgLayer"},
    {"skill_system.csv", "skill_icon", "icon/", "", 60, 60, K::Icon, "JobSkillLayer"},
    {"talent_huashan.csv", "tianf_icon", "icon/", ".png", 56, 56, K::Icon, "TalentSys"},
    {"talent_huashan.csv", "tianf_icon", "icon/hui_", ".png", 56, 56, K::Icon, "TalentSys/locked"},
    {"talent_huashan.csv", "tianf_picture", "icon/", ".png", 90, 90, K::Icon, "TalentSys/detail"},
    {"talent_riyue.csv", "tianf_icon", "icon/", ".png", 56, 56, K::Icon, "TalentSys"},
    {"talent_riyue.csv", "tianf_icon", "icon/hui_", ".png", 56, 56, K::Icon, "TalentSys/locked"},
    {"talent_riyue.csv", "tianf_picture", "icon/", ".png", 90, 90, K::Icon, "TalentSys/detail"},
    {"pet_face.csv", "waiguan_icon", "icon/", "", 60, 60, K::Icon, "petAppearanceLayer"},
    {"NPC_BaseInfo.csv", "npc_icon2", "icon/npc_icon/", ".png", 120, 140, K::Portrait, "qzCNpcTalkWnd"},
    {"MonsterBase.csv", "monster_image", "scene/collect/", "", 60, 60, K::Icon, "CollectGoodsLayer"},
    {"PayBase.csv", "buy_icon", "scene/PayAward/", "", 80, 80, K::Icon, "PayLayer"},
};

// The player's own portraits in the NPC dialogue, by sex and school.
const char* const kPlayerPortraits[] = {"icon/npc_icon/tx031.png", "icon/npc_icon/tx041.png", "icon/npc_icon/tx033.png",
                                        "icon/npc_icon/tx042.png"};

// A picture file, or a frame of a sheet when the name is "<sheet>#<frame>".
void write(Art& art, std::set<std::string>& done, std::map<std::string, Sheet>& sheets, const std::string& name, int w,
           int h, Kind kind, const std::string& owner) {
    // The insert does the test and the marking in one step: its second value is false when the
    // name was already there. Item tables often name one icon in many rows, so this saves painting
    // it again, and in a sheet it prevents two frames with one name. The key is the full text
    // before the '#' split, so equal frame names in two different sheets do not clash. An empty
    // name is turned away before it gets into the set. The comparison is exact, so names differing
    // only in case count as two.
    if (name.empty() || !done.insert(name).second) return;
    // The first '#' is the one that counts; anything after it belongs to the frame's name, even
    // another '#'.
    const std::size_t hash = name.find('#');
    // npos means there is no '#' at all, hence a picture file of its own. The check must come
    // before the substr calls below, since hash + 1 would wrap round to 0 for npos and the whole
    // name would be taken for a frame.
    if (hash == std::string::npos) {
        // A plain picture is painted and passed on at once, so its canvas need not stay in memory
        // for the rest of the run. The full path serves both as the destination and as the name
        // for paintPicture, which prints only the short form in the corner.
        art.picture(name, paintPicture(name, w, h, kind, owner));
        // Leaves before the sheet code, so that a plain picture adds no entry to the map of
        // sheets.
        return;
    }
    // The '#' itself goes into neither half. For "ui/PetSys/petSys.plist#attr_icon_3.png" the sign
    // stands at index 22, so the sheet is the 22 characters before it, "ui/PetSys/petSys.plist",
    // and the frame is everything from index 23, "attr_icon_3.png".
    const std::string plist = name.substr(0, hash), frame = name.substr(hash + 1);
    // The index operator creates an empty Sheet when the first frame of a sheet turns up and finds
    // the same one for each later frame. That is why the frames of a sheet need not stand together
    // in the list. It must be a reference: with a copy, the frame added below would be lost on
    // return.
    Sheet& sheet = sheets[plist];
    // Set again for each frame, always to the same value, because the map key is this very path.
    // This spares a separate branch for a newly created sheet.
    sheet.plist = plist;
    // The texture takes the sheet's base name and no folder: "ui/PetSys/petSys.plist" becomes
    // "petSys.png". The cut at the last dot does nothing when the short name has no dot left,
    // since rfind then gives npos and substr(0, npos) keeps the whole text; with a dot still in
    // it, the extension is removed before ".png" is added.
    sheet.texture = shortName(plist).substr(0, shortName(plist).rfind('.')) + ".png";
    // Frames are kept in the order in which they are asked for. The canvas is painted now but
    // stays in memory until the sheet is written. paintPicture gets the frame's name without the
    // sheet's path, so the caption in the corner names the frame and not the sheet that all its
    // neighbours share.
    sheet.frames.push_back({frame, paintPicture(frame, w, h, kind, owner)});
}

}  // namespace

// Makes three passes that all feed write: the fixed list, the names from the CSV tables, and the
// player's portraits. Their order is a ranking, as a name claimed by an earlier pass is left alone
// by the later ones. For instance "icon/i_yuanbao.png" is fixed at 50 × 50, so an item whose cell
// is "i_yuanbao.png" would not repaint it at 60 × 60. Only the sheets wait until the end.
void writePictures(Art& art) {
    // Local, so each call starts afresh and paints everything again. It covers the names of this
    // function only: pictures made by the set's other writers are not known here.
    std::set<std::string> done;
    // Keyed by the sheet's path. An ordered map makes the order of writing depend on the paths
    // alone and not on which frame came first, so ui/PetSys/petSys.plist is written before
    // ui/UILayer/UILayer_Icon.plist even if the rows are moved about.
    std::map<std::string, Sheet> sheets;
    // Goes through the rows from top to bottom, which is what lets an upper row win over a lower
    // one of the same name.
    for (const Picture& p : pictures()) {
        // True for the default range of 0 to -1, which marks a row with no numbers. A range with
        // equal ends is not caught here: it goes on to the loop below and gives exactly one
        // numbered picture.
        if (p.last < p.first) {
            // The name is used as it stands and not as a format, so a per cent sign in a plain row
            // would be an ordinary character.
            write(art, done, sheets, p.name, p.w, p.h, p.kind, p.owner);
            // Without this the row would go on to the loop below. That loop would do nothing for
            // an empty range, so the jump mainly keeps the two cases apart for the reader.
            continue;
        }
        // Runs up to and including the last number: vip_%d.png with 0 to 10 gives eleven pictures,
        // and 20001 to 20008 gives the eight map buttons. All pictures of a run share the row's
        // size, kind and owner. For a name with a '#' each number becomes one frame, so
        // attr_icon_%d.png with 0 to 9 adds ten frames to the pet sheet.
        for (int i = p.first; i <= p.last; ++i) {
            // Holds the finished name with its closing zero, so at most 191 characters. The paths
            // in the list are far shorter; one beyond that would be cut, not written past the end,
            // because snprintf is given the size.
            char name[192];
            // The row's own name is the format, and the single int passed here must match its one
            // conversion. The width in the format decides on leading zeros: qk_cell_%02d.png gives
            // qk_cell_01.png up to qk_cell_32.png, while boss_icon_%d.png gives boss_icon_1.png.
            // The result has to match the game's spelling to the letter, or the game would ask for
            // a file that is not there.
            std::snprintf(name, sizeof name, p.name, i);
            // The buffer is turned into a std::string for the call, so it can be filled anew for
            // the next number.
            write(art, done, sheets, name, p.w, p.h, p.kind, p.owner);
        }
    }
    // Comes after the fixed list on purpose: a picture that has its own row there keeps the size
    // given to it, even when a table names it too.
    for (const TableIcons& t : kTableIcons) {
        // Opened anew for each row of the list and released at the end of the turn, so a file used
        // by three rows is opened three times. In exchange the rows stay independent and can be
        // put in any order without regard to which file they read.
        Table table(art.data(), t.table);
        // Every data row is visited, including rows that repeat an icon; leaving out repeats is
        // left to write. The row number is used only to find the cell and never becomes part of a
        // name.
        for (int r = 0; r < table.rows(); ++r) {
            // Kept as a string of its own, since it is tested several times and then built into
            // the name. An empty cell and a cell of "0" are both passed over below as having no
            // picture; without that test a row with the suffix ".png" would produce files called
            // "icon/.png" and "icon/0.png".
            const std::string cell = table.text(r, t.column);
            // Cells that would leave their folder are no picture names.
            if (cell.empty() || cell == "0" || cell.find('/') != std::string::npos || cell.find("..") != std::string::npos)
                continue;
            // The joining works because cell is a std::string: prefix + cell gives a string, to
            // which the suffix is then added. Two plain character pointers could not be added, so
            // the cell has to stay between them. A cell "a" in tianf_icon yields "icon/a.png" from
            // one row and "icon/hui_a.png" from the next, two names and therefore two files.
            write(art, done, sheets, t.prefix + cell + t.suffix, t.w, t.h, t.kind, t.owner);
        }
    }
    // These names are written into the code and do not depend on the NPC table listing them. If
    // that table has a cell "tx031", its row has already made "icon/npc_icon/tx031.png" with the
    // same 120 × 140 size, kind and owner, so the request here is dropped and the picture is the
    // same either way.
    for (const char* portrait : kPlayerPortraits) write(art, done, sheets, portrait, 120, 140, K::Portrait, "qzCNpcTalkWnd");
    // Has to stay behind all three passes, because a sheet is handed over once and must hold all
    // of its frames by then. The reference in the loop avoids copying each sheet with its painted
    // canvases. If no name had a '#', the map would be empty and no sheet would be written.
    for (auto& [plist, sheet] : sheets) art.sheet(sheet);
}

}  // namespace sample_art
