/*
 * Provides the building blocks of scripted scenes: a tiled map picture, units found by id, steps
 * that animate and move them, dialogue lines and the closing fade. Most unit steps take one string
 * of comma-separated numbers, so they can be bound into action sequences with callStep. A step
 * looks up its unit in slots_, collects frames by name and gives up quietly if something is
 * missing. InitMapSprite must come before units are placed or chains run, since these need
 * mapPicture_. Dialogue runs from curLine_ to lastLine_, moved on by advanceStretch.
 */
#include "GameScene/Map/CutScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/TextureManager.h"
#include "Common/XMLParser.h"
#include "Common/csv.h"
#include "Common/utf8fit.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"

namespace {

constexpr int kPlayerSlot = 0;
// The player has two ids: slot 0 finds the node, while -1 finds the model name. Asking for the
// model of id 0 gives an empty name, so the unit steps that play frames by slot id do nothing for
// the player; the player steps pass -1 instead.
constexpr int kPlayerModelId = -1;
// Only these ids can be stored in a slot. initNpc still returns a node for another id, but the
// steps will not find it.
constexpr int kCast[] = {0, 16002, 16010, 16020, 16021, 16071, 21017, 21022, 22001, 23031, 25026, 26038, 26061};

// A call step bound to the scene through a weak handle: a scene already gone is not called.
class SceneStep : public eng::InstantAction {
public:
    static SceneStep* create(CutScene* scene, std::function<void(CutScene&)> body) {
        return eng::autoreleased(new SceneStep(scene, std::move(body)));
    }
    SceneStep* clone() const override { return cloneBase(create(scene_.get(), body_)); }
    void update(float) override {
        eng::RefPtr<CutScene> keep(scene_.get());  // the step may close the scene
        if (keep) body_(*keep);
    }

private:
    SceneStep(CutScene* scene, std::function<void(CutScene&)> body) : scene_(scene), body_(std::move(body)) {}
    eng::WeakHandle<CutScene> scene_;
    std::function<void(CutScene&)> body_;
};

// Comma-separated decimal fields; a trailing letter such as the f of "0.5f" is ignored. Missing or
// malformed fields make the parse fail.
bool parseFields(const std::string& text, float* out, size_t count) {
    // For example "16010,300,0.5f,2" read as four fields gives 16010, 300, 0.5 and 2. Text after
    // the last wanted field is ignored, while an empty field as in "5,,7" fails. On failure the
    // fields read so far have already been written, so callers must not use the output.
    const char* p = text.c_str();
    for (size_t i = 0; i < count; ++i) {
        char* end = nullptr;
        float v = std::strtof(p, &end);
        // strtof also accepts words such as "inf" and "nan", which are turned away here before
        // they reach a position or a duration.
        if (end == p || !std::isfinite(v)) return false;
        out[i] = v;
        p = end;
        while (*p && *p != ',') ++p;
        if (i + 1 < count) {
            if (*p != ',') return false;
            ++p;
        }
    }
    return true;
}

int toInt(float v) {
    // Converting a float outside the int range is undefined in C++, so such values become 0. The
    // negated form also catches NaN. Values in range lose their fraction: 2.9 gives 2.
    if (!(v > -2147483648.0f && v < 2147483647.0f)) return 0;
    return static_cast<int>(v);
}

// Direction code of the unit steps: 1 the right-hand frames mirrored, 2 right, 3 up, 4 down, 5 l.
char directionLetter(int direction) {
    switch (direction) {
        case 1:
        case 2: return 'r';
        case 3: return 't';
        case 4: return 'd';
        case 5: return 'l';
        default: return 0;
    }
}

// Facing code of the set-up: 1 l, 2 r, 3 t, 4 d.
char facingLetter(int facing) {
    switch (facing) {
        case 1: return 'l';
        case 2: return 'r';
        case 3: return 't';
        case 4: return 'd';
        default: return 0;
    }
}

// Forms the middle of a frame name: action w and direction r give "_w_r_", so the model hsnan_36_2
// has its first waiting frame at "hsnan_36_2_w_r_01.png".
std::string actionPart(char action, char direction) { return std::string("_") + action + "_" + direction + "_"; }

eng::Animation* animationOf(const std::vector<eng::SpriteFrame*>& frames, float delay) {
    return eng::Animation::create(frames, delay);
}

eng::Action* looped(const std::vector<eng::SpriteFrame*>& frames, float delay) {
    return eng::RepeatForever::create(eng::Animate::create(animationOf(frames, delay)));
}

// A unit node: an empty sprite with the shadow (tag 0, z 0) centred at its origin.
eng::Sprite* newUnitNode() {
    eng::Sprite* unit = eng::Sprite::create();
    if (eng::Sprite* shadow = eng::Sprite::create(CutScene::kShadowPicture)) {
        shadow->setAnchorPoint({0.5f, 0.5f});
        shadow->setPosition(0, 0);
        unit->addChild(shadow, 0, CutScene::kShadowTag);
    }
    return unit;
}

// Stops what the body shows and plays the frames on it: looped, or once followed by `then`. A mirror
// stays set for good.
void playOnBody(eng::Sprite* body, const std::vector<eng::SpriteFrame*>& frames, float delay, bool mirror,
                eng::IntervalAction* then) {
    // The old animation has to stop first, or two of them would keep changing the same sprite's
    // frame.
    body->stopAllActions();
    if (mirror) body->setFlipX(true);
    if (!then) {
        body->runAction(looped(frames, delay));
        return;
    }
    body->runAction(eng::Sequence::create({eng::Animate::create(animationOf(frames, delay)), then}));
}

float distance(eng::Vec2 a, eng::Vec2 b) { return std::hypot(b.x - a.x, b.y - a.y); }

// A move that adds each step's share of its delta to wherever the node is, so that moves running
// at once on the map picture (a camera pan and a shake) add up.
class StackedMoveBy : public eng::IntervalAction {
public:
    static StackedMoveBy* create(float seconds, eng::Vec2 delta) {
        return eng::autoreleased(new StackedMoveBy(seconds, delta, false));
    }
    // To a point: the delta is taken from where the node is when the move starts.
    static StackedMoveBy* createTo(float seconds, eng::Vec2 end) {
        return eng::autoreleased(new StackedMoveBy(seconds, end, true));
    }
    // The copy gets the given value, not the computed delta, so a move to a point measures its way
    // afresh when the copy starts.
    StackedMoveBy* clone() const override { return cloneBase(new StackedMoveBy(duration(), given_, toPoint_)); }
    void startWithTarget(eng::Node* target) override {
        eng::IntervalAction::startWithTarget(target);
        // Taken at the start and not at creation, because earlier steps in a chain may have moved
        // the node by then.
        delta_ = toPoint_ ? given_ - target->position() : given_;
        done_ = 0;
    }
    void update(float t) override {
        eng::Node* n = target();
        if (!n) return;
        // Only the share since the last update is added. With a delta of 100, updates at 0.25 and
        // 0.6 add 25 and then 35, and whatever another move added in between is kept.
        n->setPosition(n->position() + delta_ * (t - done_));
        done_ = t;
    }

private:
    StackedMoveBy(float seconds, eng::Vec2 given, bool toPoint)
        : eng::IntervalAction(seconds), given_(given), toPoint_(toPoint) {}
    eng::Vec2 given_;
    bool toPoint_;
    eng::Vec2 delta_;
    float done_ = 0;
};

}  // namespace

CutScene::CutScene() {
    winSize_ = eng::Director::instance().winSize();
    GlobalDataMgr* store = GlobalDataMgr::sharedGlobalDataMgr();
    npcTable_ = store->getNpcTable();
    monsterTable_ = store->getMonsterBaseTable();
    strXml_ = store->getStrXML();
    jumpers_ = eng::RefPtr<eng::Array>(eng::Array::create());
}

CutScene::~CutScene() = default;

bool CutScene::init() {
    if (!eng::Layer::init()) return false;
    const player_subset* player = GlobalDataMgr::sharedGlobalDataMgr()->getPlayer();
    playerSex_ = player->sex;
    playerJob_ = player->job;
    // init has to run before initPlayer, which turns this height into the body's anchor.
    anchorHeight_ = anchorHeightFor(playerSex_, playerJob_);
    return true;
}

// --- cast ---

bool CutScene::isCastId(int id) { return std::find(std::begin(kCast), std::end(kCast), id) != std::end(kCast); }

eng::Node* CutScene::findNpcSpriteById(int id) const {
    auto it = slots_.find(id);
    return it == slots_.end() ? nullptr : it->second.get();
}

void CutScene::storeInSlot(int id, eng::Node* unit) {
    // Storing a second unit under the same id replaces the first one in the slot. The slot holds a
    // reference of its own, so the unit can be found before it has been put on the map.
    if (isCastId(id)) slots_[id] = eng::RefPtr<eng::Node>(unit);
}

std::string CutScene::playerModel(int sex, int job) {
    // Jobs other than 2 are shown with the first job's model.
    bool female = sex == 2;
    if (job == 2) return female ? "rysnv_31_2" : "rysnan_30_2";
    return female ? "hsnv_37_2" : "hsnan_36_2";
}

// The height is measured in the body frame's own units, from its lower edge. initPlayer divides it
// by the frame height: 88 in a frame 220 high would give an anchor of 0.4.
float CutScene::anchorHeightFor(int sex, int job) {
    if (sex == 1) {
        if (job == 1) return 88;
        if (job == 2) return 65;
        if (job == 3) return 20;
        return 0;
    }
    if (sex == 2 && (job == 1 || job == 2)) return 83;
    return 0;
}

std::string CutScene::findNpcAniFramesNameById(int id) const {
    if (id == kPlayerModelId) return playerModel(playerSex_, playerJob_);
    std::string key = std::to_string(id);
    // Ids 16001 to 19999 are looked up in the npc table and ids above 20000 in the monster table.
    // Id 20000 itself and anything below 16001, apart from the player's -1, give an empty name,
    // which callers take as no model.
    if (id >= 16001 && id < 20000) return csv_text_fid(npcTable_, key.c_str(), "npc_icon1", "");
    if (id > 20000) return csv_text_fid(monsterTable_, key.c_str(), "monster_wait", "");
    return "";
}

std::vector<eng::SpriteFrame*> CutScene::gatherFrames(std::string_view prefix, int max) {
    return gatherFrames(prefix, "%02d.png", 1, max);
}

// Collects numbered frames until the first one missing from the cache, so last is only an upper
// limit: with frames 01 to 08 loaded, a limit of 99 yields eight. The result is empty if the sheet
// was not loaded, and callers test for that before using front(). numberFormat must take exactly
// one int.
std::vector<eng::SpriteFrame*> CutScene::gatherFrames(std::string_view prefix, const char* numberFormat, int first,
                                                      int last) {
    std::vector<eng::SpriteFrame*> frames;
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::shared();
    for (int i = first; i <= last; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, numberFormat, i);
        eng::SpriteFrame* f = cache.spriteFrameByName(std::string(prefix) + number);
        if (!f) break;
        frames.push_back(f);
    }
    return frames;
}

eng::Sprite* CutScene::bodyOf(const eng::Node* unit) const {
    return unit ? dynamic_cast<eng::Sprite*>(unit->getChildByTag(kBodyTag)) : nullptr;
}

// --- set-up ---

void CutScene::InitMapSprite(float width, float height, std::string_view resource, eng::Node* mapPicture) {
    if (!mapPicture) return;
    mapPicture_ = eng::RefPtr<eng::Node>(mapPicture);
    auto tilesFor = [](float extent) {
        // Rounds up to whole tiles: a width of exactly two tiles gives 2, and one unit more gives
        // 3. Zero or negative extents give 0, and the upper limit bounds the loops below.
        float n = std::floor((extent - 1) / kTileSize + 1);
        return n > 0 ? static_cast<int>(std::min<float>(n, kMaxTilesPerAxis)) : 0;
    };
    int columns = tilesFor(width);
    int rows = tilesFor(height);
    std::string stem = ResourcePath::checked(resource);
    // With an empty or refused name no tiles are made, but the picture is still added and kept, so
    // units can be placed on it.
    if (!stem.empty()) {
        eng::SpriteFrameCache& frames = eng::SpriteFrameCache::shared();
        int i = 1;
        for (int row = 0; row < rows; ++row) {
            // The tile number runs on across rows and also counts missing tiles. With three
            // columns, the first tile of the second row is number 4, whether or not the earlier
            // ones were found.
            for (int column = 0; column < columns; ++column, ++i) {
                char name[512];
                std::snprintf(name, sizeof name, "scene/map/%s/%s_%02d.jpg", stem.c_str(), stem.c_str(), i);
                eng::SpriteFrame* frame = frames.spriteFrameByName(name);
                // A tile packed in a loaded sheet is preferred; otherwise the same name is tried
                // as a file.
                eng::Sprite* tile = frame ? eng::Sprite::createWithSpriteFrame(frame) : eng::Sprite::create(name);
                if (!tile) {
                    eng::log("cut-scene map tile missing: %s", name);  // the tile's place stays empty
                    continue;
                }
                tile->setAnchorPoint({0, 0});
                tile->setPosition(static_cast<float>(column * kTileSize), static_cast<float>(row * kTileSize));
                mapPicture->addChild(tile);
            }
        }
    }
    addChild(mapPicture);
}

eng::Node* CutScene::initPlayer(int facing) {
    eng::Sprite* unit = newUnitNode();
    unit->setAnchorPoint({0, 0});
    unit->setPosition(300, 1000);
    // Facing 3 uses the frames marked t and 4 those marked d; any other value falls back to r.
    char letter = facing == 3 ? 't' : facing == 4 ? 'd' : 'r';
    std::string frame = findNpcAniFramesNameById(kPlayerModelId) + actionPart('w', letter) + "01.png";
    // If the frame is missing the unit is still returned, with its shadow alone. Steps that need a
    // body then do nothing, but the unit can still be moved.
    if (eng::Sprite* body = eng::Sprite::createWithSpriteFrameName(frame)) {
        body->setScale(0.38f);
        modelHeight_ = body->contentSize().height;
        // The ratio is kept because getPlayerQkAnchorPointX derives the anchors of the jump's
        // trailing copies from it.
        anchorRatio_ = modelHeight_ > 0 ? anchorHeight_ / modelHeight_ : 0;
        body->setAnchorPoint({0.5f, anchorRatio_});
        unit->addChild(body, 1, kBodyTag);
    }
    playerFacing_ = 3;
    storeInSlot(kPlayerSlot, unit);
    return unit;
}

eng::Node* CutScene::initNpc(int unitId, int scaleMode, int facing) {
    char letter = facingLetter(facing);
    std::string prefix = findNpcAniFramesNameById(unitId);
    // Facing, model and frames are checked before a node is made, so a null result leaves nothing
    // behind and any unit already in the slot stays.
    if (!letter || prefix.empty()) return nullptr;
    std::vector<eng::SpriteFrame*> frames = gatherFrames(prefix + actionPart('w', letter), 99);
    if (frames.empty()) return nullptr;
    eng::Sprite* unit = newUnitNode();
    eng::Sprite* body = eng::Sprite::createWithSpriteFrame(frames.front());
    body->setPosition(0, 0);
    if (scaleMode == 1) body->setScale(0.66f);
    float h = body->contentSize().height;
    // Puts the anchor 50 below the middle of the frame: a height of 200 gives (100 - 50) / 200 =
    // 0.25. A height of 0 would divide by zero and gets 0 instead.
    body->setAnchorPoint({0.5f, h > 0 ? (h / 2 - 50) / h : 0});
    body->runAction(looped(frames, 0.25f));
    unit->addChild(body, 1, kBodyTag);
    storeInSlot(unitId, unit);
    return unit;
}

// Kind 1 is the yellow aura and 2 the red one; another kind, or missing frames, gives null. The
// sprite comes back already looping but without a parent, so the caller has to add it.
eng::Node* CutScene::runBuffAni(int kind) {
    const char* prefix = kind == 1 ? "buff_ani_yellow_" : kind == 2 ? "buff_ani_red_" : nullptr;
    if (!prefix) return nullptr;
    std::vector<eng::SpriteFrame*> frames = gatherFrames(prefix, 14);
    if (frames.empty()) return nullptr;
    eng::Sprite* aura = eng::Sprite::createWithSpriteFrame(frames.front());
    aura->setAnchorPoint({0.5f, 0.2f});
    aura->setPosition(0, 0);
    aura->runAction(looped(frames, 0.1f));
    return aura;
}

void CutScene::initDialogBg() { buildLetterbox(true); }

void CutScene::buildLetterbox(bool stretchToVisibleWidth) {
    eng::Sprite* top = eng::Sprite::create(kLetterboxPicture);
    eng::Sprite* bottom = eng::Sprite::create(kLetterboxPicture);
    // The bars come as a pair: if either sprite fails, neither is shown, but the fade from black
    // still runs.
    if (top && bottom) {
        eng::Size bar = top->contentSize();
        top->setAnchorPoint({0, 0});
        // Both bars start just outside the screen and slide in by their own height. The top one
        // hangs from its lower edge and the bottom one from its upper edge, hence the different
        // anchors.
        top->setPosition(0, winSize_.height);
        top->runAction(eng::MoveTo::create(0.5f, {0, winSize_.height - bar.height}));
        bottom->setAnchorPoint({0, 1});
        bottom->setPosition(0, 0);
        bottom->runAction(eng::MoveTo::create(0.5f, {0, bar.height}));
        // The bars are only widened, not narrowed: a bar 800 wide on a visible width of 960 is
        // scaled by 1.2. With the anchor at x = 0 it grows to the right.
        if (stretchToVisibleWidth && bar.width > 0 && visibleSize_.width > bar.width) {
            top->setScaleX(visibleSize_.width / bar.width);
            bottom->setScaleX(visibleSize_.width / bar.width);
        }
        addChild(top);
        addChild(bottom);
    }
    if (eng::ColorLayer* fade = eng::ColorLayer::create({0, 0, 0, 255})) {
        addChild(fade, 1000);
        fade->runAction(eng::FadeOut::create(1.5f));
    }
}

// --- unit steps ---

bool CutScene::playNpcFrames(int unitId, char action, int direction, int max, float delay, bool stopUnit,
                             eng::IntervalAction* then) {
    eng::Node* unit = findNpcSpriteById(unitId);
    eng::Sprite* body = bodyOf(unit);
    char letter = directionLetter(direction);
    std::string prefix = findNpcAniFramesNameById(unitId);
    if (!body || !letter || prefix.empty()) return false;
    std::vector<eng::SpriteFrame*> frames = gatherFrames(prefix + actionPart(action, letter), max);
    if (frames.empty()) return false;
    if (stopUnit) unit->stopAllActions();
    playOnBody(body, frames, delay, direction == 1, then);
    return true;
}

void CutScene::runNpcFramesStep(const std::string& unitDirection, char action, float delay, bool once) {
    float f[2];
    if (!parseFields(unitDirection, f, 2)) return;
    // A one-time animation is followed by the waiting loop for the same unit and direction, so the
    // same string is passed on. It leaves the unit's movement alone, whereas the looping steps
    // stop it.
    eng::IntervalAction* then = once ? callStep(&CutScene::runNpcWaitAni, unitDirection) : nullptr;
    playNpcFrames(toInt(f[0]), action, toInt(f[1]), 19, delay, !once, then);
}

void CutScene::runNpcWaitAni(const std::string& unitDirection) { runNpcFramesStep(unitDirection, 'w', 0.25f, false); }
void CutScene::runNpcAckAni(const std::string& unitDirection) { runNpcFramesStep(unitDirection, 'a', 0.1f, true); }
void CutScene::runNpcDeadAni(const std::string& unitDirection) { runNpcFramesStep(unitDirection, 'd', 0.25f, false); }

void CutScene::runNpcRunAni(const std::string& unitXYDirection) {
    float f[4];
    if (!parseFields(unitXYDirection, f, 4)) return;
    int id = toInt(f[0]);
    int direction = toInt(f[3]);
    // The frames have to be started before the move, because this call stops the unit's actions
    // and would end a move already under way.
    if (!playNpcFrames(id, 'r', direction, 99, 0.1f, true, nullptr)) return;
    eng::Node* unit = findNpcSpriteById(id);
    eng::Vec2 to(f[1], f[2]);
    // The speed is fixed, so the time follows from the distance. The waiting animation takes over
    // on arrival, in the direction of the run.
    float seconds = distance(unit->position(), to) / kWalkSpeed;
    unit->runAction(eng::Sequence::create({eng::MoveTo::create(seconds, to),
                                           callStep(&CutScene::runNpcWaitAni,
                                                    std::to_string(id) + "," + std::to_string(direction))}));
}

// Reads id, x, y, jump height and seconds. The unit leaps while a separate shadow slides along the
// straight line beneath it, and qingkungSchedule leaves fading copies behind.
void CutScene::runQingKungAni(const std::string& unitXYHeightSeconds) {
    float f[5];
    if (!parseFields(unitXYHeightSeconds, f, 5)) return;
    int id = toInt(f[0]);
    eng::Node* unit = findNpcSpriteById(id);
    if (!unit || !mapPicture_) return;
    eng::Vec2 to(f[1], f[2]);
    // A negative time is treated as 0.
    float seconds = std::max(0.0f, f[4]);
    if (eng::Sprite* shadow = eng::Sprite::create(kShadowPicture)) {
        shadow->setAnchorPoint({0.5f, 0.5f});
        shadow->setPosition(unit->position());
        mapPicture_->addChild(shadow, 0, kJumpShadowTag);
        shadow->runAction(eng::Sequence::create({eng::MoveTo::create(seconds, to), eng::RemoveSelf::create()}));
    }
    // The unit's own shadow is its child and would rise with it, so it is hidden until
    // onQingkungFinished shows it again.
    if (eng::Node* own = unit->getChildByTag(kShadowTag)) own->setVisible(false);
    unit->runAction(eng::Sequence::create({eng::JumpTo::create(seconds, to, f[3], 1),
                                           eng::CallFuncN::create(this, &CutScene::onQingkungFinished)}));
    // Units on this list get trailing copies; onQingkungFinished takes them off when they land.
    jumpers_->addObject(unit);
    // The player's copies are drawn at shorter intervals, 0.01 s against 0.05 s for the others. A
    // tick with no one on the list draws nothing.
    schedule(&CutScene::qingkungSchedule, id == kPlayerSlot ? 0.01f : 0.05f);
}

void CutScene::onQingkungFinished(eng::Node* unit) {
    if (!unit) return;
    if (eng::Node* own = unit->getChildByTag(kShadowTag)) own->setVisible(true);
    jumpers_->removeObject(unit);
}

eng::Vec2 CutScene::getPlayerQkAnchorPointX(int facing) const {
    // The vertical anchors start from the body's own ratio: with a ratio of 0.4, sex 1 and job 1
    // facing up get (0.4, 0.1). Combinations not listed get (0, 0).
    float r = anchorRatio_;
    bool up = facing == 3;
    if (playerSex_ == 1 && playerJob_ == 1) return up ? eng::Vec2(0.4f, r - 0.3f) : eng::Vec2(0.7f, r - 0.3f);
    if (playerSex_ == 1 && playerJob_ == 2) return up ? eng::Vec2(0.6f, r - 0.3f) : eng::Vec2(0.7f, r - 0.1f);
    if (playerSex_ == 2 && playerJob_ == 1) return up ? eng::Vec2(0.4f, r - 0.3f) : eng::Vec2(0.6f, r);
    if (playerSex_ == 2 && playerJob_ == 2) return up ? eng::Vec2(0.7f, r - 0.3f) : eng::Vec2(0.6f, r);
    return {0, 0};
}

// Each tick leaves a still copy of every jumping unit's current frame on the map picture. A copy
// fades in 0.2 s and removes itself, so at the 0.05 s interval about four per unit are visible at
// a time.
void CutScene::qingkungSchedule(float) {
    if (!mapPicture_) return;
    eng::Node* player = findNpcSpriteById(kPlayerSlot);
    for (const eng::RefPtr<eng::Ref>& r : *jumpers_) {
        auto* unit = static_cast<eng::Node*>(r.get());
        eng::Sprite* body = bodyOf(unit);
        if (!body || !body->texture()) continue;
        eng::Sprite* copy = eng::Sprite::createWithTexture(body->texture(), body->textureRect());
        if (!copy) continue;
        eng::Vec2 anchor(0.5f, 0.1f);
        if (unit == player && (playerFacing_ == 3 || playerFacing_ == 2)) anchor = getPlayerQkAnchorPointX(playerFacing_);
        copy->setAnchorPoint(anchor);
        // The copy belongs to the map picture and not to the unit, so it stays where it was made
        // while the unit moves on.
        copy->setPosition(unit->position());
        copy->setScaleX(body->scaleX());
        copy->setScaleY(body->scaleY());
        mapPicture_->addChild(copy);
        copy->runAction(eng::Sequence::create({eng::FadeOut::create(0.2f), eng::RemoveSelf::create()}));
    }
}

// Reads id, x and y, and plays the effect at that point. The unit must already be in its slot, but
// it is not moved here: it is only made visible when the effect's frames have played.
void CutScene::runTeleportAni(const std::string& unitXY) {
    float f[3];
    if (!parseFields(unitXY, f, 3)) return;
    int id = toInt(f[0]);
    if (!findNpcSpriteById(id) || !mapPicture_) return;
    std::vector<eng::SpriteFrame*> frames = gatherFrames("skill_tp_", 11);
    if (frames.empty()) return;
    eng::Sprite* effect = eng::Sprite::createWithSpriteFrame(frames.front());
    effect->setAnchorPoint({0.5f, 0.25f});
    effect->setPosition(f[1], f[2]);
    mapPicture_->addChild(effect, 4);
    // The unit shows before the effect goes: removing the effect ends its own sequence.
    effect->runAction(eng::Sequence::create({eng::Animate::create(animationOf(frames, 0.1f)),
                                             callStep(&CutScene::showSpriteById, id),
                                             eng::CallFuncN::create(this, &CutScene::onTpAniFinished)}));
}

void CutScene::showSpriteById(int unitId) {
    if (eng::Node* unit = findNpcSpriteById(unitId)) unit->setVisible(true);
}

// --- player steps ---

void CutScene::playPlayerFrames(char action, int facing, int max, eng::IntervalAction* then) {
    eng::Node* unit = findNpcSpriteById(kPlayerSlot);
    eng::Sprite* body = bodyOf(unit);
    if (!body) return;
    char letter = facing == 3 ? 't' : 'r';
    std::vector<eng::SpriteFrame*> frames =
        gatherFrames(findNpcAniFramesNameById(kPlayerModelId) + actionPart(action, letter), max);
    if (frames.empty()) return;
    unit->stopAllActions();
    playOnBody(body, frames, 0.1f, facing == 1, then);
}

void CutScene::runPlayerWaitAni(int facing) {
    if (facing < 1 || facing > 3) return;
    playPlayerFrames('w', facing, 99, nullptr);
    // Facing 1 is stored as 2, since both use the side frames.
    playerFacing_ = facing == 3 ? 3 : 2;
}

void CutScene::runPlayerAttackAni(int facing) {
    if (facing < 1 || facing > 3) return;
    // The waiting loop follows with the same facing once the attack frames have played.
    playPlayerFrames('a', facing, 16, callStep(&CutScene::runPlayerWaitAni, facing));
}

void CutScene::runPlayerRunAni(const std::string& xyFacing) {
    float f[3];
    if (!parseFields(xyFacing, f, 3)) return;
    eng::Node* unit = findNpcSpriteById(kPlayerSlot);
    if (!unit) return;
    int facing = toInt(f[2]);
    playPlayerFrames('r', facing == 3 ? 3 : 2, 99, nullptr);
    eng::Vec2 to(f[0], f[1]);
    float d = distance(unit->position(), to);
    eng::log("distance %f rate %f ", d, kWalkSpeed);
    // Added after playPlayerFrames, which stops the unit's actions. No waiting step follows the
    // move, so the run animation goes on until another step replaces it.
    unit->runAction(eng::MoveTo::create(d / kWalkSpeed, to));
    playerFacing_ = facing;
}

// --- dialogue ---

void CutScene::setDialogLine(int index, std::string_view text) {
    // An index outside the table is ignored. Longer text is cut to the length utf8_fit allows for
    // kMaxDialogBytes.
    if (index < 0 || index >= kDialogLineCount) return;
    dialogLines_[index].assign(text.data(), utf8_fit(text.data(), text.size(), kMaxDialogBytes));
}

void CutScene::loadDialogLines(std::string_view keyPrefix, int count) {
    // Keys are the prefix and a number from 0, and a count above the table's size is cut down to
    // it.
    for (int i = 0; i < std::min(count, kDialogLineCount); ++i)
        setDialogLine(i, XMLParser::textOf(strXml_, std::string(keyPrefix) + std::to_string(i)));
}

const std::string& CutScene::dialogLine(int index) const {
    // The method returns a reference, so an index out of range needs an empty string that outlives
    // the call.
    static const std::string kNone;
    return index >= 0 && index < kDialogLineCount ? dialogLines_[index] : kNone;
}

// Shows the current line, written as speaker#unit#text. "0#16010#Hello" brings the portrait of
// unit 16010 in from the left with the text Hello, and speaker 1 comes from the right. Later #
// signs belong to the text. A line with fewer than two # signs or another speaker shows nothing.
void CutScene::runNpcChatAni() {
    const std::string& line = dialogLine(curLine_);
    size_t first = line.find('#');
    size_t second = first == std::string::npos ? first : line.find('#', first + 1);
    if (second == std::string::npos) return;
    std::string speakerField = line.substr(0, first);
    std::string unit = line.substr(first + 1, second - first - 1);
    std::string text = line.substr(second + 1);
    int speaker = speakerField == "0" ? 0 : speakerField == "1" ? 1 : -1;
    if (speaker < 0) return;

    std::string icon = ResourcePath::checked(csv_text_fid(npcTable_, unit.c_str(), "npc_icon2", ""));
    eng::Sprite* portrait = icon.empty() ? nullptr : eng::Sprite::create("icon/npc_icon/" + icon + ".png");
    // A unit without a portrait (the player, a monster) still gets its line and its tap.
    if (!portrait) portrait = eng::Sprite::create();
    portrait->setAnchorPoint({0, 0});
    eng::Vec2 from = speaker == 0 ? eng::Vec2(-kPortraitWidth, 0) : eng::Vec2(winSize_.width, 0);
    eng::Vec2 to = speaker == 0 ? eng::Vec2(0, 0) : eng::Vec2(winSize_.width - kPortraitWidth, 0);
    portrait->setPosition(from);
    addChild(portrait, 0, kPortraitTag);
    // The text appears only after the portrait's slide of 0.5 s. The step copies speaker and text,
    // as the locals are gone by then.
    portrait->runAction(eng::Sequence::create(
        {eng::EaseOut::create(eng::MoveTo::create(0.5f, to), 0.5f),
         makeStep([speaker, text](CutScene& s) { s.runDialog(speaker, text); })}));
}

void CutScene::runDialog(int speaker, const std::string& text) {
    size_t start = 0;
    int i = 0;
    for (;;) {
        // The letter n marks a line break in these texts: "abncd" becomes "ab" and "cd".
        size_t cut = text.find('n', start);
        std::string piece = text.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        if (eng::TextLabel* label = eng::TextLabel::create(piece, kFont, 18)) {
            label->setColor({255, 204, 1});
            label->setAnchorPoint(speaker == 0 ? eng::Vec2(0, 0) : eng::Vec2(1, 0));
            // Each further piece sits 20 lower: 70, 50, 30 and so on.
            label->setPosition(speaker == 0 ? 160.0f : 620.0f, 70.0f - 20.0f * i);
            addChild(label, 0, kFirstLabelTag + i);
        }
        ++i;
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    // Counts pieces and not labels made, so that clearNpcIconSprite covers each tag that may be in
    // use.
    shownLabels_ = std::max(shownLabels_, i);
}

void CutScene::clearNpcIconSprite() {
    // The portrait stands for a line being shown; without one there is nothing to clear and the
    // line number does not move.
    if (!getChildByTag(kPortraitTag)) return;
    // Every label of the line goes, however many lines it had.
    for (int tag = kFirstLabelTag; tag < kFirstLabelTag + std::max(shownLabels_, 4); ++tag) removeChildByTag(tag);
    shownLabels_ = 0;
    removeChildByTag(kPortraitTag);
    ++curLine_;
    // The next line starts at once while the stretch lasts. After the last one curLine_ is left at
    // lastLine_ + 1, which advanceStretch takes as the end.
    if (curLine_ <= lastLine_) runNpcChatAni();
}

// --- ending and effect ends ---

void CutScene::closeLayer() {
    // Removing the layer may release its last reference, so it is held until the method is done.
    eng::RefPtr<CutScene> keep(this);
    removeAllChildren(true);
    removeFromParent(true);
}

void CutScene::runEnding(eng::IntervalAction* closeStep) {
    if (!closeStep) closeStep = callStep(&CutScene::closeLayer);
    // The black layer goes on the scene's parent so that it outlives the scene: it darkens for 1.5
    // s, the close step runs behind it, and it then clears for 1.5 s over what remains.
    eng::Node* host = parent();
    eng::ColorLayer* black = host ? eng::ColorLayer::create({0, 0, 0, 255}) : nullptr;
    if (!black) {
        runAction(closeStep);  // nowhere to fade: close at once
        return;
    }
    black->setOpacity(0);
    host->addChild(black, 1000);
    black->runAction(eng::Sequence::create({eng::FadeIn::create(1.5f), closeStep, eng::FadeOut::create(1.5f),
                                            eng::RemoveSelf::create()}));
}

void CutScene::onSkillFinished(eng::Node* node) {
    if (node) node->removeFromParent(true);
}
void CutScene::onTpAniFinished(eng::Node* node) { onSkillFinished(node); }
void CutScene::onColorLayerFinished(eng::Node* node) { onSkillFinished(node); }

eng::IntervalAction* CutScene::makeStep(std::function<void(CutScene&)> body) {
    return SceneStep::create(this, std::move(body));
}

// --- what the scripted scenes share ---

void CutScene::enableSceneTouch() {
    setTouchPriority(kScenePriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

bool CutScene::buildMapFromInfo(int mapId, eng::Vec2 at, bool requireResource) {
    GlobalDataMgr* store = GlobalDataMgr::sharedGlobalDataMgr();
    csv_s* maps = store->getMapInfoTable();
    std::string key = std::to_string(mapId);
    const char* resource = csv_text_fid(maps, key.c_str(), "map_resource", "");
    // With requireResource false, a map without a resource still gets an empty picture, which is
    // enough to place units on.
    if (requireResource && !*resource) return false;
    float width = 0, height = 0;
    // Without a map_x cell both sizes stay 0, so no tiles are made.
    if (csv_data_fid(maps, key.c_str(), "map_x")) {
        width = static_cast<float>(csv_int_fid(maps, key.c_str(), "map_x", 0));
        height = static_cast<float>(csv_int_fid(maps, key.c_str(), "map_y", 0));
    }
    eng::Node* picture = eng::Node::create();
    if (!picture) return false;
    InitMapSprite(width, height, resource, picture);
    picture->setPosition(at);
    return true;
}

void CutScene::addSkipButton(eng::Ref* target, eng::ObjectSel selector) {
    eng::Sprite* normal = eng::Sprite::create(kSkipPicture);
    eng::Sprite* selected = eng::Sprite::create(kSkipPicture);
    if (!normal || !selected) return;
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, selected, nullptr, target, selector);
    if (!item) return;
    const eng::Size size = item->contentSize();
    if (eng::TextLabel* label = eng::TextLabel::create(kSkipText, kFont, 18)) {
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(size.width / 2, size.height / 2);
        item->addChild(label);
    }
    item->setAnchorPoint({0.5f, 0.5f});
    // The place depends on visibleSize_, so that must be set before the button is added.
    item->setPosition(visibleSize_.width - kSkipRightInset, kSkipY);
    GxMenuEx* menu = GxMenuEx::create(kScenePriority, item);
    if (!menu) return;
    menu->setPosition(0, 0);
    addChild(menu, 1);
    skipButton_ = item;
}

// Handles one request to move on and returns true when the stretch has just ended. With curLine_
// and lastLine_ both 2 and a portrait showing, beforeAdvance gets 2, clearing raises curLine_ to
// 3, and the result is true. While more lines remain it returns false.
bool CutScene::advanceStretch(const std::function<void(int line)>& beforeAdvance) {
    if (curLine_ <= lastLine_) {
        if (!getChildByTag(kPortraitTag)) return false;
        if (beforeAdvance) beforeAdvance(curLine_);
        clearNpcIconSprite();
        if (curLine_ <= lastLine_) return false;
    }
    // Brings the number back to the last line. As the portrait is gone, another call returns
    // false, so the end is reported once until the caller sets a new stretch.
    curLine_ = lastLine_;
    return true;
}

void CutScene::endScene(eng::IntervalAction* closeStep) {
    // Later calls do nothing, so repeated taps cannot start a second fade or run the close step
    // twice.
    if (ending_) return;
    ending_ = true;
    // Chains run on the map picture, so this keeps further scripted steps from starting during the
    // fade.
    if (mapPicture_) mapPicture_->stopAllActions();
    runEnding(closeStep);
}

bool CutScene::parseArgs(const std::string& text, float* out, size_t count) { return parseFields(text, out, count); }

eng::IntervalAction* CutScene::delay(float seconds) { return eng::DelayTime::create(seconds); }

eng::IntervalAction* CutScene::together(std::initializer_list<eng::IntervalAction*> members) {
    return eng::Spawn::create(members);
}

eng::IntervalAction* CutScene::inOrder(std::initializer_list<eng::IntervalAction*> steps) {
    return eng::Sequence::create(steps);
}

// Moves the map picture itself. The way is measured when the step starts, so it can follow other
// moves in a chain, and it adds up with moves running at the same time.
eng::IntervalAction* CutScene::mapTo(float x, float y, float seconds) { return StackedMoveBy::createTo(seconds, {x, y}); }

eng::IntervalAction* CutScene::mapBy(float dx, float dy, float seconds) { return StackedMoveBy::create(seconds, {dx, dy}); }

void CutScene::runChain(std::initializer_list<eng::IntervalAction*> steps) {
    // The chain is an action of the map picture, which lets endScene stop it there. Without a
    // picture the steps are dropped.
    if (mapPicture_) mapPicture_->runAction(eng::Sequence::create(steps));
}

bool CutScene::placeUnit(eng::Node* unit, eng::Vec2 at, int z, bool visible) {
    if (!unit || !mapPicture_) return false;
    unit->setPosition(at);
    unit->setVisible(visible);
    // The unit becomes a child of the map picture, so its position is in map coordinates and it
    // moves along when the picture is panned.
    mapPicture_->addChild(unit, z);
    return true;
}

// Plays the frames once at 0.1 s each, after which the effect removes itself: eleven frames last
// 1.1 s. The returned pointer should not be kept beyond that. It is null without a parent or
// frames.
eng::Sprite* CutScene::playEffectOnce(std::string_view prefix, int max, eng::Vec2 anchor, eng::Node* parent,
                                      eng::Vec2 at, int z, int tag) {
    if (!parent) return nullptr;
    std::vector<eng::SpriteFrame*> frames = gatherFrames(prefix, max);
    if (frames.empty()) return nullptr;
    eng::Sprite* effect = eng::Sprite::createWithSpriteFrame(frames.front());
    effect->setAnchorPoint(anchor);
    effect->setPosition(at);
    parent->addChild(effect, z, tag);
    effect->runAction(eng::Sequence::create({eng::Animate::create(animationOf(frames, 0.1f)),
                                             eng::CallFuncN::create(this, &CutScene::onSkillFinished)}));
    return effect;
}

void CutScene::loadSheets(std::initializer_list<const char*> sheets) {
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::shared();
    for (const char* sheet : sheets) {
        cache.addSpriteFramesWithFile(sheet);  // the desktop has none: the steps then do nothing
        // Each name is noted, so that unloadSheets can take out what this scene asked for.
        sheets_.emplace_back(sheet);
    }
}

// Sheets for which keep returns true stay in the cache, for instance when another scene still
// needs them. The list is emptied either way, so a later call will not remove those.
void CutScene::unloadSheets(const std::function<bool(const std::string&)>& keep) {
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::shared();
    for (const std::string& sheet : sheets_)
        if (!keep || !keep(sheet)) cache.removeSpriteFramesFromFile(sheet);
    sheets_.clear();
    // Comes after the frames are removed, so that textures used by them alone can go as well.
    eng::TextureCache::shared().removeUnusedTextures();
    TextureManager::sharedTextureManager()->RemoveTexture();
}
