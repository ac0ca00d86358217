#pragma once
// The mini map window: the current map scaled into a scroll view with the moving player marker, the
// NPC and monster markers and the list of the map's NPCs, and a region page of the world's regions.
// A tap on the picture or on an NPC of the list asks the map to walk there ("wm_auto_move_s"); the
// back button and the region buttons send the player to a map's entry point and close the window.
//
// Scales (current page): at 0.3 the picture's own pixels are map pixels; a picture that does not
// fill the 464 × 409 view at 0.3 is scaled until it covers it, and map pixels then follow the map
// table's "map_x" and "map_y" (the picture's own pixels again when either is missing). Sizes and
// offsets are whole numbers, truncated.
//
// The window is modal (priority −132, every touch taken); its pages' buttons, list and scroll view
// sit at the same priority and are served before it.

#include <cstdint>

#include "Common/records/map.h"
#include "UIComponent/CTaskListUI.h"
#include "engine/base/Ref.h"
#include "engine/base/WeakDelegate.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ScrollView.h"

class qzSmallMapDrawLayer;
namespace eng {
class MenuItemSprite;
class Sprite;
class TextLabel;
}  // namespace eng

// How a mini-map scroll view reports a tap on the map picture.
class CMiniMapDelegate : public eng::ScrollViewDelegate {
public:
    void scrollViewDidScroll(eng::ScrollView*) override {}
    void scrollViewDidZoom(eng::ScrollView*) override {}
    virtual void MiniMapTouched(eng::ScrollView* view, eng::Touch* touch) = 0;
};

// A scroll view that tells its delegate of taps: a touch that ends without having been a drag.
class qzMapScrollView : public eng::ScrollView, public eng::ScrollViewDelegate {
public:
    static qzMapScrollView* create(eng::Size viewSize, eng::Node* container = nullptr);
    void setMiniMapDelegate(CMiniMapDelegate* d) { m_delegate.set(d); }

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void scrollViewDidScroll(eng::ScrollView*) override {}
    void scrollViewDidZoom(eng::ScrollView*) override {}

protected:
    qzMapScrollView() = default;

private:
    eng::WeakDelegate<CMiniMapDelegate> m_delegate;
    bool m_tap = false;
};

class qzMiniMapWnd;

class qzCurrentMiniMap : public eng::ColorLayer,
                         public CMiniMapDelegate,
                         public CTaskListUIDataSource,
                         public CTaskListDelegate {
public:
    static constexpr int kPriority = -132;
    static constexpr int kPictureTag = 1000;
    static constexpr int kFirstShownMap = 20001;
    static constexpr float kBaseScale = 0.3f;
    static constexpr eng::Size kViewSize{464, 409};
    static constexpr eng::Size kItemSize{160, 40};
    static constexpr eng::Size kListSize{160, 360};

    static qzCurrentMiniMap* create(eng::Size size);
    ~qzCurrentMiniMap() override;
    bool init(eng::Size size);

    // mapId: nothing (the window's only call) for the player's map; above 20001 that map.
    void updateMiniMap(const int* mapId = nullptr);
    void LoadNPC();
    void loadMonster();
    void update(float dt) override;

    void MiniMapTouched(eng::ScrollView* view, eng::Touch* touch) override;
    void listItemTouched(eng::Touch* touch, CTaskListUI* list, CTaskListItemUI* item) override;
    eng::Size listItemSize(CTaskListUI*) override { return kItemSize; }
    CTaskListItemUI* listItemAtIndex(CTaskListUI*, unsigned) override { return nullptr; }
    unsigned numberOfListItem(CTaskListUI* list) override;
    void updateAllList(CTaskListUI* list) override;
    void scrollViewDidScroll(eng::ScrollView*) override {}
    void scrollViewDidZoom(eng::ScrollView*) override {}

    void backCallback(eng::Ref* sender);
    void worldCallback(eng::Ref* sender);
    void setWindow(qzMiniMapWnd* window);

    // What tests read.
    int shownMapId() const { return m_shownMap; }
    int playerMapId() const { return m_playerMap; }
    float mapScale() const { return m_scale; }
    eng::Vec2 overflow() const { return {static_cast<float>(m_overflowX), static_cast<float>(m_overflowY)}; }
    qzMapScrollView* scrollView() const { return m_view.get(); }
    CTaskListUI* npcList() const { return m_list.get(); }
    eng::Sprite* picture() const { return m_picture.get(); }
    eng::Sprite* playerMarker() const { return m_marker.get(); }
    eng::TextLabel* title() const { return m_title.get(); }
    const auto_move_point_s& walkTarget() const { return m_target; }

protected:
    qzCurrentMiniMap() = default;

private:
    void buildList(eng::Node* panel);
    void buildButtons();
    void layOutPicture();
    void placeMarker(const char* picture, eng::Vec2 mapPoint);
    void clearMarkers();
    void walkTo(eng::Vec2 mapPoint, uint32_t mapId);

    eng::Size m_size;
    eng::WeakHandle<qzMapScrollView> m_view;
    eng::WeakHandle<CTaskListUI> m_list;
    int m_shownMap = kFirstShownMap;
    int m_playerMap = 0;
    auto_move_point_s m_target{};
    eng::WeakHandle<eng::TextLabel> m_title;
    eng::WeakHandle<eng::Sprite> m_picture;
    eng::WeakHandle<eng::Sprite> m_marker;
    eng::WeakHandle<qzSmallMapDrawLayer> m_lines;
    std::vector<eng::WeakHandle<eng::Node>> m_markers;
    eng::WeakHandle<qzMiniMapWnd> m_window;
    float m_scaleX = 1;
    float m_scaleY = 1;
    float m_scale = kBaseScale;
    int m_overflowY = 0;
    int m_overflowX = 0;
};

class qzAreaMiniMap : public eng::ColorLayer, public CMiniMapDelegate {
public:
    static constexpr int kPriority = -132;
    static constexpr int kFirstRegion = 520001;
    static constexpr int kLastRegion = 520008;

    static qzAreaMiniMap* create(eng::Size size);
    bool init(eng::Size size);
    void setWindow(qzMiniMapWnd* window);

    void AreaCallBack(eng::Ref* sender);
    void currentCallback(eng::Ref* sender);
    void backCallback(eng::Ref* sender);
    void MiniMapTouched(eng::ScrollView*, eng::Touch*) override {}

    eng::Node* buttons() const { return m_menu.get(); }
    const auto_move_point_s& walkTarget() const { return m_target; }

protected:
    qzAreaMiniMap() = default;

private:
    eng::WeakHandle<qzMiniMapWnd> m_window;
    eng::WeakHandle<eng::Node> m_menu;
    auto_move_point_s m_target{};
};

// A world page that nothing shows.
class qzWorldMiniMap : public eng::ColorLayer {
public:
    static qzWorldMiniMap* create();
    bool init() override { return initWithColor({255, 0, 0, 0}, 0, 0); }

protected:
    qzWorldMiniMap() = default;
};

class qzMiniMapWnd : public eng::ColorLayer {
public:
    static constexpr int kPriority = -132;
    static constexpr const char* kBackground = "ui/public/ui_public_window_bg2.png";

    // Nothing without its background picture, whose size is the window's.
    static qzMiniMapWnd* create();
    bool init() override;

    bool touchBegan(eng::Touch*) override { return true; }
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch*) override {}

    void close(eng::Ref* sender = nullptr);
    void mapCurrent();
    void mapArea();
    void mapWorld() {}
    void initMiniMap() {}
    void updateCurrentMap() { updateCurrentMap(nullptr); }
    void updateCurrentMap(const int* mapId);

    qzCurrentMiniMap* currentPage() const { return m_current.get(); }
    qzAreaMiniMap* areaPage() const { return m_area.get(); }

protected:
    qzMiniMapWnd() = default;

private:
    eng::Size m_size;
    eng::WeakHandle<qzCurrentMiniMap> m_current;
    eng::WeakHandle<qzAreaMiniMap> m_area;
};
