#pragma once
// The caption screen: story lines that fade in and out on black, one after the other, and then hand
// over to the opening scene while it is due. A tap that begins on the screen goes straight to that end.

#include <string>

#include "engine/scene/Layer.h"
#include "engine/text/TextLabel.h"

class qzSceneStoryLayer : public eng::ColorLayer {
public:
    static constexpr int kPriority = -441;
    static constexpr int kOpeningZ = 100;
    static constexpr int kLineCount = 9;
    static constexpr const char* kFont = "DFYuanW7-GB2312.ttf";

    // A black opaque layer of the size with one label; the integer is not used.
    static qzSceneStoryLayer* create(eng::Size size, int unused);

    void setSceneId(int id) { m_sceneId = id; }
    int sceneId() const { return m_sceneId; }
    // A scene id outside 1–5 does nothing.
    void doScene();
    void actionEnd();

    bool touchBegan(eng::Touch* touch) override;
    void touchEnded(eng::Touch*) override { finish(); }

    // Line 1–9 of the story; "" for any other index (entry 0 is never shown).
    static const char* storyLine(int index);
    eng::TextLabel* label() const { return m_label.get(); }
    int linesLeft() const { return m_linesLeft; }

protected:
    qzSceneStoryLayer() = default;
    bool initWithSize(eng::Size size);

private:
    void showLine();
    // The opening while it is due, then the screen goes.
    void finish();

    eng::WeakHandle<eng::TextLabel> m_label;
    int m_sceneId = 0;
    int m_nextLine = 0;
    int m_linesLeft = 0;
    bool m_finished = false;
};
