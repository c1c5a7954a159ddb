// The level map: how it is laid out and what it plays when it opens, the trees starting to sway one
// after another, each level button starting its level's first screen 1.5 s after the first press
// (and only one level per visit), a press while the exit panel is open reaching nothing, free touches
// making the finger sparkle, and home silencing the map on the way to the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/SettingsKeys.h"
#include "engine/core/Director.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/store/Settings.h"
#include "frontend/GamePlaySceneSelection.h"
#include "support/Harness.h"

using namespace tl;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSelection = "sounds/selection.mp3";
const std::vector<std::string> kAmbience{"sounds/birds-sound.mp3", "sounds/butterfly-move.mp3",
                                         "sounds/merge-with-bg.mp3"};

class LevelMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        interstitialsBefore = h.sentCount("requestAdMobInterstitial");
        h.show(GamePlaySceneSelection::createScene());
        map = h.runningLayer<GamePlaySceneSelection>();
        ASSERT_NE(map, nullptr);
    }
    void TearDown() override {
        EXPECT_EQ(h.countLog("missing asset"), 0u);
        EXPECT_EQ(h.countLog("no animation"), 0u) << "a clip the map's files do not have";
    }
    Node* bg() { return findByPath(map->getMap(), "bg"); }
    Node* button(int n) { return findByPath(bg(), "Button" + std::to_string(n)); }
    void press(int n) {
        Node* b = button(n);
        ASSERT_NE(b, nullptr) << n;
        h.tap(test::centreOf(b));
    }
    // The map's three loops that are sounding, by file name; those started before `since` (an effect
    // id) only, so the next screen's own do not count.
    std::vector<std::string> ambience(unsigned since = ~0u) {
        std::vector<std::string> loops;
        for (const auto& [id, effect] : h.audio().playingEffects()) {
            for (const std::string& a : kAmbience)
                if (id < since && effect.path.ends_with(a) && effect.loop) loops.push_back(a);
        }
        std::sort(loops.begin(), loops.end());
        return loops;
    }
    unsigned nextEffectId() {
        unsigned last = 0;
        for (const auto& [id, effect] : h.audio().playingEffects()) last = std::max(last, id);
        return last + 1;
    }
    test::Harness h;
    GamePlaySceneSelection* map = nullptr;
    int interstitialsBefore = 0;
};

TEST_F(LevelMapTest, TheMapOpensWithItsLandscapeAmbienceAndMenu) {
    EXPECT_EQ(ambience(), kAmbience);
    for (const std::string& a : kAmbience) EXPECT_EQ(h.audio().effectsStarted(a), 1) << a;

    for (Node* layer : {map->getMap(), map->getClouds()}) {
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getParent(), map);
        EXPECT_EQ(layer->getPosition(), (Vec2{320, 480}));
        EXPECT_EQ(layer->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
        EXPECT_EQ(layer->getLocalZOrder(), 1);
    }
    for (int n = 1; n <= 10; ++n) EXPECT_NE(button(n), nullptr) << n;

    // The flock flies with the first pigeon, in its space.
    Node* pigeon = map->getPigeon(0);
    ASSERT_NE(pigeon, nullptr);
    EXPECT_EQ(pigeon->getParent(), bg());
    const Vec2 flock[] = {{52.44f, -18.96f}, {-7.11f, -48.37f}, {88.84f, -64.39f}, {38.46f, -124.37f}, {108.21f, -149.12f}};
    for (const Vec2& at : flock) {
        const auto& birds = pigeon->getChildren();
        EXPECT_TRUE(std::any_of(birds.begin(), birds.end(), [&](Node* b) { return b->getPosition().distance(at) < 0.01f; }))
            << at.x << ", " << at.y;
    }
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(map->getPigeon(i)->getParent(), bg()) << i;

    ParticleSystem* click = map->getClickSparkle();
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->getFile(), "particles/ClickofScencEffect.plist");
    EXPECT_EQ(click->getParent(), bg());
    EXPECT_EQ(click->getPosition(), (Vec2{-100, -100}));
    EXPECT_EQ(click->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(click->getDuration(), -1) << "endless";
    EXPECT_FALSE(click->isActive());
    ParticleSystem* finger = map->getFingerSparkle();
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->getFile(), "particles/tinyExp.plist");
    EXPECT_EQ(finger->getPosition(), (Vec2{320, 480}));
    EXPECT_EQ(finger->getLocalZOrder(), 6);
    EXPECT_FALSE(finger->isActive());

    // Home and sound at the foot of the map; no next, no ad overlay.
    ASSERT_NE(map->getHomeItem(), nullptr);
    EXPECT_EQ(map->getHomeItem()->getPosition(), (Vec2{80, 40}));
    ASSERT_NE(map->getSoundItem(), nullptr);
    EXPECT_EQ(map->getSoundItem()->getPosition(), (Vec2{150, 40}));
    EXPECT_EQ(map->getNextItem(), nullptr);
    EXPECT_EQ(map->getCameraItem(), nullptr);
    EXPECT_EQ(map->getMenu()->getLocalZOrder(), 3);
    EXPECT_EQ(h.sentCount("requestAdMobInterstitial"), interstitialsBefore);
    EXPECT_TRUE(map->isMapReady());
    EXPECT_EQ(map->getSelectedLevel(), 0);
    // And no voice lines on the map.
    h.advance(11);
    EXPECT_EQ(h.effectsMatching("sounds/expressionSound/"), 0);
}

TEST_F(LevelMapTest, TheTreesStartSwayingOneAfterAnother) {
    const double startsAt[] = {0, 0.5, 1.5, 3};  // trees 1 to 4
    auto sways = [&](int n) {
        Timeline* tree = map->getTreeTimeline(n);
        const Timeline::Animation* clip = tree ? tree->findAnimation("TreeAnimation") : nullptr;
        return clip && tree->isPlaying() && tree->getCurrentFrame() >= clip->start && tree->getCurrentFrame() <= clip->end;
    };
    EXPECT_TRUE(sways(1));
    for (int n = 2; n <= 4; ++n) {
        SCOPED_TRACE(n);
        h.justBefore(startsAt[n - 1]);
        EXPECT_FALSE(sways(n)) << "too early";
        h.justAfter(startsAt[n - 1]);
        EXPECT_TRUE(sways(n));
    }
    h.advance(10);
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(sways(n)) << n << " sways for good";
}

// A level starts on the first press: heard on the press and on the release, the sparkle on the
// button; 1.5 s later the map falls silent and the level's first screen comes up.
TEST_F(LevelMapTest, EachLevelStartsItsFirstScreenOneAndAHalfSecondsAfterThePress) {
    struct Level {
        int n;
        const char* first;
    };
    const Level levels[] = {
        {1, "GamePlayScenePlaying"},         {2, "GamePlaySceneGoingShop"},
        {3, "GamePlaySceneGoingForCakeShop"}, {4, "GamePlaySceneGoingForSpa"},
        {5, "GamePlaySceneRoyalBath"},       {6, "GamePlaySceneHandSpa"},
        {7, "GamePlaySceneMakeUp"},          {8, "GamePlaySceneGirlDressUp"},
        {9, "GamePlaySceneBirthDayCelebration"}, {10, "GamePlayScenePark"},
    };
    for (const Level& level : levels) {
        SCOPED_TRACE(level.n);
        h.audio().stopAllEffects();  // the map before, and the level it started
        h.show(GamePlaySceneSelection::createScene());
        map = h.runningLayer<GamePlaySceneSelection>();
        ASSERT_NE(map, nullptr);
        h.audio().clear();
        Node* b = button(level.n);
        ASSERT_NE(b, nullptr);
        const test::Harness::Moment pressed = h.now();
        h.touchDown(test::centreOf(b));
        EXPECT_EQ(h.audio().effectsStarted(kSelection), 1) << "the press";
        EXPECT_FALSE(map->isMapReady());
        EXPECT_EQ(map->getSelectedLevel(), level.n - 1);
        EXPECT_EQ(map->getClickSparkle()->getPosition(), b->getPosition());
        EXPECT_TRUE(map->getClickSparkle()->isActive());
        h.step();
        h.touchUp(test::centreOf(b));
        EXPECT_EQ(h.audio().effectsStarted(kSelection), 2) << "and the release";

        h.justBefore(1.5, pressed);
        EXPECT_EQ(h.runningLayer<GamePlaySceneSelection>(), map) << "too early";
        EXPECT_EQ(ambience(), kAmbience);
        const unsigned mapsOwn = nextEffectId();
        h.justAfter(1.5, pressed);  // the fade asked for at 1.5 s begins with the next frame
        EXPECT_TRUE(Director::getInstance()->isInTransition());
        EXPECT_EQ(h.runningScreenName(), level.first);
        EXPECT_TRUE(ambience(mapsOwn).empty()) << "the map's loops play on";
        h.advance(0.5);
        EXPECT_EQ(h.runningScreenName(), level.first);
    }
}

TEST_F(LevelMapTest, ASecondLevelWithinTheWaitIsOnlyHeard) {
    press(1);
    const Vec2 sparkleAt = map->getClickSparkle()->getPosition();
    h.advance(0.5);
    h.audio().clear();
    press(3);
    EXPECT_EQ(h.audio().effectsStarted(kSelection), 2);
    EXPECT_EQ(map->getSelectedLevel(), 2);
    EXPECT_EQ(map->getClickSparkle()->getPosition(), sparkleAt) << "the sparkle stays on the first";
    h.advance(1);
    EXPECT_EQ(h.runningScreenName(), "GamePlayScenePlaying");
    h.advance(1);
    EXPECT_EQ(h.runningScreenName(), "GamePlayScenePlaying");
}

TEST_F(LevelMapTest, WithTheExitPanelOpenALevelPressReachesNothing) {
    h.key(KeyCode::Back);
    press(7);
    // The panel takes the whole screen: the level button under it does not even sound.
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 0);
    EXPECT_TRUE(map->isMapReady());
    EXPECT_FALSE(map->getClickSparkle()->isActive());
    h.advance(2);
    EXPECT_EQ(h.runningLayer<GamePlaySceneSelection>(), map);
}

TEST_F(LevelMapTest, FreeTouchesSparkleOnlyWithTheGateOpen) {
    ParticleSystem* sparkle = map->getFingerSparkle();
    ASSERT_NE(sparkle, nullptr);
    Settings::instance().setBool(keys::touchState, false);
    h.touchDown({600, 600});
    EXPECT_FALSE(sparkle->isActive());
    h.touchUp({600, 600});
    Settings::instance().setBool(keys::touchState, true);
    h.touchDown({600, 600});
    EXPECT_TRUE(sparkle->isActive());
    EXPECT_EQ(sparkle->getPosition(), (Vec2{600, 600}));
    h.touchMove({610, 620});
    EXPECT_EQ(sparkle->getPosition(), (Vec2{610, 620}));
    h.touchUp({610, 620});
    EXPECT_FALSE(sparkle->isActive());
}

TEST_F(LevelMapTest, HomeSilencesTheMapAndGoesToTheMainMenu) {
    Node* home = map->getHomeItem();
    ASSERT_NE(home, nullptr);
    h.audio().clear();
    const unsigned mapsOwn = nextEffectId();
    h.tap(test::centreOf(home));
    EXPECT_TRUE(ambience(mapsOwn).empty());
    EXPECT_EQ(h.audio().effectsStarted(kSelection), 1);
    EXPECT_FALSE(map->getHomeItem()->isEnabled());
    EXPECT_EQ(map->getNumberOfRunningActions(), 0u) << "the trees' start goes with the map's actions";
    h.advance(0.5);
    EXPECT_EQ(h.runningScreenName(), "MainMenu");
}

}  // namespace
