// Input and notifications: one-by-one touch, keyboard, acceleration, physics contact and custom
// listeners, offered in priority order. Touches: fixed priorities below 0 (ascending) ask first, then
// listeners bound to nodes from the topmost drawn node down, then fixed priorities above 0. Everything
// else hears the fixed priorities (ascending) first, then the nodes, topmost first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace tl {

class Node;

enum class KeyCode { Back, Backspace, Enter, Space, Other };

struct Touch {
    int id = 0;
    Vec2 location, previousLocation, startLocation;  // world (design) points
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
};

struct Acceleration {
    double x = 0, y = 0, z = 0;
};

// Two bodies touching. Nothing in the game collides, so the world never makes one and a contact
// carries nothing yet.
struct PhysicsContact {};

class Event {
public:
    enum class Type { Touch, Keyboard, Acceleration, PhysicsContact, Custom };
    explicit Event(Type t) : type_(t) {}
    Type getType() const { return type_; }
    // Keeps the event from later listeners.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    bool stopped_ = false;
};

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name) : Event(Type::Custom), name_(std::move(name)) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return userData_; }
    void setUserData(void* d) { userData_ = d; }

private:
    std::string name_;
    void* userData_ = nullptr;
};

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, Acceleration, PhysicsContact, Custom };
    Type getType() const { return type_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Type t) : type_(t) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    bool removed_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    uint64_t order_ = 0;  // arrival, to keep equal priorities stable
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }
    // began answers whether this listener claims the touch.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved, onTouchEnded, onTouchCancelled;
    // A claimed touch is offered to no later listener.
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

private:
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init() { return true; }
    std::function<void(KeyCode, Event*)> onKeyPressed, onKeyReleased;
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

class EventListenerAcceleration : public EventListener {
public:
    static EventListenerAcceleration* create(std::function<void(Acceleration*, Event*)> fn);
    bool init(std::function<void(Acceleration*, Event*)> fn) {
        onAcceleration = std::move(fn);
        return true;
    }
    std::function<void(Acceleration*, Event*)> onAcceleration;
    EventListenerAcceleration() : EventListener(Type::Acceleration) {}
};

class EventListenerPhysicsContact : public EventListener {
public:
    static EventListenerPhysicsContact* create();
    bool init() { return true; }
    // The three moments of a contact, in the order a step meets them. Begin and pre-solve answer
    // whether the two bodies should collide (this time, for pre-solve); post-solve only hears.
    std::function<bool(PhysicsContact&)> onContactBegin;
    std::function<bool(PhysicsContact&)> onContactPreSolve;
    std::function<void(PhysicsContact&)> onContactPostSolve;
    EventListenerPhysicsContact() : EventListener(Type::PhysicsContact) {}
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& name, std::function<void(EventCustom*)> fn);
    bool init(const std::string& name, std::function<void(EventCustom*)> fn) {
        name_ = name;
        onEvent = std::move(fn);
        return true;
    }
    const std::string& getEventName() const { return name_; }
    std::function<void(EventCustom*)> onEvent;
    EventListenerCustom() : EventListener(Type::Custom) {}

private:
    std::string name_;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventDispatcher {
public:
    static EventDispatcher& instance();

    // The listener lives as long as its node's listeners do (the node's cleanup removes it).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (0 is the scene graph's place in the order).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeCustomEventListeners(const std::string& name);
    // Every listener, menus' and buttons' included.
    void removeAllEventListeners();
    size_t listenerCount() const;
    // The listeners bound to the node, oldest first.
    std::vector<EventListener*> listenersOf(const Node* node) const;

    // Input. Nothing is dispatched while a scene transition runs.
    void dispatchTouch(TouchPhase phase, int id, Vec2 location);
    // A panel that takes the whole screen: every touch in progress is cancelled for whoever claimed it
    // (a drag stops where it is) and the finger reaches nobody until it is lifted and put down again.
    void cancelTouches();
    void dispatchKey(KeyCode key, bool pressed);
    void dispatchAcceleration(const Acceleration& a);
    // Notifications, delivered regardless of transitions. Begin and pre-solve give the and of every
    // listener's answer (yes when none answers).
    bool dispatchContactBegin(PhysicsContact& contact);
    bool dispatchContactPreSolve(PhysicsContact& contact);
    void dispatchContactPostSolve(PhysicsContact& contact);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

private:
    EventDispatcher() = default;
    struct Impl;
    Impl& impl() const;
};

}  // namespace tl
