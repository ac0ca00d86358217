/*
 * Passes the back and menu keys to registered delegates in the order they were added. Entries are
 * shared pointers, so a delivery can walk a copy of the list while callbacks add or remove
 * delegates, and the `removed` flag tells that copy about a removal. An entry holds a weak handle,
 * turned into a strong reference just for the callback.
 */
#include "engine/events/KeypadDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/SharedInstance.h"

namespace eng {

KeypadDispatcher& KeypadDispatcher::shared() { return sharedInstance<KeypadDispatcher>(); }

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    // As for touches: an entry left by a destroyed delegate never stands for a new one.
    std::erase_if(delegates_, [](const std::shared_ptr<Entry>& e) {
        if (!e->owner.expired()) return false;
        e->removed = true;
        return true;
    });
    // Checked after the purge, so a match is a live registration; a repeat keeps its first place
    // in the order.
    if (isRegistered(delegate)) return;
    auto* owner = dynamic_cast<Ref*>(delegate);
    if (!owner || owner->isDestroying()) {
        log("keypad dispatcher: a delegate must be a live reference-counted object");
        return;
    }
    delegates_.push_back(std::make_shared<Entry>(Entry{delegate, WeakHandle<Ref>(owner)}));
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    std::erase_if(delegates_, [delegate](const std::shared_ptr<Entry>& e) {
        if (e->delegate != delegate) return false;
        e->removed = true;
        return true;
    });
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    return std::any_of(delegates_.begin(), delegates_.end(),
                       [delegate](const std::shared_ptr<Entry>& e) {
                           return e->delegate == delegate && !e->owner.expired();
                       });
}

void KeypadDispatcher::dispatchBack() { dispatch(&KeypadDelegate::keyBackClicked); }
void KeypadDispatcher::dispatchMenu() { dispatch(&KeypadDelegate::keyMenuClicked); }

void KeypadDispatcher::dispatch(void (KeypadDelegate::*key)()) {
    std::vector<std::shared_ptr<Entry>> snapshot = delegates_;
    for (const auto& e : snapshot) {
        if (e->removed) continue;
        // Held until the callback returns, so a delegate that drops its own last outside reference
        // in the key handler is not destroyed under it.
        RefPtr<Ref> owner(e->owner.get());
        if (!owner || owner->isDestroying()) continue;
        (e->delegate->*key)();
    }
}

}  // namespace eng
