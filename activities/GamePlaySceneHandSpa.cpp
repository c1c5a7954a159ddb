/*
 * Leads the child through the hand treatment as a chain in which each finished step arms the
 * target of the next: foam, shower, cream, shower, towel, two nail cuts, remover bottle, remover,
 * polish and the closing book. armed tells which targets answer a touch, dragging which tool
 * follows the finger, and done which of a tool's two layers are finished. Rubbing changes a
 * layer's opacity by one per move, and complete() ends a tool and starts what follows it. Most
 * arming happens inside timed steps, after the animation before it, so the child cannot run ahead.
 */
#include "activities/GamePlaySceneHandSpa.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"

using namespace tl;

namespace {

const ActivityRow kRow{
    .screen = ScreenId::GamePlaySceneHandSpa, .physics = true, .interstitial = true,
    .home = {80, 860}, .sound = {160, 860}, .next = Vec2{550, 860}, .menuZ = 6,
    .pointerHand = Placed{{320, 660}, 3},
};

constexpr const char* kSceneFile = "HandSpa.csb";
constexpr const char* kBookFile = "BookCakeMaking4.csb";
constexpr Vec2 kBookAt{135.91f, 169.14f};
constexpr const char* kSelection = "sounds/selection.mp3";
constexpr const char* kShowerRun = "sounds/hanshowerrun.mp3";
// Used both as the length of the slide back and as the delay of the step that follows it, so the
// two must stay equal for a tool to arrive before it is swapped or animated.
constexpr float kBackSlide = 0.3f;
constexpr int kSoundEvery = 40;   // counted moves between two rub sounds
// From opacity 0 a layer takes 240 overlapping moves to get here, and the next one finishes it.
constexpr int kFull = 240;        // a layer filled this far is finished off at 255
// From 255 a drop takes 235 overlapping moves to get here, and the next one removes it.
constexpr int kDry = 20;          // a drop faded this far is gone

using Self = GamePlaySceneHandSpa;

// What sets one draggable tool apart from another, so that picking up, rubbing and putting down
// share the same code.
struct DragTool {
    GamePlaySceneHandSpa::Armed armed;
    // Where the tool slides back to when it is let go of or finished.
    Vec2 rest;
    // This and pickFrame are read for tools that are picked up; the towel is dragged without them,
    // so its zeros are not used.
    int pickZ;
    int pickFrame;             // the timeline frame that shows the tool picked up
    const char* rubSound;
    const char* hint;          // played again when it is put down half-way (none: the towel)
    bool fills;                // fills its targets up (else fades them out: the towel)
};

// Indexed by Tool, so the rows must stay in the order of that enum.
const DragTool kTools[Self::kToolCount] = {
    {Self::ArmButton1, {121.38f, 130.53f}, 7, 80, "sounds/paint-brush.mp3", "ButtonAni1", true},
    {Self::ArmButton2, {365.29f, 182.46f}, 8, 145, "sounds/maskrubapp.mp3", "ButtonAni2", true},
    {Self::ArmTowel, {507.21f, 143.19f}, 0, 0, "sounds/towelrubhan.mp3", nullptr, false},
    {Self::ArmButton6, {428.78f, 114.57f}, 8, 1110, "sounds/polish-remover.mp3", "ButtonAni6", true},
    {Self::ArmButton7, {568.57f, 228.26f}, 9, 1160, "sounds/paint-brush.mp3", "ButtonAni7", true},
};

// A missing node counts as a miss. Visibility is not looked at, so it is the armed flags that keep
// a hidden target from answering.
bool hits(Node* node, Vec2 at) { return node && node->getBoundingBox().containsPoint(at); }
void show(Node* node, bool on) {
    if (node) node->setVisible(on);
}
// Takes an int so that stepping past an end is caught before the value is narrowed: -1 becomes 0
// rather than wrapping to 255, and 256 becomes 255.
uint8_t clampOpacity(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

const ActivityRow& GamePlaySceneHandSpa::row() { return kRow; }

// The array counts from 0 and the scene's names from 1, so Button6 is buttons[5]. The towel is a
// node of its own; button 3 only hands it over.
Node* GamePlaySceneHandSpa::getToolNode(Tool t) const {
    switch (t) {
        case Foam: return buttons[0];
        case MaskCream: return buttons[1];
        case Towel: return towel;
        case Remover: return buttons[5];
        case Polish: return buttons[6];
        default: return nullptr;
    }
}

// k is 1 or 2, like the number at the end of the node names, and anything else gives null. The
// white nails are the remover's targets, but rubWith also fades them under the polish.
Node* GamePlaySceneHandSpa::getTarget(Tool t, int k) const {
    if (k < 1 || k > 2) return nullptr;
    switch (t) {
        case Foam: return foams[k - 1];
        case MaskCream: return masks[k - 1];
        case Towel: return waterDrops[k - 1];
        case Remover: return whiteNails[k - 1];
        case Polish: return polishes[k - 1];
        default: return nullptr;
    }
}

// Fills in the node pointers, then starts the opening steps. A node that is not found stays null,
// and later code tests for that.
void GamePlaySceneHandSpa::addContent() {
    spaScene = placeScreenFile(kSceneFile, sceneTimeline);
    if (spaScene) {
        nailCutter = findByPath(spaScene, "NailCutter");
        // The cutter and the bottle have timelines of their own, held on the first frame until
        // their steps play them.
        if (nailCutter && (cutterTimeline = runTimeline(nailCutter, "HandNailCutter.csb"))) cutterTimeline->gotoFrameAndPause(0);
        bottle = findByPath(spaScene, "Bottle");
        if (bottle && (bottleTimeline = runTimeline(bottle, "HandBottle.csb"))) bottleTimeline->gotoFrameAndPause(0);
        shower = findByPath(spaScene, "Shower");
        showerDrop = findByPath(spaScene, "ShowerDrop");
        towel = findByPath(spaScene, "towal");
        for (int k = 1; k <= 7; ++k) buttons[k - 1] = findByPath(spaScene, "Button" + std::to_string(k));
        for (int k = 1; k <= 2; ++k) {
            const std::string n = std::to_string(k);
            foams[k - 1] = findByPath(spaScene, "bubble" + n);
            whiteNails[k - 1] = findByPath(spaScene, "whiteNail" + n);
            polishes[k - 1] = findByPath(spaScene, "polish" + n);
            waterDrops[k - 1] = findByPath(spaScene, "waterdrop" + n);
            masks[k - 1] = findByPath(spaScene, "Mask" + n);
        }
    }
    // The items come in after 1 s and the foam can be picked up 3 s later, 4 s in all.
    runSteps(this, {
                       {1, [this] { if (sceneTimeline) sceneTimeline->play("ItemComing", false); }},
                       {3, [this] {
                            armed[ArmButton1] = true;
                            if (sceneTimeline) sceneTimeline->play("ButtonAni1", true);
                        }},
                   });
    book = loadScene(kBookFile);
    if (book) {
        book->setPosition(kBookAt);
        // Loaded now but shrunk to nothing; ending() sets the scale to 1 to show it.
        book->setScale(0);
        addChild(book, 10);
        bookTimeline = runTimeline(book, kBookFile);
    }
    Music::playEffect("sounds/handSpastart.mp3");
}

bool GamePlaySceneHandSpa::onTouchBegan(Touch* touch, Event* event) {
    if (!ActivityScene::onTouchBegan(touch, event)) return false;
    // What a touch on each armed target does, tried in this order. Picking a tool up (or taking the
    // towel) keeps the touch for the drag; a tap clears its flag, is heard and starts its step, and the
    // same touch goes on down the list: button 3 hands the towel over, which this touch may then drag.
    enum class Does { PickUp, Drag, Tap };
    struct OnTouch {
        Armed armed;
        Node* (*target)(const Self&);
        Does does;
        Tool tool = Foam;             // PickUp, Drag
        void (*step)(Self&) = nullptr;  // Tap
    };
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // static. That is why each takes the scene as an argument. Two rows share the shower and two
    // share button 4; one touch cannot set off both, because the second flag is only armed by a
    // later timed step.
    static const OnTouch kOnTouch[] = {
        {ArmButton1, [](const Self& s) { return s.buttons[0]; }, Does::PickUp, Foam},
        {ArmButton2, [](const Self& s) { return s.buttons[1]; }, Does::PickUp, MaskCream},
        {ArmButton3, [](const Self& s) { return s.buttons[2]; }, Does::Tap, Foam, [](Self& s) { s.handOverTowel(); }},
        {ArmTowel, [](const Self& s) { return s.towel; }, Does::Drag, Towel},
        {ArmShower1, [](const Self& s) { return s.shower; }, Does::Tap, Foam, [](Self& s) { s.firstShower(); }},
        {ArmShower2, [](const Self& s) { return s.shower; }, Does::Tap, Foam, [](Self& s) { s.secondShower(); }},
        {ArmCut1, [](const Self& s) { return s.buttons[3]; }, Does::Tap, Foam, [](Self& s) { s.nailCut(true); }},
        {ArmCut2, [](const Self& s) { return s.buttons[3]; }, Does::Tap, Foam, [](Self& s) { s.nailCut(false); }},
        {ArmButton5, [](const Self& s) { return s.buttons[4]; }, Does::Tap, Foam, [](Self& s) { s.removerBottle(); }},
        {ArmButton6, [](const Self& s) { return s.buttons[5]; }, Does::PickUp, Remover},
        {ArmButton7, [](const Self& s) { return s.buttons[6]; }, Does::PickUp, Polish},
    };
    const Vec2 at = touchPoint(touch);
    for (const OnTouch& on : kOnTouch) {
        // The flag is tested first, so only armed targets are looked up and measured.
        if (!armed[on.armed] || !hits(on.target(*this), at)) continue;
        switch (on.does) {
            case Does::PickUp:
                pickUp(on.tool, kTools[on.tool].pickZ, kTools[on.tool].pickFrame);
                return true;
            case Does::Drag:
                dragging[on.tool] = true;
                return true;
            case Does::Tap:
                Music::playEffect(kSelection);
                // Cleared before the step runs, so tapping again during its animation does not
                // start it twice.
                armed[on.armed] = false;
                on.step(*this);
                break;
        }
    }
    // Claimed even when no tool was hit, so the base class still gets the moves and the end of
    // this touch.
    return true;
}

void GamePlaySceneHandSpa::handOverTowel() {
    show(buttons[2], false);
    show(towel, true);
    armed[ArmTowel] = true;
}

// Pausing on the given frame also stops the looping hint, which would otherwise go on animating
// while the finger drags.
void GamePlaySceneHandSpa::pickUp(Tool t, int z, int frame) {
    Music::playEffect(kSelection);
    Node* tool = getToolNode(t);
    if (tool) tool->setLocalZOrder(z);
    if (sceneTimeline) sceneTimeline->gotoFrameAndPause(frame);
    dragging[t] = true;
}

// Progress counts move events, not time or distance: a finger held still adds nothing.
void GamePlaySceneHandSpa::onTouchMoved(Touch* touch, Event* event) {
    ActivityScene::onTouchMoved(touch, event);
    const Vec2 at = touchPoint(touch);
    for (int t = 0; t < kToolCount; ++t) {
        if (!dragging[t]) continue;
        // Moved before the rub, so the overlap is tested at the tool's new place.
        if (Node* tool = getToolNode(static_cast<Tool>(t))) tool->setPosition(at);
        rubWith(static_cast<Tool>(t));
    }
}

// Works on both targets in one move if the tool covers both. Finished layers can be rubbed again
// without harm: they are set to the same end value and not counted.
void GamePlaySceneHandSpa::rubWith(Tool t) {
    Node* tool = getToolNode(t);
    if (!tool) return;
    const DragTool& row = kTools[t];
    for (int k = 1; k <= 2; ++k) {
        Node* target = getTarget(t, k);
        if (!target || !tool->getBoundingBox().intersectsRect(target->getBoundingBox())) continue;
        const int o = target->getOpacity();
        bool counted = false;
        if (row.fills) {
            if (o < kFull) {
                // For example 239 becomes 240 here, and the next overlapping move takes the other
                // branch, jumps to 255 and marks the layer done.
                target->setOpacity(clampOpacity(o + 1));
                // The new polish covers the white of the same nail as it goes on.
                if (t == Polish && whiteNails[k - 1])
                    whiteNails[k - 1]->setOpacity(clampOpacity(whiteNails[k - 1]->getOpacity() - 1));
                counted = true;
            } else {
                target->setOpacity(255);
                // The white started at 255 and lost one for each of the 240 moves, so about 15 is
                // left to clear.
                if (t == Polish && whiteNails[k - 1]) whiteNails[k - 1]->setOpacity(0);
                done[t][k - 1] = true;
            }
        } else if (o > kDry) {
            target->setOpacity(clampOpacity(o - 1));
            counted = true;
        } else {
            target->setOpacity(0);
            done[t][k - 1] = true;
        }
        // The counter goes up only for moves that changed a layer, and once for each layer. Twenty
        // moves over both hands therefore make 40 counts and one sound.
        if (counted && ++rubCounter % kSoundEvery == 0) Music::playEffect(row.rubSound);
    }
    if (done[t][0] && done[t][1]) complete(t);
}

// Called from rubWith in the middle of a drag, once both layers are done. It resets the tool's
// state, sends it home and starts the next part of the chain.
void GamePlaySceneHandSpa::complete(Tool t) {
    const DragTool& row = kTools[t];
    done[t][0] = done[t][1] = false;
    // The finger is usually still down. Clearing this makes the tool stop following it and keeps
    // onTouchEnded from calling putDown, which would start the old hint again.
    dragging[t] = false;
    armed[row.armed] = false;
    if (t == Foam) {
        // The foam starts the one count the later steps carry on.
        rubCounter = 0;
    } else {
        Music::stopAllEffect();
    }
    if (t == Towel) {
        if (sceneTimeline) sceneTimeline->pause();
        armed[ArmButton3] = false;
    }
    // From here the tool travels by itself for 0.3 s to its resting place.
    if (Node* tool = getToolNode(t)) tool->runAction(MoveTo::create(kBackSlide, row.rest));
    switch (t) {
        case Foam:
        case MaskCream:
            // Foam and cream both lead to the shower; the flag chosen here decides whether the tap
            // runs firstShower or secondShower.
            runSteps(this, {{1, [this, t] {
                                 armed[t == Foam ? ArmShower1 : ArmShower2] = true;
                                 show(pointerHand, true);
                                 Music::playEffect("sounds/warm-water.mp3");
                             }}});
            break;
        case Towel:
            // The delays add up: the towel is swapped for its button at 0.3 s, the old items leave
            // at 1.3 s, the new ones come at 3.3 s and the cutter can be tapped at 5.8 s.
            runSteps(this, {
                               {kBackSlide, [this] {
                                    show(towel, false);
                                    show(buttons[2], true);
                                    if (burst) burst->resetSystem();
                                }},
                               {1, [this] { if (sceneTimeline) sceneTimeline->play("ItemBack", false); }},
                               {2, [this] { if (sceneTimeline) sceneTimeline->play("ItemComingNew", false); }},
                               {2.5f, [this] {
                                    if (sceneTimeline) sceneTimeline->play("ButtonAni4", true);
                                    armed[ArmCut1] = true;
                                    Music::playEffect("sounds/NailCutterStr.mp3");
                                }},
                           });
            break;
        case Remover:
            runSteps(this, {{1, [this] {
                                 if (burst) burst->resetSystem();
                                 if (sceneTimeline) sceneTimeline->play("ButtonAni7", true);
                                 armed[ArmButton7] = true;
                                 Music::playEffect("sounds/nail-polish-new-apply.mp3");
                             }}});
            break;
        case Polish: ending(); break;
        default: break;
    }
}

void GamePlaySceneHandSpa::onTouchEnded(Touch* touch, Event* event) {
    ActivityScene::onTouchEnded(touch, event);
    for (int t = 0; t < kToolCount; ++t) {
        // A tool finished during this touch is no longer marked as dragged, so only a half-used
        // one is put down.
        if (dragging[t]) putDown(static_cast<Tool>(t));
    }
}

// Leaves done and the opacities alone, so work already rubbed in is kept for the next try.
void GamePlaySceneHandSpa::putDown(Tool t) {
    const DragTool& row = kTools[t];
    dragging[t] = false;
    if (Node* tool = getToolNode(t)) tool->runAction(MoveTo::create(kBackSlide, row.rest));
    if (t == Towel) {
        // Let go of, the towel goes back on the shelf: button 3 hands it over again.
        armed[ArmTowel] = false;
        // Waits out the slide, so the towel vanishes only when it has reached its shelf.
        runSteps(this, {{kBackSlide, [this] {
                             show(towel, false);
                             show(buttons[2], true);
                             armed[ArmButton3] = true;
                         }}});
        return;
    }
    // The tool's armed flag stays set, so it can be picked up again. The hint waits for the slide
    // so that the two do not move the button together.
    runSteps(this, {{kBackSlide, [this, hint = row.hint] { if (sceneTimeline) sceneTimeline->play(hint, true); }}});
}

// Washes the foam off. It fades between 2 s and 4 s, the water stops at 4.5 s and the cream is
// armed at 5 s.
void GamePlaySceneHandSpa::firstShower() {
    show(pointerHand, false);
    show(showerDrop, true);
    // Looped, so it runs until the stopAllEffect in the steps below.
    Music::playEffect(kShowerRun, true);
    for (Node* foam : foams)
        if (foam) foam->runAction(Sequence::create(DelayTime::create(2), FadeOut::create(2)));
    runSteps(this, {
                       {4.5f, [this] {
                            Music::stopAllEffect();
                            show(showerDrop, false);
                            if (burst) burst->resetSystem();
                        }},
                       {0.5f, [this] {
                            if (sceneTimeline) sceneTimeline->play("ButtonAni2", true);
                            armed[ArmButton2] = true;
                            Music::playEffect("sounds/cream.mp3");
                        }},
                   });
}

// Washes the cream off and leaves drops for the towel. Both fades run from 3 s to 5 s, the water
// stops at 5.5 s and button 3 is armed at 6 s.
void GamePlaySceneHandSpa::secondShower() {
    show(pointerHand, false);
    show(showerDrop, true);
    for (int k = 0; k < 2; ++k) {
        if (masks[k]) masks[k]->runAction(Sequence::create(DelayTime::create(3), FadeOut::create(2)));
        // Brings the drops to full opacity, the level from which the towel then rubs them down.
        if (waterDrops[k]) waterDrops[k]->runAction(Sequence::create(DelayTime::create(3), FadeIn::create(2)));
    }
    Music::playEffect(kShowerRun, true);
    runSteps(this, {
                       {5.5f, [this] {
                            Music::stopAllEffect();
                            show(showerDrop, false);
                            if (burst) burst->resetSystem();
                        }},
                       {0.5f, [this] {
                            if (sceneTimeline) sceneTimeline->play("ButtonAni3", true);
                            armed[ArmButton3] = true;
                            Music::playEffect("sounds/dry-hands.mp3");
                        }},
                   });
}

// Serves both cuts with the same button and cutter; first picks the clip and what is armed at the
// end, 7.5 s after the tap.
void GamePlaySceneHandSpa::nailCut(bool first) {
    if (sceneTimeline) {
        sceneTimeline->gotoFrameAndPause(first ? 410 : 710);
        sceneTimeline->play(first ? "NailCutter1" : "NailCutter2", false);
    }
    show(buttons[3], false);
    // A list of its own beside the one below: the looping sound ends at 6 s, when the cutter stops
    // too.
    runSteps(this, {{0, [] { Music::playEffect("sounds/nail-cut.mp3", true); }}, {6, [] { Music::stopAllEffect(); }}});
    runSteps(this, {
                       {0, [this] { if (cutterTimeline) cutterTimeline->play("CutterAnimation", true); }},
                       {6, [this] {
                            show(buttons[3], true);
                            if (burst) burst->resetSystem();
                            // Back on the first frame, ready for the second cut.
                            if (cutterTimeline) cutterTimeline->gotoFrameAndPause(0);
                        }},
                       {1.5f, [this, first] {
                            if (first) {
                                if (sceneTimeline) sceneTimeline->play("ButtonAni4again", true);
                                // The same button now leads to nailCut(false), which goes on to
                                // the remover bottle instead of here.
                                armed[ArmCut2] = true;
                                Music::playEffect("sounds/NailCutterStr.mp3");
                                return;
                            }
                            if (sceneTimeline) sceneTimeline->play("ButtonAni5", true);
                            armed[ArmButton5] = true;
                        }},
                   });
}

// The bottle takes the place of button 5 and drips for 3 s, then the two swap back. The remover is
// armed at 3.5 s, after the swap.
void GamePlaySceneHandSpa::removerBottle() {
    if (sceneTimeline) sceneTimeline->gotoFrameAndPause(1010);
    show(buttons[4], false);
    show(bottle, true);
    if (bottleTimeline) bottleTimeline->play("DropingAnimation", true);
    runSteps(this, {
                       {3, [this] {
                            if (bottleTimeline) bottleTimeline->pause();
                            show(buttons[4], true);
                            show(bottle, false);
                        }},
                       {0.5f, [this] {
                            if (burst) burst->resetSystem();
                            armed[ArmButton6] = true;
                            if (sceneTimeline) sceneTimeline->play("ButtonAni6", true);
                            Music::playEffect("sounds/nail-polish-remover.mp3");
                        }},
                   });
}

// The book appears at 1 s, its clip starts at 1.5 s, and at 3.5 s it is hidden again and the
// activity is reported as done.
void GamePlaySceneHandSpa::ending() {
    runSteps(this, {
                       {1, [this] {
                            Music::playEffect("sounds/handspaLast.mp3");
                            if (burst) burst->resetSystem();
                            if (book) book->setScale(1);
                        }},
                       {0.5f, [this] { if (bookTimeline) bookTimeline->play("BookComplete", false); }},
                       {2, [this] {
                            if (book) book->setScale(0);
                            activityDone();
                        }},
                   });
}
