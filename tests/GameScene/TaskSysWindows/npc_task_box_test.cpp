/*
 * Opens the box over a temporary writable directory that holds a chosen task table, then checks
 * its layout, the record it fills in the store, the posts of its two buttons and the touches it
 * takes. The store is shared and loads its tables on the first access after a purge, so a test
 * installs its table before it calls store(), record() or open(). TearDown purges the store so
 * that the next test loads its own table. Posts are caught by observers registered before the box
 * is made.
 */
#include "GameScene/TaskSys/qzCNpcTaskWnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/store/StoreFixture.h"
#include "TaskWindowsTest.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Menu.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using namespace task_windows_test;
using Box = qzCNpcTaskWnd;

// Smaller numbers are asked first, so a probe at this value plus one gets what the box lets
// through.
constexpr int kPriority = -60;
constexpr eng::Size kBoxSize{300, 150};

// Records the posts of one name and whether the box still had a parent at that moment.
struct PostLog : eng::Ref {
    // The box comes as a pointer to a pointer so that the observer can be registered before the
    // box exists; the test fills in the inner pointer later.
    static eng::RefPtr<PostLog> watch(const char* name, const eng::Node** box) {
        auto log = eng::RefPtr<PostLog>::adopt(new PostLog);
        log->box = box;
        eng::NotificationCenter::shared().addObserver(log.get(), &PostLog::onPost, name);
        return log;
    }
    ~PostLog() override { eng::NotificationCenter::shared().removeAllObservers(this); }
    void onPost(const eng::NotificationPayload& p) {
        payloads.push_back(p);
        // The null test comes first because the pointer is unset until the box is open; a null box
        // counts as having no parent.
        boxParented.push_back(*box && (*box)->parent() != nullptr);
    }
    const eng::Node** box = nullptr;
    std::vector<eng::NotificationPayload> payloads;
    std::vector<bool> boxParented;
};

class NpcTaskBoxTest : public TaskWindowsTest {
protected:
    void SetUp() override {
        TaskWindowsTest::SetUp();
        // Button pictures of 80 by 30 put the middle of a caption at (40, 15).
        registerPictures({{Box::kBackground, static_cast<int>(kBoxSize.width), static_cast<int>(kBoxSize.height)},
                          {Box::kButton, 80, 30},
                          {Box::kButtonPressed, 80, 30}});
        // Has to come before the first access to the store, which finds the installed
        // Resources/csv under this path.
        eng::FileUtils::shared().setWritablePath(writable.str());
    }
    void TearDown() override {
        purgeStore();
        TaskWindowsTest::TearDown();
    }
    // The store goes; the next access loads the installed tables again.
    static void purgeStore() {
        store_test::StderrCapture quiet;
        testing_support::LogCapture log;
        GlobalDataMgr::purgeGlobalDataMgr();
    }
    // The installed task table: the sample one, one of the given text, or none at all.
    void installTaskTable(std::optional<std::string> text = std::nullopt) {
        namespace fs = std::filesystem;
        fs::path csv = writable.path() / "Resources" / "csv";
        fs::create_directories(csv);
        if (!text) {
            // Without options copy_file fails when the target exists, so the sample table can be
            // installed once per directory.
            fs::copy_file(fs::path(GAME_SOURCE_DIR) / "Resources" / "csv" / "task.csv", csv / "task.csv");
            return;
        }
        // An empty text writes no file: the csv directory is there but holds no table.
        if (!text->empty()) std::ofstream(csv / "task.csv") << *text;
    }
    // The first call after a purge loads the tables, so what the load prints or logs falls within
    // the two captures.
    static GlobalDataMgr* store() {
        store_test::StderrCapture quiet;
        testing_support::LogCapture log;
        return GlobalDataMgr::sharedGlobalDataMgr();
    }
    // The reference stays good from one box to the next, which the tests rely on, but it must be
    // taken again after purgeStore().
    static tagTASKITEMDATA& record() { return *store()->getTaskItemData(); }
    Box* open() {
        // Makes the tables load under the captures of store() before the box needs them.
        store();
        Box* box = Box::create(kPriority);
        EXPECT_NE(box, nullptr);
        window->addChild(box);
        return box;
    }
    // Takes the items of the first menu in child order: take, then cancel. A child that is no menu
    // item becomes a null entry, and a box without a menu gives an empty list.
    static std::vector<eng::MenuItem*> buttons(const Box* box) {
        for (eng::Node* n : box->children())
            if (auto* menu = dynamic_cast<eng::Menu*>(n)) {
                std::vector<eng::MenuItem*> items;
                for (eng::Node* c : menu->children()) items.push_back(dynamic_cast<eng::MenuItem*>(c));
                return items;
            }
        return {};
    }
    static const eng::TextLabel& captionOf(const eng::MenuItem* item) {
        for (eng::Node* n : item->children())
            if (auto* l = dynamic_cast<eng::TextLabel*>(n)) return *l;
        // A reference cannot be null, so a missing caption ends the test by an exception instead.
        throw std::runtime_error("no caption");
    }

    testing_support::TempDir writable;
};

TEST_F(NpcTaskBoxTest, TheBoxTakesItsBackgroundsSizeAndHoldsTwoCaptionedButtonsAndTheLine) {
    installTaskTable();
    Box* box = open();
    EXPECT_EQ(box->contentSize(), kBoxSize);
    EXPECT_EQ(box->opacity(), 0);

    std::vector<eng::MenuItem*> items = buttons(box);
    ASSERT_EQ(items.size(), 2u);
    auto* menu = dynamic_cast<eng::Menu*>(items[0]->parent());
    EXPECT_EQ(menu->touchPriority(), eng::Menu::kDefaultPriority);
    EXPECT_EQ(menu->contentSize(), kBoxSize);
    EXPECT_EQ(menu->position(), Vec2(0, 0));
    struct Expected {
        Vec2 anchor;
        Vec2 at;
        const char* caption;
    };
    // The second button is anchored at its lower right corner, so x = 270 leaves the same margin
    // of 30 in a box 300 wide as the first button has on the left.
    const Expected expected[] = {{{0, 0}, {30, 2}, "接取任务"}, {{1, 0}, {270, 2}, "取消"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->anchorPoint(), expected[i].anchor);
        EXPECT_EQ(items[i]->position(), expected[i].at);
        const eng::TextLabel& caption = captionOf(items[i]);
        EXPECT_EQ(caption.getString(), expected[i].caption);
        EXPECT_EQ(caption.fontSize(), 18);
        EXPECT_EQ(caption.color(), kBlack);
        EXPECT_EQ(caption.position(), Vec2(40, 15));
    }

    auto* line = dynamic_cast<eng::TextLabel*>(box->getChildByTag(Box::kLineTag));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line, box->textLabel());
    EXPECT_EQ(line->getString(), "  少侠，进来山贼经常骚扰村民，赵铺头请你去无量山杀死那里的猴子为民除害");
    EXPECT_EQ(line->fontSize(), 15);
    // A height of 0 leaves the height to the text, which wraps at 200.
    EXPECT_EQ(line->dimensions(), eng::Size(200, 0));
    EXPECT_EQ(line->contentSize(), eng::Size(200, 100));
    EXPECT_EQ(line->position(), Vec2(150, 75));
    EXPECT_EQ(line->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(line->color(), kBlack);
}

TEST_F(NpcTaskBoxTest, BuildingCopiesTheFirstTaskRowIntoTheStoresRecordEachTime) {
    installTaskTable();
    tagTASKITEMDATA& r = record();
    // These three fields are not filled by building a box, so the values put here must still stand
    // afterwards.
    r.strReward = "kept";
    r.nKind = 7;
    r.nTargetID = 16002;
    open();
    EXPECT_EQ(r.nTaskID, 17001);
    EXPECT_EQ(r.strName, "初入江湖");
    EXPECT_EQ(r.strSceneName, "梨花村");
    EXPECT_EQ(r.strKindText, "主线");
    EXPECT_EQ(r.strCondition, "与铁匠王交谈");
    EXPECT_EQ(r.strDesc, "村长让你去铁匠铺找铁匠王。");
    EXPECT_EQ(r.nState, 1);
    EXPECT_EQ(r.nSpare, 1);
    EXPECT_EQ(r.strReward, "kept");
    EXPECT_EQ(r.nKind, 7);
    EXPECT_EQ(r.nTargetID, 16002);

    // Spoils fields that the first box filled; a second box has to copy the row again and not rely
    // on the earlier copy.
    r.strName = "changed";
    r.nTaskID = 1;
    r.nState = 0;
    open();
    EXPECT_EQ(r.nTaskID, 17001);
    EXPECT_EQ(r.strName, "初入江湖");
    EXPECT_EQ(r.nState, 1);
}

TEST_F(NpcTaskBoxTest, CellsThatAreNotThereLeaveTheirFieldsWhileStateAndSpareAreSet) {
    // Three heading lines come before the data, so a table of just these has no first task row.
    const std::string header =
        "task_id,task_name,task_type,task_scene_name,task_map,task_kind_word,task_condition_description,task_desc\n"
        "int,string,int,string,int,string,string,string\n"
        "id,name,type,scene,map,kind,condition,desc\n";
    struct Case {
        const char* what;
        std::string table;
        bool firstCells;  // the table has the row's first four columns
    };
    const Case cases[] = {
        {"no table", "", false},
        {"no data row", header, false},
        {"a row too short to count", header + "17009,x\n", false},
        {"a table of four columns", "task_id,task_name,task_type,task_scene_name\nint,string,int,string\nid,name,type,scene\n"
                                    "17009,x,1,village\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's file; otherwise the case without a table, which writes
        // nothing, would find the old one.
        std::filesystem::remove_all(writable.path() / "Resources");
        installTaskTable(c.table);
        // The store still holds the previous case's rows until it is purged, so this comes after
        // the install and before record().
        purgeStore();
        tagTASKITEMDATA& r = record();
        // Old values that occur in none of the tables, so a field left alone can be told from one
        // that was copied.
        r.nTaskID = 5;
        r.strName = "old name";
        r.strSceneName = "old scene";
        r.strKindText = "old kind";
        r.strCondition = "old condition";
        r.strDesc = "old desc";
        open();
        EXPECT_EQ(r.nTaskID, c.firstCells ? 17009 : 5);
        EXPECT_EQ(r.strName, c.firstCells ? "x" : "old name");
        EXPECT_EQ(r.strSceneName, c.firstCells ? "village" : "old scene");
        EXPECT_EQ(r.strKindText, "old kind");
        EXPECT_EQ(r.strCondition, "old condition");
        EXPECT_EQ(r.strDesc, "old desc");
        EXPECT_EQ(r.nState, 1);
        EXPECT_EQ(r.nSpare, 1);
    }
}

TEST_F(NpcTaskBoxTest, TakePostsAndThenLeavesCancelPostsAndStays) {
    installTaskTable();
    const eng::Node* shown = nullptr;
    auto takes = PostLog::watch(Box::kTakeNotification, &shown);
    auto cancels = PostLog::watch(Box::kCancelNotification, &shown);
    Box* box = open();
    eng::WeakHandle<Box> alive(box);
    shown = box;
    std::vector<eng::MenuItem*> items = buttons(box);

    // Cancel is tapped first because taking removes the box.
    tap(items[1]);
    ASSERT_EQ(cancels->payloads.size(), 1u);
    EXPECT_TRUE(cancels->payloads[0].isNone());
    EXPECT_EQ(box->parent(), window);
    EXPECT_TRUE(takes->payloads.empty());

    tap(items[0]);
    ASSERT_EQ(takes->payloads.size(), 1u);
    EXPECT_TRUE(takes->payloads[0].isNone());
    // The box still had its parent when the post arrived, so the post comes before the removal.
    EXPECT_EQ(takes->boxParented, std::vector<bool>{true});
    // One frame at 60 per second, after which nothing may keep the box alive.
    advance(16667);
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(cancels->payloads.size(), 1u);
}

TEST_F(NpcTaskBoxTest, ATouchBeginningInsideIsSwallowedOneOutsideReachesTheViewBelow) {
    installTaskTable();
    Box* box = open();
    // The box now covers x from 100 to 400 and y from 100 to 250, with its buttons in the lowest
    // 32 points.
    box->setPosition(100, 100);
    EXPECT_EQ(box->touchPriorityOfBox(), kPriority);
    auto* below = widget_test::Probe::create(kPriority + 1);
    window->addChild(below);

    tapAt({250, 200});  // inside, away from the buttons
    EXPECT_TRUE(below->events.empty());
    tapAt({50, 50});
    EXPECT_EQ(below->events, (std::vector<std::string>{"began", "ended"}));
    tapAt({420, 200});  // right of the box
    // Two events per tap that gets through: two from the tap before and two from this one.
    EXPECT_EQ(below->events.size(), 4u);
}

}  // namespace
