#pragma once
// Named notifications delivered synchronously on the game thread, in the order observers were added.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

// What a post carries. An integer stays an integer, so an observer never mistakes it for a node.
class NotificationPayload {
public:
    enum class Kind { None, Int, Object, Pointer };

    NotificationPayload() = default;
    static NotificationPayload ofInt(intptr_t value);
    static NotificationPayload ofObject(Ref* object);
    // A record that lives only while the post is delivered (often on the poster's stack).
    static NotificationPayload ofPointer(void* pointer);

    Kind kind() const { return kind_; }
    bool isNone() const { return kind_ == Kind::None; }
    bool isInt() const { return kind_ == Kind::Int; }
    bool isObject() const { return kind_ == Kind::Object; }
    bool isPointer() const { return kind_ == Kind::Pointer; }
    // Each accessor reads 0 / null unless the payload is of its kind.
    intptr_t intValue() const { return kind_ == Kind::Int ? int_ : 0; }
    Ref* object() const { return kind_ == Kind::Object ? object_ : nullptr; }
    void* pointer() const { return kind_ == Kind::Pointer ? pointer_ : nullptr; }
    // The address an observer's object filter is compared with (null for none and integers).
    const void* address() const;

private:
    Kind kind_ = Kind::None;
    intptr_t int_ = 0;
    Ref* object_ = nullptr;
    void* pointer_ = nullptr;
};

using NotificationHandler = void (Ref::*)(const NotificationPayload&);

class NotificationCenter {
public:
    static NotificationCenter& shared();

    // A second observer for the same (target, name) is ignored. With a filter, only posts whose
    // object or pointer payload is that address reach the observer.
    void addObserver(Ref* target, NotificationHandler handler, std::string_view name,
                     const void* objectFilter = nullptr);
    template <class T>
    void addObserver(T* target, void (T::*handler)(const NotificationPayload&), std::string_view name,
                     const void* objectFilter = nullptr) {
        addObserver(static_cast<Ref*>(target), static_cast<NotificationHandler>(handler), name,
                    objectFilter);
    }
    void removeObserver(const Ref* target, std::string_view name);
    void removeAllObservers(const Ref* target);
    // Delivers to the observers registered when the post starts; ones removed meanwhile are skipped.
    void post(std::string_view name, const NotificationPayload& payload = {});

    bool hasObserver(const Ref* target, std::string_view name) const;
    size_t observerCount(std::string_view name) const;

private:
    struct Observer {
        WeakHandle<Ref> target;
        const Ref* identity;  // compared only, never dereferenced
        NotificationHandler handler;
        std::string name;
        const void* filter;
        bool removed = false;
    };
    using ObserverPtr = std::shared_ptr<Observer>;

    void dropExpired();

    std::vector<ObserverPtr> observers_;
};

}  // namespace eng
