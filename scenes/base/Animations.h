// The middle of every screen's class chain: the shared services (the touch gate every screen asks
// first, the sound button, changing scenes) and the small library of animation and geometry
// operations the screens run on their own nodes (pulses, bobs, blinks, frame animations, the eye that
// follows the finger, a child's box in its parent's space).
#pragma once

#include <functional>
#include <string>

#include "common/Music.h"
#include "engine/core/Geometry.h"
#include "scenes/base/loadBanner.h"

namespace tl {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class MenuItemImage;
class Touch;
class Node;
class Ref;
class Scene;
}  // namespace tl

class Animations : public loadBanner {
public:
    // Applies the stored sound switch to the music and opens the touch gate.
    Animations();

    // The touch gate: one flag for the whole game, closed while a panel covers the screen.
    void enableSceneTouch();
    void disableSceneTouch();
    bool isSceneTouchEnable();

    // The sound button at a position, showing the current state; the caller adds it to its menu and
    // keeps it as `soundItem`.
    tl::MenuItemImage* getSoundButton(tl::Vec2 position);
    void menuSoundCallback(tl::Ref* sender);
    // Music on or off (effects always play); stored, so the next screen starts the same way.
    void toggleSound();

    // Replace the running scene through a 0.4 s fade. A scene that failed to build changes nothing.
    void runScene(tl::Scene* scene);
    void runWithInterScene(tl::Scene* scene);

    // A swallowing one-by-one touch listener bound to this layer (it dies with the layer); any handler
    // may be left empty.
    tl::EventListenerTouchOneByOne* listenToTouches(std::function<bool(tl::Touch*, tl::Event*)> began,
                                                    std::function<void(tl::Touch*, tl::Event*)> moved = {},
                                                    std::function<void(tl::Touch*, tl::Event*)> ended = {},
                                                    std::function<void(tl::Touch*, tl::Event*)> cancelled = {});
    // The Back key (Escape/Back or Backspace) on release, at a fixed priority: the caller removes the
    // listener when it goes, since fixed-priority listeners outlive their layer.
    static tl::EventListenerKeyboard* listenForBack(int priority, std::function<void()> onBack);

    // Forever: wait 5 s, then one of the six voice lines at random (every activity and the main menu).
    void startVoiceLines();

    // --- Looping effects ---
    // Forever, bounce-eased as a whole: wait t, scale to a in t, wait t, scale to b in t.
    void scaleUpDown(tl::Node* node, float t, float a, float b);
    // Forever, quartic-eased as a whole: move by (dx, dy) in t and back.
    void shakeNodeEase(tl::Node* node, float dx, float dy, float t);
    // Forever: fade in over 0.05, hold t, fade out over 0.05, wait 5.
    void eyeBlink(tl::Node* node, float t);

    // --- One-shot effects ---
    // Stops everything the node runs, untinted, at scale 1.
    void reSetNode(tl::Node* node);
    // Frames prefix1.png ... prefix(n-1).png (reversed: n-1 down to 0), `delay` apart, played
    // `repeat` times (the scenes pass -1 as an unsigned count: in effect endless).
    void playAnimation(tl::Node* node, int n, const std::string& prefix, float delay, unsigned repeat,
                       bool reverse);

    // --- Geometry ---
    // The child's box carried into the space the parent is placed in (origin transformed, size kept).
    tl::Rect getChildRect(tl::Node* parent, tl::Node* child);
    // Where b lies seen from a: 1 up-right, 2 up-left, 3 down-left, 4 down-right, 0 on a shared line.
    int getQuardent(tl::Vec2 a, tl::Vec2 b);
    // Moves an eye from its rest position towards the touch, by `reach` times the touch's share of the
    // way from the eye to the top and right edges.
    void iMover(float reach, tl::Node* eye, tl::Vec2 rest, tl::Vec2 touch);

protected:
    Music music;
    bool soundOn = false;
    tl::MenuItemImage* soundItem = nullptr;  // in this screen's menu; not owned
};
