#pragma once
// A data source or delegate a widget calls but does not own, settable by plain assignment as the
// windows do it (`list->m_pListDelegate = this`). A peer that is a window reads as empty once gone.

#include "engine/base/WeakDelegate.h"

template <class I>
class WeakPeer {
public:
    WeakPeer() = default;
    WeakPeer(I* peer) { peer_.set(peer); }
    WeakPeer& operator=(I* peer) {
        peer_.set(peer);
        return *this;
    }
    I* get() const { return peer_.get(); }
    explicit operator bool() const { return get() != nullptr; }

    // f(peer) with the peer kept alive for the call, or the fallback when the peer is gone.
    template <class R, class F>
    R ask(R fallback, F f) const {
        I* peer = get();
        if (!peer) return fallback;
        auto keep = peer_.hold();
        return f(*peer);
    }
    template <class F>
    void tell(F f) const {
        I* peer = get();
        if (!peer) return;
        auto keep = peer_.hold();
        f(*peer);
    }

private:
    eng::WeakDelegate<I> peer_;
};
