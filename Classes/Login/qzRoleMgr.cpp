/*
 * Builds the role-creation screen and passes its two button taps on. scene() makes the frame and
 * hangs a qzCCreateRole layer into it under a fixed tag, while init() adds the title, background
 * and buttons. next() finds that layer by its tag and starts enterGame() on it, and previous()
 * swaps the whole scene for the server list. The title is built once in init(), so the server info
 * has to be in GlobalDataMgr by then.
 */
#include "Login/qzRoleMgr.h"

#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/records/login.h"
#include "Login/LoginWidgets.h"
#include "Login/qzCChooseServer.h"
#include "Login/qzCCreateRole.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"

namespace {

constexpr const char* kFont = "宋体";
constexpr eng::Color3B kYellow{255, 255, 0};

std::string serverName() {
    const serverres_s* s = GlobalDataMgr::sharedGlobalDataMgr()->getServerInfo();
    return LoginWidgets::fieldText(s->name);
}

}  // namespace

qzRoleMgr* qzRoleMgr::create() { return eng::initAndAutorelease(new qzRoleMgr); }

// The tag given to the creation layer is what next() searches for; under another tag the create
// button would do nothing but click.
eng::Scene* qzRoleMgr::scene() {
    eng::Scene* scene = eng::Scene::create();
    qzRoleMgr* frame = create();
    if (!scene || !frame) return scene;
    scene->addChild(frame);
    frame->addChild(qzCCreateRole::create(), 0, kCreateLayerTag);
    return scene;
}

// The frames go first, so that the texture sweep after them can also drop textures that only those
// frames kept in use.
qzRoleMgr::~qzRoleMgr() {
    for (const char* sheet : qzCCreateRole::kEffectSheets) eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(sheet);
    eng::TextureCache::shared().removeUnusedTextures();
}

void qzRoleMgr::onEnter() {
    eng::Layer::onEnter();
    eng::log("scene: create role");
}

bool qzRoleMgr::init() {
    if (!eng::Layer::init()) return false;
    eng::Director& director = eng::Director::instance();
    eng::Size win = director.winSize();
    setContentSize(win);
    float f = GlobalDataMgr::sharedGlobalDataMgr()->getScreenScaleFactor();

    if (eng::TextLabel* title = LoginWidgets::label("当前服务器:" + serverName(), kFont, 15, {255, 255, 255},
                                                    {350, 30})) {
        title->setAnchorPoint({0, 0});
        title->setPosition({12, win.height - 42});
        title->setScale(f);
        addChild(title, 10);
    }
    if (eng::Sprite* bg = eng::Sprite::create("scene/login/bg.jpg")) {
        bg->setAnchorPoint({0.5f, 0});
        bg->setPosition({director.visibleSize().width / 2, 0});
        addChild(bg, -10);
    }
    m_pCreateBtn = LoginWidgets::pressedButton("scene/login/login_btn.png", 0.85f, this, &qzRoleMgr::next);
    m_pBackBtn = LoginWidgets::pressedButton("scene/login/login_btn.png", 0.85f, this, &qzRoleMgr::previous);
    LoginWidgets::caption(m_pCreateBtn, "创建", kFont, 20, kYellow);
    LoginWidgets::caption(m_pBackBtn, "返回", kFont, 20, kYellow);
    // The two buttons mirror each other: with a width of 800 this one sits at x = 670 and the back
    // button at 130.
    if (m_pCreateBtn) {
        m_pCreateBtn->setScale(f);
        m_pCreateBtn->setPosition({7 * win.width / 8 - 30, 27});
    }
    if (m_pBackBtn) {
        m_pBackBtn->setScale(f);
        m_pBackBtn->setPosition({win.width / 8 + 30, 27});
    }
    addChild(LoginWidgets::menuAtOrigin({m_pCreateBtn, m_pBackBtn}), 0);
    return true;
}

// A missing layer or one of another type makes the cast null, and the tap ends after the sound.
void qzRoleMgr::next(eng::Ref*) {
    LoginWidgets::playClick();
    if (auto* creation = dynamic_cast<qzCCreateRole*>(getChildByTag(kCreateLayerTag))) creation->enterGame();
}

void qzRoleMgr::previous(eng::Ref*) {
    LoginWidgets::playClick();
    // If the list scene cannot be made, the current screen stays.
    if (eng::Scene* list = qzCChooseServer::scene()) eng::Director::instance().replaceScene(list);
}
