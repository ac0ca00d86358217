// The web service's request paths, fed by the Java side's account (the Java bridge tests' file).
#include "Login/UpdateLayer.h"

#include <gtest/gtest.h>

#include "Common/GlobalDataMgr.h"
#include "JvmTest.h"
#include "Net/HttpUtil.h"
#include "StandinWeb.h"
#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using namespace jni_test;
using testing_support::LogCapture;

// Gives each test a fresh engine and the default session id on top of the Java side's account
// values, which the expected paths spell out.
class RequestPathTest : public JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        eng::resetEngine();
        eng::FileUtils::shared().setWritablePath(writable.str());
        // The session id is static, so it is put back before and after each test.
        UpdateLayer::sessionId = "0";
    }
    void TearDown() override {
        UpdateLayer::sessionId = "0";
        GlobalDataMgr::purgeGlobalDataMgr();
        eng::resetEngine();
    }

    static std::string updatePath() {
        char buf[UpdateLayer::kReqUrlSize];
        // The text is copied into the returned string before buf goes away. A null result becomes
        // a marker that no expected path can match.
        return UpdateLayer::constructUpdateReqUrl(buf) ? buf : "(not built)";
    }
    static std::string loginPath() {
        char buf[UpdateLayer::kReqUrlSize];
        return UpdateLayer::constructLoginReqUrl(buf) ? buf : "(not built)";
    }
    static std::string paymentPath(float amount) {
        char buf[UpdateLayer::kReqUrlSize];
        return UpdateLayer::constructPaymentReqUrl(buf, amount) ? buf : "(not built)";
    }

    testing_support::TempDir writable;
};

TEST_F(RequestPathTest, UpdateCheckCarriesItsKeysInOrder) {
    // The setting holds an int, so this id is stored as -1294967296; the path must print it as
    // unsigned to get 3000000000 back.
    eng::Settings::shared().setInt("user_id", static_cast<int>(3000000000u));
    LogCapture log;
    // "resVer" is "0" until an archive was unpacked: the package's version name stands in.
    EXPECT_EQ(updatePath(),
              "/update?uid=3000000000&chid=37&svrid=4&gameid=9&cliver=42&resver=2.3.4&imsi=460991234567890"
              "&imei=861234567890123&factor=Maker&model=Model%20X&system=14&pix=1600x960");
    eng::Settings::shared().setString("resVer", "0");
    EXPECT_NE(updatePath().find("&resver=2.3.4&"), std::string::npos);
    eng::Settings::shared().setString("resVer", "1.0.7");
    EXPECT_NE(updatePath().find("&resver=1.0.7&"), std::string::npos);
    EXPECT_TRUE(log.empty());
}

TEST_F(RequestPathTest, TokenCheckCarriesTheSessionIdZeroByDefault) {
    eng::Settings::shared().setInt("user_id", 100001);
    EXPECT_EQ(loginPath(), "/token?uid=100001&chid=37&gameid=9&chuid=mid-555&token=tok123&sid=0");
    UpdateLayer::sessionId = "abc";
    EXPECT_EQ(loginPath(), "/token?uid=100001&chid=37&gameid=9&chuid=mid-555&token=tok123&sid=abc");
}

TEST_F(RequestPathTest, PaymentOrderCarriesTheWholeAmountAndTheRoleId) {
    // Above the largest signed 32-bit value, 2147483647, so a signed print would come out
    // negative.
    GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->role_id = 4000000001u;
    EXPECT_EQ(paymentPath(1.0f), "/paysend?uid=0&chid=37&gameid=9&chuid=mid-555&svrid=4&amount=1&gold=1&roleid=4000000001");
    // The fraction is dropped toward zero, so 2.9 gives 2 and -3.5 gives -3. An amount too large
    // for the integer gives 0 instead of a wrapped number.
    EXPECT_NE(paymentPath(2.9f).find("&amount=2&gold=2&"), std::string::npos);
    EXPECT_NE(paymentPath(-3.5f).find("&amount=-3&gold=-3&"), std::string::npos);
    EXPECT_NE(paymentPath(1e20f).find("&amount=0&gold=0&"), std::string::npos);
}

// Outside texts cannot add keys or break the request line.
TEST_F(RequestPathTest, OutsideValuesArePercentEncoded) {
    setAccount("mid", "m&token=forged");
    setAccount("gameId", "9 HTTP/1.0\r\nX: y");
    UpdateLayer::sessionId = "s=1&uid=2";
    EXPECT_EQ(loginPath(),
              "/token?uid=0&chid=37&gameid=9%20HTTP%2F1.0%0D%0AX%3A%20y&chuid=m%26token%3Dforged&token=tok123"
              "&sid=s%3D1%26uid%3D2");
    // Puts back the account values that the other tests expect.
    setAccount("mid", "mid-555");
    setAccount("gameId", "9");
}

TEST_F(RequestPathTest, APathThatDoesNotFitTheBufferIsNotBuilt) {
    // The length leaves out the closing zero byte, so a buffer of that size is one byte short and
    // length + 1 is the smallest that works.
    const size_t length = loginPath().size();
    char buf[UpdateLayer::kReqUrlSize] = "stale";
    EXPECT_EQ(UpdateLayer::constructLoginReqUrl(buf, length), nullptr);
    // A refused build clears the buffer, so a caller who misses the null cannot send the old text.
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(UpdateLayer::constructLoginReqUrl(buf, length + 1), buf);
    EXPECT_EQ(std::string(buf).size(), length);
}

TEST_F(RequestPathTest, TheServiceSeesThePathAsBuiltAndTheLogMasksTheToken) {
    standin_web::WebServer web;
    ASSERT_TRUE(web.start());
    const std::string path = loginPath();
    LogCapture log;
    EXPECT_EQ(HttpUtil::postHttpReq(path.c_str(), "127.0.0.1", web.port()), -1);
    // The server's default answer, unrelated to the uid of 0 in the path.
    EXPECT_EQ(HttpUtil::httpData, "100001");
    ASSERT_EQ(web.requests().size(), 1u);
    // The real token goes over the wire; only the log line has it masked.
    EXPECT_EQ(web.requests()[0].target, path);
    EXPECT_TRUE(log.contains("post url: /token?uid=0&chid=37&gameid=9&chuid=mid-555&token=***&sid=*** "));
    EXPECT_EQ(log.count("tok123"), 0u);
}

}  // namespace
