#pragma once
// Fixture for engine tests: a clean engine before and after each test, and scripted time.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/base/Reset.h"
#include "engine/scene/Director.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { eng::resetEngine(); }
    void TearDown() override { eng::resetEngine(); }

    static eng::Director& director() { return eng::Director::instance(); }
    // Steps the director in frames of frame_us so that it ends exactly on the span.
    static void advance(int64_t total_us, int64_t frame_us = 16667) { director().advance(total_us, frame_us); }
};

}  // namespace testing_support
