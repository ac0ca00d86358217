#pragma once
// Fixture of the NPC dialogs: the tracker's fixture with the real HUD on the village map (its NPC
// units), the HUD's own tracker, the real NPC dialog in its slot, the pictures of the dialog, its rows
// and rewards, the NPC heads and the confirmation registered by size, and the player of the sample
// (role 1000, job 1, sex 1, level 12, 林风).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameScene/TaskSys/qzCTaskContentWnd.h"
#include "GameScene/TaskTracker/TrackerTest.h"
#include "engine/base/String.h"
#include "engine/ui/MenuItem.h"

namespace npc_dialog_test {

using world_test::PostLog;
using world_test::PostOrder;
using Bytes = world_test::Bytes;

constexpr eng::Size kBackground{400, 320};

class NpcDialogTest : public tracker_test::TrackerTest {
protected:
    void SetUp() override {
        TrackerTest::SetUp();
        qzCTaskContentWnd::install();
        registerDialogPictures();
    }

    static void registerDialogPictures() {
        auto& cache = eng::TextureCache::shared();
        cache.registerPictureSize(qzCTaskContentWnd::kBackground, static_cast<int>(kBackground.width),
                                  static_cast<int>(kBackground.height));
        for (const char* p : {qzCTaskContentWnd::kAcceptPicture, qzCTaskContentWnd::kFinishPicture,
                              qzCTaskContentWnd::kPracticePicture})
            cache.registerPictureSize(p, 80, 40);
        cache.registerPictureSize(qzCTaskContentWnd::kClosePicture, 40, 40);
        cache.registerPictureSize(qzCTaskContentWnd::kRefreshPicture, 120, 36);
        cache.registerPictureSize(qzCTaskContentWnd::kAwardCaption, 80, 20);
        for (const char* p : {qzCTaskContentWnd::kRowNormal, qzCTaskContentWnd::kRowHot}) cache.registerPictureSize(p, 298, 38);
        for (const char* p : {qzCTaskContentWnd::kCompleteIcon, qzCTaskContentWnd::kAcceptableIcon})
            cache.registerPictureSize(p, 20, 20);
        for (const char* p : {"scene/tasksys/experience.png", "scene/tasksys/silver.png", "icon/yao_hp1.png",
                              "icon/wq_hs01.png", "icon/wq_ry01.png", "icon/jingyandan.png"})
            cache.registerPictureSize(p, 50, 50);
        for (const char* p : {"icon/npc_icon/tx001.png", "icon/npc_icon/tx002.png", "icon/npc_icon/tx003.png",
                              "icon/npc_icon/tx066.png", "icon/npc_icon/tx031.png", "icon/npc_icon/tx041.png",
                              "icon/npc_icon/tx033.png", "icon/npc_icon/tx042.png"})
            cache.registerPictureSize(p, 200, 200);
        for (const char* p : {"ui/public/ui_bg_comfirmTips.png", "ui/public/ui_btn_red2.png", "ui/public/ui_btn_blue2.png",
                              "ui/ActivitySys/moneyTreeTips_title.png", "ui/public/ui_icon_yuanbao_b.png"})
            cache.registerPictureSize(p, 60, 40);
    }

    // The sample's player on the village, the HUD with its tracker, the map with its NPCs.
    void enterVillage(uint16_t level = 12) {
        setPlayer(world_test::kVillageMap, 600, 500, 1000);
        me()->job = 1;
        me()->sex = 1;
        me()->level = level;
        makeHud();
        enterWorld();
        registerTrackerPictures();
    }
    static void setMain(std::initializer_list<tracker_test::Entry> entries) { TrackerTest::setMain(entries); }
    // A daily entry with its quality, counters and free refreshes.
    struct Daily {
        uint16_t id;
        uint8_t state;
        uint8_t quality = 2;
        uint8_t counter1 = 1;
        uint8_t counter2 = 5;
        uint8_t free = 1;
    };
    static void setDailies(std::initializer_list<Daily> entries) {
        auto& list = *store()->getRTaskItemListVec();
        list.clear();
        for (const Daily& d : entries)
            list.push_back(std::make_unique<rtasklistres_s>(
                rtasklistres_s{d.id, d.state, 0, 0, 3, d.quality, d.counter1, d.counter2, d.free}));
    }

    // The HUD's dialog (open, or closed in this frame).
    qzCTaskContentWnd* dialog() const { return dynamic_cast<qzCTaskContentWnd*>(hud()->npcDialog()); }
    qzCTaskContentWnd* openAtNpc(int npcId) {
        NPCObject* unit = npc(map_.get(), npcId);
        EXPECT_NE(unit, nullptr) << npcId;
        post("show_task_content_wnd", eng::NotificationPayload::ofObject(unit));
        return dialog();
    }
    // A dialog on the task page of a record, as the HUD fills it.
    qzCTaskContentWnd* openPage(const tagTASKITEMDATA& item, int npcId = 16001) {
        qzCTaskContentWnd::m_nNpcID = npcId;
        qzCTaskContentWnd* d = qzCTaskContentWnd::create(-2);
        d->setIgnoreAnchorForPosition(false);
        d->setAnchorPoint({0.5f, 0.5f});
        d->setPosition(400, 240);
        hud()->addChild(d, 20, 201411);
        d->updateContent(item);
        d->setTaskTypeMode(item.nKind);
        page_ = d;
        return d;
    }
    static tagTASKITEMDATA mainItem(int id = 17001, int state = 2) {
        tagTASKITEMDATA item;
        item.nTaskID = id;
        item.nKind = 1;
        item.nState = state;
        item.nSubType = 5;
        item.strCondition = "与铁匠王交谈";
        item.strDesc = "村长让你去铁匠铺找铁匠王。";
        item.strReward = "93011#5";
        item.nExp = 200;
        item.nSilver = 100;
        return item;
    }
    static tagTASKITEMDATA dailyItem(int quality = 2, int state = 2) {
        tagTASKITEMDATA item;
        item.nTaskID = 40001;
        item.nKind = 3;
        item.nState = state;
        item.nSubType = 1;
        item.strName = "除暴安良";
        item.strCondition = "击败黑风狼";
        item.strDesc = "黑风岭的恶狼伤人，去除掉它们。";
        item.strReward = "93011#2";
        item.nExp = 2000;
        item.nSilver = 1000;
        item.nQuality = quality;
        item.nCounter1 = 1;
        item.nCounter2 = 5;
        item.nFreeFlush = 0;
        item.nRequired = 10;
        return item;
    }

    // The labels of a row, in the order they were added: prefix, name, state.
    static std::vector<eng::TextLabel*> rowLabels(const eng::Node* row) {
        std::vector<eng::TextLabel*> out;
        for (eng::Node* n : row->children())
            if (auto* l = dynamic_cast<eng::TextLabel*>(n)) out.push_back(l);
        return out;
    }
    std::vector<CTaskListItemUI*> rows(const qzCTaskContentWnd* d) const {
        std::vector<CTaskListItemUI*> out;
        for (const auto& node : d->taskList()->root()->m_vChildren) out.push_back(node->m_pItem.get());
        return out;
    }
    // The pictures of the award holder's icons, in order.
    static std::vector<std::string> iconPictures(const eng::Node* holder) {
        std::vector<std::string> out;
        for (eng::Node* n : holder->children())
            if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->texture()) out.push_back(s->texture()->key());
        return out;
    }
    // The text of an icon's label, "" without one.
    static std::string iconLabel(const eng::Node* icon) {
        for (eng::Node* n : icon->children())
            if (auto* l = dynamic_cast<eng::TextLabel*>(n)) return l->getString();
        return "";
    }
    static std::string textureOf(const eng::Sprite* s) { return s && s->texture() ? s->texture()->key() : ""; }

    // The texts of the tips posted, in order.
    struct Tips {
        Tips() : log(PostLog::observe("wm_task_show_uilayer_tips")) {
            log->onPost = [this](const eng::NotificationPayload& p) {
                auto* text = dynamic_cast<eng::String*>(p.object());
                texts.push_back(text ? text->str() : "<none>");
            };
        }
        eng::RefPtr<PostLog> log;
        std::vector<std::string> texts;
    };
    // The "update_task_tip_wnd" requests as posted.
    struct TipRequests {
        TipRequests() : log(PostLog::observe("update_task_tip_wnd")) {
            log->onPost = [this](const eng::NotificationPayload& p) {
                auto* r = static_cast<const task_tip_req_s*>(p.pointer());
                if (r) reqs.push_back(*r);
            };
        }
        eng::RefPtr<PostLog> log;
        std::vector<task_tip_req_s> reqs;
    };

    eng::RefPtr<qzCTaskContentWnd> page_;
};

}  // namespace npc_dialog_test
