/*
 * Shows a percentage bar driven purely by a timer: init builds the pictures and schedules step,
 * and step counts up once per tick until, at 100, it stops itself and brings in the server list.
 */
#include "Login/Progress.h"

#include <string>

#include "Common/ResourcesManager.h"
#include "Login/qzCChooseServer.h"
#include "engine/scene/Director.h"

namespace {

constexpr float kStep = 0.01f;
constexpr float kBarWidth = 690;
constexpr float kBarHeight = 21;
constexpr float kSlideSeconds = 1;

}  // namespace

Progress* Progress::create() { return eng::initAndAutorelease(new Progress); }

bool Progress::init() {
    if (!eng::Layer::init()) return false;
    eng::Size win = eng::Director::instance().winSize();
    ResourcesManager::sharedResoucesManager()->initApp();

    m_pLabel = eng::TextLabel::create("", "Thonburi", 30);
    eng::Sprite* picture = eng::Sprite::create("images/ui/loading.pvr.ccz");
    eng::Sprite* frame = eng::Sprite::create("images/ui/progressbar_bg.png");
    m_pBar = eng::Sprite::create("images/ui/progressbar.png");
    // Checked before anything is added or scheduled, because step uses the bar and label without
    // testing them.
    if (!m_pLabel || !picture || !frame || !m_pBar) return false;
    m_pLabel->setPosition(win.width / 2, 80);
    addChild(m_pLabel);
    picture->setAnchorPoint(eng::Vec2(0, 1));
    picture->setPosition(0, win.height);
    addChild(picture);
    frame->setPosition(win.width / 2, 25);
    addChild(frame);
    // Anchored at its left edge, the bar grows to the right as its texture rectangle widens.
    m_pBar->setAnchorPoint(eng::Vec2(0, 0));
    m_pBar->setPosition(win.width / 2 - kBarWidth / 2, 16);
    m_pBar->setTextureRect(eng::Rect(0, 0, 0, kBarHeight));
    addChild(m_pBar);
    schedule(&Progress::step, kStep);
    return true;
}

void Progress::step(float) {
    ++m_nCount;
    // The width is a share of 690: a count of 50 gives 345, and 100 the full bar.
    m_pBar->setTextureRect(eng::Rect(0, 0, m_nCount * kBarWidth / 100, kBarHeight));
    m_pLabel->setString(std::to_string(m_nCount) + "%");
    if (m_nCount < 100) return;
    // Stopped before the slide starts, so the count cannot pass 100 while this layer is still on
    // screen.
    unschedule(&Progress::step);
    if (eng::Scene* next = qzCChooseServer::scene()) {
        eng::Director::instance().replaceSceneSlideInFromRight(next, kSlideSeconds);
    }
}

void Progress::menuCloseCallback(eng::Ref*) { eng::Director::instance().end(); }
