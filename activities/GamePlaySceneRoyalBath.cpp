/*
 * Leads the player through a fixed chain of bath steps: flowers, shampoo, first sponge, shower,
 * gel, second sponge, rinse and dryer. onTouchBegan looks for a step that is both armed and under
 * the finger and passes it to tapped, which disarms it, plays its effect and arms the next one
 * after a delay. The sponges differ: their tap starts a drag, onTouchMoved feeds rub until the
 * layer is thick enough, and rubDone goes on with the chain. The armed flags are the only record
 * of progress. The dryer leads to ending, which shows the book and reports the activity done.
 */
#include "activities/GamePlaySceneRoyalBath.h"

#include <cstdint>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/ParticleSystem.h"

using namespace tl;

namespace {

const ActivityRow kRow{
    .screen = ScreenId::GamePlaySceneRoyalBath, .physics = true, .interstitial = true,
    .home = {80, 840}, .sound = {80, 740}, .next = Vec2{80, 640}, .menuZ = 6,
};

constexpr const char* kSceneFile = "RoyalBath.csb";
constexpr const char* kBookFile = "BookRoyalBath.csb";
constexpr const char* kDryerFile = "Drayer.csb";
constexpr Vec2 kBookAt{135.91f, 169.14f};
constexpr Vec2 kSpongeRests[2] = {{207.45f, 130.48f}, {324.43f, 95.73f}};
constexpr const char* kSelection = "sounds/selection.mp3";
constexpr const char* kShowerRun = "sounds/showerrrtun.mp3";
constexpr const char* kShampooDrop = "sounds/shampoo-drop.mp3";
// The tool button each tap step waits on (the sponges are their own nodes).
constexpr int kStepButton[] = {1, 2, 3, 4, 3, 6};

}  // namespace

const ActivityRow& GamePlaySceneRoyalBath::row() { return kRow; }

void GamePlaySceneRoyalBath::addContent() {
    bath = placeScreenFile(kSceneFile, bathTimeline);
    // Without the scene file the node arrays keep no buttons, sponges or layers, so later lookups
    // have to cope with null nodes.
    if (bath) {
        for (int k = 1; k <= 2; ++k) {
            if (Node* fan = findByPath(bath, "fan" + std::to_string(k))) {
                fan->runAction(RepeatForever::create(RotateBy::create(2, 360)));
            }
        }
        // The water laps the tub: sixteen frames, a fifth of a second each, for as long as she bathes.
        const char* waveFrames[2] = {"RoyalBath/wave/", "RoyalBath/wavesSmall/"};
        for (int k = 1; k <= 2; ++k) {
            playAnimation(findByPath(bath, "wavewater" + std::to_string(k)), 17, waveFrames[k - 1], 0.2f,
                          static_cast<unsigned>(-1), false);
        }
        for (int k = 1; k <= 4; ++k) {
            const std::string name = "flower" + std::to_string(k);
            flowers[k - 1] = findByPath(bath, name);
            if (!flowers[k - 1]) continue;
            if (Timeline* t = runTimeline(flowers[k - 1], "Flower" + std::to_string(k) + ".csb")) {
                t->play("FlowerAnimation", true);
            }
        }
        dryer = findByPath(bath, "Drayer");
        if (dryer) {
            dryerTimeline = runTimeline(dryer, kDryerFile);
            if (dryerTimeline) {
                // The dryer's loop runs from the start; the Dryer step and the ending only switch
                // its visibility.
                dryerTimeline->gotoFrameAndPause(0);
                dryerTimeline->play("dryerAnimation", true);
            }
        }
    }
    book = loadScene(kBookFile);
    if (book) {
        book->setPosition(kBookAt);
        // Scale 0 keeps the book out of sight until ending sets it to 1, and ending hides it the
        // same way.
        book->setScale(0);
        addChild(book, 10);
        bookTimeline = runTimeline(book, kBookFile);
    }
    if (bath) {
        for (int k = 1; k <= 2; ++k) sponges[k - 1] = findByPath(bath, "Sponage" + std::to_string(k));
        rubLayers[0] = findByPath(bath, "bubble");
        rubLayers[1] = findByPath(bath, "Hairgel");
        for (int k = 1; k <= 6; ++k) buttons[k - 1] = findByPath(bath, "btn" + std::to_string(k));
    }

    runSteps(this, {
                       {1, [this] { if (bathTimeline) bathTimeline->play("ButtonCome", false); }},
                       {4, [this] {
                            // Comes 5 s after the scene starts, once the buttons' animation has
                            // had 4 s. It is armed here directly, so no burst plays for the first
                            // step as it does in arm.
                            armed[Flowers] = true;
                            if (Node* node = stepNode(Flowers)) scaleUpDown(node, 0.3f, 1.1f, 1.0f);
                        }},
                   });
    Music::playEffect("sounds/royalBathstart.mp3");

}

// The sponges must be sorted out first, because the button table has entries for the six tap steps
// only. Button 3 is listed twice, so one node can stand for two steps and only the armed flag
// tells which of them a tap means.
Node* GamePlaySceneRoyalBath::stepNode(Step step) const {
    if (step == Sponge1) return sponges[0];
    if (step == Sponge2) return sponges[1];
    return buttons[kStepButton[step] - 1];
}

void GamePlaySceneRoyalBath::arm(Step step, const char* voiceLine) {
    if (burst) burst->resetSystem();
    armed[step] = true;
    if (Node* node = stepNode(step)) scaleUpDown(node, 0.3f, 1.1f, 1.0f);
    if (voiceLine) Music::playEffect(voiceLine);
}

bool GamePlaySceneRoyalBath::onTouchBegan(Touch* touch, Event* event) {
    if (!isSceneTouchEnable()) return false;
    const Vec2 at = touchPoint(touch);
    ActivityScene::onTouchBegan(touch, event);
    // One touch can't run through two steps: tapped never arms the next step at once, only from a
    // delayed step, so the rest of this loop finds nothing newly armed.
    for (int s = 0; s < kSteps; ++s) {
        const Step step = static_cast<Step>(s);
        Node* node = stepNode(step);
        if (!armed[step] || !node || !node->getBoundingBox().containsPoint(at)) continue;
        Music::playEffect(kSelection);
        reSetNode(node);
        tapped(step);
    }
    return true;
}

void GamePlaySceneRoyalBath::tapped(Step step) {
    switch (step) {
    case Flowers:
        armed[Flowers] = false;
        for (Node* flower : flowers) {
            if (flower) flower->setVisible(true);
        }
        Music::playEffect("sounds/flowerssmil.mp3");
        runSteps(this, {{1, [this] { arm(Shampoo, "sounds/nice-shampoostr.mp3"); }}});
        break;
    case Shampoo:
        armed[Shampoo] = false;
        if (bathTimeline) bathTimeline->play("ShampooDrop", false);
        // The pour is heard for a moment, as the gel's is, rather than cut off as it starts.
        Music::playEffect(kShampooDrop, true);
        // Started as a list of its own so that it runs beside the next one. In a single list the
        // waits would add up and the sponge would be armed later than 3 s after the tap.
        runSteps(this, {{kShampooSound, [] { Music::stopAllEffect(); }}});
        runSteps(this, {{3, [this] { arm(Sponge1); }}});
        break;
    case Shower:
        armed[Shower] = false;
        shower(0, "waterDropAnimation", Gel, "sounds/gelstr.mp3");
        break;
    case Gel:
        armed[Gel] = false;
        if (bathTimeline) bathTimeline->play("jellDrop", false);
        Music::playEffect(kShampooDrop, true);
        runSteps(this, {{1, [] { Music::stopAllEffect(); }}});
        runSteps(this, {{4, [this] { arm(Sponge2); }}});
        break;
    case Rinse:
        armed[Rinse] = false;
        shower(1, "waterDropAnimation1", Dryer, "sounds/drierstr.mp3");
        break;
    case Dryer:
        armed[Dryer] = false;
        if (dryer) dryer->setVisible(true);
        Music::playEffect("sounds/hair-dryer.mp3", true);
        ending();
        break;
    case Sponge1:
    case Sponge2:
        // Stays armed until the rubbing is done: a sponge put down half-way can be picked up again.
        dragging[step == Sponge1 ? 0 : 1] = true;
        break;
    case kSteps:
        break;
    }
}

// Washes off rubLayers[layer], counted from 0, and then arms the next step. The layer waits 1.5 s
// and fades for 4 s, so it is gone at 5.5 s, just when the next step is armed; change one time and
// the other has to follow. The water sound is stopped at 2 s by a separate list, well before the
// voice line.
void GamePlaySceneRoyalBath::shower(int layer, const char* clip, Step next, const char* voiceLine) {
    if (bathTimeline) bathTimeline->play(clip, false);
    if (Node* rinsed = rubLayers[layer]) rinsed->runAction(Sequence::create(DelayTime::create(1.5f), FadeOut::create(4)));
    Music::playEffect(kShowerRun, true);
    runSteps(this, {{2, [] { Music::stopAllEffect(); }}});
    runSteps(this, {{5.5f, [this, next, voiceLine] { arm(next, voiceLine); }}});
}

void GamePlaySceneRoyalBath::onTouchMoved(Touch* touch, Event* event) {
    ActivityScene::onTouchMoved(touch, event);
    const Vec2 at = touchPoint(touch);
    for (int k = 1; k <= 2; ++k) {
        if (dragging[k - 1]) rub(k, at);
    }
}

// k is 1 for the foam and 2 for the gel. The sponge follows the finger anywhere, but only moves
// where its box meets the layer's box count, and each adds 1 to the opacity: 100 becomes 101. The
// limit is tested before adding, so the move after reaching kRubDone finishes the job.
void GamePlaySceneRoyalBath::rub(int k, Vec2 at) {
    Node* sponge = sponges[k - 1];
    Node* layer = rubLayers[k - 1];
    if (!sponge) return;
    sponge->setPosition(at);
    if (!layer || !sponge->getBoundingBox().intersectsRect(layer->getBoundingBox())) return;
    if (layer->getOpacity() >= kRubDone) {
        rubDone(k);
        return;
    }
    if (++rubCounter[k - 1] % kMovesPerSound == 0) Music::playEffect("sounds/rub-shampoo.mp3");
    layer->setOpacity(static_cast<uint8_t>(layer->getOpacity() + 1));
}

// Called from rub after it has checked both sponge and layer, which is why neither is checked
// again here.
void GamePlaySceneRoyalBath::rubDone(int k) {
    Music::stopAllEffect();
    rubLayers[k - 1]->setOpacity(255);
    armed[k == 1 ? Sponge1 : Sponge2] = false;
    // Ends the drag while the finger may still be down, so onTouchEnded passes this sponge over
    // and doesn't arm it again.
    dragging[k - 1] = false;
    rubCounter[k - 1] = 0;
    // The foam is a celebration of bubbles; the gel goes on quietly.
    if (k == 1) Music::playEffect("sounds/when-bubbles.mp3");
    sponges[k - 1]->runAction(MoveTo::create(kSpongeSlide, kSpongeRests[k - 1]));
    if (k == 1) {
        runSteps(this, {{1, [this] { arm(Shower, "sounds/royalshower.mp3"); }}});
    } else {
        runSteps(this, {{1, [this] { arm(Rinse); }}});
    }
}

void GamePlaySceneRoyalBath::onTouchEnded(Touch* touch, Event* event) {
    ActivityScene::onTouchEnded(touch, event);
    for (int k = 1; k <= 2; ++k) {
        if (!dragging[k - 1]) continue;
        // Put down half-way: the layer keeps what was rubbed in, and the sponge waits at rest, pulsing.
        const Step step = k == 1 ? Sponge1 : Sponge2;
        dragging[k - 1] = false;
        // Disarmed while it slides back, so it can't be grabbed while the move is still setting
        // its position. It is armed again after kSpongeSlide, the length of that move, and not
        // through arm, so no burst celebrates a sponge put down early.
        armed[step] = false;
        Node* sponge = sponges[k - 1];
        if (sponge) sponge->runAction(MoveTo::create(kSpongeSlide, kSpongeRests[k - 1]));
        runSteps(this, {{kSpongeSlide, [this, step, sponge] {
                             armed[step] = true;
                             if (sponge) scaleUpDown(sponge, 0.3f, 1.1f, 1.0f);
                         }}});
    }
}

// The dryer blows for 7 s, the book opens half a second later and has 2 s for its animation, so
// the activity is done 9.5 s after the dryer is tapped.
void GamePlaySceneRoyalBath::ending() {
    runSteps(this, {
                       {7, [this] {
                            Music::stopAllEffect();
                            if (dryer) dryer->setVisible(false);
                            if (book) book->setScale(1);
                            Music::playEffect("sounds/royalat-last.mp3");
                        }},
                       {0.5f, [this] { if (bookTimeline) bookTimeline->play("BookComplete", false); }},
                       {2, [this] {
                            if (book) book->setScale(0);
                            activityDone();
                        }},
                   });
}
