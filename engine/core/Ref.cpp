#include "engine/core/Ref.h"

#include <cassert>
#include <mutex>
#include <unordered_map>

namespace tl {

namespace {

// Liveness flags of watched objects. Node-based, so a returned flag reference stays put as others come
// and go. Locked, as a completion made elsewhere may take a WeakRef to what it will report to.
struct AliveFlags {
    std::mutex mutex;
    std::unordered_map<const Ref*, std::shared_ptr<bool>> flags;
};

AliveFlags& aliveFlags() {
    static AliveFlags* table = new AliveFlags();  // never destroyed: objects may outlive static teardown
    return *table;
}

}  // namespace

Ref::~Ref() {
    if (!watched_) return;
    AliveFlags& table = aliveFlags();
    std::lock_guard lock(table.mutex);
    auto it = table.flags.find(this);
    *it->second = false;
    table.flags.erase(it);
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

const std::shared_ptr<bool>& Ref::aliveFlag() {
    AliveFlags& table = aliveFlags();
    std::lock_guard lock(table.mutex);
    std::shared_ptr<bool>& flag = table.flags[this];
    if (!watched_) {
        watched_ = true;
        flag = std::make_shared<bool>(true);
    }
    return flag;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease more; keep going until empty.
    while (!objects_.empty()) {
        draining_.swap(objects_);
        for (Ref* object : draining_) object->release();
        draining_.clear();
    }
}

}  // namespace tl
