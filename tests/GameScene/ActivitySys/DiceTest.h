#pragma once
// Fixture of the dice board and its event window: the award windows' fixture with the board's
// pictures and frames, the own player a male of school 1 at level 10, replies written from the wire
// tables and the die injected through eng::Random's source.

#include <string>
#include <vector>

#include "ActivityTest.h"
#include "GameScene/ActivitySys/MigrationIndexLayer.h"
#include "GameScene/ActivitySys/MigrationQianKunLayer.h"
#include "engine/base/Random.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace activity_test {

inline constexpr uint16_t kDiceRequest = 0x0643;
inline constexpr uint16_t kGiftRequest = 0x0644;
inline constexpr uint16_t kRecordRequest = 0x0645;
inline constexpr uint16_t kHandInRequest = 0x0608;
inline constexpr eng::Size kBoardSize{736, 480};
inline constexpr eng::Size kBackdrop{620, 320};
// Falling die, 21 frames of the spinning die.
inline constexpr int64_t kDieMicros = 500000 + 21 * 100000;
inline constexpr int64_t kStepMicros = 500000;

// The state answer 0xF643 in wire order.
struct Info {
    uint32_t level = 1, route = 1, position = 1, rolls = 300, unused = 0;
    uint8_t lock = 0, landing = 0;
    uint32_t arg = 0, unused2 = 0;
    wire::Record record() const {
        return wire::Record().u(level).u(route).u(position).u(rolls).u(unused).u(lock).u(landing).u(arg).u(unused2);
    }
};

class DiceTest : public ActivityTest {
protected:
    void SetUp() override {
        ActivityTest::SetUp();
        registerDicePictures();
        me()->sex = 1;
        me()->job = 1;
        me()->level = 10;
    }

public:
    // The board's and its event window's pictures and frames.
    static void registerDicePictures() {
        auto& cache = eng::TextureCache::shared();
        const std::vector<std::tuple<std::string, int, int>> pictures = {
            {"ui/public/ui_public_window_bg2.png", 736, 480},
            {"ui/public/ui_public_info_bg.png", 40, 20},
            {"ui/public/ui_btn_shortRed2.png", 82, 40},
            {"ui/MigrationQianKunSys/title_mig_sys.png", 200, 40},
            {"ui/MigrationQianKunSys/btn_shake_dice.png", 100, 100},
            {"ui/MigrationQianKunSys/qk_route_bg1.png", 620, 320},
            {"ui/MigrationQianKunSys/qk_route_bg2.png", 620, 320},
            {"ui/MigrationQianKunSys/y_suijijiangli.png", 31, 31},
            {"ui/MigrationQianKunSys/bg_mig_indexLayer.png", 478, 480},
            {"ui/MigrationQianKunSys/title_dice_reward.png", 150, 30},
            {"ui/MigrationQianKunSys/title_dice_records.png", 151, 30},
            {"ui/MigrationQianKunSys/bg_dice_reward.png", 380, 400},
            {"ui/MigrationQianKunSys/bg_dice_record.png", 381, 420},
            {"ui/MigrationQianKunSys/bg_reward_list.png", 358, 55},
            {"ui/MigrationQianKunSys/btn_mig_gift.png", 40, 40},
            {"ui/MigrationQianKunSys/bg_mig_task.png", 265, 331},
            {"ui/MigrationQianKunSys/title_task_dec.png", 100, 24},
            {"ui/MigrationQianKunSys/title_task_reward.png", 101, 24},
            {"scene/tasksys/experience.png", 50, 50},
            {"scene/tasksys/silver.png", 51, 51},
            {"ui/public/bg_gift_tips1.png", 474, 240},
            {"ui/public/bg_gift_tips2.png", 440, 200},
        };
        for (const auto& [name, w, h] : pictures) cache.registerPictureSize(name, w, h);
        for (int n = 1; n <= 32; ++n) {
            char name[64];
            std::snprintf(name, sizeof name, "ui/MigrationQianKunSys/qk_cell_%02d.png", n);
            cache.registerPictureSize(name, 31, 31);
        }
        for (int v = 1; v <= 6; ++v)
            cache.registerPictureSize("ui/MigrationQianKunSys/icon_diceNum_" + std::to_string(v) + ".png", 60, 60);
        registerFrames("animation/mig_shake_dice_32", "a_shuaizi_%d.png", 0, 20, {60, 60});
        registerFrames("test/rynv", "a_rynv_0%d.png", 1, 4, {120, 200});
        registerFrames("test/hsnv", "a_hsnv_0%d.png", 1, 4, {120, 200});
    }

protected:
    // The stand-in leaves the board's requests unanswered: the tests answer them.
    std::string scenarioLines() const override { return "ignore 0x0643\nignore 0x0644\nignore 0x0645\n"; }
    void TearDown() override {
        board.reset();
        store()->m_YZQKTaskItemListVec.clear();
        ActivityTest::TearDown();
    }

    MigrationQianKunLayer* open() {
        board = MigrationQianKunLayer::create(kBoardSize, kPriority, 0);
        EXPECT_NE(board.get(), nullptr);
        if (board) scene()->addChild(board.get());
        return board.get();
    }
    static void info(const Info& i) { reply(0xF643, i.record()); }
    static void addEventTask(uint16_t id, uint8_t state) {
        auto task = std::make_unique<tasklistres_s>();
        *task = tasklistres_s{id, state, 0, 0, 4};
        store()->m_YZQKTaskItemListVec.push_back(std::move(task));
    }
    // The die shows v on the next roll.
    static void injectDie(int v) {
        eng::Random::setSource([v] { return v - 1; });
    }
    // The event windows on a node, in the order they were added.
    static std::vector<MigrationIndexLayer*> eventWindows(const eng::Node* n) {
        std::vector<MigrationIndexLayer*> out;
        for (eng::Node* c : n->children())
            if (auto* w = dynamic_cast<MigrationIndexLayer*>(c)) out.push_back(w);
        return out;
    }
    static void tapButton(const eng::ControlButton* b) {
        ASSERT_NE(b, nullptr);
        const eng::Size s = b->contentSize();
        tapNode(b, {s.width / 2, s.height / 2});
    }
    // Whether the sprite shows one of the frames "<prefix>1.png" … "<prefix>4.png".
    static bool showsFrames(const eng::Sprite* s, const std::string& prefix) {
        for (int i = 1; i <= 4; ++i)
            if (s->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName(prefix + std::to_string(i) + ".png")))
                return true;
        return false;
    }
    std::vector<Bytes> diceBodies(size_t atLeast) const { return bodies(kDiceRequest, atLeast); }

    eng::RefPtr<MigrationQianKunLayer> board;
};

}  // namespace activity_test
