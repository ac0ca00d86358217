#pragma once
// The effect and music switches of the settings window (both on at every start, not stored) and
// the short sound effects played under the effect switch.

#include <cstdint>

class SoundPlayer {
public:
    // The engine's effect id, or -1 when nothing was played.
    using EffectId = int64_t;

    // Every button click, and most window closes.
    static constexpr const char* kClickSound = "music/effect/dianji.mp3";
    static constexpr const char* kCloseSound = "music/effect/close.mp3";

    static SoundPlayer* sharedSoundPlayer();
    // Shut-down: the next access starts with both switches on again.
    static void purgeSoundPlayer();

    bool getEffectStatus() const { return effectsOn_; }
    bool getMusicStatus() const { return musicOn_; }
    // Effects already playing go on.
    void setIsEffectOn(bool on) { effectsOn_ = on; }
    // Pauses or resumes whatever background music plays.
    void setIsMusicOn(bool on);

    void resumeBackgroundMusic();
    void pauseMusic();

    EffectId playEffect(const char* path) { return playEffect(path, false); }
    EffectId playEffect(const char* path, bool loop);
    // Replaces the music that plays; 0, or -1 when nothing was started.
    int playMusic(const char* path, bool loop);
    // Stops the music that plays; releaseData lets its data go too.
    void stopBackgroundMusic(bool releaseData);
    int pauseEffect(EffectId id);
    int stopEffect(EffectId id);
    void stopAllEffects();

private:
    static bool checkPath(const char* path);

    bool effectsOn_ = true;
    bool musicOn_ = true;
};
