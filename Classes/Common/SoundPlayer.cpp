/*
 * Puts an effect switch and a music switch in front of the engine's audio calls. Starting a sound
 * checks the path first and the matching switch second, while pausing, resuming and stopping go to
 * the engine whatever the switches say. Both switches live in the shared object, and only the
 * music switch acts on sound that is already playing.
 */
#include "Common/SoundPlayer.h"

#include "engine/base/Log.h"
#include "engine/base/SharedInstance.h"
#include "engine/platform/Audio.h"

SoundPlayer* SoundPlayer::sharedSoundPlayer() { return eng::sharedInstanceSlot<SoundPlayer>().get(); }

void SoundPlayer::purgeSoundPlayer() { eng::sharedInstanceSlot<SoundPlayer>().reset(); }

void SoundPlayer::setIsMusicOn(bool on) {
    musicOn_ = on;
    if (on) {
        resumeBackgroundMusic();
    } else {
        pauseMusic();
    }
}

void SoundPlayer::resumeBackgroundMusic() { eng::Audio::shared().resumeBackgroundMusic(); }

void SoundPlayer::pauseMusic() { eng::Audio::shared().pauseBackgroundMusic(); }

bool SoundPlayer::checkPath(const char* path) {
    if (!path) {
        eng::log("filePath == NULL");
        return false;
    }
    if (!*path) {
        eng::log("filePath length == 0");
        return false;
    }
    return true;
}

SoundPlayer::EffectId SoundPlayer::playEffect(const char* path, bool loop) {
    if (!checkPath(path) || !effectsOn_) return -1;
    return eng::Audio::shared().playEffect(path, loop);
}

int SoundPlayer::playMusic(const char* path, bool loop) {
    // A request refused because the switch is off is not remembered, so switching music on later
    // does not start it.
    if (!checkPath(path) || !musicOn_) return -1;
    eng::Audio::shared().playBackgroundMusic(path, loop);
    return 0;
}

int SoundPlayer::pauseEffect(EffectId id) {
    // Ignores the -1 of a refused playEffect, which the cast to unsigned would otherwise turn into
    // a huge id.
    if (id > 0) eng::Audio::shared().pauseEffect(static_cast<unsigned>(id));
    return 0;
}

int SoundPlayer::stopEffect(EffectId id) {
    if (id > 0) eng::Audio::shared().stopEffect(static_cast<unsigned>(id));
    return 0;
}

void SoundPlayer::stopBackgroundMusic(bool releaseData) { eng::Audio::shared().stopBackgroundMusic(releaseData); }

void SoundPlayer::stopAllEffects() { eng::Audio::shared().stopAllEffects(); }
