// A phone whose Java side has no getIMSI: the update check goes out with an empty "imsi".
#include <gtest/gtest.h>

#include "JvmTest.h"
#include "Login/UpdateLayer.h"
#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using namespace jni_test;

class NoImsiPathTest : public JvmTest {};

// A missing Java method is not fatal: the key is still sent, with nothing after its "=", and the
// keys behind it keep their places.
TEST_F(NoImsiPathTest, UpdateCheckHasAnEmptyImsiAndLogsTheMissingMethod) {
    testing_support::TempDir writable;
    eng::resetEngine();
    eng::FileUtils::shared().setWritablePath(writable.str());
    testing_support::LogCapture log;
    char buf[UpdateLayer::kReqUrlSize];
    // Success returns the caller's own buffer.
    ASSERT_EQ(UpdateLayer::constructUpdateReqUrl(buf), buf);
    EXPECT_STREQ(buf,
                 "/update?uid=0&chid=1&svrid=1&gameid=1&cliver=1&resver=1.0.0&imsi=&imei=860000000000000"
                 "&factor=desktop&model=desktop&system=1&pix=800x480");
    // Comparing the full list also shows that the other Java lookups logged nothing.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"getIMSI() func not exist!"});
    eng::resetEngine();
}

}  // namespace
