/*
 * Runs actions on nodes: keeps a list per target, steps the lists once per update and drops
 * actions when they finish or are removed. Stepping and stopping can call back into the manager,
 * so the loops that step or stop many actions work on copies or swapped-out lists. scheduled_
 * marks an action as held by a list and is cleared before stop() is called. Entries left empty are
 * swept at the end of an update.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/base/SharedInstance.h"
#include "engine/scene/Node.h"

namespace eng {

struct ActionManager::Entry : TargetEntry {
    std::vector<RefPtr<Action>> actions;  // order of starting
};

ActionManager& ActionManager::instance() { return sharedInstance<ActionManager>(); }

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { removeAll(); }

bool ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target || target->isDestroying()) return false;
    if (action->scheduled_) {
        log("runAction: the action is already running; run a clone instead");
        return false;
    }
    Entry& e = targets_.obtain(target, paused);
    action->scheduled_ = true;
    // Keeps an action from being stepped in the update that starts it. Added during update 11, it
    // stores 11, equals frame and waits for update 12; added between updates 10 and 11, it stores
    // 10 and is stepped in 11.
    action->started_ = updates_;
    e.actions.emplace_back(action);
    // Comes last, so that code run by the start finds the action already listed and marked.
    action->startWithTarget(target);
    return true;
}

void ActionManager::detach(Entry& entry, Action* action) {
    auto it = std::find_if(entry.actions.begin(), entry.actions.end(),
                           [action](const RefPtr<Action>& a) { return a.get() == action; });
    if (it == entry.actions.end()) return;
    RefPtr<Action> keep = *it;  // stop() may run code that needs the action
    entry.actions.erase(it);
    action->scheduled_ = false;
    action->stop();
}

void ActionManager::stopAll(std::vector<RefPtr<Action>>& running) {
    std::vector<RefPtr<Action>> actions;
    // Swapping empties the list first, so actions that a stop() starts on the same target land in
    // running and are not stopped here.
    actions.swap(running);
    for (auto& a : actions) {
        a->scheduled_ = false;
        a->stop();
    }
}

void ActionManager::forget(Node* target) {
    if (auto e = targets_.forget(target)) stopAll(e->actions);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // A node in destruction has its entry taken out; otherwise just the list is emptied, and the
    // entry with its paused flag stays until a sweep.
    if (target && target->isDestroying()) {
        forget(target);
        return;
    }
    if (Entry* e = targets_.live(target)) stopAll(e->actions);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->scheduled_) return;
    if (Entry* e = targets_.live(action->target())) detach(*e, action);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = targets_.live(target);
    if (!e) return;
    for (const auto& a : e->actions) {
        if (a->tag() == tag) {
            // Erasing invalidates the loop's iterators, so it returns at once; of several actions
            // with this tag, the one started first goes.
            detach(*e, a.get());
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    Entry* e = targets_.live(target);
    if (!e) return nullptr;
    for (const auto& a : e->actions)
        if (a->tag() == tag) return a.get();
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    Entry* e = targets_.live(target);
    return e ? e->actions.size() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = targets_.live(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = targets_.live(target)) e->paused = false;
}

void ActionManager::removeAll() {
    for (auto& e : targets_.takeAll()) {
        std::vector<RefPtr<Action>> actions;
        actions.swap(e->actions);
        for (auto& a : actions) {
            a->scheduled_ = false;
            // A target already gone cannot be touched by stop().
            if (e->targetExists()) a->stop();
        }
    }
}

void ActionManager::update(int64_t dtMicros) {
    const uint64_t frame = ++updates_;
    for (const auto& e : targets_.snapshot()) {
        if (!e->alive() || e->paused) continue;
        // Keeps the node alive while its actions step, even if one of them releases it.
        RefPtr<Ref> hold(e->target);
        std::vector<RefPtr<Action>> actions = e->actions;
        for (const auto& held : actions) {
            Action* a = held.get();
            // Tested again for each action, because an earlier one may have paused or removed the
            // target.
            if (!e->alive() || e->paused) break;
            if (!a->scheduled_ || a->target() != e->target) continue;  // stopped meanwhile
            if (a->started_ == frame) continue;                         // started during this update
            a->step(dtMicros);
            // The step may have stopped the action itself, so scheduled_ is tested before
            // detaching.
            if (a->scheduled_ && a->isDone() && e->alive()) detach(*e, a);
        }
    }
    targets_.sweep([](const Entry& e) { return e.actions.empty(); });
}

}  // namespace eng
