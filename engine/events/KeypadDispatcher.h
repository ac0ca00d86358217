#pragma once
// The back and menu keys, delivered between frames to every registered delegate in order of
// registration. Like the touch dispatcher it keeps no reference between calls.

#include <memory>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

// Implemented by reference-counted objects (layers); registering anything else is refused.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    static KeypadDispatcher& shared();

    // A second registration of the same delegate is ignored.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool isRegistered(const KeypadDelegate* delegate) const;
    std::size_t delegateCount() const { return delegates_.size(); }

    // Delegates added during a delivery are not called by it; removed ones are skipped.
    void dispatchBack();
    void dispatchMenu();

private:
    struct Entry {
        KeypadDelegate* delegate;
        WeakHandle<Ref> owner;
        bool removed = false;
    };
    void dispatch(void (KeypadDelegate::*key)());

    std::vector<std::shared_ptr<Entry>> delegates_;
};

}  // namespace eng
