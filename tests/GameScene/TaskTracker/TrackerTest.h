#pragma once
// Fixture of the task tracker: the HUD fixture with the tracker's pictures and frames registered,
// the task lists of the store filled by the test, and a tracker made in the running scene (or by the
// HUD after "PlayerInfo").

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "GameScene/Map/NPCObject.h"
#include "GameScene/TaskSys/qzCTaskTipView.h"
#include "GameScene/HUD/HudTest.h"

namespace tracker_test {

using world_test::PostLog;
using world_test::PostOrder;

struct Entry {
    uint16_t id;
    uint8_t state;
    uint8_t flag = 0;
    uint16_t progress = 0;
};

class TrackerTest : public hud_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        qzCTaskTipView::install();
        registerTrackerPictures();
    }

    static void registerTrackerPictures() {
        auto& cache = eng::TextureCache::shared();
        for (const char* p : {"scene/tasksys/task_btn_hot.png", "scene/tasksys/task_btn_normal.png",
                              "scene/tasksys/task_btn_group_normal.png", "scene/tasksys/task_btn_group_hot.png",
                              "scene/tasksys/task_tip_mgr_btn.png"})
            cache.registerPictureSize(p, 60, 40);
        for (const char* p : {"scene/tasksys/list_item_normal.png", "scene/tasksys/list_item_select.png",
                              "scene/tasksys/list_item_hot.png"})
            cache.registerPictureSize(p, 189, 48);
        registerFrames("scene/tasksys/task_item_selected", "a_rwts_%02d.png", 1, 14);
        registerFrames("scene/tasksys/task_guide_arrow_action", "task_guide_arrow_%02d.png", 1, 3);
        registerFrames("test/mark3", "rwkj_1_%02d.png", 1, 6);
    }

    // Replaces a table of the installed data with the text and loads the store again (before any map
    // layer is built).
    // The text's second and third lines (the tables' type and caption lines) are widened to the
    // column count, as the parser keeps only full lines.
    void writeTable(const char* table, const std::string& text) {
        std::string path = writable.str() + "/Resources/" + table;
        std::FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::string out;
        size_t columns = 1, line = 0, from = 0;
        for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1, ++line) {
            std::string l = text.substr(from, at - from);
            if (line == 0) columns = 1 + static_cast<size_t>(std::count(l.begin(), l.end(), ','));
            if (line == 1 || line == 2) {
                const std::string cell = l;
                for (size_t c = 1; c < columns; ++c) l += "," + cell;
            }
            out += l + "\n";
        }
        out += text.substr(from);
        std::fputs(out.c_str(), f);
        std::fclose(f);
        testing_support::LogCapture quiet;
        GlobalDataMgr::purgeGlobalDataMgr();
        GlobalDataMgr::sharedGlobalDataMgr();
        setPlayer(world_test::kFieldMap, 600, 500);
    }
    // A main task row of the sample table's columns.
    struct MainRow {
        int id;
        int subtype = 5;
        int target = 16002;
        int accept = 16001;
        int reply = 16002;
        int low = 1;
        int next = 0;
        int prev = 0;
        std::string reward = "93011#5";
        int guide = 0;
        std::string equip = "";
        int required = 1;
        std::string name = "试炼";
    };
    static std::string mainLine(const MainRow& r) {
        char line[512];
        std::snprintf(line, sizeof line, "%d,%s,1,梨花村,520001,主线,目标%d,描述,%d,%d,%d,%d,%d,%d,%d,%d,*a#b,*c#d,%s,0,0,0,0,%d,%s\n",
                      r.id, r.name.c_str(), r.id, r.required, r.target, r.subtype, r.accept, r.reply, r.low, r.next,
                      r.prev, r.reward.c_str(), r.guide, r.equip.c_str());
        return line;
    }
    static constexpr const char* kMainHeader =
        "task_id,task_name,task_type,task_scene_name,task_map,task_kind_word,task_condition_description,task_desc,"
        "task_condition_munber,task_condition_target_id,task_subtype,task_acceptnpc,task_replynpc,task_low_level,"
        "task_nextid,task_previd,task_accept_dialogue,task_cmplete_dialogue,task_reward,task_yuanbao,task_sliver,"
        "task_experience,task_actual_combat,task_yindgn,equip\nint\n名\n";
    // A main table of the rows, contiguous from the first id or not.
    void writeMain(std::initializer_list<MainRow> rows) {
        std::string text = kMainHeader;
        for (const MainRow& r : rows) text += mainLine(r);
        writeTable("csv/task.csv", text);
    }

    // A tracker in the running scene, as the HUD makes it.
    qzCTaskTipView* makeTracker() {
        registerTrackerPictures();  // a tracker that went took its sheets along
        qzCTaskTipView* t = qzCTaskTipView::create(0);
        director().runningScene()->addChild(t, 5);
        tracker_ = t;
        return t;
    }
    qzCTaskTipView* tracker() const { return tracker_.get(); }
    // The HUD's own tracker and its items, top to bottom.
    qzCTaskTipView* hudTracker() const { return dynamic_cast<qzCTaskTipView*>(hud()->taskTracker()); }
    std::vector<CTaskListItemUI*> hudTrackerItems() const {
        std::vector<CTaskListItemUI*> out;
        if (qzCTaskTipView* t = hudTracker())
            for (const auto& node : t->taskList()->root()->m_vChildren) out.push_back(node->m_pItem.get());
        return out;
    }
    // Frames until the check holds, the connection polled as the frame loop does.
    bool framesUntil(const std::function<bool()>& done, int frames = 900) {
        for (int i = 0; i < frames && !done(); ++i) {
            advance(16667);
            if (ConnectionHandler::exists()) ConnectionHandler::sharedConnectionHandler()->updateData(0);
        }
        return done();
    }

    static void setMain(std::initializer_list<Entry> entries, uint16_t kind = 1) {
        auto& list = *store()->getTaskItemListVec();
        list.clear();
        for (const Entry& e : entries)
            list.push_back(std::make_unique<tasklistres_s>(tasklistres_s{e.id, e.state, e.flag, e.progress, kind}));
    }
    static void setDaily(std::initializer_list<Entry> entries) {
        auto& list = *store()->getRTaskItemListVec();
        list.clear();
        for (const Entry& e : entries)
            list.push_back(std::make_unique<rtasklistres_s>(rtasklistres_s{e.id, e.state, e.flag, e.progress, 3, 2, 1, 5, 1}));
    }
    static void setEvent(std::initializer_list<Entry> entries, uint16_t kind = 4) {
        auto& list = store()->m_YZQKTaskItemListVec;
        list.clear();
        for (const Entry& e : entries)
            list.push_back(std::make_unique<tasklistres_s>(tasklistres_s{e.id, e.state, e.flag, e.progress, kind}));
    }

    // A reply handled: the handlers refill the lists, then post the code.
    static void reply(int code) { postInt("gmm_cs_update_task_list", code); }
    // A list rebuild of one kind, as the replies cause it.
    void rebuild(int kind) {
        tracker()->taskList()->setTag(kind);
        tracker()->taskList()->reloadData();
    }
    static void tip(uint32_t id, uint32_t kind, uint32_t op, uint32_t state) {
        task_tip_req_s req{id, kind, op, state};
        post("update_task_tip_wnd", eng::NotificationPayload::ofPointer(&req));
    }

    // The items of the list, top to bottom.
    std::vector<CTaskListItemUI*> items() const {
        std::vector<CTaskListItemUI*> out;
        for (const auto& node : tracker()->taskList()->root()->m_vChildren) out.push_back(node->m_pItem.get());
        return out;
    }
    // The texts of an item's labels in the order they were added: title, state, goal.
    static std::vector<std::string> texts(const eng::Node* item) {
        std::vector<std::string> out;
        for (eng::Node* n : item->children())
            if (auto* l = dynamic_cast<eng::TextLabel*>(n)) out.push_back(l->getString());
        return out;
    }
    static eng::TextLabel* labelAt(const eng::Node* item, size_t index) {
        size_t k = 0;
        for (eng::Node* n : item->children())
            if (auto* l = dynamic_cast<eng::TextLabel*>(n); l && k++ == index) return l;
        return nullptr;
    }

    static NPCObject* npc(MapManagerLayer* map, int id) {
        auto it = map->unitMap().find(id);
        return it == map->unitMap().end() ? nullptr : dynamic_cast<NPCObject*>(it->second);
    }

    // The points of "wm_auto_move_s" as posted (read during the post).
    struct Moves {
        explicit Moves() : log(PostLog::observe("wm_auto_move_s")) {
            log->onPost = [this](const eng::NotificationPayload& p) {
                points.push_back(*static_cast<const auto_move_point_s*>(p.pointer()));
            };
        }
        eng::RefPtr<PostLog> log;
        std::vector<auto_move_point_s> points;
    };

    eng::RefPtr<qzCTaskTipView> tracker_;
};

}  // namespace tracker_test
