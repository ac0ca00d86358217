/*
 * Shows a short message that needs no further calls once created. initTips stores the text and
 * value, pieces() turns them into one to three coloured parts, and createTips lays these out on a
 * container sprite and starts its animation. When the animation ends, CloseTipsLayer takes the
 * layer out of its parent. postToHud is a separate way that makes no layer and only posts a
 * notification.
 */
#include "UIComponent/UniformTipsLayer.h"

#include <array>
#include <utility>

#include "UIComponent/PopupText.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/events/NotificationCenter.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"

namespace {

constexpr eng::Color3B kYellow{255, 255, 0};
constexpr eng::Color3B kRed{255, 0, 0};
constexpr eng::Color3B kWhite{255, 255, 255};

// The three bases divide one integer into ranges. What is left after subtracting the base is the
// meridian's place in the list, the level or the amount of silver.
constexpr int kMeridianBase = 10;
constexpr std::array<const char*, 8> kMeridians = {"任脉", "阴跷", "阴维", "带脉", "阳跷", "阳维", "冲脉", "督脉"};
constexpr int kLevelBase = 1000;
constexpr int kSilverBase = 10000;

constexpr int kContainerZ = 128;
constexpr float kFadeSeconds = 2.0f;
constexpr float kRiseSeconds = 1.0f;
constexpr float kRise = 30;

}  // namespace

void UniformTipsLayer::postToHud(std::string_view text) {
    // The text is wrapped in a String object because the notification carries an object as its
    // payload.
    eng::NotificationCenter::shared().post("wm_task_show_uilayer_tips",
                                           eng::NotificationPayload::ofObject(eng::String::create(std::string(text))));
}

UniformTipsLayer* UniformTipsLayer::create(eng::Size size, int priority, std::string_view text, int value) {
    (void)priority;
    return eng::initAndAutorelease(new UniformTipsLayer, &UniformTipsLayer::initTips, size, PopupText::shown(text),
                                   value);
}

UniformTipsLayer* UniformTipsLayer::create(eng::Size size, int priority, Gb2312Text text, int value) {
    (void)priority;
    return eng::initAndAutorelease(new UniformTipsLayer, &UniformTipsLayer::initTips, size, PopupText::shown(text),
                                   value);
}

bool UniformTipsLayer::initTips(eng::Size size, std::string text, int value) {
    if (!Layer::init()) return false;
    // Text, value and content size must be set before createTips, which reads all three.
    m_nPriority = kTouchPriority;
    m_text = std::move(text);
    m_size = size;
    m_nValue = value;
    setContentSize(size);
    setTouchEnabled(true);
    std::string shown;
    for (const Piece& p : pieces()) shown += p.text;
    eng::log("tip: %s", shown.c_str());
    createTips();
    return true;
}

void UniformTipsLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

// Tests the largest base first, because a silver value would also pass the level test. 10250 gives
// the text followed by 250 silver, 1030 names level 30, and 12 gives index 2, the third meridian.
// The level line is built in and does not use m_text.
std::vector<UniformTipsLayer::Piece> UniformTipsLayer::pieces() const {
    if (m_nValue >= kSilverBase)
        return {{m_text, kWhite}, {std::to_string(m_nValue - kSilverBase), kYellow}, {"银币！", kWhite}};
    if (m_nValue >= kLevelBase)
        return {{"人物", kWhite}, {std::to_string(m_nValue - kLevelBase), kRed},
                {"级后开启,再不升级你就OUT了！", kWhite}};
    // Only eight meridians have names: other values show the text alone.
    int meridian = m_nValue - kMeridianBase;
    if (meridian >= 0 && meridian < static_cast<int>(kMeridians.size()))
        return {{m_text, kWhite}, {kMeridians[meridian], kRed}};
    return {{m_text, kWhite}};
}

void UniformTipsLayer::createTips() {
    eng::Size size = contentSize();
    eng::Sprite* container = eng::Sprite::create();
    container->setPosition(size.width / 2, size.height / 2);
    // The fade reaches the picture and the labels through the container.
    container->setCascadesOpacity(true);
    addChild(container, kContainerZ);

    eng::log("w=%f,h=%f", container->contentSize().width, container->contentSize().height);
    auto picture = eng::TextureCache::shared().pictureSize(kBackground);
    // The container sprite is created without a picture, so it takes its size from the background
    // texture. This has to come before the children are placed, since their positions are measured
    // from it.
    if (picture) container->setContentSize(eng::Size(static_cast<float>(picture->width), static_cast<float>(picture->height)));
    eng::log("w=%f,h=%f", container->contentSize().width, container->contentSize().height);
    eng::Size pic = container->contentSize();

    if (eng::Sprite* bg = eng::Sprite::create(kBackground)) {
        bg->setPosition(pic.width / 2, pic.height / 2);
        container->addChild(bg);
    } else {
        eng::log("tips: no picture %s", kBackground);
    }

    std::vector<eng::TextLabel*> labels;
    for (const Piece& p : pieces()) {
        eng::TextLabel* label = eng::TextLabel::create(p.text, kFont, kFontSize);
        label->setColor(p.colour);
        labels.push_back(label);
    }
    if (labels.size() == 1) {
        labels[0]->setPosition(pic.width / 2, pic.height / 2);
    } else {
        // The parts are centred as one line with a gap of 1 between neighbours. Widths 60, 30 and
        // 50 give a total of 142; on a picture 300 wide the line starts at 79, and the next parts
        // at 140 and 171.
        float total = static_cast<float>(labels.size() - 1);
        for (eng::TextLabel* l : labels) total += l->contentSize().width;
        float x = (pic.width - total) / 2;
        for (eng::TextLabel* l : labels) {
            // Anchored at the left edge so that x can advance by each label's width.
            l->setAnchorPoint({0, 0.5f});
            l->setPosition(x, pic.height / 2);
            x += l->contentSize().width + 1;
        }
    }
    for (eng::TextLabel* l : labels) container->addChild(l);

    // The fade and the rise start together, and the sequence goes on when the longer one, the fade
    // of 2 seconds, is over. The picture thus rises 30 in the first second and fades in place
    // during the next.
    container->runAction(eng::Sequence::create(
        {eng::Spawn::create({eng::FadeOut::create(kFadeSeconds), eng::MoveBy::create(kRiseSeconds, {0, kRise})}),
         eng::CallFuncN::create(this, &UniformTipsLayer::CloseTipsLayer)}));
}

void UniformTipsLayer::CloseTipsLayer(eng::Node* sender) {
    // Leaving the parent may drop the last reference, so the layer holds itself until the method
    // ends.
    eng::RefPtr<UniformTipsLayer> keep(this);
    removeAllChildren(true);
    removeFromParent(true);
}

void UniformTipsLayer::CloseTips(eng::Node* node) {
    // Null and a node that has already left its parent are ignored.
    if (node && node->parent()) node->removeFromParent(true);
}
