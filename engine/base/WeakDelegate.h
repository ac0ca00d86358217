#pragma once
// A delegate pointer that is not retained: when the delegate is also a reference-counted object, it
// reads as empty once that object is gone, so a widget never calls into a destroyed window.

#include "engine/base/Ref.h"

namespace eng {

template <class D>
class WeakDelegate {
public:
    void set(D* d) {
        delegate_ = d;
        Ref* owner = dynamic_cast<Ref*>(d);
        counted_ = owner != nullptr;
        owner_ = WeakHandle<Ref>(owner);
    }
    D* get() const {
        if (counted_ && owner_.expired()) return nullptr;
        return delegate_;
    }
    // Keeps a counted delegate alive through a callback that may release it (null for plain ones).
    RefPtr<Ref> hold() const { return RefPtr<Ref>(owner_.get()); }

private:
    D* delegate_ = nullptr;
    WeakHandle<Ref> owner_;
    bool counted_ = false;
};

}  // namespace eng
