#pragma once
// Fixture of the world boss window, the daily must-do list and the divine-beast dialogs and panel:
// the award windows' fixture with these windows' pictures, the local clock pinned to a time of day,
// and copies of the records the windows post.

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "ActivityTest.h"
#include "Common/records/login.h"
#include "Common/records/map.h"

namespace activity_test {

class BossBeastTest : public ActivityTest {
protected:
    void SetUp() override {
        ActivityTest::SetUp();
        auto& cache = eng::TextureCache::shared();
        const std::vector<std::tuple<const char*, int, int>> pictures = {
            {"ui/public/ui_public_window_bg2.png", 726, 470},
            {"ui/public/ui_public_gray.png", 40, 40},
            {"ui/public/ui_btn_shortRed2.png", 90, 40},
            {"ui/WorldBossSys/title_icon.png", 200, 40},
            {"ui/WorldBossSys/boss_bg.png", 320, 420},
            {"ui/WorldBossSys/unselect_icon.png", 10, 10},
            {"ui/WorldBossSys/selected_icon.png", 12, 12},
            {"ui/WorldBossSys/info_bg.png", 330, 150},
            {"ui/WorldBossSys/title_icon_1.png", 200, 30},
            {"ui/WorldBossSys/left_icon.png", 16, 30},
            {"ui/WorldBossSys/right_icon.png", 17, 30},
            {"ui/WorldBossSys/boss_icon_1.png", 309, 416},
            {"ui/WorldBossSys/boss_icon_2.png", 309, 416},
            {"ui/WorldBossSys/boss_icon_3.png", 309, 416},
            {"ui/MustDoSys/title_icon.png", 200, 40},
            {"ui/MustDoSys/list_bg.png", 650, 380},
            {"ui/MustDoSys/list_cell.png", 613, 46},
            {"scene/ShenShou/s_shenshou_info.png", 300, 380},
            {"scene/ShenShou/s_shenshou_info_bg.png", 60, 60},
            {"scene/ShenShou/s_shenshou_title1.png", 120, 30},
            {"scene/ShenShou/s_shenshou_title2.png", 121, 30},
            {"scene/ShenShou/s_shenshou_title3.png", 122, 30},
            {"scene/ShenShou/s_shenshou_icon.png", 200, 200},
            {"scene/ShenShou/s_shenshou_rank_n.png", 70, 30},
            {"scene/ShenShou/s_shenshou_rank_t.png", 71, 30},
            {"scene/ShenShou/s_shenshou_sln_n.png", 72, 30},
            {"scene/ShenShou/s_shenshou_sln_t.png", 73, 30},
            {"scene/ShenShou/s_shenshou_blood.png", 80, 10},
            {"scene/tasksys/task_tip_mgr_btn1.png", 60, 60},
            {"scene/tasksys/task_tip_mgr_btn.png", 62, 62},
        };
        for (const auto& [name, w, h] : pictures) cache.registerPictureSize(name, w, h);
    }

    // Pins the local clock (UTC) at a time of day.
    static void pinTime(int hour, int minute) {
        eng::LocalTime t{2026, 12, 27, hour, minute, 0, 0, 0};
        eng::Clock::setUtcOffsetSeconds(0);
        eng::Clock::setBaseMicros(eng::Clock::fromLocal(t) * 1000000 - eng::Clock::elapsedMicros());
    }

    // Copies of the records posted under a name, taken while the post runs.
    template <class T>
    struct Posted {
        eng::RefPtr<world_test::PostLog> log;
        std::vector<T> records;
    };
    template <class T>
    static std::unique_ptr<Posted<T>> watch(const char* name) {
        auto posted = std::make_unique<Posted<T>>();
        posted->log = world_test::PostLog::observe(name);
        posted->log->onPost = [p = posted.get()](const eng::NotificationPayload& payload) {
            if (const auto* r = static_cast<const T*>(payload.pointer())) p->records.push_back(*r);
        };
        return posted;
    }

    // The server's answer to a map change, as the 0xF508 handler posts it.
    static void serverMove(uint32_t map, uint32_t errorCode) {
        force_scene_move_res res{map, 0, 0, errorCode};
        eng::NotificationCenter::shared().post("severs_replace_map", eng::NotificationPayload::ofPointer(&res));
    }

    // Rewrites an installed table line by line (an empty line drops the row) and loads the store again.
    void editTable(const char* table, const std::function<std::string(const std::string&)>& edit) {
        std::ifstream in(writable.str() + "/Resources/" + table);
        std::string out, line;
        while (std::getline(in, line))
            if (std::string edited = edit(line); !edited.empty()) out += edited + "\n";
        replaceTable(table, out);
    }

    // Children of a node with a tag.
    static int countTagged(const eng::Node* parent, int tag) {
        int n = 0;
        for (const eng::Node* c : parent->children()) n += c->tag() == tag;
        return n;
    }
};

}  // namespace activity_test
