#pragma once
// Reference-counted base object, autorelease pool, strong and weak handles.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    virtual ~Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() {
        if (destroying_) {
            retainDead();
            return;
        }
        ++refs_;
    }
    // Deletes the object when the count reaches zero.
    void release() {
        if (refs_ > 1 && !destroying_) {
            --refs_;
            return;
        }
        releaseLast();
    }
    // Queues one release for the end of the frame (the current pool's drain).
    Ref* autorelease();
    unsigned retainCount() const { return refs_; }
    // True once the count reached zero and the destructor is running.
    bool isDestroying() const { return destroying_; }

    struct WeakState {
        Ref* object = nullptr;
    };
    std::shared_ptr<WeakState> weakState();

protected:
    Ref() = default;

private:
    void retainDead();
    void releaseLast();

    unsigned refs_ = 1;
    bool destroying_ = false;
    std::shared_ptr<WeakState> weak_;
};

// Releases queued by autorelease(); the director drains the current pool at the end of each frame.
class AutoreleasePool {
public:
    static AutoreleasePool& current();
    static void push();  // nested pool for tests
    static void pop();   // drains and removes the innermost pushed pool
    void add(Ref* obj) { objects_.push_back(obj); }
    void drain();
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// The tail of every create(): hands a freshly made object to the autorelease pool once init()
// succeeds, else deletes it and returns nothing.
template <class T>
T* initAndAutorelease(T* obj) {
    if (!obj->init()) {
        obj->release();
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

// The same with an initialiser of its own: initAndAutorelease(new T, &T::initWithSize, size).
template <class T, class C, class... Params, class... Args>
T* initAndAutorelease(T* obj, bool (C::*init)(Params...), Args&&... args) {
    if (!(obj->*init)(std::forward<Args>(args)...)) {
        obj->release();
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

// The tail of a create() without init: one autoreleased reference.
template <class T>
T* autoreleased(T* obj) {
    obj->autorelease();
    return obj;
}

// Strong handle: retains while held.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
    // Takes over one existing reference without retaining.
    static RefPtr adopt(T* p) { RefPtr r; r.p_ = p; return r; }

private:
    T* p_ = nullptr;
};

// Weak handle: reads as empty once the object is destroyed (or is being destroyed).
template <class T>
class WeakHandle {
public:
    WeakHandle() = default;
    WeakHandle(T* p) { if (p) state_ = p->weakState(); }
    T* get() const {
        if (!state_ || !state_->object) return nullptr;
        return static_cast<T*>(state_->object);
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool expired() const { return get() == nullptr; }
    void reset() { state_.reset(); }

private:
    std::shared_ptr<Ref::WeakState> state_;
};

}  // namespace eng
