/*
 * Plays effects and music through the Audio interface and then reads what happened from the
 * AudioRecorder behind it, which keeps the live effects, the current track and a log of calls.
 * Nothing is listened to: states, ids, resolved paths and virtual times are the evidence. The
 * engine is reset around each test because the audio object, the clock and the file lookup are
 * shared state.
 */
#include "engine/platform/Audio.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "engine/time/Clock.h"
#include "support/TempDir.h"

namespace eng {
namespace {

using State = AudioRecorder::State;

// Gives each test a fresh engine and a temporary package. The reset has to come before the package
// root is set, since it throws away the singletons that hold such settings.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngine();
        Clock::reset();
        FileUtils::shared().setPackageRoot(package.str());
        // The click sound is the one audio file that exists on disk. The other names used in these
        // tests resolve to nothing and still have to play.
        clickPath = package.write("music/effect/dianji.mp3", "");
    }
    void TearDown() override { resetEngine(); }
    static AudioRecorder& rec() { return *AudioRecorder::current(); }

    testing_support::TempDir package;
    std::string clickPath;
};

TEST_F(AudioTest, EffectIdsAreNeverZeroEvenAfterWrapping) {
    Audio& audio = Audio::shared();
    unsigned first = audio.playEffect("music/effect/dianji.mp3");
    EXPECT_NE(first, 0u);
    // Puts the counter at the top of the unsigned range. The next effect gets UINT_MAX, and the
    // one after it would wrap to 0, which has to be skipped, as does the id held by the first
    // effect.
    rec().setNextEffectId(UINT_MAX);
    EXPECT_EQ(audio.playEffect("music/effect/close.mp3"), UINT_MAX);
    unsigned wrapped = audio.playEffect("music/effect/close.mp3");
    EXPECT_NE(wrapped, 0u);
    EXPECT_NE(wrapped, first);  // still live, so not handed out again
    // Effects stay in the list until something stops them, so all three plays are still counted.
    EXPECT_EQ(rec().effects().size(), 3u);
}

TEST_F(AudioTest, StopEffectStopsOnlyThatEffect) {
    Audio& audio = Audio::shared();
    unsigned steps = audio.playEffect("music/effect/renwuyidong.mp3", true);
    unsigned click = audio.playEffect("music/effect/dianji.mp3");
    // Pausing and resuming one effect must leave its entry in place, so that it is still there as
    // Playing after the other one is stopped.
    audio.pauseEffect(click);
    EXPECT_EQ(rec().effects().at(click).state, State::Paused);
    audio.resumeEffect(click);
    audio.stopEffect(steps);
    audio.stopEffect(12345);  // unknown: harmless

    ASSERT_EQ(rec().effects().size(), 1u);
    EXPECT_EQ(rec().effects().at(click).state, State::Playing);
    EXPECT_EQ(rec().effects().count(steps), 0u);
    audio.stopAllEffects();
    EXPECT_TRUE(rec().effects().empty());
}

TEST_F(AudioTest, MusicReplacesPausesResumesAndStops) {
    Audio& audio = Audio::shared();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();  // nothing paused: stays silent
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    audio.playBackgroundMusic("music/background/denglu.mp3", true);
    // Starts a second track without stopping the first. The recorder holds one track, so both the
    // path and the loop flag must now be those of the later call.
    audio.playBackgroundMusic("music/background/map1.mp3", false);
    EXPECT_EQ(rec().music().path, "music/background/map1.mp3");
    EXPECT_FALSE(rec().music().loop);
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(rec().music().state, State::Paused);
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // The argument asks for the track's data to be released too, which the recorder reports
    // separately from the Stopped state.
    audio.stopBackgroundMusic(true);
    EXPECT_EQ(rec().music().state, State::Stopped);
    EXPECT_TRUE(rec().musicDataReleased());
    audio.resumeBackgroundMusic();  // a stopped track does not come back
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(AudioTest, CallsAreRecordedWithVirtualTimeAndResolvedPaths) {
    Audio& audio = Audio::shared();
    audio.playBackgroundMusic("music/background/denglu.mp3", true);
    // Moves virtual time on by 250000 microseconds, a quarter of a second, without waiting.
    Clock::advance(250000);
    unsigned id = audio.playEffect("music/effect/dianji.mp3");

    const auto& calls = rec().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "playBackgroundMusic");
    EXPECT_TRUE(calls[0].loop);
    EXPECT_EQ(calls[1].op, "playEffect");
    EXPECT_EQ(calls[1].id, id);
    // Compares the difference between the two stamps, so the test does not depend on where the
    // clock starts.
    EXPECT_EQ(calls[1].atMicros - calls[0].atMicros, 250000);
    EXPECT_EQ(calls[1].atMicros, Clock::nowMicros());

    EXPECT_TRUE(rec().music().missing());  // not in the package: still "plays", marked missing
    EXPECT_EQ(rec().effects().at(id).fullPath, clickPath);
    EXPECT_FALSE(rec().effects().at(id).missing());
}

TEST_F(AudioTest, EndStopsEverythingAndResetBringsAFreshRecorder) {
    Audio& audio = Audio::shared();
    audio.playBackgroundMusic("a.mp3", true);
    audio.playEffect("b.mp3", true);
    // Has to silence a looping track and a looping effect alike, and is itself logged as the last
    // call.
    audio.end();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(rec().effects().empty());
    EXPECT_EQ(rec().calls().back().op, "end");

    resetEngine();
    // The recorder is fetched anew here, because the one used above went away with the reset.
    EXPECT_TRUE(rec().calls().empty());
}

TEST_F(AudioTest, AnotherImplementationCanBeInstalled) {
    class Silent : public AudioRecorder {};
    // Ownership passes to Audio with the unique_ptr. The dynamic_cast then shows that shared()
    // returns this very type, and after a reset that it no longer does.
    Audio::install(std::make_unique<Silent>());
    EXPECT_NE(dynamic_cast<Silent*>(&Audio::shared()), nullptr);
    resetEngine();
    EXPECT_EQ(dynamic_cast<Silent*>(&Audio::shared()), nullptr);
}

}  // namespace
}  // namespace eng
