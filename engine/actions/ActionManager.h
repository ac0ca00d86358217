#pragma once
// Runs the actions of every target once per frame, before the scheduler's timers.
// Re-entrant: an action's step may stop or start actions on any target or destroy nodes. An action
// started during the action update, on whatever target, is first stepped in the next frame.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/time/TargetRegistry.h"

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    static ActionManager& instance();
    ActionManager();
    ~ActionManager();

    // Starts the action on the target; refused and logged when the instance is already running.
    bool addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    std::size_t numberOfRunningActionsInTarget(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void removeAll();

    // A frame: each action started before this frame steps once with the whole dt.
    void update(int64_t dtMicros);

private:
    struct Entry;
    void detach(Entry& entry, Action* action);
    void forget(Node* target);
    static void stopAll(std::vector<RefPtr<Action>>& running);

    TargetRegistry<Entry> targets_;
    uint64_t updates_ = 0;  // updates begun so far
};

}  // namespace eng
