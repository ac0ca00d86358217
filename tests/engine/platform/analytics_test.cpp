/*
 * Drives the shared analytics object through one pretend session and compares its whole call log,
 * order included, with a literal list of method names and text arguments.
 */
#include "engine/platform/Analytics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Call = eng::Analytics::Call;

TEST(Analytics, RecordsEveryCallInOrderWithItsArgumentsAsText) {
    eng::Analytics& a = eng::Analytics::shared();
    // The object outlives this test, so calls logged earlier would break the exact comparison
    // below.
    a.clear();
    a.initJni(nullptr);
    a.onAccountLogin("12345", 5, "0");
    a.setLevel(10);
    a.onCoinBalance(1500, "yinliang");
    a.onCoinBalance(-3, "yuanbao");
    a.onChargeSuccess("order-1");
    // Amounts are logged with two decimals, so 6.5f is expected as "6.50", while integers keep
    // their plain form, such as "-3".
    a.onCharge("order-1", 6.5f, "CNY", "paymentType");
    a.onTaskBegin("1001", 2);
    a.onTaskComplete("1001");
    a.releaseJni();
    EXPECT_EQ(a.calls(), (std::vector<Call>{
                             {"initJni", {}},
                             {"onAccountLogin", {"12345", "5", "0"}},
                             {"setLevel", {"10"}},
                             {"onCoinBalance", {"1500", "yinliang"}},
                             {"onCoinBalance", {"-3", "yuanbao"}},
                             {"onChargeSuccess", {"order-1"}},
                             {"onCharge", {"order-1", "6.50", "CNY", "paymentType"}},
                             {"onTaskBegin", {"1001", "2"}},
                             {"onTaskComplete", {"1001"}},
                             {"releaseJni", {}},
                         }));
    EXPECT_FALSE(a.jniReady());
    // Leaves an empty log for whoever uses the shared object next.
    a.clear();
}

}  // namespace
