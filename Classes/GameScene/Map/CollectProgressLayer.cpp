/*
 * Shows a timed gathering bar and then sends the collect request. CollectProgress copies the
 * incoming record, builds the pictures and starts a tagged delay that ends in ReProgress, which
 * clears the bar and sends the copy. A touch during that time goes through clearBar, which stops
 * the delay, so nothing is sent. The pictures are held weakly because the node tree owns them, and
 * m_running tells whether a touch has something to cancel.
 */
#include "GameScene/Map/CollectProgressLayer.h"

#include "Common/GlobalDataMgr.h"
#include "GameScene/Map/WorldAssets.h"
#include "Net/ConnectionHandler.h"
#include "engine/actions/Actions.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"

namespace {
// Marks the finishing sequence so that it can be stopped by itself, without touching other actions
// on the layer.
constexpr int kFinishActionTag = 607;
}  // namespace

// The word frames are loaded here and taken out again in the destructor.
CollectProgressLayer::CollectProgressLayer() { eng::SpriteFrameCache::shared().addSpriteFramesWithFile(kSheet); }

CollectProgressLayer* CollectProgressLayer::create(eng::Size size, int touchPriority) {
    return eng::initAndAutorelease(new CollectProgressLayer, &CollectProgressLayer::initWithSize, size, touchPriority);
}

bool CollectProgressLayer::initWithSize(eng::Size size, int touchPriority) {
    if (!Layer::init()) return false;
    setContentSize(size);
    setTouchPriority(touchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    eng::NotificationCenter::shared().addObserver(
        this, static_cast<void (CollectProgressLayer::*)(const eng::NotificationPayload&)>(&CollectProgressLayer::CollectProgress),
        "COLLECTPROGRESS");
    return true;
}

CollectProgressLayer::~CollectProgressLayer() {
    eng::NotificationCenter::shared().removeAllObservers(this);
    eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(kSheet);
    eng::TextureCache::shared().removeUnusedTextures();
}

bool CollectProgressLayer::touchBegan(eng::Touch*) {
    if (m_running) clearBar();  // cancelled: the finishing step never comes
    return true;
}

void CollectProgressLayer::CollectProgress(const eng::NotificationPayload& payload) {
    if (const auto* record = static_cast<const collect_req_s*>(payload.pointer())) CollectProgress(*record);
}

void CollectProgressLayer::CollectProgress(const collect_req_s& record) {
    // A second start while the bar runs replaces the first: its finishing step is stopped, so only
    // the new record leads to a request.
    stopActionByTag(kFinishActionTag);
    removeAllChildren(true);
    m_record = record;
    // The incoming record has no say in the role: the id is set here from the player's data.
    m_record.role_id = GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->role_id;
    const eng::Size size = contentSize();
    // A missing picture is left out; the bar's second still runs and ends in the request.
    if (eng::Sprite* background = eng::Sprite::create(kBackground)) {
        background->setPosition(size.width / 2, kBackgroundY);
        background->setAnchorPoint({0.5f, 0});
        addChild(background, kBackgroundZ);
        m_background = background;
        if (eng::ProgressTimer* bar = eng::ProgressTimer::create(eng::Sprite::create(kBar))) {
            bar->setType(eng::ProgressTimer::Type::Bar);
            const eng::Size bg = background->contentSize();
            bar->setPosition(bg.width / 2, bg.height / 2);
            bar->setMidpoint({0, 1});
            bar->setBarChangeRate({1, 0});
            background->addChild(bar, kBackgroundZ);
            bar->runAction(eng::ProgressFromTo::create(kSeconds, 0, 100));
            m_bar = bar;
        }
    }
    CollectWordAction();
    m_running = true;
    // The delay uses the same kSeconds as the bar's fill, so the request goes out as the bar
    // reaches 100.
    eng::Action* finish = eng::Sequence::create({eng::DelayTime::create(kSeconds), eng::CallFunc::create(this, &CollectProgressLayer::ReProgress)});
    finish->setTag(kFinishActionTag);
    runAction(finish);
}

void CollectProgressLayer::CollectWordAction() {
    // Twenty frames at 0.1 s make a 2 s loop, so the bar's 1 s shows only about the first half.
    eng::Animation* words =
        world_assets::numberedFrames("%scollect_word_%02d.png", "", 1, 20, 0.1f, eng::Animation::Missing::StopAtFirst);
    if (!words || words->frames().empty()) return;
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(words->frames().front().get());
    if (!sprite) return;
    sprite->setPosition(contentSize().width / 2, kWordsY);
    sprite->runAction(eng::RepeatForever::create(eng::Animate::create(words)));
    addChild(sprite, kWordsZ);
    m_words = sprite;
}

void CollectProgressLayer::clearBar() {
    stopActionByTag(kFinishActionTag);
    // The bar is a child of the background and goes with it. The handles give null once a node is
    // gone, so calling this with nothing shown does no harm.
    if (eng::Sprite* background = m_background.get()) background->removeFromParent(true);
    if (eng::Sprite* words = m_words.get()) {
        words->stopAllActions();
        words->removeFromParent(true);
    }
    m_running = false;
}

void CollectProgressLayer::ReProgress() {
    // clearBar leaves m_record alone, so the copy is still there to be sent.
    clearBar();
    ConnectionHandler::sharedConnectionHandler()->sendToServer(kCollectCmd, 1, &m_record, kCollectReqDesc,
                                                               field_count(kCollectReqDesc));
}

void CollectProgressLayer::CloseCollectProgressLayer() {
    // Holds the layer until the method returns, as the parent may own the last reference.
    eng::RefPtr<CollectProgressLayer> keep(this);
    clearBar();
    removeAllChildren(true);
    removeFromParent(true);
}
