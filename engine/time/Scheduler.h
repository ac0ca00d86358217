#pragma once
// Timers and per-frame updates on the game thread, driven by the director's frame steps.
//
// A timer fires once for every full interval elapsed within a frame (catch-up); interval 0 means every
// frame. A timer or per-frame update scheduled while a frame step is under way (from the action update
// on, until this scheduler's update returns) gets no time from that frame: it first counts in the next
// one, exactly as one scheduled between frames. Targets are not retained between callbacks: each
// callback retains its target, and a target that is gone (or in destruction) is skipped and forgotten.

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "engine/time/TargetRegistry.h"

namespace eng {

constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

class Scheduler {
public:
    static Scheduler& instance();
    Scheduler();
    ~Scheduler();

    // First fire after `delay` when it is positive, else after one interval; then every interval.
    // `repeat` counts the fires after the first. Scheduling a selector that is already scheduled only
    // changes its interval and keeps its phase. A new target starts paused when `paused` is set.
    void schedule(Ref* target, TimerSel selector, float interval, unsigned repeat = kRepeatForever,
                  float delay = 0, bool paused = false);
    // Fires once after `delay`; a second call while the same one-shot is pending changes nothing.
    void scheduleOnce(Ref* target, TimerSel selector, float delay, bool paused = false);
    void unschedule(Ref* target, TimerSel selector);
    bool isScheduled(Ref* target, TimerSel selector) const;

    // Per-frame update with the frame's dt in seconds; smaller priority first, then order of scheduling.
    void scheduleUpdate(Ref* target, TimerSel selector, int priority = 0, bool paused = false);
    void unscheduleUpdate(Ref* target);

    void unscheduleAll(Ref* target);
    void unscheduleEverything();

    // Paused targets accumulate no time.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // Opens a frame step before the action update (the director calls it); update() opens the step
    // itself when nobody has, and closes it.
    void beginFrame();
    // One frame: per-frame updates, then interval timers (targets in order of first scheduling).
    void update(int64_t dtMicros);

    static int64_t toMicros(float seconds);

private:
    struct Timer;
    struct Entry;
    Timer& addTimer(Entry& entry, TimerSel selector);
    void forget(Ref* target);
    void runTimers(Entry& entry, int64_t dtMicros);
    bool tick(Entry& entry, Timer& timer, int64_t dtMicros);

    TargetRegistry<Entry> targets_;
    uint64_t nextSeq_ = 0;
    uint64_t frame_ = 0;       // frame steps opened so far
    bool frameOpen_ = false;
};

}  // namespace eng
