#pragma once
// The director: frame and design sizes, the running scene, the frame loop and its step.
//
// A frame step: (1) the clock advances by dt; (2) actions, then per-frame updates, then interval timers;
// (3) a pending scene switch; (4) the running scene is visited into the renderer; (5) the autorelease
// pool drains; (6) the log's buffered lines are written. Input is delivered between frames. An action
// or timer started inside step 2 is first run in the next frame, exactly as one started between frames.

#include <cstdint>
#include <memory>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class ActionManager;
class KeypadDispatcher;
class RecordingRenderer;
class Renderer;
class Scene;
class Scheduler;
class TextInputDispatcher;
class TouchDispatcher;

class Director {
public:
    static constexpr int64_t kFrameMicros = 16667;

    static Director& instance();
    // Made only through instance().
    Director();
    ~Director();

    // --- sizes ---
    // Device pixels; headless default 800 × 480.
    void setFrameSize(Size pixels);
    Size frameSize() const { return frameSize_; }
    // Fixed-height policy: scale = frame height / design height; the window keeps the frame's
    // aspect ratio with the design height.
    void setDesignResolution(Size points);
    Size designResolution() const { return design_; }
    float scale() const { return frameSize_.height / design_.height; }
    Size winSize() const;
    Size visibleSize() const { return winSize(); }
    Vec2 visibleOrigin() const { return {}; }
    float contentScaleFactor() const { return 1.0f; }

    // --- scenes (switches happen at step 3 of the next frame step) ---
    void runWithScene(Scene* scene);
    // A second replacement before the switch wins; the displaced scene is released unused. Replacing
    // with the running scene leaves it running as it is (no exit, no clean-up) and drops a pending one.
    void replaceScene(Scene* scene);
    // The slide-in transition is a plain replacement that records its duration.
    void replaceSceneSlideInFromRight(Scene* scene, float seconds);
    float lastTransitionSeconds() const { return lastTransitionSeconds_; }
    Scene* runningScene() const { return running_.get(); }
    Scene* pendingScene() const { return pending_.get(); }

    // --- loop control ---
    void setAnimationInterval(double seconds);
    double animationInterval() const { return animationInterval_; }
    int64_t frameMicros() const;
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayingStats() const { return displayStats_; }
    // While stopped, a step only lets time pass: no timers, actions or drawing.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Ends the main loop after the current frame; the running scene then exits and is released.
    void end() { endRequested_ = true; }
    bool hasEnded() const { return ended_; }

    void step(int64_t dtMicros);
    // Steps in frames of `frame` µs so that the last step ends exactly on `total`.
    void advance(int64_t totalMicros, int64_t frameMicros = kFrameMicros);
    uint64_t frameCount() const { return frames_; }

    // --- services ---
    Scheduler& scheduler();
    ActionManager& actionManager();
    Renderer& renderer() { return *renderer_; }
    // The headless recorder, or nothing when another renderer is in use.
    RecordingRenderer* recorder() const { return recorder_; }
    void setRenderer(std::unique_ptr<Renderer> renderer);
    // Input dispatchers.
    TouchDispatcher& touchDispatcher();
    KeypadDispatcher& keypadDispatcher();
    TextInputDispatcher& textInputDispatcher();

private:
    void switchScene();
    void leave(RefPtr<Scene> scene);  // exits and cleans up a scene that stops running
    void purge();

    Size frameSize_{800, 480};
    Size design_{800, 480};
    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    float lastTransitionSeconds_ = 0;
    double animationInterval_ = 1.0 / 60;
    bool displayStats_ = false;
    bool animating_ = true;
    bool endRequested_ = false;
    bool ended_ = false;
    uint64_t frames_ = 0;
    std::unique_ptr<Renderer> renderer_;
    RecordingRenderer* recorder_ = nullptr;
};

}  // namespace eng
