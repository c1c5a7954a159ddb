#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace tl {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::elementFor(const Node* target) const {
    if (!target || target->actionSlot_ < 0) return nullptr;
    return &elements_[static_cast<size_t>(target->actionSlot_)];
}

ActionManager::Element& ActionManager::ensureElement(Node* target, bool paused) {
    if (Element* e = elementFor(target)) return *e;
    target->retain();
    target->actionSlot_ = static_cast<int>(elements_.size());
    elements_.push_back(Element{target, {}, paused});
    return elements_.back();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    action->retain();
    if (updating_) {
        // Started after this frame's step; see the header.
        target->retain();
        pending_.push_back({action, target, paused});
        return;
    }
    Element& e = ensureElement(target, paused);
    e.actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::dropAction(Element& e, size_t index) {
    Action* a = e.actions[index];
    if (!a) return;
    e.actions[index] = nullptr;
    needsCompact_ = true;
    ++drops_;
    a->stop();
    a->release();
}

void ActionManager::tidy(Element& e) {
    std::erase(e.actions, nullptr);
    if (!e.actions.empty() || !e.target) return;
    // The element stays as a hole so the others keep their slots; holes go in bulk, keeping a scene's
    // teardown linear in its nodes.
    Node* target = e.target;
    e.target = nullptr;
    target->actionSlot_ = -1;
    if (++holes_ * 2 > elements_.size()) compact();
    // Last: releasing may destroy the node, whose destructor calls back in here.
    target->release();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    for (size_t i = 0; i < pending_.size();) {
        if (pending_[i].target == target) {
            Pending p = pending_[i];
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            p.action->release();
            p.target->release();
        } else {
            ++i;
        }
    }
    Element* e = elementFor(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) dropAction(*e, i);
    if (!updating_) tidy(*e);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->target == target && it->action->getTag() == tag) {
            Pending p = *it;
            pending_.erase(it);
            p.action->release();
            p.target->release();
            return;
        }
    }
    Element* e = elementFor(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            dropAction(*e, i);
            break;
        }
    }
    if (!updating_) tidy(*e);
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < elements_.size(); ++i)
        for (size_t j = 0; j < elements_[i].actions.size(); ++j) dropAction(elements_[i], j);
    std::vector<Pending> pending;
    pending.swap(pending_);
    for (auto& p : pending) {
        p.action->release();
        p.target->release();
    }
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Element* e = elementFor(target))
        for (Action* a : e->actions)
            if (a && a->getTag() == tag) return a;
    for (auto& p : pending_)
        if (p.target == target && p.action->getTag() == tag) return p.action;
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    size_t n = 0;
    if (Element* e = elementFor(target)) n = static_cast<size_t>(std::count_if(
                                             e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
    for (auto& p : pending_)
        if (p.target == target) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = elementFor(target)) e->paused = true;
    for (auto& p : pending_)
        if (p.target == target) p.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = elementFor(target)) e->paused = false;
    for (auto& p : pending_)
        if (p.target == target) p.paused = false;
}

namespace {

// Reading ahead. A busy screen's loops do not fit in the cache, and each level of a chain (the loop, its
// sequence, the current easing, the property step) is a pointer the processor cannot follow before the
// previous one arrives: stepping target after target waits for memory about once a level. Instead,
// targets go in groups, and while one group is stepped the groups after it are read ahead one level
// each, so by the time a group is stepped its whole chain has arrived.
constexpr size_t kWarmGroup = 32;
constexpr size_t kWarmLevels = 4;                // loop, sequence, easing, property
constexpr size_t kWarmStages = kWarmLevels + 2;  // + the element's list and its first action

void fetchSoon(const void* p) { __builtin_prefetch(p); }

// The line an object starts in. Fetching more per object measured no faster: the extra traffic costs
// what the few fields past the first line save.
void fetchObject(const void* p) { fetchSoon(p); }

}  // namespace

// The chains read ahead, one row per group in flight. Only hints: a stale one is never followed, see
// warm().
struct ActionManager::Warmer {
    const Action* cursor[kWarmStages][kWarmGroup] = {};
    uint64_t drops = 0;
};

void ActionManager::warm(Warmer& w, size_t lead) const {
    // Letting an action go may free its chain: what was read before that is dropped, not followed.
    if (w.drops != drops_) w = Warmer{{}, drops_};
    const size_t count = elements_.size();
    // Stage s works on group lead - s; the last stage on the group about to be stepped.
    for (size_t s = kWarmStages - 1; s >= 2; --s) {
        if (lead < s) continue;
        const Action** cursor = w.cursor[(lead - s) % kWarmStages];
        for (size_t k = 0; k < kWarmGroup; ++k) {
            if (!cursor[k]) continue;
            cursor[k] = cursor[k]->runningPart();
            if (cursor[k]) fetchObject(cursor[k]);
        }
    }
    // Stage 1: the first action, from the list fetched a group ago.
    if (lead >= 1) {
        const size_t first = (lead - 1) * kWarmGroup;
        const Action** cursor = w.cursor[(lead - 1) % kWarmStages];
        for (size_t k = 0; k < kWarmGroup; ++k) {
            const size_t i = first + k;
            const Element* e = i < count ? &elements_[i] : nullptr;
            cursor[k] = e && !e->paused && !e->actions.empty() ? e->actions.front() : nullptr;
            if (cursor[k]) fetchObject(cursor[k]);
        }
    }
    // Stage 0: the element's list and its target.
    const size_t first = lead * kWarmGroup;
    for (size_t i = first; i < std::min(count, first + kWarmGroup); ++i) {
        const Element& e = elements_[i];
        if (!e.target || e.actions.empty()) continue;
        fetchSoon(e.actions.data());
        fetchObject(e.target);  // and its next line: the properties a step changes are spread over both
        fetchSoon(reinterpret_cast<const char*>(e.target) + 64);
    }
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Elements appended during the loop are only pending ones, which wait; index-based for safety.
    const size_t count = elements_.size();
    Warmer warmer;
    // Fewer targets stay in the cache from frame to frame, and reading ahead would only cost time.
    const bool warmAhead = count >= kReadAheadFrom;
    if (warmAhead)
        for (size_t lead = 0; lead + 1 < kWarmStages; ++lead) warm(warmer, lead);
    for (size_t i = 0; i < count; ++i) {
        if (warmAhead && i % kWarmGroup == 0) warm(warmer, i / kWarmGroup + kWarmStages - 1);
        if (elements_[i].paused) continue;
        for (size_t j = 0; j < elements_[i].actions.size(); ++j) {
            Action* a = elements_[i].actions[j];
            if (!a) continue;
            // Held across the step: its call-backs may stop it (and everything else on the target).
            a->retain();
            a->step(dt);
            Element& e = elements_[i];
            if (e.actions[j] == a && a->isDone()) dropAction(e, j);
            a->release();
            if (e.paused) break;
        }
    }
    updating_ = false;
    compact();

    // Actions run during the step join now and take their first step next frame.
    std::vector<Pending> pending;
    pending.swap(pending_);
    for (auto& p : pending) {
        Element& e = ensureElement(p.target, p.paused);
        e.actions.push_back(p.action);
        p.action->startWithTarget(p.target);
        p.target->release();
    }
}

void ActionManager::compact() {
    if (!needsCompact_ && holes_ == 0) return;
    needsCompact_ = false;
    holes_ = 0;
    std::vector<Node*> toRelease;
    size_t out = 0;
    for (size_t i = 0; i < elements_.size(); ++i) {
        Element& e = elements_[i];
        std::erase(e.actions, nullptr);
        if (e.actions.empty()) {
            if (e.target) {
                e.target->actionSlot_ = -1;
                toRelease.push_back(e.target);
            }
            continue;
        }
        if (out != i) elements_[out] = std::move(e);
        elements_[out].target->actionSlot_ = static_cast<int>(out);
        ++out;
    }
    elements_.resize(out);
    // Last: releasing may destroy a node, whose destructor calls back in here.
    for (Node* n : toRelease) n->release();
}

}  // namespace tl
