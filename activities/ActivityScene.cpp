/*
 * Builds a screen from its row and carries it from the first touch to the change of screen.
 * `buildActivity` copies the row, sets up the world and the listeners, lets the screen add its
 * content, then makes the shared pieces and the menu. Touches reach virtual handlers that drive
 * the finger sparkle. A press on home or next leaves through `eventHandler`, and a finished
 * activity goes through `activityDone`; both look up the target in the screen table. When either
 * changes the screen, effects and listeners are cleared before the next one is created.
 */
#include "activities/ActivityScene.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/Random.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/events/EventDispatcher.h"
#include "engine/media/TextureCache.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/platform/Log.h"
#include "activities/LevelUp.h"
#include "promotion/exitMenu.h"

using namespace tl;

namespace {

// Above the menu, which sits at z 6 unless the row says otherwise.
constexpr int kLevelUpZ = 20;

}  // namespace

// The parent is tested before the image is loaded, so a null parent simply gives null back and a
// failed lookup can be passed straight in.
Sprite* ActivityScene::placeSprite(Node* parent, const std::string& image, Vec2 position, int z) {
    Sprite* sprite = parent ? Sprite::create(image) : nullptr;
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

Node* ActivityScene::placeFile(Node* parent, const std::string& file, Vec2 position, int z, float scale) {
    Node* node = parent ? loadScene(file) : nullptr;
    if (!node) return nullptr;
    node->setPosition(position);
    node->setScale(scale);
    parent->addChild(node, z);
    return node;
}

// `timeline` is cleared first, so a failed load cannot leave the caller with an older pointer. The
// tree can also load without a timeline, so the caller tests the two separately.
Node* ActivityScene::placeScreenFile(const std::string& file, Timeline*& timeline) {
    timeline = nullptr;
    Node* root = placeFile(this, file, {0, 0}, 1);
    if (!root) return nullptr;
    root->setAnchorPoint({0, 0});
    timeline = runTimeline(root, file);
    if (timeline) timeline->gotoFrameAndPause(0);
    return root;
}

// Midpoint (0, 0) with a change rate of (1, 0) makes the bar grow along x alone, from the left
// edge. A null popup gives a null line, which `writeLines` skips.
ProgressBar* ActivityScene::makeTextLine(Node* popup, const std::string& image, Vec2 position) {
    if (!popup) return nullptr;
    ProgressBar* line = ProgressBar::create(Sprite::create(image));
    if (!line) return nullptr;
    line->setType(ProgressBar::Type::Bar);
    line->setMidpoint({0, 0});
    line->setBarChangeRate({1, 0});
    line->setPercentage(0);
    line->setPosition(position);
    popup->addChild(line, 6);
    return line;
}

// Each start counts from this call, since the lines run side by side on their own bars. Starts of
// 0, 2.5 and 4.5 write during 0-2 s, 2.5-4.5 s and 4.5-6.5 s, so the last line is complete after
// 6.5 s.
void ActivityScene::writeLines(std::initializer_list<std::pair<ProgressBar*, float>> linesAndStarts) {
    constexpr float kWriting = 2;
    for (const auto& [line, start] : linesAndStarts) {
        if (line)
            line->runAction(Sequence::create(DelayTime::create(start), ProgressFromTo::create(kWriting, 0, 100)));
    }
}

void ActivityScene::popupIn(Node* popup) {
    if (popup) popup->runAction(EaseElasticInOut::create(MoveTo::create(1, kPopupShown)));
}

void ActivityScene::popupOut(Node* popup, bool elastic) {
    if (!popup) return;
    ActionInterval* away = MoveTo::create(1, kPopupHidden);
    // The easing wraps the move alone, so the pause before it stays 1 s and the popup is away 2 s
    // after the call in both cases.
    if (elastic) away = EaseElasticInOut::create(away);
    popup->runAction(Sequence::create(DelayTime::create(1), away));
}

int ActivityScene::getLevel() const { return screens::find(row_.screen).level; }

bool ActivityScene::buildActivity(const ActivityRow& row, PhysicsWorld* physicsWorld) {
    if (!Layer::init()) return false;
    // Must come before the steps below: they read the row, and so do `getLevel` and the screen's
    // own `addContent`.
    row_ = row;
    // Done before this screen makes its first sprite, so its images are loaded into the emptied
    // cache.
    TextureCache::instance().removeAllTextures();
    auto& events = EventDispatcher::instance();
    if (row_.physics) {
        setPhyWorld(physicsWorld);
        auto* contact = EventListenerPhysicsContact::create();
        contact->onContactBegin = [this](PhysicsContact& c) { return onContactBegin(c); };
        contact->onContactPreSolve = [this](PhysicsContact& c) { return onContactPreSolve(c); };
        contact->onContactPostSolve = [this](PhysicsContact& c) { onContactPostSolve(c); };
        events.addEventListenerWithSceneGraphPriority(contact, this);
        // Tilting the device does nothing in any activity; the listener is there all the same.
        auto* tilt = EventListenerAcceleration::create([this](Acceleration* a, Event* e) { onAcceleration(a, e); });
        events.addEventListenerWithSceneGraphPriority(tilt, this);
    }
    // These call virtual handlers, so a screen changes its touch behaviour by overriding them and
    // needs no listener of its own.
    listenToTouches([this](Touch* t, Event* e) { return onTouchBegan(t, e); },
                    [this](Touch* t, Event* e) { onTouchMoved(t, e); },
                    [this](Touch* t, Event* e) { onTouchEnded(t, e); },
                    [this](Touch* t, Event* e) { onTouchCancelled(t, e); });
    // The pointer hand, burst, sparkle and menu are still null while this runs. Content that needs
    // them must read the members later, from a delayed step, and not copy the pointers now.
    addContent();
    if (row_.pointerHand) makePointerHand(*row_.pointerHand);
    if (row_.burst) makeBurst(*row_.burst);
    if (row_.fingerSparkle) makeFingerSparkle(*row_.fingerSparkle);
    if (row_.voiceLines) startVoiceLines();
    loadMenuItemImage();
    // A row with `interstitial` gets the overlay once: here, or in `loadMenuItemImage` before the
    // strip and the exit panel.
    if (row_.interstitial && row_.interstitialLast) loadInterAd(this, nullptr);
    return true;
}

void ActivityScene::setPhyWorld(PhysicsWorld* physicsWorld) {
    world = physicsWorld;
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    Node* edge = Node::create();
    PhysicsBody::attach(PhysicsBody::createEdgeBox(visible, PhysicsMaterial{0.1f, 0.5f, 0.5f}, 3), edge);
    // The edge box is centred on its node, so the node goes to the middle of the visible area.
    // With origin (0, 0) and a size of 640 by 960 that is (320, 480).
    edge->setPosition({origin.x + visible.width / 2, origin.y + visible.height / 2});
    addChild(edge);
}

void ActivityScene::loadMenuItemImage() {
    // Home and next share this handler, and `eventHandler` tells them apart by comparing pointers.
    // It is virtual, so a screen's override sees the press first.
    auto leave = [this](Ref* sender) { eventHandler(sender); };
    homeItem = MenuItemImage::create("home.png", "home.png", leave);
    if (homeItem) homeItem->setPosition(row_.home);
    if (row_.next) {
        nextItem = MenuItemImage::create("next.png", "next.png", leave);
        if (nextItem) nextItem->setPosition(*row_.next);
    }
    if (row_.camera) {
        cameraItem = MenuItemImage::create("camera.png", "camera.png", [this](Ref*) { forwardButtonTapped(); });
        if (cameraItem) cameraItem->setPosition(*row_.camera);
    }
    soundItem = getSoundButton(row_.sound);

    menu = Menu::create();
    // Buttons the row leaves out, or whose creation failed, are still null here and are skipped.
    for (MenuItem* item : {static_cast<MenuItem*>(homeItem), static_cast<MenuItem*>(nextItem),
                           static_cast<MenuItem*>(cameraItem), static_cast<MenuItem*>(soundItem)}) {
        if (item) menu->addChild(item);
    }
    addMenuItems(menu);
    // With the menu at the layer's origin, the button positions in the row are plain layer
    // coordinates.
    menu->setPosition({0, 0});
    addChild(menu, row_.menuZ);

    if (row_.interstitial && !row_.interstitialLast) loadInterAd(this, nullptr);

    addBlackStrip();
    exitMenu::addExitPanel(menu, this);
}

void ActivityScene::eventHandler(Ref* sender) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    if (!item) return;
    const bool home = item == homeItem;
    // Any other button ends here, so a screen's own buttons need handling in its override. Without
    // a next button `nextItem` is null and cannot match.
    if (!home && item != nextItem) return;
    // Next jumps to the first screen of the following level, not to the next screen of this one:
    // from anywhere in level 2 it leads to the start of level 3.
    const screens::Screen* target = home ? &screens::find(row_.homeScreen) : screens::firstOfLevel(getLevel() + 1);
    if (!target || !target->create) {
        // A screen not in the game yet: the press is heard and nothing else happens.
        Music::playEffect(row_.menuSound);
        logTagged("activity", "%s leads to a screen that is not built yet", home ? "home" : "next");
        return;
    }
    if (row_.leaveKeepsTimers) {
        item->stopAllActions();
    } else {
        // Ends the actions run on the layer itself, so its pending steps do not fire while the
        // next screen comes in. Actions on child nodes are not touched.
        stopAllActions();
    }
    // Silence first, then the press sound; the other way round the press sound would be cut off.
    Music::stopAllEffect();
    Music::playEffect(row_.menuSound);
    // A second press during the change of screen must not start another one.
    item->setEnabled(false);
    // Before the next screen is built, so its own listeners are untouched.
    EventDispatcher::instance().removeAllEventListeners();
    runWithInterScene(screens::create(target));
}

void ActivityScene::makePointerHand(Placed at) {
    pointerHand = Sprite::create("hand-XS.png");
    if (!pointerHand) return;
    pointerHand->setPosition(at.position);
    shakeNodeEase(pointerHand, 0, 5, 0.3f);
    pointerHand->setVisible(false);
    addChild(pointerHand, at.z);
}

void ActivityScene::makeBurst(Placed at) {
    burst = ParticleSystem::create("particles/explosion.plist");
    if (!burst) return;
    burst->setPosition(at.position);
    addChild(burst, at.z);
    // Stopped right after creation, so nothing is emitted until `resetSystem` starts it, as
    // `showLevelUp` does.
    burst->stopSystem();
}

void ActivityScene::makeFingerSparkle(Placed at) {
    fingerSparkle = ParticleSystem::create("particles/tinyExp.plist");
    if (!fingerSparkle) return;
    fingerSparkle->setPosition(at.position);
    addChild(fingerSparkle, at.z);
    fingerSparkle->stopSystem();
}

void ActivityScene::sparkleStart(Vec2 point) {
    if (!fingerSparkle) return;
    // Moved before the restart, so the new particles come from the touch and not from where the
    // last one ended.
    fingerSparkle->setPosition(point);
    fingerSparkle->resetSystem();
}

void ActivityScene::sparkleFollow(Vec2 point) {
    if (fingerSparkle) fingerSparkle->setPosition(point);
}

void ActivityScene::sparkleStop() {
    if (fingerSparkle) fingerSparkle->stopSystem();
}

Vec2 ActivityScene::touchPoint(Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

void ActivityScene::activityDone() {
    const screens::Screen& self = screens::find(row_.screen);
    if (const screens::Screen* following = screens::following(row_.screen)) {
        // The row's place in the table decides, in this order: a later screen in the level, then a
        // further level, then neither. The second test asks just whether the next level is listed,
        // not whether its screen can be created.
        handOverTo(*following);
    } else if (screens::firstOfLevel(self.level + 1)) {
        showLevelUp();
    } else {
        // The last level has no panel: its day ends with a photo.
        shakeNodeEase(cameraItem, 10, 0, 0.3f);
    }
}

void ActivityScene::handOverTo(const screens::Screen& following) {
    // Checked before anything is torn down, so a screen with no successor to create keeps its
    // sounds and listeners and stays usable.
    if (!following.create) {
        logTagged("activity", "the screen after %s is not built yet", screens::find(row_.screen).className);
        return;
    }
    Music::stopAllEffect();
    // Before the next screen is built, so its own listeners are untouched.
    EventDispatcher::instance().removeAllEventListeners();
    runWithInterScene(screens::create(&following));
}

void ActivityScene::showLevelUp() {
    if (burst) burst->resetSystem();
    if (LevelUp* panel = LevelUp::createLevelUp(menu, this, getLevel())) {
        addChild(panel, kLevelUpZ);
        panel->showLevel();
    }
}

bool ActivityScene::onTouchBegan(Touch* touch, Event*) {
    // A refused touch gets no move or end calls, so a sparkle that was never started needs no
    // stopping.
    if (!isSceneTouchEnable()) return false;
    sparkleStart(touchPoint(touch));
    return true;
}

void ActivityScene::onTouchMoved(Touch* touch, Event*) { sparkleFollow(touchPoint(touch)); }

void ActivityScene::onTouchEnded(Touch*, Event*) { sparkleStop(); }

// Goes through the virtual `onTouchEnded`, so whatever a screen resets at the end of a touch is
// also reset when the touch is cancelled.
void ActivityScene::onTouchCancelled(Touch* touch, Event* event) { onTouchEnded(touch, event); }

void ActivityScene::onAcceleration(Acceleration*, Event*) {}

// Not virtual, unlike the touch handlers: a function of the same name in a screen would not be
// reached by the contact listener.
bool ActivityScene::onContactBegin(PhysicsContact&) { return false; }

bool ActivityScene::onContactPreSolve(PhysicsContact&) { return false; }

void ActivityScene::onContactPostSolve(PhysicsContact&) {}
