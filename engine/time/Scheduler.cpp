/*
 * Calls member functions on targets as time passes: first the per-frame updates in priority order,
 * then the interval timers. Each target has one entry holding its timers and at most one update.
 * Work is stamped with the frame number when scheduled and skipped while that number is current,
 * so it starts in the next frame. Callbacks may change the schedule while it is being walked, so
 * the walks use copies and recheck the entries and the removed flags.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/SharedInstance.h"

namespace eng {

struct Scheduler::Timer {
    TimerSel selector = nullptr;
    int64_t interval = 0;
    int64_t delay = 0;      // replaces the first interval when positive
    int64_t elapsed = 0;
    unsigned repeat = kRepeatForever;
    unsigned fired = 0;
    uint64_t born = 0;      // the frame step during or after which it was scheduled
    // Set by scheduleOnce; a later schedule() of the same selector then leaves the timer
    // unchanged.
    bool once = false;
    // Outlives the erase from the entry's list, since a running pass may still hold the timer in
    // its copy.
    bool removed = false;
};

struct Scheduler::Entry : TargetEntry {
    std::vector<std::shared_ptr<Timer>> timers;  // order of scheduling
    bool hasUpdate = false;
    TimerSel updateSelector = nullptr;
    int updatePriority = 0;
    uint64_t updateSeq = 0;
    uint64_t updateBorn = 0;

    Timer* find(TimerSel s) const {
        for (const auto& t : timers)
            if (t->selector == s && !t->removed) return t.get();
        return nullptr;
    }
};

Scheduler& Scheduler::instance() { return sharedInstance<Scheduler>(); }

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() { unscheduleEverything(); }

int64_t Scheduler::toMicros(float seconds) {
    // Written as a negation so that NaN gives 0 too, like negative values.
    if (!(seconds > 0)) return 0;
    return std::llround(static_cast<double>(seconds) * 1e6);
}

void Scheduler::forget(Ref* target) {
    if (auto e = targets_.forget(target))
        for (auto& t : e->timers) t->removed = true;
}

Scheduler::Timer& Scheduler::addTimer(Entry& entry, TimerSel selector) {
    auto t = std::make_shared<Timer>();
    t->selector = selector;
    t->born = frame_;
    entry.timers.push_back(t);
    return *t;
}

void Scheduler::schedule(Ref* target, TimerSel selector, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (!target || !selector || target->isDestroying()) return;
    Entry& e = targets_.obtain(target, paused);
    // A selector already scheduled only gets the new interval; its elapsed time and fire count
    // stay, and the new repeat and delay are not used.
    if (Timer* t = e.find(selector)) {
        if (!t->once) t->interval = toMicros(interval);
        return;
    }
    Timer& t = addTimer(e, selector);
    t.interval = toMicros(interval);
    t.delay = toMicros(delay);
    t.repeat = repeat;
}

void Scheduler::scheduleOnce(Ref* target, TimerSel selector, float delay, bool paused) {
    if (!target || !selector || target->isDestroying()) return;
    Entry& e = targets_.obtain(target, paused);
    if (e.find(selector)) return;
    Timer& t = addTimer(e, selector);
    // The delay is stored as the interval, so it is also the time passed to the callback.
    t.interval = toMicros(delay);
    t.repeat = 0;
    t.once = true;
}

void Scheduler::unschedule(Ref* target, TimerSel selector) {
    Entry* e = targets_.live(target);
    if (!e) return;
    // The flag stops a pass that is working from a copied list; the erase below only cleans the
    // entry's own list.
    for (auto& t : e->timers)
        if (t->selector == selector) t->removed = true;
    std::erase_if(e->timers, [](const auto& t) { return t->removed; });
}

bool Scheduler::isScheduled(Ref* target, TimerSel selector) const {
    Entry* e = targets_.live(target);
    return e && e->find(selector);
}

void Scheduler::scheduleUpdate(Ref* target, TimerSel selector, int priority, bool paused) {
    if (!target || !selector || target->isDestroying()) return;
    Entry& e = targets_.obtain(target, paused);
    // The same priority keeps the place in the order. A new priority takes a fresh sequence number
    // and so runs after equals scheduled before it.
    if (e.hasUpdate && e.updatePriority == priority) {
        e.updateSelector = selector;
        return;
    }
    // Stamped only for a new update, so changing the priority of a running one does not cost it a
    // frame.
    if (!e.hasUpdate) e.updateBorn = frame_;
    e.hasUpdate = true;
    e.updateSelector = selector;
    e.updatePriority = priority;
    e.updateSeq = nextSeq_++;
}

void Scheduler::unscheduleUpdate(Ref* target) {
    if (Entry* e = targets_.live(target)) e->hasUpdate = false;
}

void Scheduler::unscheduleAll(Ref* target) { forget(target); }

void Scheduler::unscheduleEverything() {
    for (auto& e : targets_.takeAll())
        for (auto& t : e->timers) t->removed = true;
    nextSeq_ = 0;
}

void Scheduler::pauseTarget(Ref* target) {
    if (Entry* e = targets_.live(target)) e->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (Entry* e = targets_.live(target)) e->paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const {
    Entry* e = targets_.live(target);
    return e && e->paused;
}

void Scheduler::beginFrame() {
    // Calls made before update() closes the frame do nothing, so the number rises once per update.
    if (frameOpen_) return;
    frameOpen_ = true;
    ++frame_;
}

void Scheduler::update(int64_t dtMicros) {
    beginFrame();
    // Snapshots: callbacks may schedule, unschedule or destroy anything.
    std::vector<std::shared_ptr<Entry>> snapshot = targets_.snapshot();
    std::vector<std::shared_ptr<Entry>> updates;
    for (const auto& e : snapshot)
        if (e->hasUpdate && e->updateBorn < frame_) updates.push_back(e);
    // Lower priorities run first, and equal ones in order of their sequence numbers.
    std::stable_sort(updates.begin(), updates.end(), [](const auto& x, const auto& y) {
        if (x->updatePriority != y->updatePriority) return x->updatePriority < y->updatePriority;
        return x->updateSeq < y->updateSeq;
    });
    float dt = static_cast<float>(dtMicros / 1e6);
    for (const auto& e : updates) {
        // An earlier callback may have destroyed, unscheduled or paused this target. A birth stamp
        // of this frame means its update was dropped and scheduled again meanwhile, so it waits.
        if (!e->alive() || !e->hasUpdate || e->updateBorn == frame_ || e->paused) continue;
        RefPtr<Ref> hold(e->target);  // alive while its callback runs
        (e->target->*(e->updateSelector))(dt);
    }
    for (const auto& e : snapshot) {
        // A paused target is passed over entirely, so its timers gather no elapsed time.
        if (e->alive() && !e->paused) runTimers(*e, dtMicros);
    }
    targets_.sweep([](const Entry&) { return false; });
    // frame_ stays as it is, so what is scheduled before the next frame opens still runs in that
    // next frame.
    frameOpen_ = false;
}

void Scheduler::runTimers(Entry& entry, int64_t dtMicros) {
    // The copy keeps each timer alive and the loop valid when a callback adds or erases timers.
    std::vector<std::shared_ptr<Timer>> timers = entry.timers;
    for (const auto& t : timers) {
        if (t->removed || t->born == frame_) continue;
        if (!tick(entry, *t, dtMicros)) return;  // the target went away or was paused
    }
}

// Returns false when the target can take no more callbacks this frame.
bool Scheduler::tick(Entry& entry, Timer& timer, int64_t dtMicros) {
    timer.elapsed += dtMicros;
    for (;;) {
        bool first = timer.fired == 0;
        // Read again on each round, so an interval changed by the callback counts at once. With
        // delay 300 ms and interval 100 ms the first call is due at 300 ms and the second at 400
        // ms.
        int64_t due = (first && timer.delay > 0) ? timer.delay : timer.interval;
        if (timer.elapsed < due) return true;
        // Interval 0 fires once per frame, never in a loop.
        timer.elapsed = due > 0 ? timer.elapsed - due : 0;
        ++timer.fired;
        // repeat counts the calls after the first: with 2, the third call is the last.
        bool last = timer.repeat != kRepeatForever && timer.fired > timer.repeat;
        if (last) {
            // Removed before the call, so the callback can schedule the same selector afresh.
            timer.removed = true;
            std::erase_if(entry.timers, [](const auto& t) { return t->removed; });
        }
        {
            RefPtr<Ref> hold(entry.target);  // alive while its callback runs
            (entry.target->*(timer.selector))(static_cast<float>(timer.interval / 1e6));
        }
        // hold was released at the brace above, so a target it alone kept alive is already gone
        // when this is checked.
        if (!entry.alive() || entry.paused) return false;
        if (timer.removed || due == 0) return true;
    }
}

}  // namespace eng
