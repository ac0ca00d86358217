/*
 * Plays one music track and up to 16 overlapping effects through SDL2_mixer. An effect's path is
 * resolved to a full path, decoded once into a cache and played on a channel. Two tables, id to
 * channel and channel to last id, then tell whether an id still owns its sound; the calls for a
 * single effect go through that check. Ending stops everything before the cached data is freed.
 */
#include "desktop/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace desktop {

std::unique_ptr<MixerAudio> MixerAudio::open(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);  // without its decoder MP3 files are refused one by one
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        why = Mix_GetError();
        // Undone by hand in reverse order of set-up, as there is no object yet whose destructor
        // would do it.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<MixerAudio>(new MixerAudio);
}

MixerAudio::~MixerAudio() {
    // Music and chunks have to be freed while the mixer is still open.
    end();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::refused(const std::string& path, const char* why) {
    if (logged_.insert(path).second) eng::log("sound not playable: %s (%s)", path.c_str(), why);
}

std::string MixerAudio::found(std::string_view path) {
    std::string full = eng::FileUtils::shared().fullPathForFilename(path);
    if (full.empty() && logged_.emplace(path).second)
        eng::log("sound not found: %.*s", static_cast<int>(path.size()), path.data());
    return full;
}

// --- music ---

void MixerAudio::playBackgroundMusic(std::string_view path, bool loop) {
    // The old track is freed before the new file is looked up, so a missing file leaves silence,
    // not the old music.
    stopBackgroundMusic(true);
    std::string full = found(path);
    if (full.empty()) return;
    music_ = Mix_LoadMUS(full.c_str());
    if (!music_) return refused(full, Mix_GetError());
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) refused(full, Mix_GetError());
}

void MixerAudio::pauseBackgroundMusic() {
    if (Mix_PlayingMusic()) Mix_PauseMusic();
}

void MixerAudio::resumeBackgroundMusic() { Mix_ResumeMusic(); }

void MixerAudio::stopBackgroundMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
}

// Mix_PlayingMusic also counts paused music, so the pause state has to be tested separately.
bool MixerAudio::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

bool MixerAudio::isBackgroundMusicPaused() const { return Mix_PlayingMusic() && Mix_PausedMusic(); }

// --- effects ---

int MixerAudio::channelOf(unsigned id) const {
    auto it = effects_.find(id);
    if (it == effects_.end() || it->second < 0) return -1;
    const int channel = it->second;
    // A channel is reused once its sound ends. If id 5 played on channel 3 and id 9 took it later,
    // owners_[3] is 9, so id 5 gives -1 although the channel is playing. A paused channel still
    // counts as playing.
    return owners_[static_cast<std::size_t>(channel)] == id && Mix_Playing(channel) ? channel : -1;
}

unsigned MixerAudio::playEffect(std::string_view path, bool loop) {
    // Effects that ended or lost their channel are forgotten.
    std::erase_if(effects_, [this](const auto& e) { return channelOf(e.first) < 0; });
    // Runs after the pruning, so ids of ended effects no longer count as in use.
    const unsigned id = ids_.take([this](unsigned i) { return effects_.count(i) != 0; });
    std::string full = found(path);
    if (full.empty()) return id;
    auto chunk = chunks_.find(full);
    if (chunk == chunks_.end()) {
        Mix_Chunk* loaded = Mix_LoadWAV(full.c_str());
        if (!loaded) {
            refused(full, Mix_GetError());
            return id;
        }
        chunk = chunks_.emplace(full, loaded).first;
    }
    const int channel = Mix_PlayChannel(-1, chunk->second, loop ? -1 : 0);
    // The id is returned without an entry in effects_, so later calls with it do nothing.
    if (channel < 0 || channel >= kChannels) return id;  // every channel busy: this one is not heard
    owners_[static_cast<std::size_t>(channel)] = id;
    effects_[id] = channel;
    return id;
}

void MixerAudio::pauseEffect(unsigned id) {
    if (int channel = channelOf(id); channel >= 0) Mix_Pause(channel);
}

void MixerAudio::resumeEffect(unsigned id) {
    if (int channel = channelOf(id); channel >= 0) Mix_Resume(channel);
}

void MixerAudio::stopEffect(unsigned id) {
    if (int channel = channelOf(id); channel >= 0) Mix_HaltChannel(channel);
    effects_.erase(id);
}

void MixerAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
    effects_.clear();
}

bool MixerAudio::isEffectPlaying(unsigned id) const { return channelOf(id) >= 0; }

bool MixerAudio::isEffectPaused(unsigned id) const {
    int channel = channelOf(id);
    return channel >= 0 && Mix_Paused(channel);
}

void MixerAudio::end() {
    stopAllEffects();
    stopBackgroundMusic(true);
    // The channels are halted by now, so no chunk is freed while it sounds. Clearing the cache
    // makes a later playEffect load its file again.
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
}

}  // namespace desktop
