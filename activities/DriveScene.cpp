/*
 * Plays a drive as a chain of timed steps with two taps in it. `initDrive` stores the row and
 * starts the shared build, which calls back `addContent`; that makes the street, the car and the
 * optional popup, then starts `driveIn`. The flags `carReady` and `arrived` say which tap is
 * awaited: the first leads to `drive`, the second to `letPrincessOut`, and each is cleared as soon
 * as its tap is taken. The last step calls `activityDone`.
 */
#include "activities/DriveScene.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"

using namespace tl;

namespace {

// Start and stop share the same y, so the car rolls in level, covering 768.29 units from beyond
// the left edge.
constexpr Vec2 kCarStart{-500, 252.53f};
constexpr Vec2 kCarStop{268.29f, 252.53f};
// In the car's own space, before its 0.7 scale: an x of 448.5 lies 313.95 layer units from the
// car's left edge.
constexpr Vec2 kCarPartPositions[3] = {{448.5f, -41}, {606, 29}, {264.7f, 25}};
constexpr Vec2 kTrimPositions[2] = {{63, 62}, {56.5f, 84}};
constexpr Vec2 kSmokePosition{114, 46};
// In the street's space. She moves with it, so x 973.04 becomes 333.04 on the layer once the
// street has gone 640 to the left.
constexpr Vec2 kPrincessPosition{973.04f, 395.79f};
constexpr Vec2 kPopupLinePositions[3] = {{374.53f, 146.44f}, {374.53f, 102.38f}, {362.87f, 58.32f}};
constexpr float kStreetScroll = 4;     // seconds the street takes to go by
constexpr float kCarRoll = 2;          // seconds to roll in or pull away
constexpr const char* kCarRun = "sounds/car-run.mp3";
constexpr const char* kHorn = "sounds/CarHornSound.mp3";

}  // namespace

bool DriveScene::initDrive(const DriveRow& row, PhysicsWorld* physicsWorld) {
    // Must be set before `buildActivity`, which runs `addContent` and so reads it. The pointer is
    // kept, not a copy, so the row has to outlive the screen.
    drive_ = &row;
    return buildActivity(row.activity, physicsWorld);
}

// Runs before the skeleton makes the pointer hand and the burst; the steps started at the end pick
// those up later through the members. The car sits on the layer and not in the street's tree,
// which lets the street scroll while the car stays.
void DriveScene::addContent() {
    const DriveRow& row = *drive_;
    carReady = false;
    arrived = false;

    sceneRoot = loadScene(row.sceneFile);
    if (sceneRoot) {
        sceneRoot->setPosition({0, 0});
        sceneRoot->setAnchorPoint({0, 0});
        addChild(sceneRoot, 0);
        sceneTimeline = loadTimeline(row.sceneFile);
        if (sceneTimeline) {
            // The timeline is an action of this node, so calling `stopAllActions` on the street
            // would end it along with the scroll.
            sceneRoot->runAction(sceneTimeline);
            sceneTimeline->play("TreeAnimation", true);
        }
        const char* names[2] = {"bg/ButterFly", "bg/ButterFly2"};
        for (int i = 0; i < 2; ++i) {
            butterflies[i] = findByPath(sceneRoot, names[i]);
            playAnimation(butterflies[i], 101, "playingScence/bettefly/", 0.1f, static_cast<unsigned>(-1), false);
        }
        princess = loadScene("girl.csb");
        if (princess) {
            princess->setPosition(kPrincessPosition);
            princess->setScale(0.15f);
            sceneRoot->addChild(princess, 1);
            princess->setVisible(false);
            princessTimeline = loadTimeline("girl.csb");
            if (princessTimeline) {
                princess->runAction(princessTimeline);
                princessTimeline->gotoFrameAndPause(0);
            }
        }
    }
    if (row.speech) {
        speechPopup = loadScene("ShoppingPopUp.csb");
        if (speechPopup) {
            speechPopup->setPosition(kPopupHidden);
            addChild(speechPopup, 5);
            speechTimeline = loadTimeline("ShoppingPopUp.csb");
            if (speechTimeline) speechPopup->runAction(speechTimeline);
        }
    }

    car = Sprite::create("GoingTaliorShop/Car.png");
    if (car) {
        car->setPosition(kCarStart);
        car->setScale(0.7f);
        addChild(car, 3);
        for (int i = 0; i < 3; ++i) {
            // Files count from 1 and the array from 0, so the wheels, 2.png and 3.png, are
            // `carParts[1]` and `carParts[2]`.
            carParts[i] = Sprite::create("GoingTaliorShop/carChild/" + std::to_string(i + 1) + ".png");
            if (!carParts[i]) continue;
            carParts[i]->setPosition(kCarPartPositions[i]);
            // A negative z draws the part behind the car's own image.
            car->addChild(carParts[i], -1);
        }
        // Parts 2 and 3 are the wheels, each with its hub trims.
        for (int w = 1; w <= 2; ++w) {
            for (int t = 0; t < 2 && carParts[w]; ++t) {
                if (Sprite* trim = Sprite::create("GoingTaliorShop/CarTierChild/" + std::to_string(t + 1) + ".png")) {
                    trim->setPosition(kTrimPositions[t]);
                    // A child of the wheel, so it turns with the wheel and needs no action of its
                    // own.
                    carParts[w]->addChild(trim, 1);
                }
            }
        }
        // The wheels already turn while the car waits off screen, and go on until it pulls up.
        spinWheels();
        smoke = ParticleSystem::create("GoingTaliorShop/CarSmoke.plist");
        if (smoke) {
            smoke->setPosition(kSmokePosition);
            car->addChild(smoke, -1);
        }
    }
    if (row.speech) {
        for (int i = 0; i < 3; ++i)
            popupLines[i] = makeTextLine(speechPopup, "GoingTaliorShop/GivenDressSizePopUp/" + std::to_string(i + 1) + ".png",
                                         kPopupLinePositions[i]);
    }
    if (row.startSound) Music::playEffect(row.startSound);
    // Last, because its steps use the car, the popup and the lines made above.
    driveIn();
}

// One full turn per second, without end. Each call adds a new action, so `stopWheels` has to come
// between two calls, as it does at each halt.
void DriveScene::spinWheels() {
    for (int w = 1; w <= 2; ++w) {
        if (carParts[w]) carParts[w]->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    }
}

void DriveScene::stopWheels() {
    for (int w = 1; w <= 2; ++w) {
        if (carParts[w]) carParts[w]->stopAllActions();
    }
}

// Each step's delay counts from the step before it. Without speech, a `driveInDelay` of 1 starts
// the car at 1 s, pulls it up at 3 s when the 2 s roll ends, and accepts a tap from 4 s. With
// speech the tap is accepted from 13 s.
void DriveScene::driveIn() {
    if (!car) return;
    auto pullUp = [this] {
        // Ends the looping engine sound, and comes before the horn so that the horn is not cut off
        // too.
        Music::stopAllEffect();
        stopWheels();
        if (smoke) smoke->stopSystem();
        Music::playEffect(kHorn);
    };
    auto ready = [this] {
        if (burst) burst->resetSystem();
        if (pointerHand) pointerHand->setVisible(true);
        // Until this is set a tap on the car does nothing, so the drive cannot begin during the
        // roll-in or the speech.
        carReady = true;
    };
    const float rollIn = drive_->driveInDelay;
    auto start = [this] {
        Music::playEffect(kCarRun, true);
        car->runAction(EaseExponentialInOut::create(MoveTo::create(kCarRoll, kCarStop)));
    };
    if (!drive_->speech) {
        runSteps(car, {{rollIn, start}, {2, pullUp}, {1, ready}});
        return;
    }
    // The spa: a word from the princess before the first tap.
    runSteps(car, {
                      {rollIn, start},
                      {2, [this, pullUp] {
                           pullUp();
                           // Takes 1 s to come down, which is the wait before the next step starts
                           // the speech.
                           popupIn(speechPopup);
                       }},
                      {1, [this] {
                           Music::stopAllEffect();
                           if (speechTimeline) speechTimeline->play("lipAnimation", true);
                           Music::playEffect("sounds/spa-popup.mp3");
                           // The last line starts at 4.5 s and takes 2 s, so the text is complete
                           // at 6.5 s, just when the next step sends the popup away.
                           writeLines({{popupLines[0], 0}, {popupLines[1], 2.5f}, {popupLines[2], 4.5f}});
                       }},
                      {6.5f, [this] {
                           Music::stopAllEffect();
                           if (speechTimeline) speechTimeline->gotoFrameAndPause(0);
                           // The popup needs 2 s to leave, and the next step waits 2.5 s, so it is
                           // gone before the hand invites a tap.
                           popupOut(speechPopup, false);
                       }},
                      {2.5f, ready},
                  });
}

// Callers use this before starting the engine loop, because with `tapStopsEffects` it would
// silence that as well.
void DriveScene::playTapSound() {
    if (drive_->tapStopsEffects) Music::stopAllEffect();
    if (drive_->tapSound) Music::playEffect(drive_->tapSound);
}

void DriveScene::drive() {
    // Cleared at once, so a second tap cannot scroll the street twice.
    carReady = false;
    playTapSound();
    if (pointerHand) pointerHand->setVisible(false);
    spinWheels();
    if (smoke) smoke->resetSystem();
    Music::playEffect(kCarRun, true);
    // The car stays; the street goes by.
    if (sceneRoot) sceneRoot->runAction(MoveBy::create(kStreetScroll, {-640, 0}));
    // The halt comes 0.3 s after the 4 s scroll ends, and the second tap is accepted 1 s later,
    // 5.3 s after the first.
    runSteps(this, {
                       {4.3f, [this] {
                            Music::stopAllEffect();
                            if (smoke) smoke->stopSystem();
                            stopWheels();
                            if (burst) burst->resetSystem();
                            Music::playEffect(kHorn);
                        }},
                       {1, [this] {
                            arrived = true;
                            if (pointerHand) pointerHand->setVisible(true);
                        }},
                   });
}

// Reached from a tap that hit the car, so `car` is not null here and is used without a test.
void DriveScene::letPrincessOut() {
    arrived = false;
    playTapSound();
    if (pointerHand) pointerHand->setVisible(false);
    if (princess) princess->setVisible(true);
    spinWheels();
    if (smoke) smoke->resetSystem();
    Music::playEffect(kCarRun, true);
    // Relative to where the car stopped: from x 268.29 to 1168.29 in 2 s.
    car->runAction(EaseExponentialInOut::create(MoveBy::create(kCarRoll, {900, 0})));
    auto go = [this] { activityDone(); };
    // Without a pull-away sound the activity ends after 2 s, as the roll does. With one, the sound
    // replaces the engine loop at 0.5 s and the end comes at 2.5 s.
    if (!drive_->pullAwaySound) {
        runSteps(this, {{2, go}});
        return;
    }
    const char* pullAway = drive_->pullAwaySound;
    runSteps(this, {
                       {0.5f, [pullAway] {
                            Music::stopAllEffect();
                            Music::playEffect(pullAway);
                        }},
                       {2, go},
                   });
}

bool DriveScene::onTouchBegan(Touch* touch, Event* event) {
    // The base refuses the touch while scene touches are off and otherwise starts the sparkle, so
    // a tap beside the car still sparkles.
    if (!ActivityScene::onTouchBegan(touch, event)) return false;
    const Vec2 at = touchPoint(touch);
    // The box is in the space of the car's parent, the layer, which is also the space of `at`.
    const bool onCar = car && car->getBoundingBox().containsPoint(at);
    if (carReady && onCar) {
        drive();
    } else if (arrived && onCar) {
        letPrincessOut();
    }
    return true;
}
