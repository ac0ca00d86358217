/*
 * Shows the player's coordinates on a small map widget in the upper right corner, with the map's
 * name as a title, and provides a separate node that draws one line. The corner layer creates the
 * widget, places it by the size the widget gives itself, and renews the title when a notification
 * says the map name changed. The widget instead polls the player's position on a timer. A tap on
 * it posts a notification, so neither class here refers to the window that it asks for.
 */
#include "GameScene/UI/qzSmallMapControl.h"

#include <cstdio>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "GameScene/TaskSys/TaskTables.h"
#include "engine/actions/Ease.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

namespace {

constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
constexpr const char* kDefaultTitle = "扬州城外";
constexpr eng::Color3B kYellow{255, 255, 0};
constexpr float kTitleSize = 20;
constexpr float kLabelSize = 12;
constexpr int kBackgroundZ = 2;
constexpr int kLabelZ = 3;
constexpr float kLabelY = 10;
constexpr float kWidgetRight = 6;
constexpr float kWidgetTop = 2;
constexpr float kTitleRight = 7;
constexpr float kTitleTop = 25;
constexpr int kLastOldMapId = 499999;
constexpr int kVillageMapId = 520001;

}  // namespace

namespace small_map {

// Every id up to 499999 is shown as map 520001, and higher ids stand for themselves: 20001 gives
// 520001, while 520003 stays 520003.
int shownMapId(int mapId) { return mapId <= kLastOldMapId ? kVillageMapId : mapId; }

// The table is searched by the id's decimal text; 16 bytes hold the longest 32-bit id with its
// sign and terminator, 12 in all. A map without a name gives an empty string.
std::string mapName(int mapId) {
    char id[16];
    std::snprintf(id, sizeof id, "%d", mapId);
    const char* name = csv_data_fid(GlobalDataMgr::sharedGlobalDataMgr()->getMapInfoTable(), id, "map_name");
    return name ? name : "";
}

}  // namespace small_map

// --- the widget ---

qzGPSMap* qzGPSMap::create() { return eng::initAndAutorelease(new qzGPSMap); }

bool qzGPSMap::init() {
    if (!initWithColor({255, 0, 0, 0}, 0, 0)) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    eng::Size size;
    if (eng::Sprite* bg = eng::Sprite::create(kBackground)) {
        bg->setScale(kPictureScale);
        bg->setAnchorPoint({0, 0});
        bg->setPosition(0, 0);
        addChild(bg, kBackgroundZ);
        // Scaling the sprite leaves its content size unscaled, so the factor is applied again
        // here. The label, the touch area and the corner layout all depend on this scaled size.
        size = {bg->contentSize().width * kPictureScale, bg->contentSize().height * kPictureScale};
    }
    setContentSize(size);
    eng::TextLabel* label = eng::TextLabel::create("", kFont, kLabelSize);
    label->setColor(kYellow);
    label->setPosition(size.width * 0.5f, kLabelY);
    addChild(label, kLabelZ);
    m_label = label;
    // The label stays blank until the first tick fills it.
    schedule(&qzGPSMap::updateTick, kTickSeconds);
    return true;
}

void qzGPSMap::onExit() {
    unschedule(&qzGPSMap::updateTick);
    ColorLayer::onExit();
}

void qzGPSMap::updateTick(float) {
    eng::Vec2 at = task_world::playerPosition();
    // m_shownOnce lets the first tick write its text even if the player stands exactly at the
    // initial m_lastShown. Later ticks leave the label alone while the position is unchanged.
    if (m_shownOnce && at == m_lastShown) return;
    m_shownOnce = true;
    m_lastShown = at;
    char text[32];
    // Coordinates are cut, not rounded: (103.9, 57.2) reads "103,57".
    std::snprintf(text, sizeof text, "%d,%d", static_cast<int>(at.x), static_cast<int>(at.y));
    if (eng::TextLabel* label = m_label.get()) label->setString(text);
}

bool qzGPSMap::touchBegan(eng::Touch* touch) {
    eng::Vec2 local = convertToNodeSpace(touch->location());
    // A touch outside the widget is refused, so it can still reach other layers although this one
    // swallows what it accepts. An accepted touch acts at once, without waiting for the finger to
    // lift.
    if (!eng::Rect(0, 0, contentSize().width, contentSize().height).containsPoint(local)) return false;
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    showMiniMap();
    return true;
}

void qzGPSMap::showMiniMap() { eng::NotificationCenter::shared().post("show_mini_map_wnd"); }

// --- the corner ---

qzSmallMapControl* qzSmallMapControl::create() { return eng::initAndAutorelease(new qzSmallMapControl); }

bool qzSmallMapControl::init() {
    if (!Layer::init()) return false;
    const eng::Size s = contentSize();
    qzGPSMap* widget = qzGPSMap::create();
    if (!widget) return false;
    m_widgetSize = widget->contentSize();
    // On a 960 × 640 layer with a 150 × 100 widget the shown place is (804, 538). The hidden place
    // is the layer's upper right corner, (960, 640), which puts a widget extending right and up
    // from its position wholly outside.
    m_shown = {s.width - m_widgetSize.width - kWidgetRight, s.height - m_widgetSize.height - kWidgetTop};
    m_hidden = {s.width, s.height};
    widget->setPosition(m_shown);
    addChild(widget);
    m_widget = widget;

    eng::TextLabel* title = eng::TextLabel::create(kDefaultTitle, kFont, kTitleSize);
    title->setColor(kYellow);
    title->setPosition(s.width - m_widgetSize.width * 0.5f - kTitleRight, s.height - kTitleTop);
    addChild(title, kTitleZ);
    m_title = title;
    // Replaces the default title straight away, without waiting for the first notification.
    updateTitle();
    return true;
}

void qzSmallMapControl::onEnter() {
    Layer::onEnter();
    // Registered on entering and removed in onExit, so the notification centre does not call a
    // control that has left the scene.
    eng::NotificationCenter::shared().addObserver(this, &qzSmallMapControl::updateTitle, "CHANGE_MAP_NAME");
}

void qzSmallMapControl::onExit() {
    eng::NotificationCenter::shared().removeObserver(this, "CHANGE_MAP_NAME");
    Layer::onExit();
}

// The payload is not read; the current map is asked for afresh, which is why init can call this
// directly.
void qzSmallMapControl::updateTitle(const eng::NotificationPayload&) {
    int map = small_map::shownMapId(static_cast<int>(task_world::playerMap()));
    if (eng::TextLabel* title = m_title.get()) title->setString(small_map::mapName(map));
}

void qzSmallMapControl::showAndHid() {
    qzGPSMap* widget = m_widget.get();
    if (!widget) return;
    // The exact comparison works because the widget was placed at m_shown itself. Anywhere else,
    // including halfway through a move, the widget is sent back to the shown place.
    eng::Vec2 to = widget->position().x == m_shown.x ? m_hidden : m_shown;
    widget->runAction(eng::EaseOut::create(eng::MoveTo::create(kHideSeconds, to), kEaseRate));
}

// --- the line node ---

qzSmallMapDrawLayer* qzSmallMapDrawLayer::create(eng::Size size) {
    return eng::initAndAutorelease(new qzSmallMapDrawLayer, &qzSmallMapDrawLayer::init, size);
}

bool qzSmallMapDrawLayer::init(eng::Size size) {
    setAnchorPoint({0, 0});
    setContentSize(size);
    return true;
}

// Only stores the end points; the line changes when draw next runs.
void qzSmallMapDrawLayer::reDraw(eng::Vec2 start, eng::Vec2 end) {
    m_start = start;
    m_end = end;
}

void qzSmallMapDrawLayer::draw(eng::Renderer& renderer) {
    // Taking any earlier error first keeps it from being reported as one raised by this drawing.
    if (unsigned error = renderer.takeError()) eng::log("small map draw error before: %u", error);
    renderer.setDrawColor({1, 0, 0, 1});
    renderer.drawLine(this, m_start + kOffset, m_end + kOffset);
    // Width, colour and point size are set to plain values after the line, so that later drawing
    // does not inherit the red.
    renderer.setLineWidth(1.0f);
    renderer.setDrawColor({1, 1, 1, 1});
    renderer.setPointSize(1.0f);
    if (unsigned error = renderer.takeError()) eng::log("small map draw error after: %u", error);
}
