// Chinese numerals: a zero writes no unit, and zeros before a non-zero digit write one 零.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "GameScene/ActivitySys/ChineseNumerals.h"

namespace {

TEST(ChineseNumerals, ZerosWriteNoUnitAndOneLingBeforeTheNextDigit) {
    const std::vector<std::pair<int, const char*>> cases = {
        {7, "七"},         {25, "二十五"},     {10, "一十"},       {100, "一百"},     {305, "三百零五"},
        {1010, "一千零一十"}, {1001, "一千零一"}, {2300, "二千三百"}, {9999, "九千九百九十九"}, {0, ""},
        {-3, ""},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(convertNo2ChinaNo(n), text) << n;
}

}  // namespace
