/*
 * Runs the tailor's shop as a chain of timed steps opened by two flags. measuringStarted lets the
 * measuring button start the shoulder steps once, and tapeReady, set by the last of those steps,
 * lets one tap on the small tape start the waist steps. The waist steps end by bringing the
 * mannequin in and enabling the category buttons, after which itemApplied tidies up what lies over
 * what. The touch methods run beside this chain and move the eye at every stage. Node pointers are
 * filled in while the scene is built and may be null, so most uses test them first.
 */
#include "activities/GamePlaySceneGivingDressSize.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Ref.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"

using namespace tl;

namespace {

const ActivityRow kRow{
    .screen = ScreenId::GamePlaySceneGivingDressSize, .physics = false, .interstitial = false,
    .home = {60, 860}, .sound = {140, 860}, .next = Vec2{320, 860}, .camera = Vec2{50, 60}, .menuZ = 10,
    .leaveKeepsTimers = true,
};

// The tailor's categories go on the mannequin as sprites of their own, tagged with the category.
const WardrobeRow kWardrobe{
    .layout = &kWardrobeAlongTheBottom,
    .buttonImages = "TakingDressSize/buttons/%i.png",
    .buttonPositions = {{{49, 362}, {49, 278}, {49, 189}, {49, 102}}},
    .categories = {{
        {"sounds/selection.mp3", "TakingDressSize/dresses/t%i.png", "sounds/givendress1.mp3",
         {.placeImage = "TakingDressSize/dresses/%i.png", .at = {449.16f, 371.43f}, .z = 5}},
        {"sounds/selection.mp3", "TakingDressSize/design/%i.png", "sounds/givendress2.mp3",
         {.placeImage = "TakingDressSize/design/%i.png", .at = {512.3f, 472.73f}, .z = 6}},
        {"sounds/selection.mp3", "TakingDressSize/band/t%i.png", "sounds/givendress3.mp3",
         {.placeImage = "TakingDressSize/band/%i.png", .at = {483.71f, 473.42f}, .z = 5}},
        {"sounds/selection.mp3", "TakingDressSize/headcover/t%i.png", "sounds/givendress4.mp3",
         {.placeImage = "TakingDressSize/headcover/%i.png", .at = {466.83f, 600.16f}, .z = 3}},
    }},
};

// Converting -1 to unsigned is well defined and gives the largest value the type holds.
constexpr unsigned kEndless = static_cast<unsigned>(-1);
constexpr Vec2 kStripAway{-108.29f, 425.33f};
constexpr Vec2 kStripIn{46.69f, 425.39f};
// Matched by index to the images 1.png to 5.png, so entry 0 belongs to 1.png.
constexpr Vec2 kThingPositions[5] = {{83.49f, 508.59f}, {113.02f, 488.89f}, {152.42f, 504.65f},
                                     {524.63f, 605.08f}, {459.64f, 470.18f}};
constexpr Vec2 kButterflyStart{-200, 807};
// Measured from the big butterfly, not from the layer, because the three small ones are its
// children and fly along with it.
constexpr Vec2 kButterflyChildOffsets[3] = {{-45, -27}, {-115, 107}, {-163, -27}};
constexpr float kPulse = 0.3f;

// A null timeline is skipped, so the timed steps still run to their end when the popup could not
// be loaded.
void playClip(Timeline* timeline, const char* clip) {
    if (timeline) timeline->play(clip, false);
}

}  // namespace

const ActivityRow& GamePlaySceneGivingDressSize::row() { return kRow; }

const WardrobeRow& GamePlaySceneGivingDressSize::wardrobeRow() const { return kWardrobe; }

// Looks the item up afresh by its tag, so no pointer kept here can go stale when an item is
// swapped. The range check stops other tagged children from being returned.
Node* GamePlaySceneGivingDressSize::getAppliedItem(int category) const {
    return category >= 1 && category <= 4 ? getChildByTag(category) : nullptr;
}

void GamePlaySceneGivingDressSize::addContent() {
    addShop();

    girl = placeFile(this, "girl.csb", {205.83f, 528.55f}, 2, 0.35f);
    if (Timeline* timeline = runTimeline(girl, "girl.csb")) timeline->play("NewHandAnimation", true);
    if (girl) {
        eyeLens = findByPath(girl, "MainCenterBone/faceBone/eyelensBone/eyelens");
        // Read before a touch can move the lens: iMover works from this point and onTouchEnded
        // puts the lens back on it.
        if (eyeLens) eyeRest = eyeLens->getPosition();
    }

    measuringPopup = placeFile(this, "GiveingDressPopUP.csb", {344.53f, 388.19f}, 2, 0.7f);
    popupTimeline = runTimeline(measuringPopup, "GiveingDressPopUP.csb");
    // Held on its first frame until the measuring button plays "ComingAnimation".
    if (popupTimeline) popupTimeline->gotoFrameAndPause(0);

    mannequin = placeSprite(this, "TakingDressSize/demy.png", kMannequinAway, 5);
    // A child of the mannequin, so its position is in the mannequin's own coordinates and it
    // slides in with it. Items from the panel are children of the layer instead and would not
    // follow a move.
    if (mannequin) defaultDress = placeSprite(mannequin, "TakingDressSize/dresses/1.png", {56.7f, 249.7f}, 5);
    if (Sprite* light = placeSprite(this, "TakingDressSize/blink.png", {553, 845.3f}, 7)) eyeBlink(light, 0.07f);

    makePhotoFrame();
}

// Builds the shop from back to front: the back wall at z -2, the butterflies at -1, the floor at 0
// and the loose things at 1. The strip and tapes at 3 stay above all of these.
void GamePlaySceneGivingDressSize::addShop() {
    placeSprite(this, "TakingDressSize/bgback.png", {320.26f, 663.22f}, -2);
    addButterflies();
    if (Sprite* floor = Sprite::create("TakingDressSize/bg.png")) {
        // Anchored at its lower left corner, so the position (0, 0) lines that corner up with the
        // layer's.
        floor->setAnchorPoint({0, 0});
        floor->setPosition({0, 0});
        addChild(floor, 0);
    }
    leftStrip = placeSprite(this, "TakingDressSize/leftgrid.png", kStripAway, 3);
    smallTape = placeSprite(this, "TakingDressSize/smallinchi.png", {211.27f, 683.4f}, 3);
    if (smallTape) {
        smallTape->setScale(0.4f);
        smallTape->setVisible(false);
    }
    longTape = placeSprite(this, "TakingDressSize/longinchi.png", {248.16f, 514.35f}, 3);
    if (longTape) longTape->setVisible(false);
    for (int i = 0; i < 5; ++i)
        placeSprite(this, "TakingDressSize/NormalThing/" + std::to_string(i + 1) + ".png", kThingPositions[i], 1);
}

// Seen through the shop window, behind the shop itself.
void GamePlaySceneGivingDressSize::addButterflies() {
    if (Sprite* small = placeSprite(this, "playingScence/bettefly/1.png", {318, 784}, -1))
        playAnimation(small, 101, "playingScence/bettefly/", 0.1f, kEndless, false);

    Sprite* flying = placeSprite(this, "playingScence/ButterFly1/1.png", kButterflyStart, -1);
    if (!flying) return;
    playAnimation(flying, 4, "playingScence/ButterFly1/", 0.2f, kEndless, false);
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        // The still picture comes from ButterFlyChild, the moving frames from the numbered
        // ButterFly folder. Child 1 therefore shares its frames with the big butterfly.
        if (Sprite* child = placeSprite(flying, "playingScence/ButterFlyChild/" + n + ".png", kButterflyChildOffsets[i], 1))
            playAnimation(child, 4, "playingScence/ButterFly" + n + "/", 0.2f, kEndless, false);
    }
    // One round takes 6 + 3 + 6 + 3 = 18 s. Place jumps back to the start while the butterfly is
    // out of sight; without it the second round would fly in backwards from x 800.
    flying->runAction(RepeatForever::create(Sequence::create(
        MoveTo::create(6, {361.5f, 807}), DelayTime::create(3), MoveTo::create(6, {800, 807}),
        Place::create(kButterflyStart), DelayTime::create(3))));
}

// Needs the strip that addShop makes, so the content must be there first; without a strip no
// button is made. The buttons get a menu of their own inside the strip, so they slide in with it
// and their positions count from the strip's corner.
void GamePlaySceneGivingDressSize::addMenuItems(Menu*) {
    if (!leftStrip) return;
    measuringButton = MenuItemImage::create("TakingDressSize/Button1.png", "TakingDressSize/Button1.png",
                                            [this](Ref* sender) { eventHandler(sender); });
    if (measuringButton) measuringButton->setPosition({49, 446});
    leftStripMenu = Menu::create();
    if (measuringButton) leftStripMenu->addChild(measuringButton);
    for (MenuItemImage* button : makeCategoryButtons(false))
        if (button) leftStripMenu->addChild(button);
    leftStripMenu->setPosition({0, 0});
    leftStrip->addChild(leftStripMenu, 3);
    bringTheStrip();
}

void GamePlaySceneGivingDressSize::bringTheStrip() {
    // The strip waits 1 s, slides for 1 s and rests for 1 s, so the button starts to pulse 3 s
    // after this call.
    leftStrip->runAction(Sequence::create(
        DelayTime::create(1), EaseExponentialInOut::create(MoveTo::create(1, kStripIn)), DelayTime::create(1),
        CallFunc::create([this] {
            // A child who reached the button while the strip was still coming in has already
            // started measuring: the button stays spent.
            if (measuringStarted || !measuringButton) return;
            measuringButton->setEnabled(true);
            scaleUpDown(measuringButton, kPulse, 1.1f, 1.0f);
            Music::playEffect("sounds/measurementsstr.mp3");
        })));
}

std::vector<Node*> GamePlaySceneGivingDressSize::photoControls() { return {menu, leftStripMenu, leftStrip}; }

// Dress and band are both placed at z 5, where the order of arrival decides which is drawn on top.
// Reordering the band at its unchanged z makes it the latest arrival again. The design at z 6 and
// the head cover at z 3 are kept apart from the dress by z alone.
void GamePlaySceneGivingDressSize::itemApplied(int category, int) {
    if (category != 1) return;
    // The mannequin's own dress goes with the first dress put on, and stays gone.
    if (defaultDress) defaultDress->setVisible(false);
    // A band tied on earlier stays round the new dress's waist rather than under it.
    if (Node* band = getAppliedItem(3)) reorderChild(band, band->getLocalZOrder());
}

void GamePlaySceneGivingDressSize::eventHandler(Ref* sender) {
    if (!sender || sender != measuringButton) {
        ActivityScene::eventHandler(sender);
        return;
    }
    // The strip's menu is not the one the exit panel switches off, so the gate decides here.
    if (measuringStarted || !isSceneTouchEnable()) return;
    // Set before the steps begin and not cleared again in this class, so a second tap cannot run a
    // second chain over the same popup.
    measuringStarted = true;
    Music::stopAllEffect();
    Music::playEffect("sounds/selection.mp3");
    // Ends the pulse that bringTheStrip may have started.
    measuringButton->stopAllActions();
    measuringButton->setEnabled(false);
    shoulderSequence();
}

// Each delay counts from the step before. The shoulder clip plays at 1 s, the sound and the
// popup's way out come at 4 s, and the tape can be tapped from 7 s.
void GamePlaySceneGivingDressSize::shoulderSequence() {
    reSetNode(measuringButton);
    if (smallTape) smallTape->setVisible(true);
    playClip(popupTimeline, "ComingAnimation");
    runSteps(this, {
                       {1, [this] { playClip(popupTimeline, "ShoulderAnimation"); }},
                       {3, [] { Music::playEffect("sounds/measurement-taken.mp3"); }},
                       {0, [this] { playClip(popupTimeline, "BackPopUp"); }},
                       {3, [this] {
                            // The tape has been visible since the start of the sequence, but taps
                            // on it are ignored until this flag is set.
                            tapeReady = true;
                            scaleUpDown(smallTape, kPulse, 1.1f, 1.0f);
                        }},
                   });
}

// Counted from the tap: the waist clip at 2 s, the sound at 4 s, popup and tape gone at 6 s, the
// mannequin setting off at 7 s and the buttons enabled at 8 s.
void GamePlaySceneGivingDressSize::waistSequence() {
    Music::playEffect("sounds/selection.mp3");
    if (smallTape) {
        reSetNode(smallTape);
        smallTape->setVisible(false);
    }
    if (longTape) longTape->setVisible(true);
    // Clips are found by name, so this spelling cannot be tidied here alone.
    playClip(popupTimeline, "ComingBackAniamtion");
    runSteps(this, {
                       {2, [this] { playClip(popupTimeline, "KamarAnimation"); }},
                       {2, [] { Music::playEffect("sounds/measurement-taken.mp3"); }},
                       {2, [this] {
                            if (measuringPopup) measuringPopup->setVisible(false);
                            if (longTape) longTape->setVisible(false);
                        }},
                       {1, [this] {
                            if (burst) burst->resetSystem();
                            if (mannequin) mannequin->runAction(MoveTo::create(1, kMannequinIn));
                        }},
                       {1, [this] {
                            // Comes 1 s after the mannequin's 1 s move began, so items are put on
                            // once it stands in place.
                            for (MenuItemImage* button : categoryButtons)
                                if (button) button->setEnabled(true);
                        }},
                   });
}

// While the scene's touch gate is shut the touch is refused and brings no moves or end. Otherwise
// it is claimed wherever it lands, because the sparkle and the eye follow it.
bool GamePlaySceneGivingDressSize::onTouchBegan(Touch* touch, Event*) {
    if (!isSceneTouchEnable()) return false;
    const Vec2 at = touchPoint(touch);
    sparkleStart(at);
    iMover(3, eyeLens, eyeRest, at);
    if (tapeReady && smallTape && smallTape->getBoundingBox().containsPoint(at)) {
        // Cleared before the sequence starts, so further taps on the tape do nothing.
        tapeReady = false;
        waistSequence();
    }
    return true;
}

void GamePlaySceneGivingDressSize::onTouchMoved(Touch* touch, Event*) {
    const Vec2 at = touchPoint(touch);
    sparkleFollow(at);
    iMover(3, eyeLens, eyeRest, at);
}

void GamePlaySceneGivingDressSize::onTouchEnded(Touch*, Event*) {
    sparkleStop();
    if (eyeLens) eyeLens->setPosition(eyeRest);
}
