#pragma once
// Fixture for the widget kit: a running scene with a window node that records callbacks, touches
// injected through the engine's dispatcher and virtual time stepped by frames.

#include <string>
#include <vector>

#include "UIComponent/TableCellView.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/TextureCache.h"
#include "engine/ui/MenuItem.h"
#include "support/EngineTest.h"

namespace widget_test {

// The window whose buttons and cells call back: records the sender's tag.
struct Window : eng::Node {
    static Window* create() { return eng::autoreleased(new Window); }
    void onItem(eng::Ref* sender) { fired.push_back(static_cast<eng::Node*>(sender)->tag()); }
    void onDouble(eng::Ref* sender) { doubled.push_back(static_cast<eng::Node*>(sender)->tag()); }
    std::vector<int> fired;
    std::vector<int> doubled;
};

// A targeted handler that claims every touch it is asked about and logs what it gets.
struct Probe : eng::Layer {
    static Probe* create(int priority, bool swallows = false) {
        auto* p = eng::initAndAutorelease(new Probe);
        p->setTouchPriority(priority);
        p->setSwallowsTouches(swallows);
        p->setTouchEnabled(true);
        return p;
    }
    bool touchBegan(eng::Touch*) override { return events.push_back("began"), true; }
    void touchMoved(eng::Touch*) override { events.push_back("moved"); }
    void touchEnded(eng::Touch*) override { events.push_back("ended"); }
    void touchCancelled(eng::Touch*) override { events.push_back("cancelled"); }
    std::vector<std::string> events;
};

// A node's top-left corner in its parent's coordinates, whatever its anchor.
inline eng::Vec2 topLeft(const eng::Node* n) {
    eng::Size s = n->contentSize();
    eng::Vec2 a = n->anchorPoint();
    return {n->position().x - s.width * a.x, n->position().y + s.height * (1 - a.y)};
}

class WidgetKitTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        director().runWithScene(eng::Scene::create());
        advance(16667);
        window = Window::create();
        scene()->addChild(window);
    }
    eng::Node* scene() { return director().runningScene(); }
    eng::TouchDispatcher& td() { return director().touchDispatcher(); }

    // A plain item of w × h centred at `centre`, tagged, calling the window.
    eng::MenuItem* item(eng::Vec2 centre, int tag, eng::Size size = {100, 40}) {
        eng::MenuItem* i = eng::MenuItem::create(window, &Window::onItem);
        i->setContentSize(size);
        i->setAnchorPoint({0.5f, 0.5f});
        i->setPosition(centre);
        i->setTag(tag);
        return i;
    }

    Window* window = nullptr;
};

// Item slots of 76 × 70 whose handlers call the window.
class CellTest : public WidgetKitTest {
protected:
    void SetUp() override {
        WidgetKitTest::SetUp();
        auto& cache = eng::TextureCache::shared();
        cache.registerPictureSize("ui/cell_bg.png", 76, 70);
        cache.registerPictureSize("icon/sword.png", 50, 50);
        cache.registerPictureSize("icon/sword_on.png", 52, 52);
    }
    TableCellView* filledCell(int tag, eng::Size size = {76, 70}) {
        TableCellView* c = TableCellView::create("ui/cell_bg.png", "icon/sword.png", "icon/sword_on.png", size,
                                                 AlignCenter);
        c->setTag(tag);
        c->setHandler(window, &Window::onItem);
        c->setDoubleClickHandler(window, &Window::onDouble);
        return c;
    }
    TableCellView* emptyCell(int tag, int sortedIndex = -1) {
        TableCellView* c = TableCellView::create("ui/cell_bg.png", nullptr, nullptr, {76, 70}, AlignCenter);
        c->setTag(tag);
        c->sortedIndex = sortedIndex;
        c->setHandler(window, &Window::onItem);
        return c;
    }
};

}  // namespace widget_test
