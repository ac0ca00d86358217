/*
 * Models one music track and a map of live effects as plain state changes, with no sound made.
 * Each operation first logs a Call through record() and then changes music_ or effects_, so the
 * log also holds calls that changed nothing, such as a pause of stopped music. Callers reach the
 * implementation through Audio::shared(), and install() swaps it.
 */
#include "engine/platform/Audio.h"

#include <algorithm>

#include "engine/base/SharedInstance.h"
#include "engine/platform/FileUtils.h"
#include "engine/time/Clock.h"

namespace eng {
namespace {

// A long session on the host plays an effect per click; older entries are dropped beyond this.
constexpr size_t kMaxCalls = 4096;
// One-shot effects never end by themselves headless; past this many, the oldest count as finished.
constexpr size_t kMaxLiveEffects = 1024;

}  // namespace

Audio& Audio::shared() { return sharedInstance<Audio, AudioRecorder>(); }

void Audio::install(std::unique_ptr<Audio> audio) {
    // A null argument leaves the present implementation in place.
    if (audio) sharedInstanceSlot<Audio, AudioRecorder>() = std::move(audio);
}

AudioRecorder* AudioRecorder::current() { return dynamic_cast<AudioRecorder*>(&Audio::shared()); }

// The reference lets callers fill in loop or releaseData afterwards; it holds only until the next
// record(), which may move the entries.
AudioRecorder::Call& AudioRecorder::record(std::string op, std::string_view path, unsigned id) {
    // At 4096 entries the oldest 2048 go at once, so the remaining ones are not shifted on each
    // further call.
    if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxCalls / 2);
    calls_.push_back(Call{Clock::nowMicros(), std::move(op), std::string(path), false, id, false});
    return calls_.back();
}

void AudioRecorder::playBackgroundMusic(std::string_view path, bool loop) {
    record("playBackgroundMusic", path).loop = loop;
    music_ = Track{std::string(path), FileUtils::shared().fullPathForFilename(path), loop, State::Playing};
    musicReleased_ = false;
}

void AudioRecorder::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    if (music_.state == State::Playing) music_.state = State::Paused;
}

void AudioRecorder::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    if (music_.state == State::Paused) music_.state = State::Playing;
}

void AudioRecorder::stopBackgroundMusic(bool releaseData) {
    record("stopBackgroundMusic").releaseData = releaseData;
    music_.state = State::Stopped;
    if (releaseData) musicReleased_ = true;
}

unsigned AudioRecorder::playEffect(std::string_view path, bool loop) {
    // After the counter wraps, an id may still belong to a live effect; reusing it would overwrite
    // that track.
    unsigned id = ids_.take([this](unsigned i) { return effects_.count(i) != 0; });
    record("playEffect", path, id).loop = loop;
    effects_[id] = Track{std::string(path), FileUtils::shared().fullPathForFilename(path), loop, State::Playing};
    if (effects_.size() > kMaxLiveEffects) {
        // The map is sorted by id, so the first match is the oldest as long as ids have been
        // rising. Looping effects and the one just started are spared, so with loops alone the map
        // may exceed the limit.
        auto oldest = std::find_if(effects_.begin(), effects_.end(), [id](const auto& e) { return !e.second.loop && e.first != id; });
        if (oldest != effects_.end()) effects_.erase(oldest);
    }
    return id;
}

void AudioRecorder::pauseEffect(unsigned id) {
    record("pauseEffect", {}, id);
    if (auto it = effects_.find(id); it != effects_.end() && it->second.state == State::Playing)
        it->second.state = State::Paused;
}

void AudioRecorder::resumeEffect(unsigned id) {
    record("resumeEffect", {}, id);
    if (auto it = effects_.find(id); it != effects_.end() && it->second.state == State::Paused)
        it->second.state = State::Playing;
}

void AudioRecorder::stopEffect(unsigned id) {
    record("stopEffect", {}, id);
    effects_.erase(id);
}

void AudioRecorder::stopAllEffects() {
    record("stopAllEffects");
    effects_.clear();
}

void AudioRecorder::end() {
    record("end");
    music_.state = State::Stopped;
    musicReleased_ = true;
    effects_.clear();
}

}  // namespace eng
