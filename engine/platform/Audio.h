#pragma once
// Background music and sound effects. The recorder is the implementation used headless: it keeps
// the calls with their virtual times and the state a player would hear.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Audio {
public:
    static Audio& shared();
    // Puts another implementation in place; an engine reset brings back a fresh recorder.
    static void install(std::unique_ptr<Audio> audio);

    virtual ~Audio() = default;

    // Replaces the music that plays.
    virtual void playBackgroundMusic(std::string_view path, bool loop) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void stopBackgroundMusic(bool releaseData = false) = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;

    // The id is never 0, which callers keep as "no effect".
    virtual unsigned playEffect(std::string_view path, bool loop = false) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    // Stops everything and lets the audio engine go.
    virtual void end() = 0;
};

// Effect ids as every implementation hands them out: never 0, and past a wrap of the counter never one
// still in use.
class EffectIds {
public:
    template <class InUse>
    unsigned take(const InUse& inUse) {
        while (next_ == 0 || inUse(next_)) ++next_;
        return next_++;
    }
    void setNext(unsigned id) { next_ = id; }

private:
    unsigned next_ = 1;
};

class AudioRecorder : public Audio {
public:
    enum class State { Stopped, Playing, Paused };

    struct Call {
        int64_t atMicros;  // Clock::nowMicros() when the call was made
        std::string op;    // the member function's name, e.g. "playEffect"
        std::string path;  // as the caller gave it; "" when the call takes none
        bool loop = false;
        unsigned id = 0;   // the effect concerned, if any
        bool releaseData = false;
    };
    struct Track {
        std::string path;
        std::string fullPath;  // "" when the file was found nowhere
        bool loop = false;
        State state = State::Stopped;
        bool missing() const { return fullPath.empty(); }
    };

    // The recorder in place, or null when another implementation was installed.
    static AudioRecorder* current();

    void playBackgroundMusic(std::string_view path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic(bool releaseData) override;
    bool isBackgroundMusicPlaying() const override { return music_.state == State::Playing; }

    unsigned playEffect(std::string_view path, bool loop) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void end() override;

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    const Track& music() const { return music_; }
    bool musicDataReleased() const { return musicReleased_; }
    // Effects not stopped yet, by id. Nothing finishes on its own headless.
    const std::map<unsigned, Track>& effects() const { return effects_; }
    // For tests of the id wrap-around.
    void setNextEffectId(unsigned id) { ids_.setNext(id); }

private:
    Call& record(std::string op, std::string_view path = {}, unsigned id = 0);

    std::vector<Call> calls_;
    Track music_;
    bool musicReleased_ = false;
    std::map<unsigned, Track> effects_;
    EffectIds ids_;
};

}  // namespace eng
