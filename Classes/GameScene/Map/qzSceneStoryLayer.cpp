/*
 * Plays a numbered scene of story captions line by line and then takes the layer off its parent.
 * setSceneId has to come before doScene, which turns the id into a first line and a count. From
 * there showLine and actionEnd alternate, each line's action sequence calling back at its end,
 * until the count is used up. That last callback and a lifted touch both lead to finish, which
 * does its work once.
 */
#include "GameScene/Map/qzSceneStoryLayer.h"

#include "GameScene/Map/OpenningAni.h"
#include "engine/actions/Actions.h"

namespace {

constexpr const char* kStory[] = {
    "22",
    "从古至今，武林争斗便从未停歇。如今江湖第一大帮天玄会一手遮天，祸乱朝廷欺凌百姓，\n武林中人无不震怒。各大门派摒弃前嫌，\t共聚华山之巅成立武林同盟。",
    "天玄会闯入论剑台，与武林同盟爆发了一场激烈的争斗。几番交锋，天玄会铩羽而归，而新\n的战斗即将开始……",
    "梨花后山，几名天玄会高手悄然而至，目标正是武林同盟发起人慕容芸。",
    "按照计划，由杀手红柳设法对慕容芸下毒，其余几人设下埋伏，伺机而动。",
    "这把武器看似平淡无奇，拿起来却感觉十分称手，轻轻一挥，带起一阵微风。",
    "梨花后山，红柳在一片草丛里洒下毒药，内力深厚之人一碰此毒就会瞬间瘫软无力，无法施\n展内功。",
    "慕容芸眼前发黑，突觉浑身无力，这才知中了迷药。几名埋伏的天玄会高手立即杀出，\t顿时\n将慕容芸团团围住。",
    "你见状不妙，赶忙冲上去保护倒在地上的慕容芸。你拼命抵抗，但实力相\t差悬殊，渐渐不敌\n天玄会的围攻。",
    "千钧一发之际，柳怀风赶到。一番激战后，天玄会高手逐渐落入\t下风，你赶忙冲上去帮忙，\n终于将天玄会打退。",
};

// Scene id → number of lines and the first line.
struct Scene {
    int count;
    int first;
};
constexpr Scene kScenes[] = {{2, 1}, {2, 3}, {1, 5}, {1, 6}, {3, 7}};

}  // namespace

qzSceneStoryLayer* qzSceneStoryLayer::create(eng::Size size, int) {
    return eng::initAndAutorelease(new qzSceneStoryLayer, &qzSceneStoryLayer::initWithSize, size);
}

bool qzSceneStoryLayer::initWithSize(eng::Size size) {
    if (!initWithColor({0, 0, 0, 255}, size.width, size.height)) return false;
    if (eng::TextLabel* label = eng::TextLabel::create("", kFont, 20)) {
        addChild(label);
        m_label = label;
    }
    setTouchPriority(kPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

const char* qzSceneStoryLayer::storyLine(int index) {
    return index >= 1 && index <= kLineCount ? kStory[index] : "";
}

void qzSceneStoryLayer::doScene() {
    if (m_sceneId < 1 || m_sceneId > static_cast<int>(std::size(kScenes))) return;
    m_linesLeft = kScenes[m_sceneId - 1].count;
    m_nextLine = kScenes[m_sceneId - 1].first;
    showLine();
}

void qzSceneStoryLayer::showLine() {
    eng::TextLabel* label = m_label.get();
    if (!label) return;
    const eng::Size size = contentSize();
    label->setPosition(size.width / 2, size.height / 2);
    label->setString(storyLine(m_nextLine));
    // The counters move on before the actions start, so actionEnd sees what remains after this
    // line. The line itself lasts 1 + 3 + 1 = 5 seconds.
    ++m_nextLine;
    --m_linesLeft;
    label->setOpacity(0);
    label->stopAllActions();
    label->runAction(eng::Sequence::create({eng::FadeIn::create(1), eng::DelayTime::create(3), eng::FadeOut::create(1),
                                            eng::CallFunc::create(this, &qzSceneStoryLayer::actionEnd)}));
}

void qzSceneStoryLayer::actionEnd() {
    if (m_linesLeft > 0) {
        showLine();
        return;
    }
    finish();
}

bool qzSceneStoryLayer::touchBegan(eng::Touch* touch) {
    eng::Node* host = parent();
    // boundingBox is in the parent's coordinates, so the touch is converted to that space before
    // the test.
    eng::Vec2 at = host ? host->convertToNodeSpace(touch->location()) : touch->location();
    return boundingBox().containsPoint(at);
}

void qzSceneStoryLayer::finish() {
    if (m_finished) return;
    m_finished = true;
    // Removal may drop the last reference to the layer; this one keeps it alive until the function
    // returns.
    eng::RefPtr<qzSceneStoryLayer> keep(this);
    eng::Node* host = parent();
    if (host && OpenningAni::isDue())
        if (OpenningAni* opening = OpenningAni::create()) host->addChild(opening, kOpeningZ);
    removeFromParent(true);
}
