/*
 * Runs the makeup table as a chain of timed steps and drags. addContent loads the scene, starts
 * the idle loop and schedules the comb; from then on the touch handlers move a tool between ready,
 * dragging and sliding back, with its state kept in tools[]. The count in stroke ends a tool's
 * work and leads to combingDone or powderingDone, which queue what comes next. So the puff can't
 * be taken before the comb is finished, and the category buttons stay below the screen until both
 * are. What the buttons then change on her is set by the kWardrobe table.
 */
#include "activities/GamePlaySceneMakeUp.h"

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
    .screen = ScreenId::GamePlaySceneMakeUp, .physics = true, .interstitial = true,
    .home = {60, 860}, .sound = {140, 860}, .next = Vec2{60, 760}, .camera = Vec2{550, 860}, .menuZ = 6,
    .pointerHand = Placed{{0, 0}, 3},
};

constexpr const char* kOpenSound = "sounds/makeupselectitem.mp3";

// The four face categories of the panel on the right, and what each item changes on her (the lens
// is placed in the space of its bone).
const WardrobeRow kWardrobe{
    .layout = &kWardrobeOnTheRight,
    .buttonImages = "MakeUp/Button/%i.png",
    // Below the screen until the puff work is over.
    .buttonPositions = {{{90, -240}, {244, -240}, {421.5f, -240}, {568, -240}}},
    .categories = {{
        {kOpenSound, "MakeUp/gridlense/%i.png", "sounds/makeup1.mp3",
         {.at = {-9.17f, 75.66f}, .retexture = {{{"eyelens", "MakeUp/lense/%i.png"}}}, .moveTo = true,
          .scale = 1.1f}},
        {kOpenSound, "MakeUp/girdeyelashes/%i.png", "sounds/makeup2.mp3",
         {.at = {}, .retexture = {{{"eyelashes1", "MakeUp/eyebrow/%i.png"}}}, .show = true}},
        {kOpenSound, "MakeUp/lips/%i.png", "sounds/makeup3.mp3",
         {.at = {},
          .retexture = {{{"lip1", "MakeUp/lips/%i.png"}, {"lip2", "MakeUp/lips/%i.png"}, {"lip3", "MakeUp/lips/%i.png"}}},
          .scale = 1.15f}},
        {kOpenSound, "MakeUp/girdeyeblush/%i.png", "sounds/makeup4.mp3",
         {.at = {}, .retexture = {{{"eyeShade", "MakeUp/eyeblush/%i.png"}}}, .show = true}},
    }},
};

// Indexed by Tool, so the comb's row must stay first. The three positions differ slightly: the
// comb slides back to y 126.27, then is set to 121.68 if it was let go midway, or to 136.68 once
// its work is done.
const GamePlaySceneMakeUp::ToolRow kTools[2] = {
    {"brush1", "MakeUp/1.png", "MakeUp/workingItem/1.png", {173.62f, 126.27f}, {175.64f, 121.68f},
     {175.64f, 136.68f}, "sounds/combing.mp3"},
    {"brush2", "MakeUp/2.png", "MakeUp/workingItem/2.png", {452.86f, 118.98f}, {465.81f, 110.66f},
     {465.81f, 120.66f}, "sounds/puff-moving-sound.mp3"},
};

// Both the length of the slide back and the delay before putAway, so the tool is placed just as
// its slide ends. The two uses have to change together.
constexpr float kSendBack = 0.3f;
// An offset, not a position: from its final rest at y 136.68 the comb drops to -163.32, and the
// puff from 120.66 to -179.34.
constexpr Vec2 kToolsAway{0, -300};
constexpr float kPulseStep = 0.3f, kPulseUp = 1.1f, kPulseDown = 1.0f;

constexpr const char* kEyeLensPath = "MainCenterBone/faceBone/eyelensBone/eyelens";
constexpr const char* kMessyHairPath = "MainCenterBone/faceBone/kharbHair";

}  // namespace

// In the order of categoryButtons. The x values match the start positions in kWardrobe, so each
// button rises straight up, and the times grow from 0.5 to 2 s, so they land one after another.
const GamePlaySceneMakeUp::ButtonArrival GamePlaySceneMakeUp::kButtonArrivals[4] = {
    {{90, 104}, 0.5f}, {{244, 120}, 1}, {{421.5f, 147}, 1.5f}, {{568, 134}, 2}};

const ActivityRow& GamePlaySceneMakeUp::row() { return kRow; }

const WardrobeRow& GamePlaySceneMakeUp::wardrobeRow() const { return kWardrobe; }

void GamePlaySceneMakeUp::addContent() {
    makeupScene = loadScene("MakeUpScence.csb");
    if (makeupScene) {
        makeupScene->setAnchorPoint({0, 0});
        makeupScene->setPosition({0, 0});
        addChild(makeupScene, 1);
        sceneTimeline = loadTimeline("MakeUpScence.csb");
        if (sceneTimeline) {
            // The timeline is an action of the scene node, so it is run first and then held at
            // frame 0 until BrushComing plays a second later.
            makeupScene->runAction(sceneTimeline);
            sceneTimeline->gotoFrameAndPause(0);
        }
        // The work zone is the scene's own child; the girl has a sprite of the same name (her hair).
        workZone = findByPath(makeupScene, "kharbHair");
        shine = dynamic_cast<ParticleSystem*>(findBone(makeupScene, "shiespartical"));
        if (shine) shine->stopSystem();
        // The cast gives null when the node is missing or is no Sprite. The touch handlers test
        // for that before calling pickUp, stroke or letGo, which is why those use the sprite
        // unchecked.
        for (Tool tool : {kComb, kPuff}) tools[tool].sprite = dynamic_cast<Sprite*>(findBone(makeupScene, kTools[tool].node));
        girl = findByPath(makeupScene, "girl");
    }
    if (girl) {
        messyHair = findByPath(girl, kMessyHairPath);
        if (messyHair) messyHair->setVisible(true);
        eyeLens = findByPath(girl, kEyeLensPath);
        if (eyeLens) eyeRest = eyeLens->getPosition();
        girlTimeline = loadTimeline("girl.csb");
        if (girlTimeline) girl->runAction(girlTimeline);
        setFigure(girl);
    }
    startIdleLoop();
    // Each delay counts from the step before, so the comb can be taken 4 s after loading: 1 s of
    // waiting, then 3 s from the start of BrushComing.
    runSteps(this, {
                       {1, [this] {
                            if (sceneTimeline) sceneTimeline->play("BrushComing", false);
                        }},
                       {3, [this] { makeReady(kComb); }},
                   });
    makePhotoFrame();
    Music::playEffect("sounds/makeupstart.mp3");
    // The hand is part of every activity; the tools pulse instead, so it stays hidden.
}

// A breath, then a wave, then a rest: 15 s, over and over.
void GamePlaySceneMakeUp::startIdleLoop() {
    auto play = [this](const char* animation) {
        return [this, animation] {
            if (girlTimeline) girlTimeline->play(animation, false);
        };
    };
    runAction(RepeatForever::create(Sequence::create(steps({
                                                         {1, play("BreathAnimation")},
                                                         {2 + 5, play("NewHandAnimation")},
                                                     }),
                                                     DelayTime::create(7))));
}

void GamePlaySceneMakeUp::addMenuItems(Menu* menu) {
    for (MenuItemImage* button : makeCategoryButtons(false))
        if (button) menu->addChild(button);
}

std::vector<Node*> GamePlaySceneMakeUp::photoControls() { return {menu}; }

// The flag lets onTouchBegan accept the tool and the pulse tells the child so. The flag stays set
// during a drag; stroke clears it when the work is done, letGo when the tool is put down early.
void GamePlaySceneMakeUp::makeReady(Tool tool) {
    tools[tool].ready = true;
    scaleUpDown(tools[tool].sprite, kPulseStep, kPulseUp, kPulseDown);
}

void GamePlaySceneMakeUp::pickUp(Tool tool) {
    Sprite* sprite = tools[tool].sprite;
    Music::playEffect("sounds/makeupselectitem.mp3");
    reSetNode(sprite);
    sprite->setTexture(kTools[tool].workingImage);
    tools[tool].dragging = true;
}

// Called for each finger move while the tool is held, so a stroke is one move with the tool's box
// touching the work zone, however short. Moves elsewhere carry the tool but don't count. The count
// survives letting go: after 90 strokes and a pause, 60 more finish the work.
void GamePlaySceneMakeUp::stroke(Tool tool, Vec2 at) {
    ToolState& state = tools[tool];
    state.sprite->setPosition(at);
    if (!workZone || !state.sprite->getBoundingBox().intersectsRect(workZone->getBoundingBox())) return;
    ++state.strokes;
    if (state.strokes % kStrokeSoundEvery == 0) Music::playEffect(kTools[tool].strokeSound);
    // An exact match is enough: clearing dragging at 150 keeps later moves of the same touch from
    // coming back here, and makes onTouchEnded skip letGo.
    if (state.strokes != kStrokes) return;
    Music::stopAllEffect();
    state.ready = state.dragging = false;
    state.sprite->runAction(MoveTo::create(kSendBack, kTools[tool].sentBackTo));
    if (tool == kComb) {
        combingDone();
    } else {
        powderingDone();
    }
}

// Put down mid-way: back to its place, and ready again where the work stopped.
void GamePlaySceneMakeUp::letGo(Tool tool) {
    ToolState& state = tools[tool];
    state.dragging = false;
    // Not ready during the 0.3 s slide, so the tool can't be caught on its way and then be moved
    // out of the child's hand by the callback.
    state.ready = false;
    state.sprite->runAction(Sequence::create(MoveTo::create(kSendBack, kTools[tool].sentBackTo), CallFunc::create([this, tool] {
                                                 Sprite* sprite = tools[tool].sprite;
                                                 sprite->setTexture(kTools[tool].idleImage);
                                                 sprite->setPosition(kTools[tool].restAfterLettingGo);
                                                 makeReady(tool);
                                             })));
}

// Its work done: back on the table for good. The slide back ends in this same frame, and must not
// land after the tool is placed.
void GamePlaySceneMakeUp::putAway(Tool tool) {
    Sprite* sprite = tools[tool].sprite;
    sprite->stopAllActions();
    sprite->setTexture(kTools[tool].idleImage);
    sprite->setPosition(kTools[tool].restWhenDone);
}

// The messy hair goes at once, while the comb is still sliding back. The puff becomes ready 1.3 s
// after the last stroke: 0.3 s for the slide, then 1 s.
void GamePlaySceneMakeUp::combingDone() {
    if (messyHair) messyHair->setVisible(false);
    runSteps(this, {
                       {kSendBack, [this] {
                            putAway(kComb);
                        }},
                       {1, [this] {
                            if (burst) burst->resetSystem();
                            makeReady(kPuff);
                        }},
                   });
}

// Counted from the last stroke, the puff is put away at 0.3 s, both tools leave at 1.3 s, the
// buttons start to rise at 2.3 s and are enabled at 4.3 s. The final wait of 2 s equals the
// slowest button's travel time; if an arrival time grows, this wait must grow too, or that button
// would pulse and take taps while still moving.
void GamePlaySceneMakeUp::powderingDone() {
    if (shine) shine->resetSystem();
    runSteps(this, {
                       {kSendBack, [this] {
                            putAway(kPuff);
                        }},
                       {1, [this] {
                            if (burst) burst->resetSystem();
                            for (Tool tool : {kComb, kPuff})
                                if (tools[tool].sprite)
                                    tools[tool].sprite->runAction(EaseBounceInOut::create(MoveBy::create(1, kToolsAway)));
                        }},
                       {1, [this] { revealCategories(); }},
                       {2, [this] {
                            for (MenuItemImage* button : categoryButtons) {
                                if (!button) continue;
                                scaleUpDown(button, kPulseStep, kPulseUp, kPulseDown);
                                button->setEnabled(true);
                            }
                        }},
                   });
}

void GamePlaySceneMakeUp::revealCategories() {
    for (int i = 0; i < 4; ++i) {
        if (MenuItemImage* button = categoryButtons[i])
            button->runAction(EaseExponentialInOut::create(MoveTo::create(kButtonArrivals[i].seconds, kButtonArrivals[i].at)));
    }
}

bool GamePlaySceneMakeUp::onTouchBegan(Touch* touch, Event* event) {
    if (!ActivityScene::onTouchBegan(touch, event)) return false;
    const Vec2 at = touchPoint(touch);
    iMover(3, eyeLens, eyeRest, at);
    for (Tool tool : {kComb, kPuff}) {
        const ToolState& state = tools[tool];
        if (state.ready && state.sprite && state.sprite->getBoundingBox().containsPoint(at)) {
            pickUp(tool);
            break;
        }
    }
    return true;
}

void GamePlaySceneMakeUp::onTouchMoved(Touch* touch, Event* event) {
    ActivityScene::onTouchMoved(touch, event);
    const Vec2 at = touchPoint(touch);
    iMover(3, eyeLens, eyeRest, at);
    for (Tool tool : {kComb, kPuff})
        if (tools[tool].dragging && tools[tool].sprite) stroke(tool, at);
}

void GamePlaySceneMakeUp::onTouchEnded(Touch* touch, Event* event) {
    ActivityScene::onTouchEnded(touch, event);
    if (eyeLens) eyeLens->setPosition(eyeRest);
    for (Tool tool : {kComb, kPuff})
        if (tools[tool].dragging && tools[tool].sprite) letGo(tool);
}
