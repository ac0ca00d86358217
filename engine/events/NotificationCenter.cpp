/*
 * Delivers a payload to the handlers registered under a name, before `post` returns. Registration
 * stores a weak handle beside the raw address: the handle decides whether a target can still be
 * called, the address lets removal and lookup match it. A post copies the matching entries first,
 * so handlers may register, unregister or post again during the delivery, and the `removed` flag
 * reaches copies already being walked.
 */
#include "engine/events/NotificationCenter.h"

#include <algorithm>

#include "engine/base/SharedInstance.h"

namespace eng {

NotificationPayload NotificationPayload::ofInt(intptr_t value) {
    NotificationPayload p;
    p.kind_ = Kind::Int;
    p.int_ = value;
    return p;
}

// Kept as a raw pointer without a retain, so the poster has to keep the object alive for the
// delivery.
NotificationPayload NotificationPayload::ofObject(Ref* object) {
    NotificationPayload p;
    p.kind_ = Kind::Object;
    p.object_ = object;
    return p;
}

NotificationPayload NotificationPayload::ofPointer(void* pointer) {
    NotificationPayload p;
    p.kind_ = Kind::Pointer;
    p.pointer_ = pointer;
    return p;
}

// Integer payloads give null here, so an observer with a filter gets no integer or empty posts,
// while one without a filter gets them too.
const void* NotificationPayload::address() const {
    if (kind_ == Kind::Object) return object_;
    if (kind_ == Kind::Pointer) return pointer_;
    return nullptr;
}

NotificationCenter& NotificationCenter::shared() { return sharedInstance<NotificationCenter>(); }

void NotificationCenter::dropExpired() {
    std::erase_if(observers_, [](const ObserverPtr& o) { return o->removed || o->target.expired(); });
}

void NotificationCenter::addObserver(Ref* target, NotificationHandler handler, std::string_view name,
                                     const void* objectFilter) {
    if (!target || !handler) return;
    dropExpired();  // a dead target's address may be reused by a new object
    // Handler and filter are not part of the key: a repeat for the same target and name with
    // another filter leaves the first entry as it was.
    if (hasObserver(target, name)) return;
    observers_.push_back(std::make_shared<Observer>(
        Observer{WeakHandle<Ref>(target), target, handler, std::string(name), objectFilter}));
}

void NotificationCenter::removeObserver(const Ref* target, std::string_view name) {
    std::erase_if(observers_, [&](const ObserverPtr& o) {
        if (o->identity != target || o->name != name) return false;
        o->removed = true;
        return true;
    });
}

void NotificationCenter::removeAllObservers(const Ref* target) {
    std::erase_if(observers_, [&](const ObserverPtr& o) {
        if (o->identity != target) return false;
        o->removed = true;
        return true;
    });
}

void NotificationCenter::post(std::string_view name, const NotificationPayload& payload) {
    dropExpired();  // safe even when nested: outer posts walk their own snapshots
    // Only the name is matched here; removal and target life are checked just before each call,
    // since an earlier handler can change them.
    std::vector<ObserverPtr> snapshot;
    for (const ObserverPtr& o : observers_) {
        if (o->name == name) snapshot.push_back(o);
    }
    for (const ObserverPtr& o : snapshot) {
        if (o->removed) continue;
        if (o->filter && o->filter != payload.address()) continue;
        // Weak handles read empty once the count reached zero, so an object in destruction is skipped.
        RefPtr<Ref> keep(o->target.get());
        if (!keep) continue;
        (keep.get()->*(o->handler))(payload);
    }
}

bool NotificationCenter::hasObserver(const Ref* target, std::string_view name) const {
    return std::any_of(observers_.begin(), observers_.end(), [&](const ObserverPtr& o) {
        return !o->removed && !o->target.expired() && o->identity == target && o->name == name;
    });
}

size_t NotificationCenter::observerCount(std::string_view name) const {
    return static_cast<size_t>(std::count_if(observers_.begin(), observers_.end(), [&](const ObserverPtr& o) {
        return !o->removed && !o->target.expired() && o->name == name;
    }));
}

}  // namespace eng
