/*
 * Drives a progress bar by time alone and then opens the login background. Once a second step adds
 * 50 to m_nPercent, and update, called every frame, draws that value or, once it has passed 100,
 * changes the scene.
 */
#include "Login/qzCLoadProgress.h"

#include "Login/LoginWidgets.h"

#include <string>

#include "Login/qzCLoginBG.h"
#include "engine/scene/Director.h"

namespace {
constexpr float kBarFullWidth = 653;
constexpr float kBarHeight = 18;
}  // namespace

qzCLoadProgress* qzCLoadProgress::create() { return eng::initAndAutorelease(new qzCLoadProgress); }

eng::Scene* qzCLoadProgress::scene() { return LoginWidgets::sceneOf<qzCLoadProgress>(); }

bool qzCLoadProgress::init() {
    if (!eng::Node::init()) return false;
    m_nPercent = 0;
    if (eng::Sprite* bg = eng::Sprite::create("common/loading_bg.png")) {
        bg->setAnchorPoint({0, 0});
        bg->setPosition({0, 0});
        addChild(bg);
        setContentSize(bg->contentSize());
    }
    // Taken after the background has set the content size, because the bar's position is worked
    // out from it.
    m_size = contentSize();
    eng::Vec2 at{m_size.width / 2, m_size.height / 16};
    if (eng::Sprite* frame = eng::Sprite::create("common/progress_bk.png")) {
        frame->setPosition(at);
        addChild(frame, 1);
        m_pBar = eng::Sprite::create("common/progress_hot.png");
        if (m_pBar) {
            eng::Size fs = frame->contentSize(), bs = m_pBar->contentSize();
            // Anchored at its left edge, so the bar grows to the right when update widens its
            // texture rectangle.
            m_pBar->setAnchorPoint({0, 0.5f});
            m_pBar->setPosition({(fs.width - bs.width) / 2, fs.height / 2 - 2});
            frame->addChild(m_pBar, 2);
        }
    }
    m_pLabel = eng::TextLabel::create("0%", "宋体", 15);
    if (m_pLabel) {
        m_pLabel->setPosition(at);
        addChild(m_pLabel, 3);
    }
    schedule(&qzCLoadProgress::step, 1.0f);
    scheduleUpdate();
    return true;
}

void qzCLoadProgress::step(float) { m_nPercent += 50; }

void qzCLoadProgress::update(float) {
    // 100 itself is still drawn, so the full bar stays until the next step makes it 150.
    if (m_nPercent > 100) {
        unschedule(&qzCLoadProgress::step);
        unscheduleUpdate();
        if (eng::Scene* next = qzCLoginBG::scene()) eng::Director::instance().replaceScene(next);
        return;
    }
    // At 50 percent the visible width is 50 * 653 / 100 = 326.5.
    if (m_pBar) m_pBar->setTextureRect({0, 0, static_cast<float>(m_nPercent) * kBarFullWidth / 100, kBarHeight});
    if (m_pLabel) m_pLabel->setString(std::to_string(m_nPercent) + "%");
}

void qzCLoadProgress::onExit() {
    unscheduleUpdate();
    eng::Node::onExit();
}
