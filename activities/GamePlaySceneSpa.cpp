/*
 * Leads a face treatment through a fixed chain in which each finished step opens the next: brush,
 * wash, second brush, second wash, two hair taps, two dark spot taps, then the book and
 * activityDone. Touches act only where a flag allows it: brushAvailable and brushHeld for the
 * brushes, the armed flags for the taps. The waits go through runSteps, and the flag for the next
 * action goes up in the last step, so a tap during an animation finds nothing open. Brush hints,
 * water and tool changes share rootTimeline; the girl, popup and book have their own.
 */
#include "activities/GamePlaySceneSpa.h"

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
    .screen = ScreenId::GamePlaySceneSpa, .physics = true, .interstitial = false,
    .home = {60, 860}, .sound = {60, 790}, .next = Vec2{60, 720}, .menuZ = 1,
    .pointerHand = Placed{{320, 480}, 7},
};

constexpr const char* kSceneFile = "Spa.csb";
constexpr const char* kBookFile = "BookCakeMaking4.csb";
constexpr Vec2 kBookAt{135.91f, 169.14f};
// Where maskDone and onTouchEnded send the brushes back to; entry k - 1 belongs to brush k.
constexpr Vec2 kBrushHomes[2] = {{160.2f, 236.87f}, {371.83f, 304.62f}};
constexpr const char* kBrushHints[2] = {"Brush1Animate", "Brush2Animate"};
constexpr const char* kFaceBone = "MainCenterBone/faceBone/";
constexpr const char* kSelection = "sounds/selection.mp3";
constexpr const char* kShower = "sounds/showerrun.mp3";
constexpr const char* kRemover = "sounds/dark-circles-remover.mp3";
constexpr const char* kDarkCircles = "sounds/dark-circles.mp3";

}  // namespace

const ActivityRow& GamePlaySceneSpa::row() { return kRow; }

void GamePlaySceneSpa::addContent() {
    sceneRoot = placeScreenFile(kSceneFile, rootTimeline);
    if (sceneRoot) {
        // Buttons and brushes are numbered from 1 in the scene file but stored from 0, hence the k
        // - 1 wherever they are used.
        for (int k = 1; k <= 7; ++k) buttons[k - 1] = findByPath(sceneRoot, "Button" + std::to_string(k));
        for (int k = 1; k <= 2; ++k) brushes[k - 1] = findByPath(sceneRoot, "Brush" + std::to_string(k));
        rubTarget = findByPath(sceneRoot, "dummyMask");
        girl = findByPath(sceneRoot, "girl");
        popup = findByPath(sceneRoot, "PopUp");
    }
    book = loadScene(kBookFile);
    if (book) {
        book->setPosition(kBookAt);
        // Scale 0 keeps the book out of sight until the last steps of removeDarkSpot set it to 1.
        book->setScale(0);
        addChild(book, 10);
        bookTimeline = runTimeline(book, kBookFile);
        // dynamic_cast gives null both for a missing node and for one that is not a Sprite; either
        // way the cover is left as it is.
        if (auto* cover = dynamic_cast<Sprite*>(findByPath(book, "book"))) cover->setTexture("BookButton/spa.png");
    }
    if (girl) {
        girlTimeline = runTimeline(girl, "girl.csb");
        eyeLens = findByPath(girl, std::string(kFaceBone) + "eyelensBone/eyelens");
        if (eyeLens) eyeRest = eyeLens->getPosition();
        // The inner parentheses are needed: they build a std::string first, while kFaceBone plus a
        // bare literal would add two char pointers and not compile.
        for (int k = 1; k <= 2; ++k) faceMasks[k - 1] = findByPath(girl, kFaceBone + ("mask" + std::to_string(k)));
    }
    if (popup) popupTimeline = runTimeline(popup, "SpaPopUp.csb");

    // She breathes, then blinks and giggles, then rests: an 11 s cycle for as long as the spa lasts.
    runAction(RepeatForever::create(steps({
        {1, [this] { if (girlTimeline) girlTimeline->play("BreathAnimation", false); }},
        {2, [this] { if (girlTimeline) girlTimeline->play("Neweyeandlips", false); }},
        {5, [] {}},
        {3, [] {}},
    })));
    // Only the first brush opens here, after 1 s; the second waits for the end of wash(1).
    runSteps(this, {{1, [this] {
                         if (rootTimeline) rootTimeline->play(kBrushHints[0], true);
                         brushAvailable[0] = true;
                         Music::playEffect("sounds/mask.mp3");
                     }}});

}

bool GamePlaySceneSpa::onTouchBegan(Touch* touch, Event* event) {
    if (!isSceneTouchEnable()) return false;
    const Vec2 at = touchPoint(touch);
    iMover(3, eyeLens, eyeRest, at);
    ActivityScene::onTouchBegan(touch, event);

    // An open brush takes the touch and returns at once, so the tool buttons are tried only when
    // no brush was hit.
    for (int k = 1; k <= 2; ++k) {
        Node* brush = brushes[k - 1];
        if (!brushAvailable[k - 1] || !brush || !brush->getBoundingBox().containsPoint(at)) continue;
        Music::playEffect(kSelection);
        // Picking the brush up ends its hint.
        if (rootTimeline) rootTimeline->gotoFrameAndPause(0);
        brushHeld[k - 1] = true;
        return true;
    }

    // Ties a tool button to the flag that opens it and the method its tap starts. armed points at
    // the scene's own flag, so clearing it through the step closes the real one.
    struct TapStep {
        bool* armed;
        int tool;
        void (GamePlaySceneSpa::*start)(int);
        int k;
    };
    // Each tool is listed twice because it serves two rounds; the flag that is up decides which
    // round starts.
    const TapStep tapSteps[] = {
        {&waterArmed[0], kWaterTool, &GamePlaySceneSpa::wash, 1},
        {&waterArmed[1], kWaterTool, &GamePlaySceneSpa::wash, 2},
        {&hairArmed[0], kHairTool, &GamePlaySceneSpa::removeHair, 1},
        {&hairArmed[1], kHairTool, &GamePlaySceneSpa::removeHair, 2},
        {&darkSpotArmed[0], kDarkSpotTool, &GamePlaySceneSpa::removeDarkSpot, 1},
        {&darkSpotArmed[1], kDarkSpotTool, &GamePlaySceneSpa::removeDarkSpot, 2},
    };
    // The loop needs no early exit: at most one flag is up at a time, and the started methods only
    // queue steps, so none of them raises another flag while it runs.
    for (const TapStep& step : tapSteps) {
        Node* tool = buttons[step.tool - 1];
        if (!*step.armed || !tool || !tool->getBoundingBox().containsPoint(at)) continue;
        Music::playEffect(kSelection);
        reSetNode(tool);
        *step.armed = false;
        (this->*step.start)(step.k);
    }
    return true;
}

void GamePlaySceneSpa::onTouchMoved(Touch* touch, Event* event) {
    ActivityScene::onTouchMoved(touch, event);
    const Vec2 at = touchPoint(touch);
    iMover(3, eyeLens, eyeRest, at);
    for (int k = 1; k <= 2; ++k) {
        if (brushHeld[k - 1]) rub(k, at);
    }
}

// While the brush overlaps rubTarget, each move adds one opacity step to rubTarget and to this
// brush's face mask. The opacity of rubTarget is the progress count: the move that raises it to
// kMaskDone only stores the value, and the next touching move finishes the mask.
void GamePlaySceneSpa::rub(int k, Vec2 at) {
    Node* brush = brushes[k - 1];
    if (!brush) return;
    brush->setPosition(at);
    if (!rubTarget || !brush->getBoundingBox().intersectsRect(rubTarget->getBoundingBox())) return;
    if (rubTarget->getOpacity() >= kMaskDone) {
        maskDone(k);
        return;
    }
    // Counts only moves that spread the mask, so moving the brush elsewhere does not bring the
    // sound closer.
    if (++rubCounter[k - 1] % kMovesPerSound == 0) Music::playEffect("sounds/spreading_mask.mp3");
    rubTarget->setOpacity(static_cast<uint8_t>(rubTarget->getOpacity() + 1));
    if (Node* mask = faceMasks[k - 1]) mask->setOpacity(static_cast<uint8_t>(mask->getOpacity() + 1));
}

// Expects rubTarget and the brush to exist, which rub has checked before calling.
void GamePlaySceneSpa::maskDone(int k) {
    Music::stopAllEffect();
    // Both brushes use this node as their counter. Without the reset the second brush would be
    // done at its first touch.
    rubTarget->setOpacity(0);
    // Set outright, so the finished mask is opaque whatever opacity the rubbing reached.
    if (Node* mask = faceMasks[k - 1]) mask->setOpacity(255);
    brushAvailable[k - 1] = false;
    // Cleared here so that onTouchEnded does not take the finished brush for one put down half-way
    // and open it again.
    brushHeld[k - 1] = false;
    brushes[k - 1]->runAction(MoveTo::create(kBrushSlide, kBrushHomes[k - 1]));
    // The water tool opens only once the brush is back home.
    runSteps(this, {{kBrushSlide, [this, k] {
                         waterArmed[k - 1] = true;
                         pulse(kWaterTool);
                         // The first wash is announced; the second needs no telling.
                         if (k == 1) Music::playEffect("sounds/waterstr.mp3");
                     }}});
}

void GamePlaySceneSpa::onTouchEnded(Touch* touch, Event* event) {
    ActivityScene::onTouchEnded(touch, event);
    if (eyeLens) eyeLens->setPosition(eyeRest);
    for (int k = 1; k <= 2; ++k) {
        if (!brushHeld[k - 1]) continue;
        // Put down half-way: the mask so far stays, and the brush waits at home with its hint again.
        brushHeld[k - 1] = false;
        // Closed during the slide, so a new touch cannot grab the brush while MoveTo still steers
        // it.
        brushAvailable[k - 1] = false;
        if (Node* brush = brushes[k - 1]) brush->runAction(MoveTo::create(kBrushSlide, kBrushHomes[k - 1]));
        runSteps(this, {{kBrushSlide, [this, k] {
                             brushAvailable[k - 1] = true;
                             if (rootTimeline) rootTimeline->play(kBrushHints[k - 1], true);
                         }}});
    }
}

// tool is the button number counted from 1, as in TapStep.
void GamePlaySceneSpa::pulse(int tool) {
    if (Node* node = buttons[tool - 1]) scaleUpDown(node, 0.3f, 1.1f, 1.0f);
}

void GamePlaySceneSpa::wash(int k) {
    auto rinse = [this, k] {
        if (rootTimeline) rootTimeline->play(k == 1 ? "waterDropAnimation" : "waterDropAnimation2", false);
        // The fade runs from 2 s to 5 s after the tap, while the second brush already opens at 4
        // s. The two do not clash, because that brush paints the other mask.
        if (Node* mask = faceMasks[k - 1]) mask->runAction(Sequence::create(DelayTime::create(1), FadeOut::create(3)));
    };
    auto shower = [] { Music::playEffect(kShower, true); };
    // Stops every effect, so it has to come before the step that plays the next announcement.
    auto quiet = [] { Music::stopAllEffect(); };
    auto celebrate = [this] {
        if (burst) burst->resetSystem();
    };
    if (k == 1) {
        runSteps(this, {{1, rinse}, {0, shower}, {2, quiet}, {1, [this, celebrate] {
                            celebrate();
                            brushAvailable[1] = true;
                            if (rootTimeline) rootTimeline->play(kBrushHints[1], true);
                            Music::playEffect("sounds/mosturizing-mask.mp3");
                        }}});
        return;
    }
    // The waits add up to 9 s: water at 1 s, silence at 3 s, the burst at 4 s, RemoveThing at 5 s
    // and ComingThing at 7 s. The popup grows from 8 s to 9 s, and the hair tool opens just as it
    // reaches full size.
    runSteps(this, {
                       {1, rinse},
                       {0, shower},
                       {2, quiet},
                       {1, celebrate},
                       {1, [this] { if (rootTimeline) rootTimeline->play("RemoveThing", false); }},
                       {2, [this] { if (rootTimeline) rootTimeline->play("ComingThing", false); }},
                       {1, [this] { if (popup) popup->runAction(ScaleTo::create(1, 1)); }},
                       {1, [this] {
                            hairArmed[0] = true;
                            pulse(kHairTool);
                        }},
                   });
}

// The first round opens the same tool again 2.5 s after the tap; the second takes 3.5 s and hands
// over to the dark spot tool. k is captured by value because the steps run after this method has
// returned.
void GamePlaySceneSpa::removeHair(int k) {
    runSteps(this, {
                       {0.5f, [this, k] { if (popupTimeline) popupTimeline->play(k == 1 ? "RemoveHair1" : "RemoveHair2", false); }},
                       {k == 1 ? 2.0f : 3.0f, [this, k] {
                            if (burst) burst->resetSystem();
                            if (k == 1) {
                                hairArmed[1] = true;
                                pulse(kHairTool);
                                return;
                            }
                            darkSpotArmed[0] = true;
                            pulse(kDarkSpotTool);
                            Music::playEffect(kDarkCircles);
                        }},
                   });
}

void GamePlaySceneSpa::removeDarkSpot(int k) {
    auto remove = [this, k] {
        if (popupTimeline) popupTimeline->play(k == 1 ? "RemoveDarkSpot1" : "RemoveDarkSpot2", false);
        Music::playEffect(kRemover, true);
    };
    if (k == 1) {
        runSteps(this, {{0.5f, remove}, {3, [this] {
                            // Must come before the announcement below, which it would otherwise
                            // cut off along with the remover sound.
                            Music::stopAllEffect();
                            if (burst) burst->resetSystem();
                            darkSpotArmed[1] = true;
                            pulse(kDarkSpotTool);
                            Music::playEffect(kDarkCircles);
                        }}});
        return;
    }
    // The popup shrinks from 3.5 s to 4.5 s after the tap, so it is gone when the book appears.
    // The book's clip starts at 5 s and has 2 s before the level ends.
    runSteps(this, {
                       {0.5f, remove},
                       {3, [this] {
                            Music::stopAllEffect();
                            if (burst) burst->resetSystem();
                            Music::playEffect("sounds/spaat-last.mp3");
                            if (popup) popup->runAction(ScaleTo::create(1, 0));
                        }},
                       {1, [this] { if (book) book->setScale(1); }},
                       {0.5f, [this] { if (bookTimeline) bookTimeline->play("BookComplete", false); }},
                       {2, [this] {
                            if (book) book->setScale(0);
                            activityDone();
                        }},
                   });
}
