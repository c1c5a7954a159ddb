/*
 * Runs a drag-and-drop shelf game as a chain of timed steps. intro opens the two eggs, and from
 * then on a good that lands in the basket goes through afterDrop, which opens the following one
 * when its turn is due, until the sixth leads to activityDone. Touches drive the rest: pickUp,
 * drop and putBack take a good between shelf, finger and basket. Two flags per good carry the
 * state: available lets a touch take it, held makes it follow the finger.
 */
#include "activities/GamePlaySceneShopping.h"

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

const ActivityRow kRow{
    .screen = ScreenId::GamePlaySceneShopping, .physics = true, .interstitial = false,
    .home = {80, 860}, .sound = {140, 860}, .next = Vec2{300, 860}, .menuZ = 2,
    .pointerHand = Placed{{500, 310}, 6},
};

// One good on the shelf: what it looks like while carried and once put back (none: it keeps its
// image), the shelf shadow it leaves (-1: none) and the basket clip it drops in with.
struct Good {
    Vec2 shelf;
    const char* heldImage;
    const char* shelfImage;
    int shadow;
    const char* dropClip;
};

// The two eggs look alike in the hand and on the shelf.
constexpr Good kGoods[GamePlaySceneShopping::kItems] = {
    {{293.3f, 464}, "Shopping/ReplaceThing/1.png", "Shopping/SelectedThing/1.png", 0, "Droping1"},
    {{252, 464}, "Shopping/ReplaceThing/1.png", "Shopping/SelectedThing/1.png", 1, "Droping1"},
    {{181, 466.5f}, "Shopping/ReplaceThing/3.png", "Shopping/SelectedThing/3.png", -1, "Droping2"},
    {{307.3f, 588}, "Shopping/ReplaceThing/4.png", "Shopping/SelectedThing/4.png", 2, "Droping3"},
    {{174, 583.3f}, "Shopping/ReplaceThing/5.png", "Shopping/SelectedThing/5.png", -1, "Droping4"},
    {{158, 268}, nullptr, nullptr, -1, "Droping5"},
};

// Indexed by Good::shadow, not by good: the first, second and fourth goods use entries 0, 1 and 2,
// and the others have none.
constexpr Vec2 kShadowPositions[3] = {{268, 465.3f}, {242, 465.3f}, {304, 588}};
constexpr Vec2 kTextLinePositions[2] = {{377.31f, 98.19f}, {362.21f, 56.45f}};
constexpr float kPulse = 0.3f;
constexpr float kEyeReach = 3;

// The file's timeline on the node, held at its first frame until the game plays a clip.
Timeline* pausedTimeline(Node* node, const char* file) {
    // A null from runTimeline is passed on, so callers test the result before they play a clip.
    Timeline* timeline = runTimeline(node, file);
    if (timeline) timeline->gotoFrameAndPause(0);
    return timeline;
}

}  // namespace

const ActivityRow& GamePlaySceneShopping::row() { return kRow; }

void GamePlaySceneShopping::addContent() {
    // Nothing can be picked up until makeAvailable sets a flag, which first happens in the last
    // step of intro.
    available.fill(false);
    held.fill(false);
    eggInBasket.fill(false);

    placeSprite(this, "Shopping/bg.png", {320, 480}, 0);

    popup = placeFile(this, "ShoppingPopUp.csb", {320, 996.25f}, 5, 0.9f);
    popupTimeline = runTimeline(popup, "ShoppingPopUp.csb");

    if (Node* jelly = placeFile(this, "jellStandAni.csb", {378.49f, 301.17f}, 1, 1)) {
        if (Timeline* timeline = runTimeline(jelly, "jellStandAni.csb")) timeline->play("jellStandAnimation", true);
    }

    dropAnimation = placeFile(this, "ShoppingDropAnimation.csb", {344.18f, 63.72f}, 4, 1);
    dropTimeline = pausedTimeline(dropAnimation, "ShoppingDropAnimation.csb");

    dropZone = placeSprite(this, "Shopping/torolistand.png", {468.59f, 175.13f}, 3);
    // Hidden because only its bounding box matters: onTouchMoved tests the dragged good against
    // it.
    if (dropZone) dropZone->setVisible(false);

    girl = placeFile(this, "girlShopping.csb", kGirlAway, 5, 0.3f);
    girlTimeline = pausedTimeline(girl, "girlShopping.csb");
    if (girl) {
        eyeLens = findByPath(girl, "MainCenterBone/faceBone/eyelensBone/eyelens");
        // Read before a touch can move the lens, so it is the true rest point for iMover and
        // onTouchCancelled.
        if (eyeLens) eyeRest = eyeLens->getPosition();
    }

    for (int i = 0; i < 3; ++i)
        shadows[i] = placeSprite(this, "Shopping/Shadow/" + std::to_string(i + 1) + ".png", kShadowPositions[i], 1);
    for (int i = 0; i < kItems; ++i)
        items[i] = placeSprite(this, "Shopping/SelectedThing/" + std::to_string(i + 1) + ".png", kGoods[i].shelf, 2);
    for (int i = 0; i < 2; ++i)
        textLines[i] = makeTextLine(popup, "Shopping/PopUp/" + std::to_string(i + 1) + ".png", kTextLinePositions[i]);

    intro();

}

// The number in a step is the wait since the step before it: the popup comes in at 1 s, talks from
// 2 s, leaves at 6.5 s, and the eggs open at 8.5 s.
void GamePlaySceneShopping::intro() {
    runSteps(this, {
                       {1, [this] { popupIn(popup); }},
                       {1, [this] {
                            if (popupTimeline) popupTimeline->play("lipAnimation", true);
                            Music::playEffect("sounds/cakepopup1.mp3");
                            writeLines({{textLines[0], 0}, {textLines[1], 2.5f}});
                        }},
                       {4.5f, [this] {
                            if (popupTimeline) popupTimeline->pause();
                            if (!popup) return;
                            // The timeline is one of the popup's actions and goes with them.
                            popup->stopAllActions();
                            popupTimeline = nullptr;
                            popupOut(popup, true);
                        }},
                       {2, [this] {
                            makeAvailable(0);
                            makeAvailable(1);
                            Music::playEffect("sounds/eggstr.mp3");
                        }},
                   });
}

// The one place that opens a good to touches: when its turn comes, and again after putBack has
// returned it to the shelf.
void GamePlaySceneShopping::makeAvailable(int index) {
    available[index] = true;
    if (items[index]) scaleUpDown(items[index], kPulse, 1.1f, 1.0f);
}

// Takes the first available good under the finger in index order, so where boxes overlap the lower
// index wins. The eyes and the sparkle react even if no good is hit.
bool GamePlaySceneShopping::onTouchBegan(Touch* touch, Event*) {
    if (!isSceneTouchEnable()) return false;
    const Vec2 at = touchPoint(touch);
    iMover(kEyeReach, eyeLens, eyeRest, at);
    sparkleStart(at);
    // One good in the hand at a time: a second finger would otherwise take one more, and whichever
    // finger lifted first would send both back.
    for (int i = 0; i < kItems; ++i)
        if (held[i]) return true;
    for (int i = 0; i < kItems; ++i) {
        if (available[i] && items[i] && items[i]->getBoundingBox().containsPoint(at)) {
            pickUp(i);
            break;
        }
    }
    return true;
}

// Expects an item that is not null, which onTouchBegan has checked. available stays true while the
// good is carried; drop or putBack clears it.
void GamePlaySceneShopping::pickUp(int index) {
    Sprite* item = items[index];
    const Good& good = kGoods[index];
    Music::playEffect("sounds/touch-on-items.mp3");
    // Lifts it above the goods still in layer 2, so they do not cover it while it is carried.
    reorderChild(item, 3);
    // Ends whatever still runs on the good, so no leftover action goes on changing it under the
    // finger.
    item->stopAllActions();
    reSetNode(item);
    if (good.heldImage) item->setTexture(good.heldImage);
    if (pointerHand) pointerHand->setVisible(true);
    if (good.shadow >= 0 && shadows[good.shadow]) shadows[good.shadow]->setVisible(false);
    held[index] = true;
}

void GamePlaySceneShopping::onTouchMoved(Touch* touch, Event*) {
    const Vec2 at = touchPoint(touch);
    iMover(kEyeReach, eyeLens, eyeRest, at);
    sparkleFollow(at);
    for (int i = 0; i < kItems; ++i) {
        // drop clears held, so later moves of the same finger skip the good and it cannot be
        // dropped twice.
        if (!held[i] || !items[i]) continue;
        items[i]->setPosition(at);
        // The basket takes it the moment it touches, finger still down.
        if (dropZone && items[i]->getBoundingBox().intersectsRect(dropZone->getBoundingBox())) drop(i);
    }
}

// Hides the good instead of removing it. With both flags down, onTouchEnded finds nothing to put
// back and no later touch can take it, as afterDrop only opens goods further along. The item must
// not be null; onTouchMoved has checked that.
void GamePlaySceneShopping::drop(int index) {
    if (pointerHand) pointerHand->setVisible(false);
    items[index]->setVisible(false);
    available[index] = false;
    held[index] = false;
    if (dropTimeline) dropTimeline->play(kGoods[index].dropClip, false);
    Music::playEffect("sounds/put-in-basket.mp3");
    afterDrop(index);
}

void GamePlaySceneShopping::onTouchEnded(Touch*, Event*) {
    sparkleStop();
    // A good still held here never touched the basket, because drop would have cleared its flag.
    for (int i = 0; i < kItems; ++i)
        if (held[i]) putBack(i);
}

void GamePlaySceneShopping::onTouchCancelled(Touch* touch, Event* event) {
    onTouchEnded(touch, event);
    if (eyeLens) eyeLens->setPosition(eyeRest);
}

void GamePlaySceneShopping::putBack(int index) {
    Sprite* item = items[index];
    const Good& good = kGoods[index];
    // Cleared before the null test below, so the flag cannot stay set for a missing sprite.
    held[index] = false;
    available[index] = false;  // not while it is on its way back
    if (pointerHand) pointerHand->setVisible(false);
    if (!item) return;
    if (good.shelfImage) item->setTexture(good.shelfImage);
    item->runAction(MoveTo::create(kPutBack, good.shelf));
    // Waits exactly as long as the move takes, so the shadow returns and the good opens again only
    // once it has landed. Opened earlier, it could be in the hand again when this step runs.
    runSteps(this, {{kPutBack, [this, index] {
                         const int shadow = kGoods[index].shadow;
                         if (shadow >= 0 && shadows[shadow]) shadows[shadow]->setVisible(true);
                         makeAvailable(index);
                     }}});
}

void GamePlaySceneShopping::girlIn() {
    if (girl) girl->runAction(MoveTo::create(0.3f, kGirlIn));
}

void GamePlaySceneShopping::girlOut() {
    if (girl) girl->runAction(MoveTo::create(0.5f, kGirlAway));
}

// line runs from 1 to 3 and only picks the sound; the arm clip is the same for all three.
void GamePlaySceneShopping::gesture(int line) {
    if (girlTimeline) girlTimeline->play("LeftHandAnimation", false);
    Music::playEffect("sounds/shopgirl" + std::to_string(line) + ".mp3");
}

// Takes the index of the good just dropped and queues what follows it. It runs once per good,
// since a dropped good is not opened again.
void GamePlaySceneShopping::afterDrop(int index) {
    // The steps run after this function has returned, so they keep their own copy of this lambda,
    // which holds just the scene pointer.
    auto next = [this](int item) {
        if (burst) burst->resetSystem();
        makeAvailable(item);
    };
    switch (index) {
        case 0:
        case 1:
            // 1 - index is the other egg. If egg 1 lands first, entry 0 is still false and nothing
            // starts; when egg 0 follows, entry 1 is true and the chain goes on.
            eggInBasket[index] = true;
            // Whichever egg lands second starts her line.
            if (!eggInBasket[1 - index]) return;
            girlIn();
            // She speaks at 1 s and leaves at 5 s; the third good opens at 5.5 s, just as her 0.5
            // s walk out ends.
            runSteps(this, {
                               {1, [this] { gesture(1); }},
                               {4, [this] { girlOut(); }},
                               {0.5f, [next] {
                                    next(2);
                                    Music::playEffect("sounds/baking-powderstr.mp3");
                                }},
                           });
            break;
        case 2:
            runSteps(this, {{1, [next] { next(3); }}});
            break;
        case 3:
            runSteps(this, {
                               {1, [this] { girlIn(); }},
                               {1, [this] { gesture(2); }},
                               {4, [this] { girlOut(); }},
                               {0.5f, [next] { next(4); }},
                           });
            break;
        case 4:
            runSteps(this, {{0.5f, [next] { next(5); }}});
            break;
        case 5:
            // The 0.3 s wait equals the length of the move in girlIn, so she speaks as she
            // arrives. The level ends at 5.8 s, when she is out again.
            runSteps(this, {
                               {1, [this] { girlIn(); }},
                               {0.3f, [this] { gesture(3); }},
                               {4, [this] { girlOut(); }},
                               {0.5f, [this] {
                                    if (burst) burst->resetSystem();
                                    activityDone();
                                }},
                           });
            break;
        default:
            break;
    }
}
