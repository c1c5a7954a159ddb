/*
 * Keeps the sound switch and the touch gate in the stored settings, so successive screens share
 * them, and runs looping or one-off effects on nodes a screen hands in. Constructing a screen
 * applies the stored sound state and reopens the gate. The sound button responds only once the
 * caller has kept the returned item in `soundItem`, since both the tap check and the picture swap
 * go through that field. The effects hold no state here: they live on the node as actions, and a
 * null node is skipped.
 */
#include "scenes/base/Animations.h"

#include <vector>

#include "common/SettingsKeys.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/store/Settings.h"

using namespace tl;

namespace {

constexpr float kDesignWidth = 640, kDesignHeight = 960;

const char* soundImage(bool on) { return on ? "SoundOn.png" : "SoundOff.png"; }

// reach / distance, or no movement on an axis where the eye sits on the edge itself.
float reachFactor(float reach, float distance) { return distance != 0 ? reach / distance : 0.0f; }

}  // namespace

Animations::Animations() {
    // Absent reads as off: only a stored true turns the music up.
    soundOn = Settings::instance().getBool(keys::KSound).value_or(false);
    Music::setbackGroundMusicVolume(soundOn ? 1.0f : 0.0f);
    // The flag is stored, so a gate left closed by the last screen would otherwise stay closed for
    // this one.
    enableSceneTouch();
}

// Only the flag is written; no touch is held back here, so a handler has to ask isSceneTouchEnable
// itself.
void Animations::enableSceneTouch() { Settings::instance().setBool(keys::touchState, true); }

void Animations::disableSceneTouch() { Settings::instance().setBool(keys::touchState, false); }

// With nothing stored the gate counts as open, the opposite of the sound switch.
bool Animations::isSceneTouchEnable() { return Settings::instance().getBool(keys::touchState, true); }

MenuItemImage* Animations::getSoundButton(Vec2 position) {
    const char* image = soundImage(soundOn);
    // The callback holds a bare `this`, so the item must not outlive this layer.
    MenuItemImage* item = MenuItemImage::create(image, image, [this](Ref* sender) { menuSoundCallback(sender); });
    if (item) item->setPosition(position);
    return item;
}

void Animations::menuSoundCallback(Ref* sender) {
    if (sender && sender == soundItem) toggleSound();
}

void Animations::toggleSound() {
    soundOn = !soundOn;
    Settings::instance().setBool(keys::KSound, soundOn);
    Music::setbackGroundMusicVolume(soundOn ? 1.0f : 0.0f);
    if (soundItem) {
        // Both states are replaced, or a press would still show the old picture.
        soundItem->setNormalImage(Sprite::create(soundImage(soundOn)));
        soundItem->setSelectedImage(Sprite::create(soundImage(soundOn)));
    }
}

void Animations::runScene(Scene* scene) {
    if (!scene) {
        log("load next scene crash");
        return;
    }
    // The game's one fade between screens is the director's own.
    Director::getInstance()->replaceScene(scene, Director::kDefaultFade);
}

void Animations::runWithInterScene(Scene* scene) { runScene(scene); }

EventListenerTouchOneByOne* Animations::listenToTouches(std::function<bool(Touch*, Event*)> began,
                                                        std::function<void(Touch*, Event*)> moved,
                                                        std::function<void(Touch*, Event*)> ended,
                                                        std::function<void(Touch*, Event*)> cancelled) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = std::move(began);
    listener->onTouchMoved = std::move(moved);
    listener->onTouchEnded = std::move(ended);
    listener->onTouchCancelled = std::move(cancelled);
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, this);
    return listener;
}

EventListenerKeyboard* Animations::listenForBack(int priority, std::function<void()> onBack) {
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [onBack](KeyCode key, Event*) {
        // `onBack` is called unchecked, so it must not be empty, and whatever it captures has to
        // live until the listener is removed.
        if (key == KeyCode::Back || key == KeyCode::Backspace) onBack();
    };
    EventDispatcher::instance().addEventListenerWithFixedPriority(listener, priority);
    return listener;
}

void Animations::startVoiceLines() {
    constexpr float kEvery = 5;
    constexpr int kLines = 6;
    // The number is drawn inside the callback, so each round picks afresh from 0.mp3 to 5.mp3, and
    // the same line may come twice running.
    runAction(RepeatForever::create(Sequence::create(DelayTime::create(kEvery), CallFunc::create([] {
        Music::playEffect("sounds/expressionSound/" + std::to_string(randomRange(0, kLines - 1)) + ".mp3");
    }))));
}

// --- Looping effects -----------------------------------------------------------------------------

void Animations::scaleUpDown(Node* node, float t, float a, float b) {
    if (!node) return;
    // One cycle lasts 4t, but the easing bends time across the whole sequence, waits included, so
    // the single steps don't last exactly t.
    auto* cycle = Sequence::create(DelayTime::create(t), ScaleTo::create(t, a), DelayTime::create(t), ScaleTo::create(t, b));
    node->runAction(RepeatForever::create(EaseBounceInOut::create(cycle)));
}

void Animations::shakeNodeEase(Node* node, float dx, float dy, float t) {
    if (!node) return;
    // The two moves cancel out, so each full cycle ends where it began; stopping midway leaves the
    // node off its place.
    auto* cycle = Sequence::create(MoveBy::create(t, {dx, dy}), MoveBy::create(t, {-dx, -dy}));
    node->runAction(RepeatForever::create(EaseQuarticActionInOut::create(cycle)));
}

void Animations::eyeBlink(Node* node, float t) {
    if (!node) return;
    node->runAction(RepeatForever::create(
        Sequence::create(FadeIn::create(0.05f), DelayTime::create(t), FadeOut::create(0.05f), DelayTime::create(5))));
}

// --- One-shot effects ----------------------------------------------------------------------------

void Animations::reSetNode(Node* node) {
    if (!node) return;
    // Position and opacity stay as the stopped actions left them, so a node halted in a bob or a
    // blink needs those restored by the caller.
    node->stopAllActions();
    node->setColor({255, 255, 255});
    node->setScale(1.0f);
}

void Animations::playAnimation(Node* node, int n, const std::string& prefix, float delay, unsigned repeat,
                               bool reverse) {
    if (!node) return;
    std::vector<std::string> frames;
    // `n` itself is never a frame: with n = 4, forward gives 1, 2, 3 and reverse gives 3, 2, 1, 0.
    // Forward with n = 1 gives no frames at all.
    if (reverse) {
        for (int i = n - 1; i >= 0; --i) frames.push_back(prefix + std::to_string(i) + ".png");
    } else {
        for (int i = 1; i < n; ++i) frames.push_back(prefix + std::to_string(i) + ".png");
    }
    Animation* animation = Animation::create(std::move(frames), delay, 1);
    if (!animation) return;
    Animate* animate = Animate::create(animation);
    // An empty animation lasts no time: repeating it would spin without end inside one frame.
    if (animation->getFrames().empty() || delay <= 0) {
        node->runAction(animate);
        return;
    }
    node->runAction(Repeat::create(animate, repeat));
}

// --- Geometry ------------------------------------------------------------------------------------

Rect Animations::getChildRect(Node* parent, Node* child) {
    if (!child) return {};
    Rect box = child->getBoundingBox();
    // Only the corner is carried over: with an unscaled, unrotated parent whose own corner is at
    // (100, 50), a child box at (10, 20) comes out at (110, 70).
    if (parent) box.origin = parent->nodeToParentTransform().apply(box.origin);
    return box;
}

// The comparisons are strict, so an equal x or y falls through to 0. From (100, 100), the point
// (150, 60) gives 4.
int Animations::getQuardent(Vec2 a, Vec2 b) {
    if (a.x < b.x && a.y < b.y) return 1;
    if (a.x > b.x && a.y < b.y) return 2;
    if (a.x > b.x && a.y > b.y) return 3;
    if (a.x < b.x && a.y > b.y) return 4;
    return 0;
}

void Animations::iMover(float reach, Node* eye, Vec2 rest, Vec2 touch) {
    if (!eye) return;
    // This ends every action on the eye, a running blink included, so none of them competes with
    // the position set below.
    eye->stopAllActions();
    const Vec2 world = eye->convertToWorldSpace(eye->getPosition());
    logDebug("eye position  = %f,%f", static_cast<double>(world.x), static_cast<double>(world.y));
    // The quadrant is used for the log line only; the movement doesn't depend on it.
    const int quadrant = getQuardent(world, touch);
    const float fy = reachFactor(reach, kDesignHeight - world.y);
    const float fx = reachFactor(reach, kDesignWidth - world.x);
    // The four quadrants all come to the same rule: the offset follows the touch on each axis. On a
    // shared line (quadrant 0) the same rule moves the eye along the other axis only, so it never
    // jumps as the finger crosses the eye's row or column.
    const Vec2 moved{rest.x + fx * (touch.x - world.x), rest.y + fy * (touch.y - world.y)};
    // The offset is added to `rest`, not to the current position, so it doesn't pile up over
    // repeated calls. With reach 10, world (320, 480) and touch (480, 240), the factors 10/320 and
    // 10/480 give an offset of (5, -5). `reach` is no cap towards the left or bottom: at world.x =
    // 480, a touch at x = 0 moves the eye by -30.
    eye->setPosition(moved);
    logDebug("eye quadrant %d", quadrant);
}
