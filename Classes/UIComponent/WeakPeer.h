#pragma once
// A data source or delegate a widget calls but does not own. When the peer is a reference-counted
// object (a window), a peer that is gone reads as empty instead of dangling.

#include "engine/base/Ref.h"

template <class I>
class WeakPeer {
public:
    WeakPeer() = default;
    WeakPeer(I* peer) { *this = peer; }
    WeakPeer& operator=(I* peer) {
        peer_ = peer;
        eng::Ref* owner = dynamic_cast<eng::Ref*>(peer);
        isRef_ = owner != nullptr;
        owner_ = eng::WeakHandle<eng::Ref>(owner);
        return *this;
    }
    I* get() const {
        if (isRef_ && owner_.expired()) return nullptr;
        return peer_;
    }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // f(peer) with the peer kept alive for the call, or the fallback when the peer is gone.
    template <class R, class F>
    R ask(R fallback, F f) const {
        I* peer = get();
        if (!peer) return fallback;
        auto keep = keepAlive();
        return f(*peer);
    }
    template <class F>
    void tell(F f) const {
        I* peer = get();
        if (!peer) return;
        auto keep = keepAlive();
        f(*peer);
    }
    // Hold this while calling the peer: the call may drop the last other reference to it.
    eng::RefPtr<eng::Ref> keepAlive() const { return eng::RefPtr<eng::Ref>(owner_.get()); }

private:
    I* peer_ = nullptr;
    eng::WeakHandle<eng::Ref> owner_;
    bool isRef_ = false;
};
