#pragma once
// Callbacks are (target, member function) pairs. A member of a class derived from Ref is stored as a
// member of Ref; sel(&Window::onTick) converts it to the matching form.

#include <type_traits>

#include "engine/base/Ref.h"

namespace eng {

class Node;

using TimerSel = void (Ref::*)(float);         // timers and per-frame updates: seconds
using CallSel = void (Ref::*)();               // plain call-function
using NodeSel = void (Ref::*)(Node*);          // call-function with the node
using NodeDataSel = void (Ref::*)(Node*, void*);  // call-function with the node and data
using ObjectSel = void (Ref::*)(Ref*);         // widget and notification callbacks: the sender object

template <class T>
TimerSel sel(void (T::*f)(float)) {
    static_assert(std::is_base_of_v<Ref, T>);
    return static_cast<TimerSel>(f);
}
template <class T>
CallSel sel(void (T::*f)()) {
    static_assert(std::is_base_of_v<Ref, T>);
    return static_cast<CallSel>(f);
}
template <class T>
NodeSel sel(void (T::*f)(Node*)) {
    static_assert(std::is_base_of_v<Ref, T>);
    return static_cast<NodeSel>(f);
}
template <class T>
NodeDataSel sel(void (T::*f)(Node*, void*)) {
    static_assert(std::is_base_of_v<Ref, T>);
    return static_cast<NodeDataSel>(f);
}
template <class T>
ObjectSel sel(void (T::*f)(Ref*)) {
    static_assert(std::is_base_of_v<Ref, T>);
    return static_cast<ObjectSel>(f);
}

}  // namespace eng
