#pragma once
// The gathering layer of one map: the map's fixed decorations from the map-monster table, and the
// objects of a collect task at their points, each a menu item with its name and a sparkle. A tap on
// an object, or the task tracker's automatic collecting, walks the own player to it; standing in the
// 24 × 24 square around the walk target posts "COLLECTPROGRESS" with the collect record (the
// progress layer shows the bar and sends it).
//
// Observes "wm_collect_task_begin", "wm_collect_task_end" and "wm_task_auto_collect" (task ids).
// The chosen object is held weakly and forgotten with its task layer; the own player is looked up on
// the map layer in every frame, since a map change replaces it.

#include <cstdint>
#include <map>

#include "Common/records/map.h"
#include "Common/records/task.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

struct csv_s;
struct tagTASKITEMDATA;

class CollectGoodsLayer : public eng::Layer {
public:
    static constexpr int kMenuTag = 1234;
    static constexpr int kItemTag = 1235;
    // Half the side of the square around the walk target that counts as arrived.
    static constexpr float kArrivalReach = 12;
    static constexpr float kHideSeconds = 4;
    static constexpr const char* kPictureDir = "scene/collect/";
    static constexpr const char* kSheet = "scene/collect/collect_object_action.plist";
    static constexpr const char* kNameFont = "font/font.ttf";

    static CollectGoodsLayer* create(eng::Size size, int touchPriority, int32_t mapId);
    ~CollectGoodsLayer() override;

    // Claimed without effect and not swallowed: the objects take their taps through their menus.
    bool touchBegan(eng::Touch*) override { return true; }

    // The fixed decorations of a map: plain pictures of the rows marked 0.
    void initAllGoods(int32_t mapId);

    // --- observers ---
    void GetTask(const eng::NotificationPayload& payload);
    void FinishTask(const eng::NotificationPayload& payload);
    void autoDoCollectTaskPost(const eng::NotificationPayload& payload);

    void GetTask(int taskId);
    void InitCollectGoodsWithId(int objectId, int taskId, int kind);
    void collectGoodAction(eng::Node* item);
    void ShowProgress(eng::Ref* item);
    void autoDoCollectTask(int taskId);
    void FinishTask(int taskId);
    // The per-frame arrival check.
    void update(float dt) override;
    void CloseCollectGoodsLayer();

    // --- what the layer holds ---
    int32_t mapId() const { return m_mapId; }
    int currentTaskId() const { return m_currentTaskId; }
    eng::Layer* taskLayer(int taskId) const;
    const collect_req_s& collectRecord() const { return m_record; }
    const auto_move_point_s& walkTarget() const { return m_walkTarget; }
    eng::MenuItem* chosenObject() const { return m_chosen.get(); }
    bool isChecking() const { return m_checking; }

protected:
    CollectGoodsLayer() = default;
    bool initWithSize(eng::Size size, int touchPriority, int32_t mapId);

private:
    tagTASKITEMDATA* taskRecord(int taskId) const;
    void restartCheck();
    void endCheck();
    void walkTo(eng::Vec2 target, eng::MenuItem* object);

    int m_priority = 0;
    int32_t m_mapId = 0;
    int m_currentTaskId = 0;
    int m_kind = 1;
    csv_s* m_mapMonsterTable = nullptr;
    csv_s* m_monsterTable = nullptr;
    std::map<int, eng::RefPtr<eng::Layer>> m_taskLayers;
    collect_req_s m_record{};
    auto_move_point_s m_walkTarget{};
    eng::WeakHandle<eng::MenuItem> m_chosen;
    bool m_checking = false;
};
