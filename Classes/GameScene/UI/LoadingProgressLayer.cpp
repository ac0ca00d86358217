/*
 * Shows a loading picture with a bar, a percent label and a tip, and loads sprite sheets one per
 * timer tick so that the screen can be redrawn between them. init() builds the picture first,
 * because showPercent() depends on the bar size measured there, and then chooses by mode between
 * the start-up list, a still full bar and the monster sheets of a new map. The start-up course
 * ends by posting BEGIN_GAME and leaves the layer in place; the map change posts PROGRESS_OVER and
 * then removes the layer itself.
 */
#include "GameScene/UI/LoadingProgressLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/WorldAssets.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/time/Clock.h"

namespace {

using world_assets::cellNumber;
using world_assets::kFirstDataRow;
using world_assets::monsterSheetStem;
using world_assets::rowCount;
// For this map startMapChangeLoad() also takes the monsters of every row of the
// getShenShouMonsterTable() table.
constexpr int kDivineBeastMapId = 500002;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

const char* const kBackgrounds[4] = {"common/loading_hsnv_bg.png", "common/loading_hsnan_bg.png",
                                     "common/loading_rynv_bg.png", "common/loading_rynan_bg.png"};

}  // namespace

// Built once on the first call and then shared; init() copies it, since startUpTick() eats its
// copy from the front. The progress step comes from kStartUpSheetCount, not from the length of
// this list, so the two have to be looked at together when an entry is added or taken out.
const std::vector<std::string>& LoadingProgressLayer::startUpSheets() {
    static const std::vector<std::string> kSheets = {
        "object_other.plist", "animation/click_ring.plist", "animation/skill/rysj_skill1.plist",
        "animation/skill/huashan_skill1.plist", "animation/NPCAnimate.plist",
        "scene/tasksys/task_rwjxs_status.plist", "scene/tasksys/task_rwkjs_status.plist",
        "scene/tasksys/task_rwkejies_status.plist", "scene/tasksys/task_talk_tip_icon.plist",
        "scene/tasksys/task_auto_find_path.plist", "scene/tasksys/task_accept_action.plist",
        "scene/tasksys/task_submit_action.plist", "scene/tasksys/task_finish_action.plist",
        "scene/tasksys/task_item_selected.plist", "scene/tasksys/task_open_func_action.plist",
        "finger_action.plist", "animation/actor_animate/hsnan_36_2.plist", "animation/actor_animate/hsnv_37_2.plist",
        "animation/actor_animate/rysnan_30_2.plist", "animation/actor_animate/rysnv_31_2.plist",
        "animation/player_up/level_up_1.plist", "animation/player_up/level_up_2.plist",
        "animation/skill/rysj_skill2.plist", "animation/skill/huashan_skill2.plist",
        "animation/lihuacun_scene_special.plist", "animation/jmSys/jm_blue.plist", "animation/jmSys/jm_purple.plist",
        "animation/sj_attr_num/attr_num.plist", "scene/role_mgr/role_action/role_action1.plist",
        "scene/role_mgr/role_action/role_action2.plist", "ui/UILayer/UILayer_Icon.plist", "ui/PetSys/petSys.plist",
        "animation/pet_animate/cw01.plist", "ui/UILayer/UILayer_Icon.plist", "animation/petSys/pet_levelUp_up.plist",
        "animation/petSys/pet_levelUp_down.plist", "animation/petSys/pet_a_bjlb_16.plist",
        "animation/petSys/pet_a_bjsb_16.plist", "animation/online_a_hdj1.plist", "animation/loading_wait.plist",
        "animation/getEnable_a_lqjl.plist", "animation/skill/a_xuanyun.plist", "animation/skill/a_dingshen.plist",
        "animation/equipe/a_zbpz_l.plist", "animation/equipe/a_zbpz_z.plist", "animation/equipe/a_zbpz_c.plist",
        "animation/money_tree_16.plist", "animation/competive_award_16.plist", "animation/mig_shake_dice_32.plist",
        "animation/actor_animate/a_xiulian.plist",
    };
    return kSheets;
}

// Choices count from 1, so choice 3 reads entry 2; anything outside 1 to 4 falls back to the first
// picture instead of reading past the array.
const char* LoadingProgressLayer::backgroundFor(int choice) {
    return choice >= 1 && choice <= 4 ? kBackgrounds[choice - 1] : kBackgrounds[0];
}

LoadingProgressLayer* LoadingProgressLayer::create(eng::Size size, int touchPriority, int mode, int mapId) {
    auto* layer = new LoadingProgressLayer;
    // The colour layer has to be set up before init() adds children and schedules ticks. A failure
    // in either step drops the only reference, so the destructor runs and takes the spark sheet
    // out again.
    if (!layer->initWithColor({0, 0, 0, 0}, size.width, size.height) || !layer->init(size, touchPriority, mode, mapId)) {
        layer->release();
        return nullptr;
    }
    return eng::autoreleased(layer);
}

LoadingProgressLayer::LoadingProgressLayer() {
    // Loaded this early because buildPicture(), called from init(), looks the spark frames up in
    // the cache.
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(kSparkSheet);
}

LoadingProgressLayer::~LoadingProgressLayer() {
    m_sheets.clear();
    m_MapResourcesMap.clear();
    // Frames hold on to their texture, so they are removed before the unused textures are swept;
    // the other order would leave the spark texture loaded.
    eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(kSparkSheet);
    eng::TextureCache::shared().removeUnusedTextures();
}

// Modes 1 and 2 run the start-up list, 3 only shows a full bar, and 4 loads the monsters of mapId.
// Another mode gets the picture and the tip but no ticks.
bool LoadingProgressLayer::init(eng::Size size, int touchPriority, int mode, int mapId) {
    m_size = size;
    m_priority = touchPriority;
    setTouchPriority(touchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    m_mode = mode;
    m_mapId = mapId;
    m_mapMonsterTable = store()->getMapMonsterTable();
    m_monsterTable = store()->getMonsterBaseTable();
    const float w = eng::Director::instance().winSize().width;

    // Pictures live inside this node at z 1, so the tip at 3 and the percent label at 10 stay in
    // front of them.
    eng::Node* container = eng::Node::create();
    if (!container) return false;
    addChild(container, 1);
    m_container = container;
    if (eng::TextLabel* label = eng::TextLabel::create("0%", kFont, 20)) {
        label->setPosition(w / 2, 19);
        addChild(label, 10);
        m_label = label;
    }
    // The seed has a resolution of one second, so two layers made within the same second choose
    // the same picture.
    eng::Random::seed(static_cast<uint32_t>(eng::Clock::timeOfDay().seconds));
    // k runs from 0 to 3 while picture choices run from 1 to 4, hence the k + 1 below.
    const int k = eng::Random::next() % 4;
    buildPicture(k + 1);

    if (mode == 1 || mode == 2) {
        *store()->getProgressType() = static_cast<uint8_t>(k + 1);
        showPercent(0);
        m_sheets = startUpSheets();
        m_sheetCount = kStartUpSheetCount;
        schedule(&LoadingProgressLayer::startUpTick, kTickInterval);
    } else if (mode == 3) {
        // Only the randomly chosen background is swapped. The frame and bar survive, because
        // buildPicture() stops after the background once a frame exists.
        if (eng::Node* old = container->getChildByTag(kBackgroundTag)) container->removeChild(old);
        buildPicture(*store()->getProgressType());
        showPercent(100);
    } else if (mode == 4) {
        if (mapId != 0) {
            showPercent(0);
            startMapChangeLoad();
        } else {
            // Nothing to load: the empty layer must not swallow touches where its caller puts it.
            CloseTipsLayer();
            setTouchEnabled(false);
        }
    }
    showTip();
    return true;
}

// Adds a background on each call but the frame, bar and spark only the first time. A picture that
// cannot be made ends the build there, and showPercent() copes with the parts that are absent.
void LoadingProgressLayer::buildPicture(int choice) {
    eng::Node* container = m_container.get();
    if (!container) return;
    eng::Size visible = eng::Director::instance().visibleSize();
    eng::Vec2 origin = eng::Director::instance().visibleOrigin();
    if (eng::Sprite* bg = eng::Sprite::create(backgroundFor(choice))) {
        bg->setAnchorPoint({0.5f, 0.5f});
        bg->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
        container->addChild(bg, -1, kBackgroundTag);
    }
    if (m_frame) return;
    const float w = eng::Director::instance().winSize().width;
    eng::Sprite* frame = eng::Sprite::create(kFramePicture);
    if (!frame) return;
    frame->setAnchorPoint({0.5f, 0.5f});
    frame->setPosition(w / 2, 20);
    container->addChild(frame);
    m_frame = frame;
    eng::Sprite* bar = eng::Sprite::create(kBarPicture);
    if (!bar) return;
    bar->setAnchorPoint({0, 0});
    bar->setPosition((frame->contentSize().width - bar->contentSize().width) / 2, 5);
    frame->addChild(bar, 2);
    m_bar = bar;
    // The full size is kept because showPercent() cuts the texture rectangle, which changes the
    // sprite's content size as well.
    m_barWidth = bar->contentSize().width;
    m_barHeight = bar->contentSize().height;
    eng::Sprite* spark = eng::Sprite::create();
    if (!spark) return;
    spark->setAnchorPoint({0.66f, 0.5f});
    spark->setPosition(0, m_barHeight / 2);
    bar->addChild(spark, 3);
    m_spark = spark;
    // Frames 01 to 20 at 0.1 seconds each give a round of two seconds; the first missing number
    // ends the sequence.
    eng::Animation* frames =
        world_assets::numberedFrames("%s%02d.png", "a_jdt_", 1, 20, 0.1f, eng::Animation::Missing::StopAtFirst);
    if (frames && !frames->frames().empty()) spark->runAction(eng::RepeatForever::create(eng::Animate::create(frames)));
}

// Crops the bar from the right and moves the spark to the cut edge: a bar 400 wide at 25 percent
// shows 100 and puts the spark at x 100. The label drops the fraction, so 33.3 reads as 33%.
void LoadingProgressLayer::showPercent(float p) {
    const float shown = m_barWidth * p / 100;
    if (eng::Sprite* bar = m_bar.get()) bar->setTextureRect(eng::Rect(0, 0, shown, m_barHeight));
    if (eng::Sprite* spark = m_spark.get()) spark->setPosition(shown, spark->position().y);
    if (eng::TextLabel* label = m_label.get()) {
        char text[16];
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(p));
        label->setString(text);
    }
}

void LoadingProgressLayer::startUpTick(float) {
    eng::log("LoadingProgressLayer:: perent == ===========================================   "
             "================================ %f",
             m_percent);
    // The empty list ends the course, not the percentage, so the bar may stand at 100 for some
    // ticks. BEGIN_GAME goes out one tick after the last sheet, which lets the final state be
    // drawn first.
    if (m_sheets.empty()) {
        // Stopped before posting, so the notification cannot be sent again by a later tick.
        unschedule(&LoadingProgressLayer::startUpTick);
        eng::NotificationCenter::shared().post("BEGIN_GAME");
        return;
    }
    // A sheet that cannot be loaded does not stop the count.
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(m_sheets.front());
    m_sheets.erase(m_sheets.begin());
    // Whole-number division rounded up: 40 sheets give 139 / 40 = 3 per tick, which passes 100 on
    // the 34th tick and is held there by the minimum below. Rounding down would give 2 and end at
    // 80.
    const int step = m_sheetCount > 0 ? (100 + m_sheetCount - 1) / m_sheetCount : 100;
    m_percent = std::min(100.0f, m_percent + static_cast<float>(step));
    showPercent(m_percent);
}

// Drops the monster sheets of the map being left, then gathers those of m_mapId for
// mapChangeTick() to load one by one. The map manager must still report the old map at this point,
// since its id selects what is dropped.
void LoadingProgressLayer::startMapChangeLoad() {
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    const long current = map ? map->GetMapId() : 0;
    auto sheetOf = [this](long kind, std::string* stem) {
        *stem = monsterSheetStem(m_monsterTable, kind);
        return !stem->empty();
    };
    // Runs before anything is gathered. A sheet that both maps use is dropped too and loaded again
    // later.
    for (int row = kFirstDataRow; row < rowCount(m_mapMonsterTable); ++row) {
        long scene = 0, kind = 0;
        std::string stem;
        if (!cellNumber(m_mapMonsterTable, row, "scene_id_monster", &scene) || scene != current) continue;
        if (!cellNumber(m_mapMonsterTable, row, "moster_id", &kind) || !sheetOf(kind, &stem)) continue;
        eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(stem + ".plist");
        eng::TextureCache::shared().removeTextureForKey(stem + ".png");
    }
    m_MapResourcesMap.clear();
    // Keeps one entry per sheet: a kind already present is skipped, and so is a second kind that
    // shares its sheet. The map size therefore equals the number of loads, which the percentage
    // relies on.
    auto add = [&](long kind) {
        std::string stem;
        if (!sheetOf(kind, &stem) || m_MapResourcesMap.count(static_cast<int>(kind))) return;
        std::string sheet = stem + ".plist";
        for (const auto& [id, known] : m_MapResourcesMap)
            if (known == sheet) return;
        m_MapResourcesMap.emplace(static_cast<int>(kind), sheet);
    };
    // With anyPlace set, the condition stops before placeColumn is read, which is why the call for
    // kDivineBeastMapId may pass null for it.
    auto collect = [&](csv_s* table, const char* placeColumn, const char* kindColumn, bool anyPlace) {
        for (int row = kFirstDataRow; row < rowCount(table); ++row) {
            long place = 0, kind = 0;
            if (!anyPlace && (!cellNumber(table, row, placeColumn, &place) || place != m_mapId)) continue;
            if (cellNumber(table, row, kindColumn, &kind)) add(kind);
        }
    };
    collect(m_mapMonsterTable, "scene_id_monster", "moster_id", false);
    collect(store()->getTreasureMapTable(), "treasure_place_id", "treasure_moster_id", false);
    if (m_mapId == kDivineBeastMapId) collect(store()->getShenShouMonsterTable(), nullptr, "faction_moster_id", true);
    m_sheetCount = static_cast<int>(m_MapResourcesMap.size());
    m_percent = 0;
    // Without sheets the bar is full at once, but closing is still left to the first tick, so
    // PROGRESS_OVER is posted in this case too and not from inside init().
    if (m_sheetCount == 0) {
        m_percent = 100;
        showPercent(100);
    }
    unscheduleAllSelectors();
    schedule(&LoadingProgressLayer::mapChangeTick, kTickInterval);
}

// The percentage moves before the load. With 4 sheets the first four ticks show 25, 50, 75 and 100
// and load one sheet each; the fifth finds the map empty and closes the layer.
void LoadingProgressLayer::mapChangeTick(float) {
    m_percent = std::min(100.0f, m_percent + (m_sheetCount > 0 ? 100.0f / static_cast<float>(m_sheetCount) : 100.0f));
    eng::log("Percent == %f", m_percent);
    eng::log("m_MapResourcesMap.size == %d", static_cast<int>(m_MapResourcesMap.size()));
    showPercent(m_percent);
    if (m_MapResourcesMap.empty()) {
        unscheduleAllSelectors();
        // Removal from the parent, here or by an observer, may release the last reference while
        // this method is still running.
        eng::RefPtr<LoadingProgressLayer> keep(this);
        eng::NotificationCenter::shared().post("PROGRESS_OVER");
        removeAllChildren();
        removeFromParent();
        return;
    }
    // The file name lives in the map entry, so the load has to come before the erase.
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(m_MapResourcesMap.begin()->second);
    m_MapResourcesMap.erase(m_MapResourcesMap.begin());
}

void LoadingProgressLayer::showTip() {
    const auto* tips = store()->getWarmPromptNoticeVec();
    // Also guards the remainder below against division by zero.
    if (tips->empty()) return;
    const auto& tip = (*tips)[static_cast<size_t>(eng::Random::next()) % tips->size()];
    if (eng::Node* old = getChildByTag(kTipTag)) removeChild(old);
    // Server text: shown as it stands, never used as a format.
    std::string text(tip.text, strnlen(tip.text, sizeof tip.text));
    eng::TextLabel* label = eng::TextLabel::create(text, kFont, 20);
    if (!label) return;
    label->setPosition(eng::Director::instance().winSize().width / 2, 40);
    addChild(label, 3, kTipTag);
    // The label stays for three seconds and fades over one. It is then invisible but still a
    // child, until a later call replaces it by its tag or the children are removed.
    label->runAction(eng::Sequence::create({eng::DelayTime::create(3), eng::FadeOut::create(1)}));
}

void LoadingProgressLayer::CloseTipsLayer() {
    // Holds the layer alive to the end of the method, as leaving the parent may drop the last
    // other reference.
    eng::RefPtr<LoadingProgressLayer> keep(this);
    removeAllChildren();
    removeFromParent();
    // Comes after the children are gone, so that the spark and pictures no longer keep their
    // textures in use when the sweep runs.
    eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(kSparkSheet);
    eng::TextureCache::shared().removeUnusedTextures();
}

void LoadingProgressLayer::StartLoadingProgress() {
    // buildPicture() returns without drawing when there is no container, so a new one is made if
    // none is held.
    if (!m_container) {
        eng::Node* container = eng::Node::create();
        if (!container) return;
        addChild(container, 1);
        m_container = container;
    }
    if (eng::TextLabel* label = eng::TextLabel::create("%0", kFont, 20)) {
        label->setPosition(400, 240);
        addChild(label, 10);
    }
    buildPicture(eng::Random::next() % 4 + 1);
}
