#pragma once
// A strip that scrolls short messages one after another from beyond its right edge to beyond its left
// edge, clipped to itself. Messages arrive as "InTimeMessage"; the text is the post's object (a text
// object) or pointer (a NUL-terminated text), shown as the popups show their callers' texts (UTF-8,
// bounded, cut on a character boundary).
//
// The queue, the 1 s schedule and the observer exist only while the strip is in the scene: they are
// made on entering and released on leaving, so a strip shown again starts afresh.

#include <cstddef>

#include "engine/base/Array.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class AutoScrollMessageView : public eng::ColorLayer {
public:
    static constexpr const char* kMessageNotification = "InTimeMessage";
    static constexpr float kControllerInterval = 1.0f;
    static constexpr float kScrollSeconds = 15.0f;

    static AutoScrollMessageView* instance(eng::Size size);
    ~AutoScrollMessageView() override;

    void initMessageView();
    void messageObserverCallback(const eng::NotificationPayload& payload);
    void messageScrollController(float elapsed);
    void messageMoveDoneCallback(eng::Node* label);

    void onEnter() override;
    void onExit() override;
    // Clipped to the strip.
    void visit(eng::Renderer& renderer) override;

    // Labels waiting or scrolling, oldest first (0 while the strip is out of the scene).
    std::size_t queuedCount() const { return queue_ ? queue_->count() : 0; }
    bool isMoving() const { return moving_ != 0; }

private:
    AutoScrollMessageView() = default;
    void addMessage(const char* text);
    void releaseMessageView();

    eng::RefPtr<eng::Array> queue_;
    int moving_ = 0;
};
