/*
 * Checks reference counting, autorelease pools, strong and weak handles, and the log's capture and
 * assertion count.
 */
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "support/LogCapture.h"

namespace {

struct Probe : eng::Ref {
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    int* deaths_;
};

// The count goes from 1 to 2 with the retain, and both autoreleases only queue a release. Popping
// the pool performs the two, reaching 0 and one death.
TEST(Ref, AutoreleaseDrainsOncePerCall) {
    int deaths = 0;
    eng::AutoreleasePool::push();
    auto* p = new Probe(&deaths);
    p->retain();
    p->autorelease();
    p->autorelease();
    EXPECT_EQ(p->retainCount(), 2u);
    eng::AutoreleasePool::pop();
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, WeakHandleEmptiesOnDestruction) {
    int deaths = 0;
    auto* p = new Probe(&deaths);
    // The weak handle adds no reference, so the single release below destroys the probe.
    eng::WeakHandle<Probe> weak(p);
    EXPECT_EQ(weak.get(), p);
    p->release();
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(weak);
    EXPECT_EQ(weak.get(), nullptr);
}

TEST(Ref, StrongHandleKeepsAlive) {
    int deaths = 0;
    auto* p = new Probe(&deaths);
    {
        // The handle takes a reference of its own: 2, then 1 after the release, then 0 at the end
        // of the scope.
        eng::RefPtr<Probe> strong(p);
        p->release();
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Log, CapturesFormattedLinesOfAnyLength) {
    testing_support::LogCapture capture;
    std::string big(5000, 'x');
    eng::log("cmdid=%x %s", 0xF001, big.c_str());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], "cmdid=f001 " + big);
}

TEST(Log, AssertionsLogAndCount) {
    testing_support::LogCapture capture;
    // The count is shared by the whole process, so earlier assertions must be cleared first.
    eng::resetAssertionCount();
    eng::logAssert(true, "fine");
    eng::logAssert(false, "broken");
    EXPECT_EQ(eng::assertionCount(), 1u);
    EXPECT_TRUE(capture.contains("broken"));
}

}  // namespace
