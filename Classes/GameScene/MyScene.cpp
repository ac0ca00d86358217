/*
 * Builds the world scene as a root layer holding a map layer and a HUD, and can draw a loading bar
 * above both. scene() wraps the root from create(), whose initLayer adds the two children; if one
 * can't be built, that is logged and the rest still stands. The HUD comes from a replaceable maker
 * kept in one static shared by all scenes, so setHudMaker affects scenes built after the call.
 */
#include "GameScene/MyScene.h"

#include <algorithm>
#include <utility>

#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/UI/UILayer.h"
#include "engine/base/Log.h"
#include "engine/base/Reset.h"
#include "engine/scene/Director.h"

namespace {

// A function-local static is constructed on first use, so the maker exists whichever static
// initialiser asks for it first.
MyScene::HudMaker& hudMaker() {
    static MyScene::HudMaker maker;
    return maker;
}

// The comma expression registers the hook during static initialisation; the bool exists just to
// make that happen.
[[maybe_unused]] const bool kResetHooked = (eng::registerResetHook([] { hudMaker() = nullptr; }), true);

eng::Layer* makeHud(eng::Size size, int priority) {
    if (hudMaker()) return hudMaker()(size, priority);
    return UILayer::create(size, priority);
}

}  // namespace

void MyScene::setHudMaker(HudMaker maker) { hudMaker() = std::move(maker); }

eng::Scene* MyScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    if (MyScene* layer = create()) {
        scene->addChild(layer, kLayerZ);
    } else {
        eng::log("MyScene: the world layer could not be built");
    }
    return scene;
}

MyScene* MyScene::create() { return eng::initAndAutorelease(new MyScene, &MyScene::initLayer); }

bool MyScene::initLayer() {
    if (!Layer::init()) return false;
    eng::log("MyScene MapManagerLayer::create();");
    if (MapManagerLayer* map = MapManagerLayer::create()) {
        addChild(map, kMapZ);
    } else {
        eng::log("MyScene: the map layer could not be built");
    }
    if (eng::Layer* hud = makeHud(eng::Director::instance().winSize(), kHudPriority)) {
        addChild(hud, kHudZ);
    } else {
        eng::log("MyScene: the HUD could not be built");
    }
    return true;
}

void MyScene::StartLoadingProgress(int percent) {
    if (!m_loadingHolder) {
        eng::Node* holder = eng::Node::create();
        if (!holder) return;
        addChild(holder, kHudZ + 1);
        m_loadingHolder = holder;
        eng::Size win = eng::Director::instance().winSize();
        if (eng::Sprite* bg = eng::Sprite::create("common/loading_hsnv_bg.png")) {
            bg->setAnchorPoint({0, 0});
            bg->setPosition(0, 0);
            holder->addChild(bg);
        }
        if (eng::Sprite* frame = eng::Sprite::create("common/progress_bk.png")) {
            frame->setAnchorPoint({0.5f, 0.5f});
            frame->setPosition(win.width / 2, win.height / 16);
            holder->addChild(frame);
            if (eng::Sprite* bar = eng::Sprite::create("common/progress_hot.png")) {
                bar->setAnchorPoint({0, 0});
                // Centres the bar in its frame from its left edge: a frame 600 wide with a bar 500
                // wide gives x = 50. The left anchor lets the bar grow to the right.
                bar->setPosition((frame->contentSize().width - bar->contentSize().width) / 2, 5);
                frame->addChild(bar, 2);
                m_loadingBar = bar;
            }
        }
    }
    m_loading = true;
    if (eng::Sprite* bar = m_loadingBar.get()) {
        eng::Texture* texture = bar->texture();
        float height = texture ? texture->contentSize().height : bar->contentSize().height;
        // 50 percent shows 350 pixels and a negative value shows none. The cap below keeps the
        // rectangle inside the texture when percent × 7 is wider than the picture.
        float width = std::max(0, percent) * 7.0f;
        if (texture) width = std::min(width, texture->contentSize().width);
        bar->setTextureRect(eng::Rect(0, 0, width, height));
    }
    // The half second leaves the full bar on screen for a moment before clearLoading empties the
    // holder.
    if (percent >= 100) scheduleOnce(&MyScene::clearLoading, 0.5f);
}

void MyScene::FinishLoadingProgress() { StartLoadingProgress(100); }

void MyScene::clearLoading(float) {
    m_loading = false;
    if (eng::Node* holder = m_loadingHolder.get()) holder->removeAllChildren();
}
