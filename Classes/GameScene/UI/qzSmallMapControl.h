#pragma once
// The HUD's top right corner: the player's position in map pixels and the current map's name, and the
// tap that opens the mini map window. qzSmallMapControl is the corner (a plain layer as big as the
// window) holding the coordinates widget qzGPSMap and the title; while it is in the scene it follows
// "CHANGE_MAP_NAME". The widget reads the own player's position once a second (the first read one
// second after it enters) and rewrites its label only when the position changed.
//
// qzSmallMapDrawLayer is the small line node the mini map's current page lays over its picture.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class TextLabel;
}

class qzGPSMap : public eng::ColorLayer {
public:
    static constexpr int kTouchPriority = -128;
    static constexpr float kTickSeconds = 1.0f;
    static constexpr float kPictureScale = 0.7f;
    static constexpr const char* kBackground = "ui/UILayer/small_map_bg.png";

    // Nothing when the colour layer cannot be made.
    static qzGPSMap* create();
    bool init() override;
    void onExit() override;

    void updateTick(float dt);
    // Claims (and swallows) only what falls on the widget.
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch*) override {}
    void touchCancelled(eng::Touch*) override {}
    void showMiniMap();

    eng::TextLabel* coordinates() const { return m_label.get(); }

protected:
    qzGPSMap() = default;

private:
    eng::WeakHandle<eng::TextLabel> m_label;
    eng::Vec2 m_lastShown;
    bool m_shownOnce = false;
};

class qzSmallMapControl : public eng::Layer {
public:
    static constexpr float kHideSeconds = 0.5f;
    static constexpr float kEaseRate = 2.0f;
    static constexpr int kTitleZ = 2;

    static qzSmallMapControl* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void updateTitle(const eng::NotificationPayload& = {});
    // Slides the widget between its shown and hidden places.
    void showAndHid();

    qzGPSMap* widget() const { return m_widget.get(); }
    eng::TextLabel* title() const { return m_title.get(); }
    eng::Vec2 shownPosition() const { return m_shown; }
    eng::Vec2 hiddenPosition() const { return m_hidden; }

protected:
    qzSmallMapControl() = default;

private:
    eng::Size m_widgetSize;
    eng::WeakHandle<qzGPSMap> m_widget;
    eng::WeakHandle<eng::TextLabel> m_title;
    eng::Vec2 m_shown;
    eng::Vec2 m_hidden;
};

class qzSmallMapDrawLayer : public eng::Node {
public:
    static constexpr eng::Vec2 kOffset{40, 40};

    static qzSmallMapDrawLayer* create(eng::Size size);
    bool init(eng::Size size);
    void reDraw(eng::Vec2 start, eng::Vec2 end);
    void draw(eng::Renderer& renderer) override;

    eng::Vec2 start() const { return m_start; }
    eng::Vec2 end() const { return m_end; }

protected:
    qzSmallMapDrawLayer() = default;

private:
    eng::Vec2 m_start;
    eng::Vec2 m_end;
};

namespace small_map {

// The map shown for an id: ids up to 499999 stand for 520001.
int shownMapId(int mapId);
// The map table's name of the map, "" when it has none.
std::string mapName(int mapId);

}  // namespace small_map
