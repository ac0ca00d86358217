/*
 * Checks three shared services: MessageHandler, which posts named messages to the notification
 * center, SoundPlayer, which puts switches in front of the audio engine, and TextureManager, which
 * collects resource names from such messages and clears unused textures. Sound is checked through
 * the recorder that stands in for real output, and textures through the cache. The services keep
 * their state between calls, so the engine is reset around each test. A purge drops an instance,
 * and the next request makes one with fresh state.
 */
#include "Common/MessageHandler.h"
#include "Common/SoundPlayer.h"
#include "Common/TextureManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Reset.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/TextureCache.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using State = eng::AudioRecorder::State;

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::resetEngine();
        eng::FileUtils::shared().setPackageRoot(package.str());
    }
    void TearDown() override { eng::resetEngine(); }
    // Gives what the audio engine was asked to play. It dereferences the current recorder, so one
    // has to be in place.
    static eng::AudioRecorder& audio() { return *eng::AudioRecorder::current(); }

    testing_support::TempDir package;
};

// Keeps a copy of each payload it gets, in order of arrival, so a test can look at them after the
// posts.
class Observer : public eng::Ref {
public:
    static Observer* create() { return new Observer(); }
    void onPost(const eng::NotificationPayload& payload) { received.push_back(payload); }
    std::vector<eng::NotificationPayload> received;
};

TEST_F(ServicesTest, MessageHandlerPostsIntegersAndPointersSynchronously) {
    EXPECT_EQ(MessageHandler::sharedMessageHandler(), MessageHandler::sharedMessageHandler());
    eng::RefPtr<Observer> observer = eng::RefPtr<Observer>::adopt(Observer::create());
    eng::NotificationCenter::shared().addObserver(observer.get(), &Observer::onPost, "TaskList");
    int record = 7;

    // Nobody observes this name, so the post has no effect; only the two posts after it are
    // counted below.
    MessageHandler::sharedMessageHandler()->handle("nobody", 1);
    MessageHandler::sharedMessageHandler()->handle("TaskList", 0xF601);
    MessageHandler::sharedMessageHandler()->handle("TaskList", static_cast<void*>(&record));

    // Nothing runs between the posts and this check, so the payloads must have been delivered
    // inside handle itself.
    ASSERT_EQ(observer->received.size(), 2u);
    EXPECT_TRUE(observer->received[0].isInt());
    EXPECT_EQ(observer->received[0].intValue(), 0xF601);
    // The address itself is passed on, so the receiver sees the sender's own record and may use it
    // only while that lives.
    EXPECT_EQ(observer->received[1].pointer(), &record);
    // Done before the RefPtr lets go of the observer, so the center is not left calling an object
    // that is gone.
    eng::NotificationCenter::shared().removeAllObservers(observer.get());
}

TEST_F(ServicesTest, SoundSwitchesStartOnAndGateEffectsAndMusic) {
    SoundPlayer* player = SoundPlayer::sharedSoundPlayer();
    EXPECT_TRUE(player->getEffectStatus());
    EXPECT_TRUE(player->getMusicStatus());

    eng::Audio::shared().playBackgroundMusic("music/login.mp3", true);
    // Switching music off pauses the track instead of stopping it, which lets the same track go on
    // when the switch returns.
    player->setIsMusicOn(false);
    EXPECT_FALSE(player->getMusicStatus());
    EXPECT_EQ(audio().music().state, State::Paused);
    // A refused request is not remembered: login.mp3 stays the current track, and map.mp3 needs a
    // new call after the switch is on again.
    EXPECT_EQ(player->playMusic("music/map.mp3", true), -1);
    EXPECT_EQ(audio().music().path, "music/login.mp3");
    player->setIsMusicOn(true);
    EXPECT_EQ(audio().music().state, State::Playing);
    EXPECT_EQ(player->playMusic("music/map.mp3", false), 0);
    EXPECT_EQ(audio().music().path, "music/map.mp3");

    testing_support::LogCapture log;
    player->setIsEffectOn(false);
    EXPECT_EQ(player->playEffect("music/effect/dianji.mp3"), -1);
    EXPECT_TRUE(audio().effects().empty());
    // A play refused by the switch is normal and leaves no log line, unlike a missing path.
    EXPECT_TRUE(log.empty());

    // A restart brings both switches back on.
    SoundPlayer::purgeSoundPlayer();
    EXPECT_TRUE(SoundPlayer::sharedSoundPlayer()->getEffectStatus());
}

TEST_F(ServicesTest, MissingEffectPathIsReportedWhateverTheSwitch) {
    SoundPlayer* player = SoundPlayer::sharedSoundPlayer();
    // With the switch off, a good path and a bad one both give -1, so only the log shows that the
    // path is checked before the switch.
    for (bool on : {true, false}) {
        player->setIsEffectOn(on);
        testing_support::LogCapture log;
        EXPECT_EQ(player->playEffect(nullptr), -1);
        EXPECT_EQ(player->playEffect(""), -1);
        EXPECT_EQ(player->playMusic(nullptr, false), -1);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"filePath == NULL", "filePath length == 0",
                                                         "filePath == NULL"}));
    }
    EXPECT_TRUE(audio().effects().empty());
}

TEST_F(ServicesTest, FootstepLoopOutlivesTheSwitchUntilStopped) {
    SoundPlayer* player = SoundPlayer::sharedSoundPlayer();
    SoundPlayer::EffectId steps = player->playEffect("music/effect/renwuyidong.mp3", true);
    SoundPlayer::EffectId click = player->playEffect("music/effect/dianji.mp3");
    // A started effect has an id above zero, so callers can keep 0 for "none" and tell -1 apart as
    // a failure.
    ASSERT_GT(steps, 0);
    ASSERT_GT(click, 0);
    EXPECT_TRUE(audio().effects().at(static_cast<unsigned>(steps)).loop);

    player->setIsEffectOn(false);
    // The switch only holds back new effects. Those already running go on, so a loop has to be
    // ended by its id.
    EXPECT_EQ(audio().effects().size(), 2u);
    EXPECT_EQ(player->stopEffect(steps), 0);
    EXPECT_EQ(audio().effects().count(static_cast<unsigned>(steps)), 0u);
    EXPECT_EQ(audio().effects().count(static_cast<unsigned>(click)), 1u);
    // The kept "none" value and a failed play's -1 stop nothing.
    EXPECT_EQ(player->stopEffect(0), 0);
    EXPECT_EQ(player->stopEffect(-1), 0);
    EXPECT_EQ(audio().effects().size(), 1u);
}

TEST_F(ServicesTest, TextureManagerDropsUnusedTexturesAndForgetsNames) {
    eng::TextureCache& cache = eng::TextureCache::shared();
    // The pictures exist only as registered sizes; no image file is written for this test.
    cache.registerPictureSize("ui/used.png", 4, 4);
    cache.registerPictureSize("ui/unused.png", 4, 4);
    // This reference is what keeps the texture in use. The second picture is loaded without
    // keeping one, so only the pool still holds on to it.
    eng::RefPtr<eng::Texture> used = cache.addImage("ui/used.png");
    ASSERT_TRUE(used);
    ASSERT_NE(cache.addImage("ui/unused.png"), nullptr);
    eng::AutoreleasePool::current().drain();  // end of the frame that loaded them

    TextureManager* manager = TextureManager::sharedTextureManager();
    EXPECT_EQ(manager, TextureManager::sharedTextureManager());
    char name[] = "ui/a.png";
    MessageHandler::sharedMessageHandler()->handle("ADD_RESOURCE", static_cast<void*>(name));
    MessageHandler::sharedMessageHandler()->handle("ADD_RESOURCE", 5);  // not a text: ignored
    EXPECT_EQ(manager->names(), std::vector<std::string>{"ui/a.png"});

    // Two things happen in one call: textures that nobody else holds leave the cache, and the
    // collected names are forgotten.
    manager->RemoveTexture();
    EXPECT_TRUE(manager->names().empty());
    EXPECT_EQ(cache.textureCount(), 1u);
    EXPECT_NE(cache.textureForKey("ui/used.png"), nullptr);
    // A call with nothing collected must be harmless as well.
    manager->RemoveTexture();
    EXPECT_TRUE(manager->names().empty());
}

TEST_F(ServicesTest, PurgedTextureManagerObservesNothing) {
    // Asking for the instance is enough to subscribe it to ADD_RESOURCE.
    TextureManager::sharedTextureManager();
    EXPECT_EQ(eng::NotificationCenter::shared().observerCount("ADD_RESOURCE"), 1u);
    TextureManager::purgeTextureManager();
    EXPECT_EQ(eng::NotificationCenter::shared().observerCount("ADD_RESOURCE"), 0u);
    char name[] = "ui/a.png";
    // Posted while no manager exists, so the name is lost; the instance made on the next line
    // starts empty.
    MessageHandler::sharedMessageHandler()->handle("ADD_RESOURCE", static_cast<void*>(name));
    EXPECT_TRUE(TextureManager::sharedTextureManager()->names().empty());
}

}  // namespace
