#pragma once
// The gathering bar, one per HUD: on "COLLECTPROGRESS" it copies the collect record (the gathering
// layer that owns the original goes with its map), shows the background, a bar that grows from the
// left over 1 s and the word animation, and at the end sends request 0x0607 with its copy. Any touch
// while the bar runs cancels it: the layer claims touches without swallowing them.

#include "Common/records/task.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"

class CollectProgressLayer : public eng::Layer {
public:
    static constexpr uint16_t kCollectCmd = 0x0607;
    static constexpr float kSeconds = 1;
    static constexpr int kBackgroundZ = 200;
    static constexpr int kWordsZ = 2;
    static constexpr float kBackgroundY = 180;
    static constexpr float kWordsY = 235;
    static constexpr const char* kBackground = "ui/ui_collect_bg.png";
    static constexpr const char* kBar = "ui/ui_collect_progress.png";
    static constexpr const char* kSheet = "scene/collect/collect_word.plist";

    static CollectProgressLayer* create(eng::Size size, int touchPriority);
    ~CollectProgressLayer() override;

    bool touchBegan(eng::Touch* touch) override;

    void CollectProgress(const eng::NotificationPayload& payload);
    void CollectProgress(const collect_req_s& record);
    void CollectWordAction();
    void ReProgress();
    void CloseCollectProgressLayer();

    bool isRunning() const { return m_running; }
    const collect_req_s& record() const { return m_record; }
    eng::Sprite* background() const { return m_background.get(); }
    eng::ProgressTimer* bar() const { return m_bar.get(); }
    eng::Sprite* words() const { return m_words.get(); }

protected:
    CollectProgressLayer();
    bool initWithSize(eng::Size size, int touchPriority);

private:
    void clearBar();

    collect_req_s m_record{};
    bool m_running = false;
    eng::WeakHandle<eng::Sprite> m_background;
    eng::WeakHandle<eng::ProgressTimer> m_bar;
    eng::WeakHandle<eng::Sprite> m_words;
};
