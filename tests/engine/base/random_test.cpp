/*
 * Checks that the shared random source replays a sequence from its seed, can be replaced by a
 * script, and returns to its starting state when the engine is reset.
 */
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/EngineTest.h"

namespace {

using eng::Random;

class RandomTest : public testing_support::EngineTest {};

// Advances the shared generator, so a second call continues the sequence unless it is reseeded in
// between.
std::vector<int> draw(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(Random::next());
    return v;
}

TEST_F(RandomTest, SeedReplaysAndResetStartsFromSeedOne) {
    std::vector<int> first = draw(50);
    for (int v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, Random::kMax);
    }
    EXPECT_NE(first, std::vector<int>(50, first[0]));
    Random::seed(1);
    EXPECT_EQ(draw(50), first);
    Random::seed(77);
    std::vector<int> other = draw(50);
    EXPECT_NE(other, first);
    Random::seed(77);
    EXPECT_EQ(draw(50), other);
    eng::resetEngine();
    EXPECT_EQ(draw(50), first);
}

TEST_F(RandomTest, ScriptedSourceStaysInRangeUntilReset) {
    std::vector<int> script = {5, -3, Random::kMax, 0};
    std::size_t i = 0;
    // The lambda refers to locals of this test, so the reset below must drop it before they go.
    Random::setSource([&] { return script[i++ % script.size()]; });
    // The scripted -3 comes out as 0, raised to the lower end of the range.
    EXPECT_EQ(draw(4), (std::vector<int>{5, 0, Random::kMax, 0}));
    eng::resetEngine();
    Random::seed(1);
    std::vector<int> builtIn = draw(3);
    eng::resetEngine();
    EXPECT_EQ(draw(3), builtIn);
    EXPECT_EQ(i, 4u);
}

}  // namespace
