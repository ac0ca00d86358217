#pragma once
// The desktop's sound: music and effects played on an audio device through SDL2_mixer, with the
// recorder's rules (Audio.h). Paths go through the search paths; WAV and MP3 play. One music at a time
// (each new one replaces it; a loop plays until stopped); effects play on the mixer's channels, each
// with its id until it ends, is stopped or its channel is taken by a later effect. A file found nowhere
// or not playable is logged once and plays nothing; its effect id is still handed out.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace desktop {

class MixerAudio : public eng::Audio {
public:
    // Effects that can sound at once.
    static constexpr int kChannels = 16;

    // The device SDL's audio driver gives (SDL_AUDIODRIVER chooses one), or nothing with why.
    static std::unique_ptr<MixerAudio> open(std::string& why);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void playBackgroundMusic(std::string_view path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic(bool releaseData) override;
    bool isBackgroundMusicPlaying() const override;

    unsigned playEffect(std::string_view path, bool loop) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void end() override;

    // What the device does now: an effect sounding (paused or not) and paused.
    bool isEffectPlaying(unsigned id) const;
    bool isEffectPaused(unsigned id) const;
    bool isBackgroundMusicPaused() const;

private:
    MixerAudio() = default;
    // The channel an effect still has, or -1.
    int channelOf(unsigned id) const;
    // The file's full path, or "" (logged once) when it is found nowhere.
    std::string found(std::string_view path);
    void refused(const std::string& path, const char* why);

    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;  // decoded effects by full path, kept until the end
    std::map<unsigned, int> effects_;            // id → channel
    std::vector<unsigned> owners_ = std::vector<unsigned>(kChannels, 0);  // channel → the id last played on it
    std::set<std::string, std::less<>> logged_;
    eng::EffectIds ids_;
};

}  // namespace desktop
