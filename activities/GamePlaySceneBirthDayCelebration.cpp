/*
 * Runs a birthday scene in three tapped stages: cutting the cake, eating the piece and starting
 * the music box. Each stage plays its animation and arms the next through a flag set in a delayed
 * step, so taps count in that order and not before the animation is ready. The dance ends in a
 * popup, a book and `activityDone`. Alongside, idle loops move the two figures until the dance
 * replaces them, and their eyes follow the finger.
 */
#include "activities/GamePlaySceneBirthDayCelebration.h"

#include <string>

#include "common/Music.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/Steps.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"

using namespace tl;

namespace {

// Fields not named keep the defaults in `ActivityRow`, so this screen also gets the burst and the
// finger sparkle. The names must stay in the order the struct declares them.
const ActivityRow kRow{
    .screen = ScreenId::GamePlaySceneBirthDayCelebration, .physics = true, .interstitial = true,
    .home = {80, 104}, .sound = {200, 110}, .next = Vec2{550, 104}, .menuZ = 6,
    .pointerHand = Placed{{320, 460}, 3},
};

constexpr Vec2 kLinePositions[3] = {{345.9f, 136.76f}, {373.01f, 89.94f}, {339.74f, 49.28f}};
constexpr Vec2 kBookAt{135.91f, 169.14f};
// The two files spell their bones differently ("faceBone", "FaceBone"), so one path cannot serve
// both figures.
constexpr const char* kGirlEyePath = "MainCenterBone/faceBone/eyelensBone/eyelens";
constexpr const char* kBoyEyePath = "MainCenterBone/FaceBone/eyelenBone/eyelens";
constexpr const char* kTapSound = "sounds/selection.mp3";

// The box is in the node's parent's space. That matches a layer point here because the tested
// nodes are looked up directly under the screen file's root, which sits at the origin with anchor
// (0, 0).
bool hit(Node* node, Vec2 at) { return node && node->getBoundingBox().containsPoint(at); }

}  // namespace

const ActivityRow& GamePlaySceneBirthDayCelebration::row() { return kRow; }

void GamePlaySceneBirthDayCelebration::addContent() {
    // The image is never seen: both sprites are hidden straight away and serve to carry actions,
    // which run on hidden nodes too.
    girlIdleHost = placeSprite(this, "hand-XS.png", {0, 0}, 3);
    boyIdleHost = placeSprite(this, "hand-XS.png", {0, 0}, 3);
    for (Sprite* host : {girlIdleHost, boyIdleHost})
        if (host) host->setVisible(false);

    sceneRoot = placeScreenFile("BirthCelebriate.csb", rootTimeline);
    if (sceneRoot) {
        girl = findByPath(sceneRoot, "girl");
        boy = findByPath(sceneRoot, "boy");
        popup = findByPath(sceneRoot, "PopUp");
        musicParticles = findByPath(sceneRoot, "MusicePartical");
        cakePiece = findByPath(sceneRoot, "cakepiece");
        knife = findByPath(sceneRoot, "knife");
        musicBox = findByPath(sceneRoot, "soundbajaa");
    }
    // Each figure has a timeline of its own beside the root's, so it can breathe or dance while
    // the root plays the cake animations.
    girlTimeline = girl ? runTimeline(girl, "girl.csb") : nullptr;
    boyTimeline = boy ? runTimeline(boy, "Boy.csb") : nullptr;
    popupTimeline = popup ? runTimeline(popup, "popUp.csb") : nullptr;
    if (musicParticles) musicParticles->setVisible(false);
    girlEye = girl ? findByPath(girl, kGirlEyePath) : nullptr;
    boyEye = boy ? findByPath(boy, kBoyEyePath) : nullptr;
    // Read before a touch can move the eyes; `onTouchEnded` puts them back here.
    if (girlEye) girlEyeRest = girlEye->getPosition();
    if (boyEye) boyEyeRest = boyEye->getPosition();
    if (popup)
        for (int i = 0; i < 3; ++i)
            lines[i] = makeTextLine(popup, "playingScence/walk/" + std::to_string(i + 1) + ".png", kLinePositions[i]);
    // Scale 0 keeps the book out of sight, though loaded, until the end of the dance sets it to 1.
    book = placeFile(this, "BookBirthDay2.csb", kBookAt, 10, 0);
    bookTimeline = book ? runTimeline(book, "BookBirthDay2.csb") : nullptr;

    // The loops copy the timeline pointers, so those must be loaded by now.
    startIdleLoops();
    Music::playEffect("sounds/birthstart.mp3");
    // The knife starts moving and becomes tappable in the same step, 2 s in; an earlier tap on it
    // does nothing.
    runSteps(this, {{2, [this] {
                         if (rootTimeline) rootTimeline->play("AnimateKnief", true);
                         knifeArmed = true;
                         Music::playEffect("sounds/cakestrr.mp3");
                     }}});
}

// Each idle loop lives on a host of its own, so the dance can stop it without touching the scene's
// timers.
void GamePlaySceneBirthDayCelebration::startIdleLoops() {
    // The inner function copies the pointer and the name, because it runs long after this call has
    // returned.
    auto play = [](Timeline* timeline, const char* animation) {
        return [timeline, animation] {
            if (timeline) timeline->play(animation, false);
        };
    };
    // Animations start at 1, 3 and 8 s; the closing 7 s wait makes a round of 15 s.
    if (girlIdleHost)
        girlIdleHost->runAction(RepeatForever::create(Sequence::create(
            steps({{1, play(girlTimeline, "BreathAnimation")},
                   {2, play(girlTimeline, "Neweyeandlips")},
                   {5, play(girlTimeline, "NewHandAnimation")}}),
            DelayTime::create(7))));
    // Starts at 0, 3, 6 and 9 s, then waits 9 s: a round of 18 s, so the two figures drift in and
    // out of step.
    if (boyIdleHost)
        boyIdleHost->runAction(RepeatForever::create(Sequence::create(
            steps({{0, play(boyTimeline, "Eyeclose")},
                   {3, play(boyTimeline, "lipAnimation")},
                   {3, play(boyTimeline, "BreathAnimation")},
                   {3, play(boyTimeline, "HandAnimation")}}),
            DelayTime::create(9))));
}

void GamePlaySceneBirthDayCelebration::cutCake() {
    if (rootTimeline) rootTimeline->play("CutCake", false);
    // The sound has a chain of its own, running beside the animation's: it loops from 0 to 2 s,
    // the burst comes at 3 s and the piece can be tapped at 4 s.
    runSteps(this, {{0, [] { Music::playEffect("sounds/cake-cut.mp3", true); }}, {2, [] { Music::stopAllEffect(); }}});
    runSteps(this, {{3, [this] {
                         if (burst) burst->resetSystem();
                         if (rootTimeline) rootTimeline->play("CakeAnimate", true);
                     }},
                    {1, [this] { cakePieceArmed = true; }}});
}

void GamePlaySceneBirthDayCelebration::eatCake() {
    if (rootTimeline) rootTimeline->play("EatingCake", false);
    runSteps(this,
             {{0, [] { Music::playEffect("sounds/cake-eating.mp3", true); }}, {2.5f, [] { Music::stopAllEffect(); }}});
    // The cake goes at 3 s, the music box comes in at 4.5 s and can be tapped at 5.5 s. The eating
    // sound was stopped at 2.5 s, so that stop cannot cut the sound played here.
    runSteps(this, {{3, [this] {
                         if (burst) burst->resetSystem();
                         if (rootTimeline) rootTimeline->play("cakeRemove", false);
                     }},
                    {1.5f, [this] {
                         if (rootTimeline) rootTimeline->play("baajaaComing", false);
                     }},
                    {1, [this] {
                         musicBoxArmed = true;
                         if (pointerHand) pointerHand->setVisible(true);
                         Music::playEffect("sounds/musicstrr.mp3");
                     }}});
}

// Swaps the idle loops and the background music for the dance, then runs the ending as one chain.
// Counted from the end of the dance: the popup comes at 1 s, speaks at 3 s and leaves at 10 s, the
// book opens at 12 s, and the activity is over at 14 s.
void GamePlaySceneBirthDayCelebration::dance() {
    if (pointerHand) pointerHand->setVisible(false);
    // The dance replaces the idle loops for good: afterwards they stand still.
    if (girlIdleHost) girlIdleHost->stopAllActions();
    if (boyIdleHost) boyIdleHost->stopAllActions();
    if (girlTimeline) girlTimeline->play("GirlDance", true);
    if (boyTimeline) boyTimeline->play("DanceAnimation", true);
    Music::stopbackGroundMusic();
    // Tells `eventHandler` that the background music is off and must be restarted if the player
    // leaves now.
    dancing = true;
    Music::playEffect("sounds/music-turn-on.mp3", true);
    // The music box is the music now; the sound button would fight it.
    if (soundItem) soundItem->setEnabled(false);
    if (musicParticles) musicParticles->setVisible(true);
    runSteps(this, {
        {kDanceSeconds, [this] {
             Music::stopAllEffect();
             Music::playbackGroundMusic("sounds/bg.mp3");
             dancing = false;
             if (soundItem) soundItem->setEnabled(true);
             if (girlTimeline) girlTimeline->gotoFrameAndPause(0);
             if (boyTimeline) boyTimeline->gotoFrameAndPause(0);
             if (musicParticles) musicParticles->setVisible(false);
         }},
        {1, [this] {
             // Moves for 2 s where `popupIn` takes 1 s, which is the wait before the next step
             // starts the speech.
             if (popup) popup->runAction(EaseElasticInOut::create(MoveTo::create(2, kPopupShown)));
         }},
        {2, [this] {
             if (popupTimeline) popupTimeline->play("lipsAnimation", true);
             Music::playEffect("sounds/birthboy-popup.mp3");
             // The last line is complete 6.5 s in, half a second before the next step ends the
             // speech.
             writeLines({{lines[0], 0}, {lines[1], 2.5f}, {lines[2], 4.5f}});
         }},
        {7, [this] {
             Music::stopAllEffect();
             if (popupTimeline) popupTimeline->pause();
             // The timeline is one of the popup's actions and goes with them.
             if (popup) popup->stopAllActions();
             // Its action has just been removed, so the pointer must not be used again. The stop
             // also has to come before `popupOut`, whose move it would otherwise cancel.
             popupTimeline = nullptr;
             // The pause and the move take 2 s together, so the popup is away just as the next
             // step shows the book.
             popupOut(popup, false);
             Music::playEffect("sounds/birthat-last.mp3");
         }},
        {2, [this] {
             if (book) book->setScale(1);
             if (bookTimeline) bookTimeline->play("BookComplete", false);
         }},
        {2, [this] {
             if (book) book->setScale(0);
             activityDone();
         }},
    });
}

// Leaving stops the layer's actions, and with them the step that would bring the music back after
// the dance, so it is started here first. Clearing the flag keeps a further press from starting it
// again.
void GamePlaySceneBirthDayCelebration::eventHandler(Ref* sender) {
    if (dancing) {
        // Otherwise the rest of the game would be silent until the main menu starts the music again.
        dancing = false;
        Music::playbackGroundMusic("sounds/bg.mp3");
    }
    ActivityScene::eventHandler(sender);
}

void GamePlaySceneBirthDayCelebration::followEyes(Vec2 at) {
    iMover(3, girlEye, girlEyeRest, at);
    iMover(5, boyEye, boyEyeRest, at);
}

bool GamePlaySceneBirthDayCelebration::onTouchBegan(Touch* touch, Event* event) {
    // Tested here as well as in the base, because the eyes move first: a refused touch gets no end
    // call to put them back.
    if (!isSceneTouchEnable()) return false;
    const Vec2 at = touchPoint(touch);
    followEyes(at);
    ActivityScene::onTouchBegan(touch, event);
    // One tap triggers at most one stage. Each flag is cleared before its stage starts, so
    // repeated taps cannot run the steps twice.
    if (knifeArmed && hit(knife, at)) {
        knifeArmed = false;
        Music::playEffect(kTapSound);
        cutCake();
    } else if (cakePieceArmed && hit(cakePiece, at)) {
        cakePieceArmed = false;
        Music::playEffect(kTapSound);
        eatCake();
    } else if (musicBoxArmed && hit(musicBox, at)) {
        musicBoxArmed = false;
        Music::playEffect(kTapSound);
        dance();
    }
    return true;
}

void GamePlaySceneBirthDayCelebration::onTouchMoved(Touch* touch, Event* event) {
    ActivityScene::onTouchMoved(touch, event);
    followEyes(touchPoint(touch));
}

// Cancelled touches arrive here too, through the base's `onTouchCancelled`, so the eyes return to
// rest in both cases.
void GamePlaySceneBirthDayCelebration::onTouchEnded(Touch* touch, Event* event) {
    ActivityScene::onTouchEnded(touch, event);
    if (girlEye) girlEye->setPosition(girlEyeRest);
    if (boyEye) boyEye->setPosition(boyEyeRest);
}
