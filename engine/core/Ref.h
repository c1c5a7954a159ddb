// Reference counting for nodes, actions and particle systems.
//
// An object starts with one reference. `create` factories hand it to the autorelease pool, which drops
// that reference at the end of the frame: whoever wants the object past the frame retains it (adding a
// child, running an action, a RefPtr). WeakRef observes without owning and reads null once the object
// is gone, for callers that can outlive their target (bridge callbacks, network completions).
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace tl {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++refCount_; }
    // Inline: every running action is held and let go once a frame.
    void release() {
        assert(refCount_ > 0);
        if (--refCount_ == 0) delete this;
    }
    // Hands one reference to the pool; returns this for chaining in factories.
    Ref* autorelease();
    int referenceCount() const { return refCount_; }

    // The shared liveness flag behind WeakRef; made on first use.
    const std::shared_ptr<bool>& aliveFlag();

private:
    // Few objects are ever watched, and thousands of actions step every frame: the flags live in a side
    // table, so a Ref is one pointer and a count and every action stays small.
    int refCount_ = 1;
    bool watched_ = false;  // has an entry in the side table
};

// Drops the pooled references. The director drains it at the end of every frame and at exit.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object) { objects_.push_back(object); }
    void drain();
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

// Creates T, runs init(args...), autoreleases; null when init fails (the caller carries on).
template <typename T, typename... Args>
T* makeAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Owning pointer: retains on copy, releases on reset.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) {
        RefPtr(o).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        RefPtr(std::move(o)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* p) {
        RefPtr(p).swap(*this);
        return *this;
    }

    void reset() {
        if (p_) std::exchange(p_, nullptr)->release();
    }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

private:
    T* p_ = nullptr;
};

// Non-owning observer; get() is null once the object is destroyed.
template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* p) : p_(p) {
        if (p_) alive_ = p_->aliveFlag();
    }
    T* get() const { return (alive_ && *alive_) ? p_ : nullptr; }
    bool expired() const { return get() == nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* p_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace tl
