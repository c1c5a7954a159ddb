/*
 * Leads through a day in the park as a fixed chain of taps and one drag. Each step is opened by an
 * armed flag: onTouchBegan tests the flags against the node boxes, the handler plays its part, and
 * a delayed runSteps list arms the next step, until activityDone ends the chain. Two idle loops
 * and the moving eyes run beside it without touching the flags. forwardButtonTapped stands apart:
 * it pauses the scene and captures the picture, and onScreenShot either leaves for the photo
 * screen or brings the controls back and resumes.
 */
#include "activities/GamePlayScenePark.h"

#include <string>

#include "common/Music.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/events/EventDispatcher.h"
#include "engine/media/Capture.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"

using namespace tl;

namespace {

// The pointer hand: under the swing at first, then by the prince while the basket is carried, then
// under the rose he holds out.
constexpr Vec2 kHandAtSwing{253.96f, 734.06f};
constexpr Vec2 kHandAtPrince{39.31f, 509.41f};
constexpr Vec2 kHandAtRose{238.98f, 611.39f};

const ActivityRow kRow{
    .screen = ScreenId::GamePlayScenePark, .physics = true, .interstitial = true,
    .home = {80, 840}, .sound = {160, 840}, .next = std::nullopt, .camera = Vec2{550, 840}, .menuZ = 6,
    .menuSound = "sounds/parkitemsel.mp3",
    .pointerHand = Placed{kHandAtSwing, 3},
};

constexpr const char* kTapSound = "sounds/parkitemsel.mp3";
constexpr const char* kDoneSound = "sounds/completion.mp3";
constexpr const char* kGirlEyePath = "MainCenterBone/faceBone/eyelensBone/eyelens";
// Two bones are spelled differently from the girl's path (FaceBone, eyelenBone), so the two
// figures need a path each.
constexpr const char* kBoyEyePath = "MainCenterBone/FaceBone/eyelenBone/eyelens";
constexpr const char* kFlowerInHandPath = "MainCenterBone/leftUpperBone/leftCenterBone/leftDownBone/flower";


constexpr Vec2 kRingCeremonyAt{100, 206};
constexpr Vec2 kBookAt{135.91f, 169.14f};
constexpr Vec2 kBoyLineAt[3] = {{360.09f, 129.49f}, {365.41f, 83.37f}, {345.9f, 42.57f}};
constexpr Vec2 kGirlLineAt{347.67f, 95.79f};

constexpr int kButterflyFrames = 101;  // frames 1-100
constexpr unsigned kForever = static_cast<unsigned>(-1);

// A missing node counts as not hit, so a tap can't fire a step whose node wasn't found.
bool boxHit(Node* node, Vec2 at) { return node && node->getBoundingBox().containsPoint(at); }

void setShown(Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

}  // namespace

const ActivityRow& GamePlayScenePark::row() { return kRow; }

void GamePlayScenePark::addContent() {
    sceneRoot = placeScreenFile("ParkScence.csb", rootTimeline);
    if (sceneRoot) {
        girl = findByPath(sceneRoot, "girl");
        boy = findByPath(sceneRoot, "boy");
        // The names in the scene file count from 1 and the array from 0: workingItem2, the basket
        // that gets carried, is items[1].
        for (int i = 0; i < kItems; ++i) items[i] = findByPath(sceneRoot, "workingItem" + std::to_string(i + 1));
        flower = findByPath(sceneRoot, "flower");
        dropTarget = findByPath(sceneRoot, "dummyThing");
        swing = findByPath(sceneRoot, "jholagirl");
        proposingBoy = findByPath(sceneRoot, "parposingBoy");
        for (int i = 0; i < 3; ++i) photoExtras[i] = findByPath(sceneRoot, "back" + std::to_string(i + 1));
        photoExtras[3] = findByPath(sceneRoot, "grid");
        for (const char* name : {"Butterfly1", "Butterfly2"})
            playAnimation(findByPath(sceneRoot, name), kButterflyFrames, "playingScence/bettefly/", 0.1f, kForever,
                          false);
    }
    girlTimeline = girl ? runTimeline(girl, "girl.csb") : nullptr;
    boyTimeline = boy ? runTimeline(boy, "Boy.csb") : nullptr;
    // Held at the first frame until the idle loops play a clip by name: the boy's first clip comes
    // at once, the girl's after 1 s.
    for (Timeline* timeline : {girlTimeline, boyTimeline})
        if (timeline) timeline->gotoFrameAndPause(0);
    flowerInHand = girl ? findByPath(girl, kFlowerInHandPath) : nullptr;
    girlEye = girl ? findByPath(girl, kGirlEyePath) : nullptr;
    boyEye = boy ? findByPath(boy, kBoyEyePath) : nullptr;
    if (girlEye) girlEyeRest = girlEye->getPosition();
    if (boyEye) boyEyeRest = boyEye->getPosition();

    ringCeremony = placeFile(this, "ParkRingCeremony.csb", kRingCeremonyAt, 5, 0.8f);
    if (ringCeremony) {
        ringCeremony->setVisible(false);
        ringTimeline = runTimeline(ringCeremony, "ParkRingCeremony.csb");
        ringBox = findByPath(ringCeremony, "ringboxfull");
    }
    // The boy's popup is used twice: with boyLines[0] when he proposes, and with boyLines[1] and
    // boyLines[2] after the ring. Both popups wait at kPopupHidden until popupIn is called on
    // them.
    boyPopup = placeFile(this, "popUp.csb", kPopupHidden, 5);
    boyPopupTimeline = boyPopup ? runTimeline(boyPopup, "popUp.csb") : nullptr;
    girlPopup = placeFile(this, "ShoppingPopUp.csb", kPopupHidden, 5);
    girlPopupTimeline = girlPopup ? runTimeline(girlPopup, "ShoppingPopUp.csb") : nullptr;
    for (int i = 0; i < 3; ++i)
        boyLines[i] = makeTextLine(boyPopup, "playingScence/PopUp/" + std::to_string(i + 1) + ".png", kBoyLineAt[i]);
    girlLine = makeTextLine(girlPopup, "playingScence/PopUp/girlpopUp.png", kGirlLineAt);
    // Placed at scale 0 and so unseen; ringBoxTapped sets the scale to 1 to show it and back to 0
    // before the activity ends.
    book = placeFile(this, "BookSpa3.csb", kBookAt, 10, 0);
    bookTimeline = book ? runTimeline(book, "BookSpa3.csb") : nullptr;

    photoFrame = placeSprite(this, "frame.png", {320, 480}, 100);
    setShown(photoFrame, false);

    // The hand and the flag come together, so the swing can't be tapped before its hint appears.
    runSteps(this, {{1, [this] {
                         setShown(pointerHand, true);
                         swingArmed = true;
                     }}});
    startIdleLoops();
    Music::playEffect("sounds/parkstart.mp3");
    // The park's birdsong and breeze, until the swing's creak is stopped with every other effect.
    Music::playEffect("sounds/parkbgmer.mp3", true);
}

// Both idle loops live on the scene itself: nothing in the park stops one without the other.
void GamePlayScenePark::startIdleLoops() {
    auto play = [](Timeline* timeline, const char* animation) {
        return [timeline, animation] {
            if (timeline) timeline->play(animation, false);
        };
    };
    // Each delay counts from the clip before, so the girl's round takes 1 + 2 + 5 + 7 = 15 s and
    // the boy's 0 + 3 + 3 + 3 + 9 = 18 s. The unequal rounds keep the two figures from moving in
    // step.
    const struct {
        Timeline* timeline;
        std::vector<Step> clips;
        float rest;
    } loops[] = {
        {girlTimeline, {{1, play(girlTimeline, "BreathAnimation")}, {2, play(girlTimeline, "Neweyeandlips")},
                        {5, play(girlTimeline, "NewHandAnimation")}}, 7},
        {boyTimeline, {{0, play(boyTimeline, "Eyeclose")}, {3, play(boyTimeline, "lipAnimation")},
                       {3, play(boyTimeline, "BreathAnimation")}, {3, play(boyTimeline, "HandAnimation")}}, 9},
    };
    for (const auto& loop : loops)
        if (loop.timeline) runAction(RepeatForever::create(Sequence::create(steps(loop.clips), DelayTime::create(loop.rest))));
}

void GamePlayScenePark::followEyes(Vec2 at) {
    iMover(3, girlEye, girlEyeRest, at);
    iMover(5, boyEye, boyEyeRest, at);
}

// The flag is taken by reference and cleared before the caller runs its handler, so a second tap
// can't start the same step list again while the first is playing. A tap beside the target leaves
// the flag set and makes no sound.
bool GamePlayScenePark::fires(bool& armed, bool onTarget) {
    if (!armed || !onTarget) return false;
    armed = false;
    Music::playEffect(kTapSound);
    return true;
}

// k counts from 1 and picks the flag to set: offerItem(1) opens items[0] to taps. The pulse starts
// along with the flag, as the sign that the item can now be taken.
void GamePlayScenePark::offerItem(int k) {
    if (burst) burst->resetSystem();
    if (k == 1) iceCreamArmed = true;
    if (k == 2) item2Armed = true;
    if (k == 3) item3Armed = true;
    scaleUpDown(getItem(k), 0.3f, 1.1f, 1.0f);
}

bool GamePlayScenePark::onTouchBegan(Touch* touch, Event* event) {
    if (!isSceneTouchEnable()) return false;
    const Vec2 at = touchPoint(touch);
    followEyes(at);
    ActivityScene::onTouchBegan(touch, event);
    // In the order the park asks for them; only one is armed at a time.
    if (fires(swingArmed, boxHit(swing, at))) swingTapped();
    if (fires(iceCreamArmed, boxHit(items[0], at))) iceCreamTapped();
    // The basket doesn't go through fires, which would clear its flag. item2Held keeps a second
    // touch from taking what is already being carried.
    if (item2Armed && !item2Held && boxHit(items[1], at)) {
        Music::playEffect(kTapSound);
        takeItem2();
        return true;
    }
    if (fires(flowerArmed, boxHit(flower, at))) flowerTapped();
    if (fires(item3Armed, boxHit(items[2], at))) item3Tapped();
    // The ring box sits inside the ceremony node, which is moved and scaled to 0.8, so
    // getChildRect works out its rectangle through that parent instead of leaving the test to
    // boxHit.
    if (fires(ringBoxArmed, ringCeremony && ringBox && getChildRect(ringCeremony, ringBox).containsPoint(at)))
        ringBoxTapped();
    return true;
}

// The hand is hidden, then moved to the prince, ready for takeItem2 to show it there. Two step
// lists run side by side: the creak sounds from 0.3 s to 8.3 s, and the ice cream is offered at 11
// s.
void GamePlayScenePark::swingTapped() {
    setShown(pointerHand, false);
    if (pointerHand) pointerHand->setPosition(kHandAtPrince);
    if (rootTimeline) rootTimeline->play("GirlJholaa", false);
    runSteps(this, {{0.3f, [] { Music::playEffect("sounds/swing-move.mp3", true); }},
                    {8, [] { Music::stopAllEffect(); }}});
    runSteps(this, {{11, [this] { offerItem(1); }}});
}

void GamePlayScenePark::iceCreamTapped() {
    reSetNode(items[0]);
    if (rootTimeline) rootTimeline->play("EatingIceCream", false);
    runSteps(this, {{0, [] { Music::playEffect("sounds/ice-cream-eating.mp3", true); }},
                    {1, [] { Music::stopAllEffect(); }}});
    runSteps(this, {{2.5f, [this] { offerItem(2); }}});
}

// The basket stays armed while it is carried: let go short of the prince, it can be taken again.
void GamePlayScenePark::takeItem2() {
    reSetNode(items[1]);
    setShown(pointerHand, true);
    item2Held = true;
}

void GamePlayScenePark::onTouchMoved(Touch* touch, Event* event) {
    ActivityScene::onTouchMoved(touch, event);
    const Vec2 at = touchPoint(touch);
    followEyes(at);
    // After a delivery the finger may still be down, but item2Held is already false, so later
    // moves leave the hidden basket alone and deliverItem2 can't run twice.
    if (!item2Held || !items[1]) return;
    items[1]->setPosition(at);
    // The prince takes it the moment it touches him, finger still down.
    if (dropTarget && items[1]->getBoundingBox().intersectsRect(dropTarget->getBoundingBox())) deliverItem2();
}

void GamePlayScenePark::onTouchEnded(Touch* touch, Event* event) {
    ActivityScene::onTouchEnded(touch, event);
    if (girlEye) girlEye->setPosition(girlEyeRest);
    if (boyEye) boyEye->setPosition(boyEyeRest);
    if (!item2Held) return;
    item2Held = false;
    setShown(pointerHand, false);
    if (!items[1]) return;
    // Both on the basket itself, so taking it again on its way back cancels the pulse to come.
    items[1]->runAction(MoveTo::create(kPutBack, kItem2Home));
    runSteps(items[1], {{kPutBack, [this] { scaleUpDown(items[1], 0.3f, 1.1f, 1.0f); }}});
}

// The figures swap in the same frame as the touch; the talk follows on a timer. His popup is
// called in at 1 s and out at 4.5 s, hers in at 6.5 s and out at 10 s. At 12 s the hand shows by
// the rose and flowerArmed is set; until then the flower is visible but takes no tap.
void GamePlayScenePark::deliverItem2() {
    Music::playEffect(kDoneSound);
    setShown(items[1], false);
    item2Armed = false;
    item2Held = false;
    setShown(boy, false);
    setShown(proposingBoy, true);
    setShown(flower, true);
    setShown(pointerHand, false);
    if (pointerHand) pointerHand->setPosition(kHandAtRose);
    runSteps(this, {
        {1, [this] {
             if (burst) burst->resetSystem();
             popupIn(boyPopup);
         }},
        {1, [this] {
             if (boyPopupTimeline) boyPopupTimeline->play("lipsAnimation", true);
             Music::playEffect("sounds/parkboypopp.mp3");
             writeLines({{boyLines[0], 0}});
         }},
        {2.5f, [this] {
             if (boyPopupTimeline) boyPopupTimeline->gotoFrameAndPause(0);
             popupOut(boyPopup, false);
         }},
        {2, [this] {
             // His line is wiped before the popup is used again, since it returns after the ring
             // with two other lines.
             if (boyLines[0]) boyLines[0]->setPercentage(0);
             popupIn(girlPopup);
         }},
        {1, [this] {
             if (girlPopupTimeline) girlPopupTimeline->play("lipAnimation", true);
             Music::playEffect("sounds/parkyes.mp3");
             writeLines({{girlLine, 0}});
         }},
        {2.5f, [this] {
             if (girlPopupTimeline) girlPopupTimeline->gotoFrameAndPause(0);
             popupOut(girlPopup, false);
         }},
        {2, [this] {
             setShown(pointerHand, true);
             flowerArmed = true;
         }},
    });
}

// The rose changes hands at once. The standing prince is back 0.5 s later, and the third item is
// offered 1 s after that, so 1.5 s after the tap.
void GamePlayScenePark::flowerTapped() {
    setShown(flower, false);
    setShown(pointerHand, false);
    setShown(flowerInHand, true);
    runSteps(this, {{0.5f, [this] {
                         setShown(boy, true);
                         setShown(proposingBoy, false);
                     }},
                    {1, [this] { offerItem(3); }}});
}

// The ceremony is on screen for 1 s before the ring box takes taps, so a quick double tap on the
// item can't also open the box.
void GamePlayScenePark::item3Tapped() {
    reSetNode(items[2]);
    setShown(ringCeremony, true);
    runSteps(this, {{1, [this] {
                         if (ringTimeline) ringTimeline->play("AnimateBox", true);
                         ringBoxArmed = true;
                     }}});
}

// Counted from the tap, the ring moves at 0.5 s, the ceremony shrinks from 3.5 s, the popup comes
// at 4.5 s, speaks at 5.5 s and is sent away at 10.5 s, the book shows at 12.5 s and activityDone
// is called at 14.5 s.
void GamePlayScenePark::ringBoxTapped() {
    if (ringTimeline) ringTimeline->gotoFrameAndPause(0);
    runSteps(this, {
        {0.5f, [this] {
             if (ringTimeline) ringTimeline->play("MoveRing", false);
         }},
        {3, [this] {
             Music::playEffect(kDoneSound);
             if (ringCeremony) ringCeremony->runAction(ScaleTo::create(1, 0));
         }},
        {1, [this] {
             if (burst) burst->resetSystem();
             popupIn(boyPopup);
         }},
        {1, [this] {
             if (boyPopupTimeline) boyPopupTimeline->play("lipsAnimation", true);
             Music::playEffect("sounds/parkpopup2.mp3");
             writeLines({{boyLines[1], 0.1f}, {boyLines[2], 2.5f}});
         }},
        {5, [this] {
             if (boyPopupTimeline) boyPopupTimeline->pause();
             if (boyPopup) {
                 // The timeline is one of the popup's actions and goes with them.
                 boyPopup->stopAllActions();
                 // Cleared so that nothing uses the timeline once the popup has dropped it.
                 // popupOut has to follow the stop, because an action started on the popup before
                 // it would be stopped as well.
                 boyPopupTimeline = nullptr;
             }
             popupOut(boyPopup, false);
         }},
        {2, [this] {
             Music::playEffect("sounds/parkat-last.mp3");
             if (burst) burst->resetSystem();
             if (book) book->setScale(1);
             if (bookTimeline) bookTimeline->play("BookComplete", false);
         }},
        {2, [this] {
             if (book) book->setScale(0);
             if (burst) burst->resetSystem();
             // The day is done.
             activityDone();
         }},
    });
}

void GamePlayScenePark::forwardButtonTapped() {
    // The park falls quiet for its photo: the birdsong and the swing's creak end here, not on the photo
    // screen, and the day holds still (no step or voice line starts) while the picture is written and,
    // once it is, through the fade to the photo screen.
    pause();
    Music::stopAllEffect();
    Music::playEffect("sounds/camera.mp3");
    setShown(menu, false);
    setShown(photoFrame, true);
    // Only nodes visible at this moment are noted, so a failed photo brings back just those; the
    // delivered basket, for one, stays hidden. The list is emptied first so that nothing from an
    // earlier photo is left in it.
    hiddenForPhoto.clear();
    for (Node* node : photoExtras)
        if (node && node->isVisible()) hiddenForPhoto.push_back(node);
    for (Node* node : items)
        if (node && node->isVisible()) hiddenForPhoto.push_back(node);
    // The pointing hand is a game's hint, not part of the day out.
    if (pointerHand && pointerHand->isVisible()) hiddenForPhoto.push_back(pointerHand);
    for (Node* node : hiddenForPhoto) node->setVisible(false);
    // The game's picture only: a banner's strip is no part of the princess's photo.
    captureScreenFor(this, &GamePlayScenePark::onScreenShot, kPhotoFile, areaShownBy(this));
}

// The scene has been paused since the button was tapped. On failure resume lets the waiting steps
// go on from where they stopped; on success it is not resumed, so no step starts during the fade.
void GamePlayScenePark::onScreenShot(bool succeeded, const std::string&) {
    if (!succeeded) {
        // No photo: the buttons and the tray come back and the day goes on, so the child is never left
        // with nothing to tap.
        setShown(menu, true);
        for (Node* node : hiddenForPhoto) node->setVisible(true);
        hiddenForPhoto.clear();
        setShown(photoFrame, false);
        resume();
        return;
    }
    // Before the photo screen is built, so its own listeners are untouched.
    EventDispatcher::instance().removeAllEventListeners();
    if (Scene* photo = screens::create(ScreenId::GamePlaySceneSnapShot))
        Director::getInstance()->replaceScene(photo, kPhotoFade);
}
