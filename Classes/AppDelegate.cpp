/*
 * Starts the game on launch, then stops and restarts three things together as the app leaves and
 * returns to the foreground: the frame loop, the background music and the connection's tick. The
 * director gets its design size first, so windows and game start with it in place.
 */
#include "AppDelegate.h"

#include "GameManager.h"
#include "GameScene/UI/SystemWindows.h"
#include "Net/ConnectionHandler.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Director.h"

AppDelegate::~AppDelegate() {
    eng::Audio::shared().end();
    GameManager::purgeGameManager();
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    // Headless there is no view to attach; the director draws into its renderer.
    director.setDesignResolution({kDesignWidth, kDesignHeight});
    director.setDisplayStats(false);
    // Seconds per frame; written 1 / 60, integer division would give 0.
    director.setAnimationInterval(1.0 / 60);
    SystemWindows::installAll();
    GameManager::initAndLanchingGame();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::instance().stopAnimation();
    eng::Audio::shared().pauseBackgroundMusic();
    ConnectionHandler::sharedConnectionHandler()->stopTick();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::instance().startAnimation();
    eng::Audio::shared().resumeBackgroundMusic();
    ConnectionHandler::sharedConnectionHandler()->startTick(0);
}
