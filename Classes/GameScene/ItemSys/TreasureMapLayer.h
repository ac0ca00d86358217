#pragma once
// The treasure-map window of a used treasure map: a thumbnail of the map with a star at the spot and
// its coordinates, the silver a dig costs and the goods the treasure can give. Every 0.5 s it checks
// whether the player stands within 80 of the spot on the right map: then it offers the dig button
// (0x0402 for the first stack of the map item), elsewhere the guide button, which walks the player
// there when on the same map.
//
// Touch: the window swallows every touch at its priority (modal); its buttons sit one step before
// it and the map view three steps before, without swallowing.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"

namespace eng {
class MenuItem;
class Sprite;
}  // namespace eng

// The window's own copy of one row of csv/treasure_map.csv.
struct treasure_map {
    int goods_id = 0;
    int map_id = 0;
    int x = 0;
    int y = 0;
    int cost = 0;
    char awards[128] = {};  // goods ids separated by "#"
};

// The clipped, draggable map view of the window.
class TreasureMapLimiteLayer : public eng::ColorLayer {
public:
    static constexpr float kLeft = 88;
    static constexpr float kBottom = 135;
    static constexpr float kWidth = 631;
    static constexpr float kHeight = 315;
    static constexpr int kMapTag = 30;
    static constexpr float kThumbnail = 0.3f;

    static TreasureMapLimiteLayer* create(int priority, const treasure_map& record);

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void visit(eng::Renderer& renderer) override;

    eng::Node* container() const { return m_pContainer; }
    eng::Sprite* mapPicture() const;
    eng::Sprite* star() const { return m_pStar; }
    // The screen rectangle drawing is clipped to.
    eng::Rect clipRect() const;

protected:
    TreasureMapLimiteLayer() = default;
    bool initWithRecord(int priority, const treasure_map& record);

private:
    int m_nPriority = 0;
    eng::Node* m_pContainer = nullptr;
    eng::Sprite* m_pStar = nullptr;
    eng::Vec2 m_lastPoint;
};

class TreasureMapLayer : public eng::Layer {
public:
    static constexpr uint16_t kUseRequest = 0x0402;
    static constexpr int kReach = 80;
    static constexpr float kCheckSeconds = 0.5f;
    static constexpr int kNoticeTag = 20;

    static TreasureMapLayer* create(int priority, uint32_t goodsId);
    ~TreasureMapLayer() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override { return true; }

    void FindPointSchedule(float dt);
    void GetTreasureMap(eng::Ref* sender);
    void GuidGetTreasureMap(eng::Ref* sender);
    void CloseCallback(eng::Ref* sender);
    void NoticeAction(const std::string& text);

    const treasure_map& record() const { return m_record; }
    eng::MenuItem* digButton() const { return m_pDig; }
    eng::MenuItem* guideButton() const { return m_pGuide; }
    eng::MenuItem* closeButton() const { return m_pClose; }
    TreasureMapLimiteLayer* mapView() const { return m_pMapView; }
    // The award cells, in order.
    const std::vector<eng::Node*>& awardCells() const { return m_awards; }
    eng::Node* awardGrid() const { return m_pAwardGrid; }
    bool isChecking() const { return m_bChecking; }

    // The ids of an award text: the parts between "#" that are whole numbers (others are logged and
    // skipped).
    static std::vector<int> awardIds(const char* text);

protected:
    TreasureMapLayer() = default;
    bool initWithGoods(int priority, uint32_t goodsId);

private:
    void InitTreasureData();
    void InitShowAward();
    void stopChecking();
    void close();

    int m_nPriority = 0;
    treasure_map m_record;
    eng::MenuItem* m_pDig = nullptr;
    eng::MenuItem* m_pGuide = nullptr;
    eng::MenuItem* m_pClose = nullptr;
    TreasureMapLimiteLayer* m_pMapView = nullptr;
    std::vector<eng::Node*> m_awards;
    eng::Node* m_pAwardGrid = nullptr;
    bool m_bChecking = false;
};
