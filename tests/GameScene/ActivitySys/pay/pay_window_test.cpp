// The recharge window: its pack list from the pack table, a payment started by a pack against the
// stand-in web service and the Java stand-in, the answers that are no order, and the VIP button.

#include <string>
#include <vector>

#include "ActivityTest.h"
#include "GameScene/ActivitySys/PayLayer.h"
#include "JvmTest.h"
#include "Net/HttpUtil.h"
#include "Net/PendingRequest.h"
#include "Net/jniUtil.h"
#include "StandinWeb.h"
#include "UIComponent/GridView.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Settings.h"
#include "engine/time/Clock.h"
#include "support/LogCapture.h"

namespace activity_test {
namespace {

using jni_test::kChannel;
using jni_test::kText;

// Runs the recharge window from its pack table through to a payment: a tapped pack asks a local
// web service for an order, which is handed to the Java side and reported to analytics. These two
// helpers read back what Java last received. SetUp plants a known payment there, "none" with -1,
// so that a test can tell when nothing was handed over. serve() has to run before a pack is
// tapped, since it points the client's host setting at the local server; open() replaces any
// earlier window.
std::string lastOrder() { return jniUtil::callStaticObjectFunc(kChannel, "lastPaymentOrder", kText); }
int lastValue() { return jniUtil::callStaticIntFunc(kChannel, "lastPaymentValue", "()I"); }

// Three heading rows, then pack i with picture pay_i.png, 60 * i yuanbao and a price of 6 * i.
// Pack 5, for example, gives 300 for 30.
std::string packTable(int rows) {
    std::string t = "buy_id,buy_icon,buy_number,price\nint,string,int,int\n编号,图标,元宝,价格\n";
    for (int i = 1; i <= rows; ++i)
        t += std::to_string(i) + ",pay_" + std::to_string(i) + ".png," + std::to_string(60 * i) + "," +
             std::to_string(6 * i) + "\n";
    return t;
}

class PayWindowTest : public ActivityTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(jni_test::startTestJvm());
        ActivityTest::SetUp();
        ActivityPictures::registerEventPictures();
        for (int i = 1; i <= 6; ++i)
            eng::TextureCache::shared().registerPictureSize("scene/PayAward/pay_" + std::to_string(i) + ".png", 60, 60);
        // The record is shared by the whole process, so charges left by an earlier test would be
        // counted here.
        eng::Analytics::shared().clear();
        // A known last payment, to see that a refused answer calls nothing.
        jniUtil::callStaticObjectFuncWithPara(jniUtil::kJniMethod, PayLayer::kPayMethod, PayLayer::kPaySignature,
                                              "none", -1);
        // Appears as uid=77 in the order request.
        eng::Settings::shared().setString("user_id", "77");
    }
    void TearDown() override {
        web.stop();
        ActivityTest::TearDown();
    }
    void serve(const standin_web::Scenario& s) {
        web.setScenario(s);
        // Port 0 lets the system pick a free one. The real number is known only after the start,
        // so the host setting is written afterwards.
        ASSERT_TRUE(web.start(0));
        eng::Settings::shared().setString(HttpUtil::kHostSetting, "127.0.0.1:" + std::to_string(web.port()));
    }
    PayLayer* open() {
        if (wnd) wnd->removeFromParent();
        wnd = PayLayer::create(kPriority);
        EXPECT_NE(wnd.get(), nullptr);
        if (wnd) scene()->addChild(wnd.get());
        return wnd.get();
    }
    static std::vector<eng::Analytics::Call> charges() {
        std::vector<eng::Analytics::Call> out;
        for (const auto& c : eng::Analytics::shared().calls())
            if (c.op == "onCharge") out.push_back(c);
        return out;
    }
    // The path and query of each request, in the order the server received them.
    std::vector<std::string> targets() const {
        std::vector<std::string> out;
        for (const auto& r : web.requests()) out.push_back(r.target);
        return out;
    }
    standin_web::WebServer web;
    eng::RefPtr<PayLayer> wnd;
};

TEST_F(PayWindowTest, OnlyAnEvenNumberOfPacksIsListedTwoToARow) {
    // Pairs of table rows and packs shown. An odd last pack is dropped: 5 rows show 4. A single
    // row therefore shows none, and then no list is made at all.
    const std::vector<std::pair<int, int>> cases = {{5, 4}, {6, 6}, {1, 0}, {0, 0}};
    for (const auto& [rows, shown] : cases) {
        SCOPED_TRACE(rows);
        replaceTable("csv/PayBase.csv", packTable(rows));
        open();
        EXPECT_EQ(wnd->packButtons().size(), static_cast<size_t>(shown));
        if (shown == 0) {
            EXPECT_EQ(wnd->packList(), nullptr);
            continue;
        }
        GridView* list = wnd->packList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->getGridCellAmout(), shown);
        for (int i = 0; i < shown; ++i) {
            const eng::Vec2 at = list->getGridCellAtIndex(i)->position();
            // i - i % 2 is the left cell of the same row: for i = 3 it is 2.
            const eng::Vec2 first = list->getGridCellAtIndex(i - i % 2)->position();
            EXPECT_FLOAT_EQ(at.y, first.y) << i;  // row by row, two to a row
            if (i % 2) EXPECT_FLOAT_EQ(at.x - first.x, 306) << i;
            // The cell two places earlier is directly above, 90 higher.
            if (i >= 2) EXPECT_FLOAT_EQ(list->getGridCellAtIndex(i - 2)->position().y - at.y, 90) << i;
        }
        // Index 1 is the second pack: 60 * 2 = 120 yuanbao for 6 * 2 = 12.
        EXPECT_TRUE(labelWith(wnd->packButtons()[1]->normalImage(), "120"));
        EXPECT_TRUE(labelWith(wnd->packButtons()[1]->normalImage(), "￥ 12"));
    }
}

TEST_F(PayWindowTest, APackPictureNameThatLeavesItsFolderIsNotLoadedButThePackStays) {
    // The first picture name climbs out of the picture folder, while the second is ordinary and
    // serves as the comparison.
    replaceTable("csv/PayBase.csv", "buy_id,buy_icon,buy_number,price\nint,string,int,int\n编号,图标,元宝,价格\n"
                                    "1,../../settings.dat,60,6\n2,pay_2.png,120,12\n");
    // Loadable but for the check.
    eng::TextureCache::shared().registerPictureSize("scene/PayAward/../../settings.dat", 60, 60);
    testing_support::LogCapture log;
    open();
    ASSERT_EQ(wnd->packButtons().size(), 2u);
    std::vector<eng::Sprite*> pictures = all<eng::Sprite>(wnd->packButtons()[0]->normalImage());
    std::vector<eng::Sprite*> withIcon = all<eng::Sprite>(wnd->packButtons()[1]->normalImage());
    EXPECT_EQ(pictures.size() + 1, withIcon.size());  // the same pieces but the pack's picture
    EXPECT_TRUE(labelWith(wnd->packButtons()[0]->normalImage(), "60"));
}

TEST_F(PayWindowTest, APackHandedOnStartsNoSecondPaymentUntilTheTimeOut) {
    standin_web::Scenario s;
    s.payOrder = std::string(5000, 'o') + "&sign=名字";  // passed on whole, whatever its length
    serve(s);
    // The space and the "&" have to be escaped in the query, or the account would split into two
    // parameters.
    jni_test::setAccount("mid", "a b&c");
    replaceTable("csv/PayBase.csv", packTable(6));
    open();
    testing_support::LogCapture log;
    press(wnd->packButtons()[4]);
    ASSERT_EQ(targets().size(), 1u);
    EXPECT_EQ(targets()[0],
              "/paysend?uid=77&chid=1&gameid=1&chuid=a%20b%26c&svrid=1&amount=1&gold=1&roleid=1001");
    EXPECT_EQ(lastOrder(), s.payOrder);
    // The fifth pack costs 6 * 5 = 30. Java gets the whole number, while analytics gets it as
    // "30.00".
    EXPECT_EQ(lastValue(), 30);
    EXPECT_EQ(charges(), (std::vector<eng::Analytics::Call>{{"onCharge", {s.payOrder, "30.00", "CNY", "paymentType"}}}));
    // Looks for the first 40 characters, so that a shortened copy in the log would be found too.
    EXPECT_EQ(log.count(s.payOrder.substr(0, 40)), 0u) << "the order is never logged";
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(wnd->parent(), scene());
    press(wnd->packButtons()[4]);  // the blocked game thread delivers a second tap after the first
    EXPECT_EQ(targets().size(), 1u);
    EXPECT_EQ(charges().size(), 1u);

    // The first pack's data, made first, is still its own after the list grew.
    press(wnd->packButtons()[0]);
    // The wait applies to one pack at a time: another pack can be bought while the fifth is still
    // held back.
    EXPECT_EQ(targets().size(), 2u);
    EXPECT_EQ(lastValue(), 6);
    EXPECT_EQ(charges().size(), 2u);
    // The fifth pack stays blocked after its order was handed on. Only the passing of the time-out
    // frees it for a third request.
    eng::Clock::advance(PendingRequest::kTimeoutMicros);  // no answer names a pack
    press(wnd->packButtons()[4]);
    EXPECT_EQ(targets().size(), 3u);
    EXPECT_EQ(charges().size(), 3u);
}

TEST_F(PayWindowTest, AnAnswerThatIsNoOrderEndsThePaymentSilently) {
    struct Case {
        const char* name;
        int status;
        std::string order;
    };
    // Each case breaks one thing: the status or the body. The explicit length 8 keeps the NUL in
    // the string, which a plain literal would cut off after "order".
    const std::vector<Case> cases = {
        {"silent", 0, "orderid=1"},
        {"error page", 500, "orderid=1"},
        {"empty", 200, ""},
        {"with a NUL", 200, std::string("order\0id", 8)},
    };
    replaceTable("csv/PayBase.csv", packTable(2));
    // The server starts once with defaults; each case then changes the scenario while it runs.
    serve({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin_web::Scenario s;
        s.payStatus = c.status;
        s.payOrder = c.order;
        web.setScenario(s);
        open();
        // Counted after the window is open, so a tip or dialog added to the scene by the failure
        // would show up.
        const size_t children = scene()->children().size();
        const size_t asked = targets().size();
        press(wnd->packButtons()[0]);
        EXPECT_EQ(targets().size(), asked + 1);
        // Java still holds the values planted in SetUp, so the rejected answer never reached it.
        EXPECT_EQ(lastOrder(), "none");
        EXPECT_EQ(lastValue(), -1);
        EXPECT_TRUE(charges().empty());
        EXPECT_EQ(scene()->children().size(), children);
    }
    // Any success status will do, not just 200, but a redirect is refused even with a body.
    EXPECT_TRUE(PayLayer::isOrder(201, "x"));
    EXPECT_FALSE(PayLayer::isOrder(302, "x"));
}

TEST_F(PayWindowTest, TheVipButtonAsksForTheVipWindowThenCloses) {
    PostOrder posts({"ui_show_vip_wnd_msg"});
    open();
    press(wnd->vipItem());
    EXPECT_EQ(posts.order, std::vector<std::string>{"ui_show_vip_wnd_msg"});
    EXPECT_EQ(wnd->parent(), nullptr);
    // The close sound is the only one: this button plays no click of its own.
    EXPECT_EQ(effects(), std::vector<std::string>{"music/effect/close.mp3"});
}

}  // namespace
}  // namespace activity_test
