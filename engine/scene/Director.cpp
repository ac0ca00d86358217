/*
 * Drives the program frame by frame: each step moves the clock on, updates actions and then
 * scheduled work, changes scene if asked, draws, and drains the autorelease pool. Scene requests
 * only fill pending_; switchScene acts on them at one point of the frame. Ending is final: after
 * purge, step does nothing.
 */
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/SharedInstance.h"
#include "engine/events/KeypadDispatcher.h"
#include "engine/events/TextInput.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "engine/time/Scheduler.h"

namespace eng {

Director& Director::instance() {
    // Made after the scheduler and the action manager, so that it is reset before them.
    static const bool servicesFirst = (Scheduler::instance(), ActionManager::instance(), true);
    (void)servicesFirst;
    return sharedInstance<Director>();
}

Director::Director() {
    // recorder_ is a non-owning view of the renderer that renderer_ owns, so it must be set again
    // whenever renderer_ changes.
    auto rec = std::make_unique<RecordingRenderer>();
    recorder_ = rec.get();
    renderer_ = std::move(rec);
}

Director::~Director() { purge(); }

void Director::setFrameSize(Size pixels) {
    // Written as a negation so that NaN is refused too.
    if (!(pixels.width > 0 && pixels.height > 0)) {
        log("setFrameSize: invalid size %fx%f", pixels.width, pixels.height);
        return;
    }
    frameSize_ = pixels;
}

void Director::setDesignResolution(Size points) {
    if (!(points.width > 0 && points.height > 0)) {
        log("setDesignResolution: invalid size %fx%f", points.width, points.height);
        return;
    }
    design_ = points;
}

Size Director::winSize() const { return {frameSize_.width / scale(), design_.height}; }

void Director::runWithScene(Scene* scene) {
    // A scene still waiting counts as well, so a second call before the first step is refused.
    if (running_ || pending_) {
        log("runWithScene: a scene is already running; use replaceScene");
        return;
    }
    pending_ = scene;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (scene == running_.get()) {
        pending_.reset();  // the last request wins: the running scene stays as it is
        return;
    }
    pending_ = scene;
}

void Director::replaceSceneSlideInFromRight(Scene* scene, float seconds) {
    // The duration is only recorded here; the change itself goes the way of replaceScene.
    lastTransitionSeconds_ = seconds;
    replaceScene(scene);
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) animationInterval_ = seconds;
}

// Rounded to the nearest: an interval of 1/60 s gives 16667.
int64_t Director::frameMicros() const { return std::llround(animationInterval_ * 1e6); }

Scheduler& Director::scheduler() { return Scheduler::instance(); }
ActionManager& Director::actionManager() { return ActionManager::instance(); }
TouchDispatcher& Director::touchDispatcher() { return TouchDispatcher::shared(); }
KeypadDispatcher& Director::keypadDispatcher() { return KeypadDispatcher::shared(); }
TextInputDispatcher& Director::textInputDispatcher() { return TextInputDispatcher::shared(); }

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    if (!renderer) return;
    // Null when the new renderer is of another kind, so recorder_ never points at the one
    // replaced.
    recorder_ = dynamic_cast<RecordingRenderer*>(renderer.get());
    renderer_ = std::move(renderer);
}

// Taken by value, so the scene lives through all three calls even if nothing else holds it.
void Director::leave(RefPtr<Scene> scene) {
    if (!scene) return;
    scene->onExitTransitionStarted();
    scene->onExit();
    scene->cleanup();
}

void Director::switchScene() {
    if (!pending_) return;
    // Emptied before any scene hook runs, so a scene requested from a hook waits for the next
    // step.
    RefPtr<Scene> next = std::move(pending_);
    leave(std::move(running_));
    running_ = next;
    next->onEnter();
    // Skipped if onEnter led to running_ changing, as purge does.
    if (running_.get() == next.get()) next->onEnterTransitionFinished();
}

void Director::step(int64_t dtMicros) {
    if (ended_) return;
    Clock::advance(dtMicros);
    if (animating_) {
        ++frames_;
        Scheduler::instance().beginFrame();
        ActionManager::instance().update(dtMicros);
        Scheduler::instance().update(dtMicros);
        // After the updates and before drawing, so a scene they ask for is drawn in this same
        // frame.
        switchScene();
        renderer_->beginFrame();
        if (running_) {
            RefPtr<Scene> scene = running_;
            scene->visit(*renderer_);
        }
        renderer_->endFrame();
    }
    AutoreleasePool::current().drain();
    // Left until the frame is over, so the scene is not torn down amid its own updates or drawing.
    if (endRequested_) purge();
    flushLog();
}

void Director::advance(int64_t totalMicros, int64_t frameMicros) {
    // A frame of zero would never use up the total. The last step takes the rest: 40000 by 16667
    // runs 16667, 16667 and 6666.
    if (frameMicros <= 0) frameMicros = kFrameMicros;
    for (int64_t done = 0; done < totalMicros && !ended_;) {
        int64_t dt = std::min(frameMicros, totalMicros - done);
        step(dt);
        done += dt;
    }
}

void Director::purge() {
    // Set first, so a step called from the scene's exit hooks returns at once.
    ended_ = true;
    pending_.reset();
    leave(std::move(running_));
    AutoreleasePool::current().drain();
    flushLog();
}

}  // namespace eng
