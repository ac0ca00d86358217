/*
 * Starts the game on its first scene and tears down its singletons at the end. Startup sets the
 * resource search path before it builds the scene, so the scene's files are looked up there.
 * Teardown walks one constant table, and purgeOrder exposes that same table, so the order reported
 * is the order run.
 */
#include "GameManager.h"

#include <array>

#include "Common/BagGlobalDataLogic.h"
#include "Common/GlobalDataMgr.h"
#include "Common/KxFontManager.h"
#include "Common/MessageHandler.h"
#include "Common/ResourcesManager.h"
#include "Common/SoundPlayer.h"
#include "Common/TextureManager.h"
#include "Login/qzCLoginBG.h"
#include "Net/ConnectionHandler.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

// The size must equal the number of entries: a larger one would leave null purge pointers that
// purgeGameManager calls.
constexpr std::array<GameManager::PurgeStep, 8> kPurgeOrder = {{
    {"ConnectionHandler", &ConnectionHandler::purgeConnectionHandler},
    {"GlobalDataMgr", &GlobalDataMgr::purgeGlobalDataMgr},
    {"MessageHandler", &MessageHandler::purgeMessageHandler},
    {"KxFontManager", &KxFontManager::purgeKxFontManager},
    {"ResourcesManager", &ResourcesManager::purgeSharedResourcesManager},
    {"BagGlobalDataLogic", &BagGlobalDataLogic::purgeBagGlobalDataLogic},
    {"SoundPlayer", &SoundPlayer::purgeSoundPlayer},
    {"TextureManager", &TextureManager::purgeTextureManager},
}};

}  // namespace

void GameManager::initAndLanchingGame() {
    // Loading starts the login music; the update screen then builds the store afresh from the
    // data files as the update leaves them.
    GlobalDataMgr::sharedGlobalDataMgr();
    GlobalDataMgr::purgeGlobalDataMgr();

    eng::FileUtils& files = eng::FileUtils::shared();
    files.setSearchPaths({files.writablePath() + "Resources/"});

    // A null scene leaves the director without one to run.
    if (eng::Scene* scene = qzCLoginBG::scene()) eng::Director::instance().runWithScene(scene);
}

void GameManager::purgeGameManager() {
    for (const PurgeStep& step : kPurgeOrder) step.purge();
}

std::span<const GameManager::PurgeStep> GameManager::purgeOrder() { return kPurgeOrder; }
