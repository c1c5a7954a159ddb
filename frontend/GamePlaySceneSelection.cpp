/*
 * Builds the level map and turns a press on one of its buttons into a change of scene. addContent
 * loads the landscape, sets its birds, clouds and trees moving through timelines, and binds the
 * level buttons to levelButtonTouched. That handler looks up the level's first screen, moves the
 * sparkle to the button and schedules the change. mapReady ties the two together: addContent sets
 * it, and the first accepted press clears it for the rest of the visit.
 */
#include "frontend/GamePlaySceneSelection.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Ref.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/platform/Log.h"

using namespace tl;

namespace {

const ActivityRow kRow{
    .screen = ScreenId::GamePlaySceneSelection, .physics = true, .interstitial = false,
    .home = {80, 40}, .sound = {150, 40}, .next = std::nullopt, .menuZ = 3,
    .voiceLines = false, .homeScreen = ScreenId::MainMenu, .burst = std::nullopt,
};

// The little flock that flies with the first pigeon, in its space.
constexpr Vec2 kFlockOffsets[5] = {{52.44f, -18.96f}, {-7.11f, -48.37f}, {88.84f, -64.39f}, {38.46f, -124.37f},
                                   {108.21f, -149.12f}};
// The trees start swaying one after another: at 0, 0.5, 1.5 and 3 s.
constexpr float kTreeStartGaps[4] = {0, 0.5f, 1, 1.5f};
constexpr float kLevelStartDelay = 1.5f;

// The file's timeline, run on the node and playing `animation` looped.
Timeline* playTimeline(Node* node, const std::string& file, const char* animation) {
    // A null animation attaches the timeline without starting it; the trees rely on this and are
    // started later through the pointer returned here.
    Timeline* timeline = runTimeline(node, file);
    if (timeline && animation) timeline->play(animation, true);
    return timeline;
}

}  // namespace

const ActivityRow& GamePlaySceneSelection::row() { return kRow; }

void GamePlaySceneSelection::addContent() {
    selectedLevel = 0;
    mapReady = true;

    Music::playEffect("sounds/birds-sound.mp3", true);
    map = loadScene("SelectionScence.csb");
    Node* bg = map ? findByPath(map, "bg") : nullptr;
    if (map) {
        map->setPosition({320, 480});
        map->setAnchorPoint({0.5f, 0.5f});
        addChild(map, 1);
    }
    for (int i = 0; i < 3; ++i) {
        pigeons[i] = bg ? findByPath(bg, "pigeon" + std::to_string(i)) : nullptr;
        playTimeline(pigeons[i], "pigeon_" + std::to_string(i) + ".csb", "fly");
    }
    // Files pigeon_0 to pigeon_4 are used here, so the first three serve twice: above for the
    // map's own pigeons, and again for the flock. Without pigeons[0] there is no parent for the
    // birds and the loop does not run.
    for (int i = 0; i < 5 && pigeons[0]; ++i) {
        const std::string file = "pigeon_" + std::to_string(i) + ".csb";
        if (Node* bird = loadScene(file)) {
            bird->setPosition(kFlockOffsets[i]);
            pigeons[0]->addChild(bird);
            playTimeline(bird, file, "fly");
        }
    }
    playTimeline(map, "SelectionScence.csb", "TreeAnimationss");

    clickSparkle = ParticleSystem::create("particles/ClickofScencEffect.plist");
    if (clickSparkle) {
        clickSparkle->setDuration(-1);
        // Stopped until a press, when levelButtonTouched moves it to the button and restarts it
        // with resetSystem().
        clickSparkle->stopSystem();
    }
    clouds = loadScene("cloudAnimation.csb");
    if (clouds) {
        clouds->setPosition({320, 480});
        clouds->setAnchorPoint({0.5f, 0.5f});
        addChild(clouds, 1);
        playTimeline(clouds, "cloudAnimation.csb", "cloudAnimation");
    }
    Music::playEffect("sounds/merge-with-bg.mp3", true);
    Music::playEffect("sounds/butterfly-move.mp3", true);

    std::vector<Step> treeSteps;
    for (int i = 0; i < 4; ++i) {
        Node* tree = bg ? findByPath(bg, "SkTree" + std::to_string(i + 1)) : nullptr;
        trees[i] = playTimeline(tree, "TreeSkeleton" + std::to_string(i + 1) + ".csb", nullptr);
        // Each gap counts from the step before, so the third tree starts at 0 + 0.5 + 1 = 1.5 s.
        // The index is captured by value because the steps run after this loop has ended.
        treeSteps.push_back({kTreeStartGaps[i], [this, i] {
                                 if (trees[i]) trees[i]->play("TreeAnimation", true);
                             }});
    }
    runSteps(this, treeSteps);

    if (bg && clickSparkle) {
        clickSparkle->setPosition({-100, -100});
        bg->addChild(clickSparkle, 1);
    }
    for (int n = 1; n <= 10 && bg; ++n) {
        if (auto* button = dynamic_cast<Button*>(findByPath(bg, "Button" + std::to_string(n)))) {
            button->addTouchEventListener([this, n, button](Ref*, TouchEventType) { levelButtonTouched(n, button); });
        }
    }
}

void GamePlaySceneSelection::levelButtonTouched(int n, Node* button) {
    // Set before the checks below, so it follows the last button touched even when no level
    // starts; button 1 gives 0, button 10 gives 9.
    selectedLevel = n - 1;
    Music::playEffect("sounds/selection.mp3");
    logDebug("position x = %f, y = %f", static_cast<double>(button->getPositionX()),
        static_cast<double>(button->getPositionY()));
    const screens::Screen* first = screens::firstOfLevel(n);
    // A level whose first screen is not in the game yet answers with the sound alone.
    if (!first || !first->create) return;
    // The release of an accepted tap also arrives here and stops at mapReady, so one tap cannot
    // schedule two scene changes.
    if (!mapReady || !isSceneTouchEnable()) return;
    mapReady = false;
    if (clickSparkle) {
        clickSparkle->setPosition(button->getPosition());
        clickSparkle->resetSystem();
    }
    // The step keeps the screen of the accepted press: a later touch can still change
    // selectedLevel, but not where the map leads.
    runSteps(this, {{kLevelStartDelay, [this, first] {
                         Music::stopAllEffect();
                         EventDispatcher::instance().removeAllEventListeners();
                         runWithInterScene(screens::create(first));
                     }}});
}
