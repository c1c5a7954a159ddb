/*
 * Runs the cake baking as a chain of one-tap steps driven by the kSteps table. addContent loads
 * the scene, looks up its nodes and timelines, and arms the flour. From then on onTouchBegan tests
 * a tap against the armed steps, disarms the one it hits, runs that row's instant action and
 * starts its timed sequence. The last entry of each sequence arms the next step, except the
 * decoration's, which ends the activity. So at most one entry of armed is true, and none is while
 * a sequence is still on its way to its last entry.
 */
#include "activities/GamePlaySceneCakeMaking.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Ref.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"

using namespace tl;

namespace {

// Serves the oven step too: nothing here moves the hand before ovenTapped, so this spot has to
// suit the oven standing at kOvenIn.
constexpr Vec2 kHandStart{550, 220};

const ActivityRow kRow{
    .screen = ScreenId::GamePlaySceneCakeMaking, .physics = true, .interstitial = false,
    .home = {80, 860}, .sound = {140, 860}, .next = Vec2{550, 860}, .menuZ = 6,
    .pointerHand = Placed{kHandStart, 3},
};

constexpr Vec2 kHandAtBowl{120, 220};
constexpr Vec2 kEggCrackAt{303.23f, 321.68f};
constexpr Vec2 kBookAt{135.91f, 169.14f};
// Mixed: the bowl steps aside and the oven comes in; baked: the bowl comes back, the oven goes off
// the right edge.
constexpr Vec2 kBowlAside{15.11f, 81.22f};
// Shares its height with kOvenAway, so the oven leaves in a level slide from x 254.09 to 900.
constexpr Vec2 kOvenIn{254.09f, 120.14f};
constexpr Vec2 kBowlBack{185.54f, 79.01f};
constexpr Vec2 kOvenAway{900, 120.14f};
// The bowl's timeline held here while the spoon mixes: the first frame of "SpoonMixerNew".
constexpr int kMixingFrame = 180;

// A missing timeline is skipped, so a sequence goes on to arm its next step even when one of its
// animations did not load.
void play(Timeline* timeline, const char* clip, bool loop = false) {
    if (timeline) timeline->play(clip, loop);
}

}  // namespace

const ActivityRow& GamePlaySceneCakeMaking::row() { return kRow; }

// Tested in this order on every tap; the sequences' delays each count from the step before.
const GamePlaySceneCakeMaking::StepRow GamePlaySceneCakeMaking::kSteps[kStepCount] = {
    {1, &GamePlaySceneCakeMaking::noTapAction, &GamePlaySceneCakeMaking::flourSequence},
    {2, &GamePlaySceneCakeMaking::noTapAction, &GamePlaySceneCakeMaking::eggSequence},
    {3, &GamePlaySceneCakeMaking::noTapAction, &GamePlaySceneCakeMaking::milkSequence},
    {4, &GamePlaySceneCakeMaking::noTapAction, &GamePlaySceneCakeMaking::powderSequence},
    {0, &GamePlaySceneCakeMaking::spoonTapped, &GamePlaySceneCakeMaking::spoonSequence},
    {0, &GamePlaySceneCakeMaking::ovenTapped, &GamePlaySceneCakeMaking::ovenSequence},
    {0, &GamePlaySceneCakeMaking::bowlTapped, &GamePlaySceneCakeMaking::bowlSequence},
    {5, &GamePlaySceneCakeMaking::creamTapped, &GamePlaySceneCakeMaking::creamSequence},
    {6, &GamePlaySceneCakeMaking::strawberriesTapped, &GamePlaySceneCakeMaking::strawberriesSequence},
    {7, &GamePlaySceneCakeMaking::decorationTapped, &GamePlaySceneCakeMaking::decorationSequence},
};

void GamePlaySceneCakeMaking::addContent() {
    sceneRoot = placeScreenFile("CakeMakingScence.csb", rootTimeline);
    if (sceneRoot) {
        for (int k = 1; k <= 7; ++k) ingredients[k - 1] = findByPath(sceneRoot, "workingitem" + std::to_string(k));
        for (int k = 1; k <= 3; ++k) shadows[k - 1] = findByPath(sceneRoot, "shadow" + std::to_string(k));
        girl = findByPath(sceneRoot, "girl1");
        oven = findByPath(sceneRoot, "oven");
        material = findByPath(sceneRoot, "Material");
        // The bowl and the oven have to be found before the blocks below, which look up their
        // parts and start their timelines.
        bowl = findByPath(sceneRoot, "bowl");
    }
    eggCrack = Sprite::create("CakeMaking/egganimation/1.png");
    if (eggCrack) {
        eggCrack->setPosition(kEggCrackAt);
        eggCrack->setVisible(false);
        addChild(eggCrack, 3);
    }
    book = loadScene("BookCakeMaking5.csb");
    if (book) {
        book->setPosition(kBookAt);
        // Scale 0 keeps the badge out of sight without touching its visible flag;
        // decorationSequence sets 1 to show it and 0 again before the level ends.
        book->setScale(0);
        addChild(book, 10);
        bookTimeline = runTimeline(book, "BookCakeMaking5.csb");
    }
    if (girl) {
        eyeLens = findByPath(girl, "MainCenterBone/faceBone/eyelensBone/eyelens");
        // Taken once at load, as the fixed point the eye is moved around and put back to in
        // onTouchEnded.
        if (eyeLens) eyeRest = eyeLens->getPosition();
        girlTimeline = runTimeline(girl, "girl.csb");
    }
    // These four are looked up under the bowl, so they travel with it in moveBowlAndOven and
    // vanish with it in bowlTapped.
    if (bowl) {
        spoon = findByPath(bowl, "spoon");
        cream = findByPath(bowl, "cream");
        strawberries = findByPath(bowl, "strowberry");
        decoration = findByPath(bowl, "deco");
        bowlTimeline = runTimeline(bowl, "cakeBowalAnimation.csb");
    }
    if (oven) {
        // A second bowl that belongs to the oven, with its own timeline. bowlTapped hides the
        // outer bowl while this one is seen going in, and bowlSequence swaps them back.
        bowlInOven = findByPath(oven, "bowal");
        ovenTimeline = runTimeline(oven, "CakeOvenWorking.csb");
    }
    bowlInOvenTimeline = runTimeline(bowlInOven, "cakeBowalove.csb");

    // Her idle cycle, 17 s round.
    runAction(RepeatForever::create(steps({
        {1, [this] { play(girlTimeline, "BreathAnimation"); }},
        {2, [this] { play(girlTimeline, "Neweyeandlips"); }},
        {5, [this] { play(girlTimeline, "NewHandAnimation"); }},
        {9, [] {}},
    })));
    Music::playEffect("sounds/cakemakingstr.mp3");
    // The spoon and the flour come in at 2 s and the flour is armed at 3 s. Until then nothing is
    // armed, so early taps only move her eye.
    runSteps(this, {
                       {2, [this] {
                            play(bowlTimeline, "SpoonComing");
                            play(rootTimeline, "FloouComing");
                        }},
                       {1, [this] {
                            armIngredient(1);
                            Music::playEffect("sounds/floorstr.mp3");
                        }},
                   });

}

// --- the steps' sequences ---------------------------------------------------------------------------

std::vector<Step> GamePlaySceneCakeMaking::flourSequence() {
    // Counted from the tap: pouring at 0.5 s and 0.8 s, silence at 1.8 s, the egg armed at 3.8 s.
    // Both pouring sounds are ended by the one stopAllEffect.
    return {
        {0.5f, [this] {
             play(rootTimeline, "FlourDropingAnimation");
             Music::playEffect("sounds/sugar-pouring.mp3", true);
         }},
        {0.3f, [] { Music::playEffect("sounds/sugar-pouring.mp3", true); }},
        {1, [] { Music::stopAllEffect(); }},
        {2, [this] { nextIngredient(2); }},
    };
}

std::vector<Step> GamePlaySceneCakeMaking::eggSequence() {
    return {
        {0.5f, [this] { play(rootTimeline, "eggGoingAnimation"); }},
        {1, [this] {
             show(eggCrack, true);
             // 16 pictures at 0.1 s each make 1.6 s, which is the delay of the next entry; change
             // one and the other must follow, or the crack is hidden too early or lingers.
             if (eggCrack) playAnimation(eggCrack, 16, "CakeMaking/egganimation/", 0.1f, 1, false);
             Music::playEffect("sounds/egg-crack.mp3");
         }},
        {1.6f, [this] {
             show(eggCrack, false);
             play(bowlTimeline, "EggBroken");
         }},
        {0, [this] { play(rootTimeline, "MilkComing"); }},
        {1, [this] {
             nextIngredient(3);
             Music::playEffect("sounds/milkstr.mp3");
         }},
    };
}

std::vector<Step> GamePlaySceneCakeMaking::milkSequence() {
    return {
        {0.5f, [this] { play(rootTimeline, "MilkDroping"); }},
        {1, [] { Music::playEffect("sounds/pouring-milk-in-pan.mp3", true); }},
        {1, [] { Music::stopAllEffect(); }},
        {3, [this] {
             // Has to come before the spoken prompt for the baking powder, since it silences
             // whatever is playing.
             Music::stopAllEffect();
             nextIngredient(4);
             Music::playEffect("sounds/baking-powderstr.mp3");
         }},
    };
}

std::vector<Step> GamePlaySceneCakeMaking::powderSequence() {
    return {
        {0.5f, [this] { play(rootTimeline, "powderFalling"); }},
        {0, [] { Music::playEffect("sounds/cream-pour.mp3", true); }},
        {1, [] { Music::stopAllEffect(); }},
        {2, [this] {
             Music::stopAllEffect();
             restartBurst();
             // The spoon has no ingredient number, so armIngredient cannot arm it. This looping
             // clip draws attention to it in place of the pulse, and spoonTapped ends it.
             play(bowlTimeline, "SpoonAnimate", true);
             armed[Spoon] = true;
         }},
    };
}

void GamePlaySceneCakeMaking::spoonTapped() {
    // Stops the loop started by powderSequence and holds the bowl still for the 0.5 s until
    // "SpoonMixerNew" plays on.
    if (bowlTimeline) bowlTimeline->gotoFrameAndPause(kMixingFrame);
}

std::vector<Step> GamePlaySceneCakeMaking::spoonSequence() {
    return {
        {0.5f, [this] {
             show(material, false);
             play(bowlTimeline, "SpoonMixerNew");
         }},
        {1, [] { Music::playEffect("sounds/mixer-sound.mp3", true); }},
        {1, [] { Music::stopAllEffect(); }},
        {1, [this] {
             Music::stopAllEffect();
             restartBurst();
             // The slide takes 0.5 s and the next entry comes after 1 s, so the oven is at rest
             // before it is armed and the hand points at it.
             moveBowlAndOven(kBowlAside, kOvenIn);
         }},
        {1, [this] {
             show(spoon, false);
             show(pointerHand, true);
             armed[Oven] = true;
         }},
    };
}

void GamePlaySceneCakeMaking::ovenTapped() {
    if (pointerHand) {
        pointerHand->setVisible(false);
        // Moved while hidden, so the hand is not seen jumping; ovenSequence shows it a second
        // later, already at the bowl.
        pointerHand->setPosition(kHandAtBowl);
    }
    play(ovenTimeline, "DoorOpen");
    Music::playEffect("sounds/Microwavedooropen.mp3");
}

std::vector<Step> GamePlaySceneCakeMaking::ovenSequence() {
    return {
        {1, [this] {
             restartBurst();
             armed[Bowl] = true;
             show(pointerHand, true);
         }},
    };
}

void GamePlaySceneCakeMaking::bowlTapped() {
    show(pointerHand, false);
    // Hidden only after the hit test has used its bounds; from here the oven's own bowl stands in
    // for it.
    show(bowl, false);
    play(ovenTimeline, "BowalGoinOven");
}

std::vector<Step> GamePlaySceneCakeMaking::bowlSequence() {
    return {
        {2, [this] {
             play(ovenTimeline, "OvenStart");
             Music::playEffect("sounds/MICROWAVERUN.mp3", true);
             // The hidden outer bowl is baked along with the one in the oven, so that it already
             // looks done when it comes back at 7 s.
             play(bowlTimeline, "CakeBakedAnimation");
             play(bowlInOvenTimeline, "bakedAnimation");
         }},
        {2, [] {
             // Ends the running noise first; in the other order the door sound would be cut off as
             // well.
             Music::stopAllEffect();
             Music::playEffect("sounds/Microwavedooropen.mp3");
         }},
        {1, [] { Music::playEffect("sounds/Microwavedoorclose.mp3"); }},
        {2, [this] {
             show(bowlInOven, false);
             show(bowl, true);
             show(cream, true);
             restartBurst();
         }},
        {1, [this] { moveBowlAndOven(kBowlBack, kOvenAway); }},
        {1, [this] {
             play(rootTimeline, "DecorThingComing");
             Music::playEffect("sounds/start-decoration.mp3");
         }},
        {1, [this] { armIngredient(5); }},
    };
}

void GamePlaySceneCakeMaking::creamTapped() {
    // Ingredient 5, the cream, and shadow 1 leave their place while the cream is put on the cake;
    // creamSequence brings both back 6.7 s after the tap.
    show(ingredients[4], false);
    show(shadows[0], false);
}

std::vector<Step> GamePlaySceneCakeMaking::creamSequence() {
    return {
        {0.2f, [this] { play(bowlTimeline, "ConAnimation"); }},
        {0.5f, [] { Music::playEffect("sounds/cream-pour.mp3", true); }},
        {5, [] { Music::stopAllEffect(); }},
        {1, [this] {
             show(ingredients[4], true);
             show(shadows[0], true);
             restartBurst();
         }},
        {0.5f, [this] { armIngredient(6); }},
    };
}

void GamePlaySceneCakeMaking::strawberriesTapped() { show(strawberries, true); }

std::vector<Step> GamePlaySceneCakeMaking::strawberriesSequence() {
    return {{1, [this] { nextIngredient(7); }}};
}

void GamePlaySceneCakeMaking::decorationTapped() {
    show(decoration, true);
    Music::playEffect("sounds/when-cake-decoration-done.mp3");
}

std::vector<Step> GamePlaySceneCakeMaking::decorationSequence() {
    return {
        {1, [this] {
             restartBurst();
             // The badge is up from 1 s to 3.5 s after the tap, and its clip starts at 1.5 s.
             if (book) book->setScale(1);
         }},
        {0.5f, [this] { play(bookTimeline, "BookComplete"); }},
        {2, [this] {
             if (book) book->setScale(0);
             activityDone();
         }},
    };
}

// --- helpers ----------------------------------------------------------------------------------------------

void GamePlaySceneCakeMaking::nextIngredient(int k) {
    restartBurst();
    armIngredient(k);
}

void GamePlaySceneCakeMaking::armIngredient(int k) {
    // Ingredient numbers skip the spoon, the oven and the bowl, so they are not step numbers:
    // ingredient 5 is Cream, which is step 7. k must be 1 to 7, as it is not checked here.
    static constexpr StepId kStepOf[7] = {Flour, Egg, Milk, Powder, Cream, Strawberries, Decoration};
    armed[kStepOf[k - 1]] = true;
    // The step is armed even if its node is missing; targetRect then gives an empty rectangle for
    // it.
    if (Node* ingredient = ingredients[k - 1]) scaleUpDown(ingredient, 0.3f, 1.1f, 1.0f);
}

void GamePlaySceneCakeMaking::restartBurst() {
    if (burst) burst->resetSystem();
}

void GamePlaySceneCakeMaking::show(Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

void GamePlaySceneCakeMaking::moveBowlAndOven(Vec2 bowlTo, Vec2 ovenTo) {
    if (bowl) bowl->runAction(EaseElasticInOut::create(MoveTo::create(0.5f, bowlTo)));
    if (oven) oven->runAction(EaseElasticInOut::create(MoveTo::create(0.5f, ovenTo)));
}

// Worked out afresh on each call because the bowl and the oven move during the level. An unknown
// step or a missing node gives an empty rectangle.
Rect GamePlaySceneCakeMaking::targetRect(int step) {
    if (step < 0 || step >= kStepCount) return {};
    const StepRow& row = kSteps[step];
    Node* target = nullptr;
    if (row.ingredient > 0) {
        target = ingredients[row.ingredient - 1];
    } else if (step == Spoon) {
        // The spoon is drawn in the bowl, wherever the bowl has gone.
        if (!bowl || !spoon) return {};
        return getChildRect(bowl, spoon);
    } else {
        // Only Oven and Bowl get here: they are the remaining rows with ingredient 0.
        target = step == Oven ? oven : bowl;
    }
    return target ? target->getBoundingBox() : Rect{};
}

// --- touches ------------------------------------------------------------------------------------------------

bool GamePlaySceneCakeMaking::onTouchBegan(Touch* touch, Event* event) {
    // Refusing the touch also means that its moves and its end are not delivered here.
    if (!isSceneTouchEnable()) return false;
    const Vec2 at = touchPoint(touch);
    iMover(3, eyeLens, eyeRest, at);
    ActivityScene::onTouchBegan(touch, event);
    // The loop runs on after a hit, yet one tap starts only one step: no instant action arms
    // anything, and each sequence opens with a delay before it can.
    for (int step = 0; step < kStepCount; ++step) {
        if (!armed[step] || !targetRect(step).containsPoint(at)) continue;
        // Cleared before anything starts, so a second tap during the sequence cannot run it twice.
        armed[step] = false;
        Music::playEffect("sounds/selection.mp3");
        const StepRow& row = kSteps[step];
        // Only ingredients were set pulsing by armIngredient, so only they are reset. This comes
        // before the row's action, which may hide the node.
        if (row.ingredient > 0) reSetNode(ingredients[row.ingredient - 1]);
        (this->*row.atTap)();
        runSteps(this, (this->*row.sequence)());
    }
    return true;
}

void GamePlaySceneCakeMaking::onTouchMoved(Touch* touch, Event* event) {
    ActivityScene::onTouchMoved(touch, event);
    iMover(3, eyeLens, eyeRest, touchPoint(touch));
}

void GamePlaySceneCakeMaking::onTouchEnded(Touch* touch, Event* event) {
    ActivityScene::onTouchEnded(touch, event);
    if (eyeLens) eyeLens->setPosition(eyeRest);
}
