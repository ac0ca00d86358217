#pragma once
// The full-screen loading picture with its progress bar, percentage and one tip line. Modes: 1 and 2
// load the start-up sprite sheets one per 0.1 s and then post "BEGIN_GAME" (the world scene that
// the observer puts in place takes the layer away); 3 covers the world scene with a full bar until
// its owner removes it; 4 swaps the monster sheets for another map and posts "PROGRESS_OVER", then
// removes itself. The layer takes every touch that reaches it at its priority.

#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

struct csv_s;

class LoadingProgressLayer : public eng::ColorLayer {
public:
    static constexpr int kBackgroundTag = 50;
    static constexpr int kTipTag = 20;
    static constexpr int kStartUpSheetCount = 50;
    static constexpr float kTickInterval = 0.1f;
    static constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
    static constexpr const char* kSparkSheet = "animation/a_jdt.plist";
    static constexpr const char* kBarPicture = "common/progress_hot.png";
    static constexpr const char* kFramePicture = "common/progress_bk.png";

    static LoadingProgressLayer* create(eng::Size size, int touchPriority, int mode, int mapId = 0);
    ~LoadingProgressLayer() override;

    bool touchBegan(eng::Touch*) override { return true; }

    void CloseTipsLayer();
    // Members that nothing calls.
    void StartLoadingProgress();
    void FinishLoadingProgress() {}
    void ProgressComplete() {}

    // Shows p % of the bar, the spark at its end and the number.
    void showPercent(float p);
    float percent() const { return m_percent; }
    int mode() const { return m_mode; }
    int sheetCount() const { return m_sheetCount; }
    const std::vector<std::string>& sheetList() const { return m_sheets; }
    const std::map<int, std::string>& monsterSheets() const { return m_MapResourcesMap; }
    eng::Sprite* bar() const { return m_bar.get(); }
    eng::Sprite* spark() const { return m_spark.get(); }
    eng::TextLabel* percentLabel() const { return m_label.get(); }
    eng::Node* container() const { return m_container.get(); }

    // The start-up sheets in load order.
    static const std::vector<std::string>& startUpSheets();
    // The loading picture of a stored choice 1..4 ("common/loading_hsnv_bg.png" for anything else).
    static const char* backgroundFor(int choice);

protected:
    LoadingProgressLayer();
    bool init(eng::Size size, int touchPriority, int mode, int mapId);

private:
    void buildPicture(int choice);
    void startUpTick(float dt);
    void startMapChangeLoad();
    void mapChangeTick(float dt);
    void showTip();

    int m_priority = 0;
    eng::Size m_size;
    eng::WeakHandle<eng::Sprite> m_bar;
    eng::WeakHandle<eng::Sprite> m_frame;
    eng::WeakHandle<eng::Sprite> m_spark;
    eng::WeakHandle<eng::Node> m_container;
    eng::WeakHandle<eng::TextLabel> m_label;
    float m_percent = 0;
    float m_barWidth = 0;
    float m_barHeight = 0;
    int m_mode = 0;
    int m_mapId = 0;
    int m_sheetCount = 0;
    csv_s* m_mapMonsterTable = nullptr;
    csv_s* m_monsterTable = nullptr;
    std::vector<std::string> m_sheets;
    std::map<int, std::string> m_MapResourcesMap;
};
