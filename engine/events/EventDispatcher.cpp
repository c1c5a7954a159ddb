// The event dispatcher: who is registered, in what order they are asked, who claimed which finger, and
// how listeners may come and go while an event is being handed out.
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <array>
#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"

namespace tl {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return makeAutoreleased<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return makeAutoreleased<EventListenerKeyboard>();
}

EventListenerAcceleration* EventListenerAcceleration::create(std::function<void(Acceleration*, Event*)> fn) {
    return makeAutoreleased<EventListenerAcceleration>(std::move(fn));
}

EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
    return makeAutoreleased<EventListenerPhysicsContact>();
}

EventListenerCustom* EventListenerCustom::create(const std::string& name,
                                                 std::function<void(EventCustom*)> fn) {
    return makeAutoreleased<EventListenerCustom>(name, std::move(fn));
}

namespace {

constexpr size_t kTypeCount = 5;
// A scene-graph version no order is ever built at: forces the full "still in the running scene" check.
constexpr uint64_t kNoVersion = 0;

size_t slot(EventListener::Type t) {
    return static_cast<size_t>(t);
}

bool isInputOff() {
    return Director::getInstance()->isInTransition();
}

}  // namespace

struct EventDispatcher::Impl {
    using Listeners = std::vector<RefPtr<EventListener>>;

    // Fixed-priority listeners per type, by (priority, arrival).
    std::array<Listeners, kTypeCount> fixed;
    // Scene-graph listeners per node, in arrival order.
    std::unordered_map<Node*, Listeners> byNode;
    size_t nodeBoundCount = 0;
    uint64_t arrivals = 0;

    // Order of offers per type. Rebuilt only when listeners, the scene graph or the running scene change,
    // so a touch through a screen full of buttons does not re-walk the tree every time.
    std::array<std::vector<EventListener*>, kTypeCount> order;
    std::array<std::vector<EventListener*>, kTypeCount> boundScratch;
    std::vector<Node*> drawOrder;
    bool orderDirty = true;
    uint64_t orderVersion = kNoVersion;
    const Scene* orderScene = nullptr;

    // While handing out an event: one snapshot per nesting level, and the removed listeners kept alive
    // until the outermost dispatch is over.
    int depth = 0;
    std::deque<std::vector<EventListener*>> snapshots;
    Listeners graveyard;

    // Fingers: where each one is and who claimed it, in the order they were asked.
    std::unordered_map<int, Touch> touches;
    std::unordered_map<int, std::vector<EventListener*>> claims;
    WeakRef<Scene> claimsScene;  // the running scene the claims were made in
    bool inputDroppedInFade = false;
    uint64_t cancels = 0;  // how many times every finger was cancelled

    // --- registry --------------------------------------------------------------------------------

    void attach(EventListener* l, Node* node, int priority) {
        l->registered_ = true;
        l->removed_ = false;
        l->node_ = node;
        l->fixedPriority_ = node ? 0 : priority;
        l->order_ = ++arrivals;
        if (node) {
            byNode[node].emplace_back(l);
            ++nodeBoundCount;
        } else {
            Listeners& list = fixed[slot(l->type_)];
            auto at =
                std::upper_bound(list.begin(), list.end(), priority,
                                 [](int p, const RefPtr<EventListener>& o) { return p < o->fixedPriority_; });
            list.insert(at, RefPtr<EventListener>(l));
        }
        orderDirty = true;
    }

    // The listener has left its container; it hears nothing more and is released once it is safe.
    void retire(RefPtr<EventListener> l) {
        if (l->node_) --nodeBoundCount;
        l->registered_ = false;
        l->removed_ = true;
        l->node_ = nullptr;
        for (auto& [id, claimers] : claims) std::erase(claimers, l.get());
        orderDirty = true;
        graveyard.push_back(std::move(l));
    }

    // Releases retired listeners unless an event is being handed out. Releasing may run destructors that
    // remove more listeners, so keep going until nothing is left.
    void settle() {
        while (depth == 0 && !graveyard.empty()) {
            Listeners dying;
            dying.swap(graveyard);
        }
    }

    template <typename Pred>
    void extractIf(Listeners& list, Pred pred) {
        auto keep = list.begin();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (pred(it->get())) {
                retire(std::move(*it));
            } else {
                if (keep != it) *keep = std::move(*it);
                ++keep;
            }
        }
        list.erase(keep, list.end());
    }

    template <typename Pred>
    void removeWhere(Pred pred) {
        for (Listeners& list : fixed) extractIf(list, pred);
        for (auto it = byNode.begin(); it != byNode.end();) {
            extractIf(it->second, pred);
            it = it->second.empty() ? byNode.erase(it) : std::next(it);
        }
        settle();
    }

    void removeForTarget(Node* node, bool recursive) {
        if (auto it = byNode.find(node); it != byNode.end()) {
            Listeners list = std::move(it->second);
            byNode.erase(it);
            for (auto& l : list) retire(std::move(l));
        }
        if (recursive)
            for (Node* child : node->getChildren()) removeForTarget(child, true);
    }

    // --- order -----------------------------------------------------------------------------------

    void refreshOrder() {
        Scene* scene = Director::getInstance()->getRunningScene();
        uint64_t version = Node::sceneGraphVersion();
        if (!orderDirty && version == orderVersion && scene == orderScene) return;

        for (auto& bound : boundScratch) bound.clear();
        if (scene && nodeBoundCount > 0) {
            // Drawn last asks first; of one node's listeners the newest asks first.
            scene->collectDrawOrder(drawOrder);
            for (auto n = drawOrder.rbegin(); n != drawOrder.rend(); ++n) {
                auto found = byNode.find(*n);
                if (found == byNode.end()) continue;
                for (auto l = found->second.rbegin(); l != found->second.rend(); ++l)
                    boundScratch[slot((*l)->type_)].push_back(l->get());
            }
        }
        for (size_t t = 0; t < kTypeCount; ++t) {
            const Listeners& fx = fixed[t];
            auto positive = std::partition_point(
                fx.begin(), fx.end(), [](const RefPtr<EventListener>& l) { return l->fixedPriority_ < 0; });
            std::vector<EventListener*>& out = order[t];
            out.clear();
            auto appendFixed = [&](auto from, auto to) {
                for (; from != to; ++from) out.push_back(from->get());
            };
            appendFixed(fx.begin(), positive);
            // Touches go to the scene between the two fixed bands; everything else hears fixed first.
            if (t == slot(EventListener::Type::TouchOneByOne)) {
                out.insert(out.end(), boundScratch[t].begin(), boundScratch[t].end());
                appendFixed(positive, fx.end());
            } else {
                appendFixed(positive, fx.end());
                out.insert(out.end(), boundScratch[t].begin(), boundScratch[t].end());
            }
        }
        orderDirty = false;
        orderVersion = version;
        orderScene = scene;
    }

    // A node-bound listener hears only while its node runs, unpaused, in the running scene. With the
    // graph unchanged since the order was built, being in that order already proves the last part.
    bool hears(const EventListener* l, uint64_t newest, uint64_t builtAt) const {
        if (l->removed_ || !l->enabled_ || l->order_ > newest) return false;
        const Node* n = l->node_;
        if (!n) return true;
        if (!n->isRunning() || n->isPaused()) return false;
        Scene* running = Director::getInstance()->getRunningScene();
        if (builtAt == Node::sceneGraphVersion() && running == orderScene) return true;
        return n->getScene() == running;
    }

    // --- dispatch --------------------------------------------------------------------------------

    // Keeps one level of dispatch: a private copy of whom to ask, and the dead kept alive until the end.
    class Scope {
    public:
        Scope(Impl& d, const std::vector<EventListener*>& who) : d_(d) {
            if (d_.snapshots.size() <= static_cast<size_t>(d_.depth)) d_.snapshots.emplace_back();
            list_ = &d_.snapshots[static_cast<size_t>(d_.depth)];
            list_->assign(who.begin(), who.end());
            ++d_.depth;
        }
        ~Scope() {
            list_->clear();
            --d_.depth;
            d_.settle();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        const std::vector<EventListener*>& listeners() const { return *list_; }

    private:
        Impl& d_;
        std::vector<EventListener*>* list_;
    };

    // Every contact listener is asked, even after one has said no; the answer is the and of them all.
    bool askContact(std::function<bool(PhysicsContact&)> EventListenerPhysicsContact::*handler,
                    PhysicsContact& contact) {
        bool collide = true;
        Event ev(Event::Type::PhysicsContact);
        offer(EventListener::Type::PhysicsContact, ev, [&](EventListener* l) {
            auto& fn = static_cast<EventListenerPhysicsContact*>(l)->*handler;
            if (fn && !fn(contact)) collide = false;
            return true;
        });
        return collide;
    }

    // Asks every listener of a type in order; `call` answers whether to go on.
    template <typename Call>
    void offer(EventListener::Type type, Event& ev, Call call) {
        refreshOrder();
        const uint64_t newest = arrivals, builtAt = orderVersion;
        Scope scope(*this, order[slot(type)]);
        for (EventListener* l : scope.listeners()) {
            if (!hears(l, newest, builtAt)) continue;
            if (!call(l) || ev.isStopped()) break;
        }
    }

    // A fade drops input; the fingers that were down before it start over with a fresh began.
    void forgetStaleClaims() {
        Scene* running = Director::getInstance()->getRunningScene();
        if (!inputDroppedInFade && claimsScene.get() == running) return;
        claims.clear();
        touches.clear();
        claimsScene = running;
        inputDroppedInFade = false;
    }

    void dispatchTouch(TouchPhase phase, int id, Vec2 location) {
        forgetStaleClaims();
        auto [entry, fresh] = touches.try_emplace(id);
        Touch& state = entry->second;
        if (phase == TouchPhase::Began || fresh) {
            state = Touch{id, location, location, location};
        } else {
            state.previousLocation = state.location;
            state.location = location;
        }
        // Handlers get their own copy: a nested dispatch may move the map's entries.
        Touch touch = state;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touches.erase(id);

        Event ev(Event::Type::Touch);
        if (phase == TouchPhase::Began) {
            claims.erase(id);
            const uint64_t cancelsBefore = cancels;
            offer(EventListener::Type::TouchOneByOne, ev, [&](EventListener* l) {
                auto* t = static_cast<EventListenerTouchOneByOne*>(l);
                if (!t->onTouchBegan || !t->onTouchBegan(&touch, &ev)) return cancels == cancelsBefore;
                // A button that closes its own popup on began still keeps the touch from what lies below.
                if (!t->removed_) claims[id].push_back(t);
                return !t->isSwallowTouches() && cancels == cancelsBefore;
            });
            // A panel that took the screen as this finger came down: it is cancelled with the others,
            // for whoever claimed it, and is offered to nobody else.
            if (cancels != cancelsBefore) cancelTouches();
            return;
        }

        auto claimed = claims.find(id);
        if (claimed == claims.end()) return;
        std::vector<EventListener*> claimers = claimed->second;
        if (phase != TouchPhase::Moved) claims.erase(claimed);
        deliver(phase, claimers, touch, ev);
    }

    // Moved, ended or cancelled to the listeners that claimed the finger.
    void deliver(TouchPhase phase, const std::vector<EventListener*>& claimers, Touch& touch, Event& ev) {
        Scope scope(*this, claimers);
        for (EventListener* l : scope.listeners()) {
            if (!hears(l, arrivals, kNoVersion)) continue;
            auto* t = static_cast<EventListenerTouchOneByOne*>(l);
            auto& handler = phase == TouchPhase::Moved   ? t->onTouchMoved
                            : phase == TouchPhase::Ended ? t->onTouchEnded
                                                         : t->onTouchCancelled;
            if (handler) handler(&touch, &ev);
            if (ev.isStopped()) break;
        }
    }

    // Every finger down loses its claim, each claimer told "cancelled"; the fingers' later moves and
    // lifts reach nobody, and only a new touch is offered again.
    void cancelTouches() {
        ++cancels;
        auto taken = std::move(claims);
        claims.clear();
        for (auto& [id, claimers] : taken) {
            auto where = touches.find(id);
            Touch touch = where != touches.end() ? where->second : Touch{id, {}, {}, {}};
            Event ev(Event::Type::Touch);
            deliver(TouchPhase::Cancelled, claimers, touch, ev);
        }
    }
};

EventDispatcher& EventDispatcher::instance() {
    // Never destroyed: nodes released during process exit still remove their listeners here.
    static EventDispatcher* dispatcher = new EventDispatcher();
    return *dispatcher;
}

EventDispatcher::Impl& EventDispatcher::impl() const {
    static Impl* state = new Impl();
    return *state;
}

// --- registry ------------------------------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener) return;
    if (!node) {
        logTagged("events", "listener without a node not added");
        return;
    }
    if (listener->registered_) {
        logTagged("events", "listener already registered; not added twice");
        return;
    }
    impl().attach(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) return;
    if (priority == 0) {
        logTagged("events", "fixed priority 0 belongs to the scene graph; listener not added");
        return;
    }
    if (listener->registered_) {
        logTagged("events", "listener already registered; not added twice");
        return;
    }
    impl().attach(listener, nullptr, priority);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    Impl& d = impl();
    auto match = [listener](const EventListener* l) { return l == listener; };
    if (Node* node = listener->node_) {
        auto it = d.byNode.find(node);
        d.extractIf(it->second, match);
        if (it->second.empty()) d.byNode.erase(it);
    } else {
        d.extractIf(d.fixed[slot(listener->type_)], match);
    }
    d.settle();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    Impl& d = impl();
    if (d.nodeBoundCount == 0) return;  // the common case: a node dying on a screen with no listeners
    d.removeForTarget(node, recursive);
    d.settle();
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    impl().removeWhere([type](const EventListener* l) { return l->getType() == type; });
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    impl().removeWhere([&name](const EventListener* l) {
        return l->getType() == EventListener::Type::Custom &&
               static_cast<const EventListenerCustom*>(l)->getEventName() == name;
    });
}

void EventDispatcher::removeAllEventListeners() {
    impl().removeWhere([](const EventListener*) { return true; });
}

size_t EventDispatcher::listenerCount() const {
    const Impl& d = impl();
    size_t n = d.nodeBoundCount;
    for (const auto& list : d.fixed) n += list.size();
    return n;
}

std::vector<EventListener*> EventDispatcher::listenersOf(const Node* node) const {
    std::vector<EventListener*> out;
    const Impl& d = impl();
    if (auto it = d.byNode.find(const_cast<Node*>(node)); it != d.byNode.end())
        for (const auto& l : it->second) out.push_back(l.get());
    return out;
}

// --- input ---------------------------------------------------------------------------------------

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 location) {
    if (isInputOff()) {
        impl().inputDroppedInFade = true;
        return;
    }
    impl().dispatchTouch(phase, id, location);
}

void EventDispatcher::cancelTouches() { impl().cancelTouches(); }

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    Impl& d = impl();
    if (isInputOff()) {
        d.inputDroppedInFade = true;
        return;
    }
    Event ev(Event::Type::Keyboard);
    d.offer(EventListener::Type::Keyboard, ev, [&](EventListener* l) {
        auto* k = static_cast<EventListenerKeyboard*>(l);
        auto& handler = pressed ? k->onKeyPressed : k->onKeyReleased;
        if (handler) handler(key, &ev);
        return true;
    });
}

void EventDispatcher::dispatchAcceleration(const Acceleration& a) {
    Impl& d = impl();
    if (isInputOff()) {
        d.inputDroppedInFade = true;
        return;
    }
    Acceleration reading = a;
    Event ev(Event::Type::Acceleration);
    d.offer(EventListener::Type::Acceleration, ev, [&](EventListener* l) {
        auto* acc = static_cast<EventListenerAcceleration*>(l);
        if (acc->onAcceleration) acc->onAcceleration(&reading, &ev);
        return true;
    });
}

// --- notifications -------------------------------------------------------------------------------

bool EventDispatcher::dispatchContactBegin(PhysicsContact& contact) {
    return impl().askContact(&EventListenerPhysicsContact::onContactBegin, contact);
}

bool EventDispatcher::dispatchContactPreSolve(PhysicsContact& contact) {
    return impl().askContact(&EventListenerPhysicsContact::onContactPreSolve, contact);
}

void EventDispatcher::dispatchContactPostSolve(PhysicsContact& contact) {
    Event ev(Event::Type::PhysicsContact);
    impl().offer(EventListener::Type::PhysicsContact, ev, [&](EventListener* l) {
        auto* c = static_cast<EventListenerPhysicsContact*>(l);
        if (c->onContactPostSolve) c->onContactPostSolve(contact);
        return true;
    });
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    EventCustom ev(name);
    ev.setUserData(userData);
    impl().offer(EventListener::Type::Custom, ev, [&](EventListener* l) {
        auto* c = static_cast<EventListenerCustom*>(l);
        if (c->getEventName() == name && c->onEvent) c->onEvent(&ev);
        return true;
    });
}

}  // namespace tl
