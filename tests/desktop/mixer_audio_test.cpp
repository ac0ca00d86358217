// The desktop's sound player on SDL's dummy audio driver (set by the test's environment), with WAV
// files written here: what plays, pauses and stops, by the same rules as the recorder.

#include "desktop/MixerAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>

#include "AppDelegate.h"
#include "engine/platform/FileUtils.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

void put(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A mono 16-bit PCM WAV of a tone lasting `seconds`.
std::string wav(double seconds) {
    constexpr uint32_t kRate = 22050;
    const auto samples = static_cast<uint32_t>(seconds * kRate);
    std::string data;
    for (uint32_t i = 0; i < samples; ++i)
        put(data, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))), 2);
    std::string out = "RIFF";
    put(out, static_cast<uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2);  // PCM
    put(out, 1, 2);  // mono
    put(out, kRate, 4);
    put(out, kRate * 2, 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out += "data";
    put(out, static_cast<uint32_t>(data.size()), 4);
    return out + data;
}

class MixerAudioTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::FileUtils::shared().setPackageRoot(package.str());
        package.write("music/effect/dianji.wav", wav(0.05));
        package.write("music/effect/renwuyidong.wav", wav(0.05));
        package.write("music/background/denglu.wav", wav(0.2));
        package.write("music/effect/broken.mp3", "not a sound at all");
        std::string why;
        mixer = desktop::MixerAudio::open(why);
        ASSERT_NE(mixer, nullptr) << why;
    }
    void TearDown() override {
        mixer.reset();
        EngineTest::TearDown();
    }
    // Waits (at most two seconds) for the device to finish what a short sound plays.
    template <class Done>
    static bool within2s(Done done) {
        for (int i = 0; i < 200 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    }

    testing_support::TempDir package;
    std::unique_ptr<desktop::MixerAudio> mixer;
};

TEST_F(MixerAudioTest, EffectsPlayPauseResumeStopAndEndByThemselves) {
    unsigned click = mixer->playEffect("music/effect/dianji.wav", false);
    unsigned steps = mixer->playEffect("music/effect/renwuyidong.wav", true);
    EXPECT_NE(click, 0u);
    EXPECT_NE(steps, click);
    EXPECT_TRUE(mixer->isEffectPlaying(steps));
    mixer->pauseEffect(steps);
    EXPECT_TRUE(mixer->isEffectPaused(steps));
    mixer->resumeEffect(steps);
    EXPECT_FALSE(mixer->isEffectPaused(steps));
    // The one-shot click ends by itself; the footsteps loop on until stopped.
    EXPECT_TRUE(within2s([&] { return !mixer->isEffectPlaying(click); }));
    EXPECT_TRUE(mixer->isEffectPlaying(steps));
    mixer->stopEffect(click);  // gone already: harmless
    mixer->stopEffect(steps);
    EXPECT_FALSE(mixer->isEffectPlaying(steps));
    mixer->stopEffect(12345);
}

TEST_F(MixerAudioTest, MusicLoopsAndPausesWithTheAppInTheBackground) {
    mixer->playBackgroundMusic("music/background/denglu.wav", true);
    EXPECT_TRUE(mixer->isBackgroundMusicPlaying());
    // The app object pauses and resumes the engine's audio when it goes to the background and back.
    desktop::MixerAudio* device = mixer.get();
    eng::Audio::install(std::move(mixer));
    AppDelegate app;
    app.applicationDidEnterBackground();
    EXPECT_TRUE(device->isBackgroundMusicPaused());
    EXPECT_FALSE(device->isBackgroundMusicPlaying());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(device->isBackgroundMusicPlaying());
    // Looped, it outlasts its 0.2 s; a new piece replaces it and, played once, ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(device->isBackgroundMusicPlaying());
    device->playBackgroundMusic("music/background/denglu.wav", false);
    EXPECT_TRUE(within2s([&] { return !device->isBackgroundMusicPlaying(); }));
    device->playBackgroundMusic("music/background/denglu.wav", true);
    device->stopBackgroundMusic(false);
    EXPECT_FALSE(device->isBackgroundMusicPlaying());
}

TEST_F(MixerAudioTest, AMissingOrUnplayableFileIsLoggedOnceAndPlaysNothing) {
    testing_support::LogCapture log;
    for (int i = 0; i < 2; ++i) {
        unsigned missing = mixer->playEffect("music/effect/none.mp3", false);
        EXPECT_NE(missing, 0u);
        EXPECT_FALSE(mixer->isEffectPlaying(missing));
        EXPECT_FALSE(mixer->isEffectPlaying(mixer->playEffect("music/effect/broken.mp3", false)));
        mixer->playBackgroundMusic("music/background/none.mp3", true);
        EXPECT_FALSE(mixer->isBackgroundMusicPlaying());
    }
    EXPECT_EQ(log.count("sound not found: music/effect/none.mp3"), 1u);
    EXPECT_EQ(log.count("sound not found: music/background/none.mp3"), 1u);
    EXPECT_EQ(log.count("sound not playable: " + package.str() + "music/effect/broken.mp3"), 1u);
    EXPECT_EQ(log.lines().size(), 3u);
}

}  // namespace
