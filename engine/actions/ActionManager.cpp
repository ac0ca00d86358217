#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/base/Reset.h"
#include "engine/scene/Node.h"

namespace eng {

struct ActionManager::Entry {
    Node* target = nullptr;
    std::shared_ptr<Ref::WeakState> weak;
    bool paused = false;
    bool removed = false;
    std::vector<RefPtr<Action>> actions;  // order of starting

    bool alive() const { return !removed && weak->object == target && !target->isDestroying(); }
};

ActionManager& ActionManager::instance() {
    static ActionManager* m = [] {
        auto* created = new ActionManager;
        registerResetHook([created] { created->removeAll(); });
        return created;
    }();
    return *m;
}

ActionManager::Entry* ActionManager::liveEntry(Node* target) const {
    auto it = entries_.find(target);
    if (it == entries_.end() || !it->second->alive()) return nullptr;
    return it->second.get();
}

bool ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target || target->isDestroying()) return false;
    if (action->scheduled_) {
        log("runAction: the action is already running; run a clone instead");
        return false;
    }
    Entry* e = liveEntry(target);
    if (!e) {
        forget(target);
        auto created = std::make_shared<Entry>();
        created->target = target;
        created->weak = target->weakState();
        created->paused = paused;
        entries_[target] = created;
        order_.push_back(created);
        e = created.get();
    }
    action->scheduled_ = true;
    e->actions.emplace_back(action);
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
    actions.swap(running);
    for (auto& a : actions) {
        a->scheduled_ = false;
        a->stop();
    }
}

void ActionManager::forget(Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    std::shared_ptr<Entry> e = it->second;
    e->removed = true;
    entries_.erase(it);
    std::erase_if(order_, [](const auto& p) { return p->removed; });
    stopAll(e->actions);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (target && target->isDestroying()) {
        forget(target);
        return;
    }
    if (Entry* e = liveEntry(target)) stopAll(e->actions);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->scheduled_) return;
    if (Entry* e = liveEntry(action->target())) detach(*e, action);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = liveEntry(target);
    if (!e) return;
    for (const auto& a : e->actions) {
        if (a->tag() == tag) {
            detach(*e, a.get());
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    Entry* e = liveEntry(target);
    if (!e) return nullptr;
    for (const auto& a : e->actions)
        if (a->tag() == tag) return a.get();
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    Entry* e = liveEntry(target);
    return e ? e->actions.size() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = liveEntry(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = liveEntry(target)) e->paused = false;
}

void ActionManager::removeAll() {
    std::vector<std::shared_ptr<Entry>> all;
    all.swap(order_);
    entries_.clear();
    for (auto& e : all) {
        e->removed = true;
        std::vector<RefPtr<Action>> actions;
        actions.swap(e->actions);
        for (auto& a : actions) {
            a->scheduled_ = false;
            // A target already gone cannot be touched by stop().
            if (e->weak->object == e->target) a->stop();
        }
    }
}

void ActionManager::update(int64_t dtMicros) {
    std::vector<std::shared_ptr<Entry>> snapshot = order_;
    for (const auto& e : snapshot) {
        if (!e->alive() || e->paused) continue;
        RefPtr<Node> hold(e->target);
        std::vector<RefPtr<Action>> actions = e->actions;  // started before this frame
        for (const auto& a : actions) {
            if (!e->alive() || e->paused) break;
            if (!a->scheduled_ || a->target() != e->target) continue;  // stopped meanwhile
            a->step(dtMicros);
            if (a->scheduled_ && a->isDone() && e->alive()) detach(*e, a.get());
        }
    }
    std::erase_if(order_, [](const auto& e) { return !e->alive() || e->actions.empty(); });
    std::erase_if(entries_, [](const auto& kv) { return !kv.second->alive() || kv.second->actions.empty(); });
}

}  // namespace eng
