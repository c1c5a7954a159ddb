/*
 * Runs a scripted shop scene in which taps and timed steps take turns: a man walks in with a book,
 * explains in a popup, and the princess then has three dresses answered one after another.
 * addContent builds the nodes and sends him in. From there a stage ends by arming a flag,
 * onTouchBegan clears that flag when its target is hit, and the sequence it starts arms the next
 * target in its last step. At most one of bookArmed and the dressArmed flags is set at a time,
 * which keeps the order. The third dress ends in activityDone instead.
 */
#include "activities/GamePlayScenePlaying.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Ref.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"

using namespace tl;

namespace {

// The hand's first place, x 70 and y 828, is just above dress 1 at (74.5, 760), the first dress to
// be armed.
const ActivityRow kRow{
    .screen = ScreenId::GamePlayScenePlaying, .physics = true, .interstitial = true,
    .home = {80, 104}, .sound = {200, 104}, .next = Vec2{550, 104}, .menuZ = 6,
    .pointerHand = Placed{{70, 828}, 8},
};

constexpr Vec2 kBoyLinePositions[4] = {{365.3f, 149.3f}, {375.3f, 112}, {350, 85.3f}, {344, 52.7f}};
constexpr Vec2 kDressLinePositions[5] = {{375.83f, 121.82f}, {377.12f, 115.34f}, {371.94f, 143.85f},
                                         {362.87f, 104.97f}, {370.64f, 60.91f}};
// Hangers and dresses pair up by index, so entry i here must match entry i of kDressPositions. The
// first three make the upper row and are the ones that answer taps; the lower three are only
// shown.
constexpr Vec2 kHangerPositions[6] = {{83.3f, 876.7f}, {147.3f, 876.7f}, {210.7f, 876.7f},
                                      {93.3f, 586.7f}, {152.7f, 586.7f}, {220.7f, 586.7f}};
constexpr Vec2 kDressPositions[6] = {{74.5f, 760}, {148, 755.3f}, {218.7f, 768},
                                     {90.3f, 470.7f}, {162.7f, 464}, {211.7f, 452.7f}};
// Measured from the main butterfly, since the four extra ones become its children and travel with
// it.
constexpr Vec2 kButterflyOffsets[4] = {{-70.55f, -115.61f}, {-119.23f, 69.04f}, {-159.52f, -60.21f}, {-282.06f, -48.46f}};
constexpr const char* kButterflyFrames[4] = {"playingScence/ButterFly2/", "playingScence/ButterFly3/",
                                             "playingScence/ButterFly1/", "playingScence/ButterFly3/"};
// Where the hand waits while dress k is answered: above the dress that comes next.
constexpr Vec2 kHandDuringDress[3] = {{146, 828}, {186, 828}, {146, 828}};
constexpr Vec2 kGirlStart{156, 539.74f};
constexpr unsigned kEndless = static_cast<unsigned>(-1);
// Her walks, so a new one never adds to the end of the last.
constexpr int kWalkTag = 31;

}  // namespace

const ActivityRow& GamePlayScenePlaying::row() { return kRow; }

void GamePlayScenePlaying::addContent() {
    sceneRoot = placeFile(this, "playingScence.csb", {320, 480}, 0);
    if (sceneRoot) {
        sceneRoot->setAnchorPoint({0.5f, 0.5f});
        sceneTimeline = runTimeline(sceneRoot, "playingScence.csb");
        if (sceneTimeline) sceneTimeline->play("FlowerAnimation", true);
        mainButterfly = findByPath(sceneRoot, "bg/ButterFlyc/ButterFly");
        rackBackground = findByPath(sceneRoot, "bg1");
    }
    boyPopup = placeFile(this, "popUp.csb", kPopupHidden, 5);
    boyPopupTimeline = runTimeline(boyPopup, "popUp.csb");
    dressPopup = placeFile(this, "ShoppingPopUp.csb", kPopupHidden, 5);
    dressPopupTimeline = runTimeline(dressPopup, "ShoppingPopUp.csb");

    boy = Sprite::create("playingScence/boy.png");
    if (boy) {
        boy->setPosition({1200, 488});
        addChild(boy, 1);
        book = Sprite::create("playingScence/boybook.png");
        if (book) {
            book->setPosition({13.5f, 452});
            boy->addChild(book, 1);
        }
        if (Sprite* lips = Sprite::create("playingScence/boylips/1.png")) {
            lips->setPosition({186.7f, 635.7f});
            boy->addChild(lips, 1);
        }
    }

    if (mainButterfly) {
        for (int i = 0; i < 4; ++i) {
            Node* extraRoot = loadScene("ButterFly" + std::to_string(i + 1) + ".csb");
            Node* extra = extraRoot ? findByPath(extraRoot, "ButterFly") : nullptr;
            if (!extra) continue;
            // Holds the node while it has no parent: leaving its file's root could otherwise drop
            // the last reference before addChild takes a new one.
            RefPtr<Node> keep(extra);
            extra->removeFromParentAndCleanup(false);
            extra->setPosition(kButterflyOffsets[i]);
            mainButterfly->addChild(extra);
            playAnimation(extra, 4, kButterflyFrames[i], 0.2f, kEndless, false);
        }
        playAnimation(mainButterfly, 4, "playingScence/ButterFly1/", 0.2f, kEndless, false);
    }
    // Both of these loop, and go on until boyArrives stops all effects.
    Music::playEffect("sounds/merge-with-bg.mp3", true);
    Music::playEffect("sounds/butterfly-move.mp3", true);

    for (int i = 0; i < 5; ++i)
        dressLines[i] = makeTextLine(dressPopup, "TakingDressSize/GivenDressSizePopUp/" + std::to_string(i + 1) + ".png",
                                     kDressLinePositions[i]);
    for (int i = 0; i < 4; ++i)
        boyLines[i] = makeTextLine(boyPopup, "playingScence/popUpText/" + std::to_string(i + 1) + ".png",
                                   kBoyLinePositions[i]);

    girl = placeFile(this, "girl.csb", kGirlStart, 1);
    if (girl) {
        girl->setScale(0.3f);
        girlTimeline = runTimeline(girl, "girl.csb");
        if (girlTimeline) girlTimeline->play("NewHandAnimation", true);
        eyeLens = findByPath(girl, "MainCenterBone/faceBone/eyelensBone/eyelens");
        if (!eyeLens) eyeLens = findBone(girl, "eyelens");
        if (eyeLens) eyeRest = eyeLens->getPosition();
    }
    if (boy) {
        // He walks in after a second and is ready with his book at 2 s.
        boy->runAction(Sequence::create(DelayTime::create(1), MoveTo::create(1, {518, 488}),
                                        CallFunc::create([this] { boyArrives(); })));
    }
    Music::playEffect("sounds/playingstart.mp3");
}

void GamePlayScenePlaying::boyArrives() {
    // Must come before the new sound, which it would otherwise cut off too.
    Music::stopAllEffect();
    Music::playEffect("sounds/when-employee-come.mp3");
    bookArmed = true;
    scaleUpDown(book, 0.3f, 1.1f, 1.0f);
}

// Each wait counts from the step before, so after the tap his lips start at 1.5 s, the popup
// leaves at 10 s, he walks off at 12 s, she leaves at 13.5 s, the rack appears at 16 s and dress 1
// is armed at 17 s. The last text line starts 6.5 s into the talk, which leaves it 2 s before the
// popup goes.
void GamePlayScenePlaying::bookSequence() {
    Music::playEffect("sounds/selection.mp3");
    reSetNode(book);
    popupIn(boyPopup);
    runSteps(this, {
                       {1.5f, [this] {
                            if (boyPopupTimeline) boyPopupTimeline->play("lipsAnimation", true);
                            Music::playEffect("sounds/playingprince-popup.mp3");
                            writeLines({{boyLines[0], 0}, {boyLines[1], 2.5f}, {boyLines[2], 4.5f}, {boyLines[3], 6.5f}});
                        }},
                       {8.5f, [this] {
                            Music::stopAllEffect();
                            // His lips' timeline is one of the popup's actions and goes with them.
                            if (boyPopup) boyPopup->stopAllActions();
                            boyPopupTimeline = nullptr;
                            popupOut(boyPopup, true);
                        }},
                       {2, [this] {
                            if (boy) boy->runAction(MoveBy::create(1, {600, 0}));
                        }},
                       {1.5f, [this] { walkGirl({-400, 0}); }},
                       {1, [this] {
                            // Behind the screen's right edge, ready to come back to the rack.
                            if (!girl) return;
                            // The walk out lasts one second, just as long as the wait before this
                            // step. Any part of it still running would push her away from the
                            // position set next.
                            girl->stopActionByTag(kWalkTag);
                            girl->setPosition({1100, kGirlStart.y});
                        }},
                       {1.5f, [this] { bringTheRack(); }},
                       {1, [this] {
                            if (pointerHand) pointerHand->setVisible(true);
                            dressArmed[0] = true;
                        }},
                   });
}

void GamePlayScenePlaying::bringTheRack() {
    if (rackBackground) rackBackground->setVisible(true);
    for (int i = 0; i < 6; ++i) {
        hangers[i] = Sprite::create("playingScence/Hanger.png");
        if (hangers[i]) {
            hangers[i]->setPosition(kHangerPositions[i]);
            addChild(hangers[i], 2);
        }
        dresses[i] = Sprite::create("playingScence/Dress/" + std::to_string(i + 1) + ".png");
        if (dresses[i]) {
            dresses[i]->setPosition(kDressPositions[i]);
            addChild(dresses[i], 3);
        }
    }
    // Takes her from x 1100 to 500 in one second, the same second that passes before the first
    // dress is armed.
    walkGirl({-600, 0});
}

void GamePlayScenePlaying::walkGirl(Vec2 by) {
    if (!girl) return;
    girl->stopActionByTag(kWalkTag);
    Action* walk = MoveBy::create(1, by);
    walk->setTag(kWalkTag);
    girl->runAction(walk);
}

// k counts from 1 to 3. Dresses 1 and 2 take 1 + 2.5 + 2 = 5.5 s until the next dress is armed;
// dress 3 has three text lines, so its popup stays 6.5 s and the whole answer takes 9.5 s.
void GamePlayScenePlaying::dressSequence(int k) {
    Music::playEffect("sounds/playing-on-dress.mp3");
    if (pointerHand) {
        pointerHand->setVisible(false);
        pointerHand->setPosition(kHandDuringDress[k - 1]);
    }
    popupIn(dressPopup);
    // Captured by value below, because the step runs a second later, when this function's locals
    // are gone.
    const std::string voice = "sounds/dress-popup" + std::to_string(k) + ".mp3";
    auto speak = [this, k, voice] {
        if (dressPopupTimeline) dressPopupTimeline->play("lipAnimation", true);
        Music::playEffect(voice);
        if (k < 3) {
            writeLines({{dressLines[k - 1], 0}});
        } else {
            writeLines({{dressLines[2], 0}, {dressLines[3], 2.5f}, {dressLines[4], 4.5f}});
        }
    };
    auto quiet = [this] {
        // Only paused, not stopped like the other popup's timeline, since this popup and its
        // timeline serve all three dresses.
        if (dressPopupTimeline) dressPopupTimeline->gotoFrameAndPause(0);
        popupOut(dressPopup, false);
    };
    auto next = [this, k] {
        if (k == 3) {
            activityDone();
            return;
        }
        // The popup is used again for the next dress, so this line is emptied or it would still
        // show beside the new one.
        if (dressLines[k - 1]) dressLines[k - 1]->setPercentage(0);
        if (burst) burst->resetSystem();
        // k counts from 1 but the array from 0, so index k is the next dress: after dress 1,
        // dressArmed[1] arms dress 2. The return above keeps k at 2 or less here.
        dressArmed[k] = true;
        if (pointerHand) pointerHand->setVisible(true);
    };
    runSteps(this, {{1, speak}, {k < 3 ? 2.5f : 6.5f, quiet}, {2, next}});
}

bool GamePlayScenePlaying::onTouchBegan(Touch* touch, Event* event) {
    if (!isSceneTouchEnable()) return false;
    const Vec2 at = touchPoint(touch);
    iMover(3, eyeLens, eyeRest, at);
    ActivityScene::onTouchBegan(touch, event);
    // The book is a child of the man, so its own box is in his coordinates and needs converting.
    // The dresses are children of this layer, so their boxes can be compared directly. The flag is
    // cleared first so that a second tap can't start the talk again.
    if (bookArmed && boy && book && getChildRect(boy, book).containsPoint(at)) {
        bookArmed = false;
        bookSequence();
    }
    for (int k = 1; k <= 3; ++k) {
        if (dressArmed[k - 1] && dresses[k - 1] && dresses[k - 1]->getBoundingBox().containsPoint(at)) {
            dressArmed[k - 1] = false;
            dressSequence(k);
        }
    }
    return true;
}

void GamePlayScenePlaying::onTouchMoved(Touch* touch, Event* event) {
    ActivityScene::onTouchMoved(touch, event);
    iMover(3, eyeLens, eyeRest, touchPoint(touch));
}

void GamePlayScenePlaying::onTouchEnded(Touch* touch, Event* event) {
    ActivityScene::onTouchEnded(touch, event);
    if (eyeLens) eyeLens->setPosition(eyeRest);
}
