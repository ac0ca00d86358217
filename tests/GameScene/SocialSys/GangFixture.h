/*
 * Lets a test drive a gang window from both ends without relying on a server's answers. A test
 * links a server that stays silent on the gang commands, opens a window, posts the reply records
 * itself and reads back the bodies of the requests the window sent. The row builders make records
 * that start zeroed, and the post helpers hand them to the notification center by pointer. Those
 * pointers refer to objects of the posting call, so an observer has to use or copy the data before
 * the post returns.
 */
#pragma once
// Fixture of the gang windows: the social fixture with the gang pictures registered by size, the own
// player (role id 300) at level 35 in gang 7 on server 2, replies posted as their handlers post them,
// and the bodies of the requests the stand-in game server received.

#include <memory>
#include <string>
#include <vector>

#include "Common/records/gang.h"
#include "SocialFixture.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/events/NotificationCenter.h"

namespace gang_test {

using Bytes = std::vector<uint8_t>;

// SetUp writes this into the own player, so a row built with a different id stands for a gang the
// player is not in.
inline constexpr uint32_t kGangId = 7;
inline constexpr uint32_t kServerId = 2;

inline void registerGangPictures() {
    auto& cache = eng::TextureCache::shared();
    struct Picture {
        const char* name;
        int w, h;
    };
    for (const Picture& p : std::initializer_list<Picture>{
             {"ui/public/ui_public_window_bg2.png", 736, 480},
             {"ui/public/ui_public_window_bg.png", 736, 480},
             {"ui/LeagueSys/title_gang_list_name.png", 200, 40},
             {"ui/public/ui_btn_blue2.png", 120, 44},
             {"ui/public/ui_btn_red2.png", 120, 44},
             {"ui/LeagueSys/bg_gang_list.png", 640, 320},
             {"ui/LeagueSys/bg_grid_line.png", 628, 2},
             {"ui/LeagueSys/btn_apply_for.png", 110, 34},
             {"ui/LeagueSys/bg_create_gang.png", 376, 242},
             {"ui/public/ui_bg_comfirmTips.png", 376, 247},
             {"ui/TeamGroupSys/title.png", 120, 30},
             {"ui/public/ui_bg_warningBg.png", 200, 40},
             {"ui/LeagueSys/bg_info.png", 190, 160},
             {"ui/LeagueSys/bg_notice.png", 190, 130},
             {"ui/LeagueSys/bg_function.png", 430, 290},
             {"ui/LeagueSys/btn_donate.png", 200, 60},
             {"ui/LeagueSys/btn_gang_monster.png", 130, 130},
             {"ui/LeagueSys/btn_gang_wuxue.png", 130, 130},
             {"ui/LeagueSys/btn_gang_shop.png", 130, 130},
             {"ui/LeagueSys/bg_gang_exp_1.png", 400, 24},
             {"ui/PetSys/attribute_progress1_bg.png", 392, 16},
             {"ui/LeagueSys/bg_manage_list.png", 640, 300},
             {"ui/LeagueSys/btn_gang_member_cell.png", 620, 34},
             {"ui/LeagueSys/bg_select_cell.png", 620, 34},
             {"ui/LeagueSys/bg_op_list.png", 200, 260},
             {"ui/LeagueSys/btn_op.png", 180, 50},
             {"ui/LeagueSys/bg_apply_member_list.png", 640, 300},
             {"ui/LeagueSys/btn_refuse_apply.png", 80, 30},
             {"ui/LeagueSys/btn_agree_apply.png", 80, 30},
             {"ui/LeagueSys/bpwx_l_bg.png", 240, 330},
             {"ui/LeagueSys/bpwx_r_bg.png", 240, 330},
             {"ui/LeagueSys/bpwx_b_bg.png", 400, 60},
             {"ui/LeagueSys/bpwx_title.png", 200, 36},
             {"ui/LeagueSys/bpwx_title2.png", 120, 30},
             {"ui/LeagueSys/bpwx_title3.png", 120, 30},
             {"ui/public/ui_public_arrow_left.png", 40, 60},
             {"ui/public/ui_public_arrow_right.png", 40, 60},
             {"ui/public/ui_btn_shortBlue2.png", 100, 40},
             {"ui/public/ui_btn_shortRed2.png", 100, 40},
             {"ui/LeagueSys/bpwx_wangcheng.png", 40, 40},
             {"ui/LeagueSys/bpwx_jingxingzhong.png", 40, 40},
             {"ui/LeagueSys/bpwx_bukejinxing.png", 40, 40},
         })
        cache.registerPictureSize(p.name, p.w, p.h);
    // These eight share one size, so their keys are put together from the name, such as
    // "ui/LeagueSys/bpwx_baihu.png".
    for (const char* badge : {"huanglong", "huangniu", "baihu", "qiling", "qinglong", "zhuque", "xuanwu", "baize"})
        cache.registerPictureSize(std::string("ui/LeagueSys/bpwx_") + badge + ".png", 286, 330);
}

class GangTest : public social_test::SocialTest {
public:
    // The base SetUp has to come first, since it brings up the world that me() and store() read.
    // The window background ui_public_window_bg.png is in both picture lists, at 726 by 470 there
    // and 736 by 480 here, so the order of the two registrations matters too.
    void SetUp() override {
        SocialTest::SetUp();
        registerGangPictures();
        me()->level = 35;
        me()->gang_id = kGangId;
        store()->getServerInfo()->server_id = kServerId;
    }

    // A stand-in that takes every request and answers none of the gang and friend ones, so that a
    // test posts each answer itself.
    void linkSilent() {
        standin_game::Scenario scenario;
        // Both ends are included, which makes 0x28 = 40 command ids. A command outside this range
        // is still handled as the scenario would handle it.
        for (uint16_t cmd = 0x0300; cmd <= 0x0327; ++cmd) scenario.ignored.insert(cmd);
        linkServer(std::move(scenario));
    }

    static void post(const char* name, eng::NotificationPayload payload = {}) {
        eng::NotificationCenter::shared().post(name, payload);
    }
    // A one-byte answer, as its handler posts it.
    static void postResult(const char* name, uint8_t result) {
        // The record lives on this stack frame, so the payload's pointer is dead once this
        // function returns.
        gang_result_res_s res{result};
        post(name, eng::NotificationPayload::ofPointer(&res));
    }
    // A list answer: fresh copies in a list that goes after the post.
    template <class T>
    static void postList(const char* name, const std::vector<T>& rows) {
        // The list owns its copies and frees them on return, and the caller's rows stay untouched.
        // An empty vector posts a pointer to an empty list, which is not the same as a post
        // without a payload.
        OwnedList<T> list;
        for (const T& r : rows) list.push_back(std::make_unique<T>(r));
        post(name, eng::NotificationPayload::ofPointer(&list));
    }

    // Zeroes the record first, so fields not set here are 0. The name is cut to the array size
    // with its terminator kept; the cut counts bytes, so an overlong name can end inside a
    // multi-byte character.
    static show_gang_list_res_s gangRow(uint32_t id, const char* name, uint8_t applied, uint32_t n1 = 10,
                                        uint32_t n2 = 50) {
        show_gang_list_res_s r{};
        r.gang_id = id;
        r.number1 = n1;
        r.number2 = n2;
        r.applied = applied;
        std::snprintf(r.name, sizeof r.name, "%s", name);
        return r;
    }
    // Level and both numbers are fixed and differ from each other (40, 11, 22), so a column filled
    // from the wrong field shows up in a test.
    static gang_player_res_s memberRow(uint32_t id, uint32_t position, const char* name, uint8_t job = 1,
                                       uint8_t offline = 0) {
        gang_player_res_s m{};
        m.player_id = id;
        m.position = position;
        m.job = job;
        m.offline = offline;
        m.level = 40;
        m.number1 = 11;
        m.number2 = 22;
        std::snprintf(m.name, sizeof m.name, "%s", name);
        return m;
    }
    // The numbers 33 and 44 differ from those of memberRow, which tells an applicant's row from a
    // member's. The job is 16 bits wide here and 8 bits there.
    static join_gang_player_s applicantRow(uint32_t id, const char* name, uint16_t job = 2) {
        join_gang_player_s a{};
        a.player_id = id;
        a.job = job;
        a.number1 = 33;
        a.number2 = 44;
        std::snprintf(a.name, sizeof a.name, "%s", name);
        return a;
    }

    // The texts of the tips shown under a node, in order.
    static std::vector<std::string> tipsUnder(const eng::Node* root) {
        std::vector<std::string> out;
        collectTips(root, &out);
        return out;
    }
    std::vector<std::string> tips() const { return tipsUnder(director().runningScene()); }

    // The body of the only request of a command, waiting for it.
    Bytes body(uint16_t cmd) const {
        // Waits for at least one request and returns the last if there are several. No request at
        // all gives empty bytes, the same result as a request with an empty body.
        auto all = bodies(cmd, 1);
        return all.empty() ? Bytes{} : all.back();
    }
    static void tapItem(eng::Node* item) { tap(item); }

private:
    // Adds a tip before going into its children, so the order is depth first. The root itself is
    // not tested, and hidden tips are listed as well.
    static void collectTips(const eng::Node* n, std::vector<std::string>* out) {
        for (const eng::Node* c : n->children()) {
            if (auto* tip = dynamic_cast<const UniformTipsLayer*>(c)) out->push_back(tip->text());
            collectTips(c, out);
        }
    }
};

}  // namespace gang_test
