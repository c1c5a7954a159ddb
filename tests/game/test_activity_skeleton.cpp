// What every activity screen shares, one row per screen of the game's own table: its level, where its
// next button leads, where home / next (or the camera) / sound stand and at which menu z, whether it
// puts the ad-loading overlay up and lives in a physics world, and the sound its menu plays. Every
// screen is checked against its row: the menu, the black strip behind the banner, the exit panel,
// the edge box, leaving through home or next (once, silenced, deaf to touches), the voice line
// every five seconds, the finger sparkle, the sound button and Back.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "activities/ActivityScene.h"
#include "activities/LevelUp.h"
#include "common/Screens.h"
#include "common/SettingsKeys.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/Settings.h"
#include "promotion/exitMenu.h"
#include "support/Harness.h"
#include "support/NamedCase.h"

using namespace tl;
using test::centreOf;

namespace {

constexpr const char* kSelection = "sounds/selection.mp3";

struct Row {
    const char* name;  // the screen's class
    int level;
    const char* next;  // the screen the next button starts; null: no next button
    Vec2 home;
    std::optional<Vec2> nextAt;
    Vec2 sound;
    std::optional<Vec2> camera;
    int menuZ;
    bool interstitial;
    bool physics;
    const char* menuSound;
    bool leaveKeepsTimers;  // leaving stops only the pressed button, not the screen's timers
};

// clang-format off
const Row kRows[] = {
    {"GamePlayScenePlaying", 1, "GamePlaySceneGoingShop",
     {80, 104}, Vec2{550, 104}, {200, 104}, std::nullopt, 6, true, true, kSelection, false},
    {"GamePlaySceneGoingShop", 2, "GamePlaySceneGoingForCakeShop",
     {80, 860}, Vec2{550, 860}, {200, 860}, std::nullopt, 6, true, true, kSelection, false},
    {"GamePlaySceneGivingDressSize", 2, "GamePlaySceneGoingForCakeShop",
     {60, 860}, Vec2{320, 860}, {140, 860}, Vec2{50, 60}, 10, false, false, kSelection, true},
    {"GamePlaySceneGoingForCakeShop", 3, "GamePlaySceneGoingForSpa",
     {80, 860}, Vec2{550, 860}, {190, 860}, std::nullopt, 6, true, true, "sounds/selection-things.mp3", false},
    {"GamePlaySceneShopping", 3, "GamePlaySceneGoingForSpa",
     {80, 860}, Vec2{300, 860}, {140, 860}, std::nullopt, 2, false, true, kSelection, false},
    {"GamePlaySceneCakeMaking", 3, "GamePlaySceneGoingForSpa",
     {80, 860}, Vec2{550, 860}, {140, 860}, std::nullopt, 6, false, true, kSelection, false},
    {"GamePlaySceneGoingForSpa", 4, "GamePlaySceneRoyalBath",
     {80, 860}, Vec2{550, 860}, {140, 860}, std::nullopt, 6, true, true, kSelection, false},
    {"GamePlaySceneSpa", 4, "GamePlaySceneRoyalBath",
     {60, 860}, Vec2{60, 720}, {60, 790}, std::nullopt, 1, false, true, kSelection, false},
    {"GamePlaySceneRoyalBath", 5, "GamePlaySceneHandSpa",
     {80, 840}, Vec2{80, 640}, {80, 740}, std::nullopt, 6, true, true, kSelection, false},
    {"GamePlaySceneHandSpa", 6, "GamePlaySceneMakeUp",
     {80, 860}, Vec2{550, 860}, {160, 860}, std::nullopt, 6, true, true, kSelection, false},
    {"GamePlaySceneMakeUp", 7, "GamePlaySceneGirlDressUp",
     {60, 860}, Vec2{60, 760}, {140, 860}, Vec2{550, 860}, 6, true, true, kSelection, false},
    {"GamePlaySceneGirlDressUp", 8, "GamePlaySceneBirthDayCelebration",
     {60, 860}, Vec2{550, 860}, {140, 860}, Vec2{460, 860}, 3, true, false, kSelection, true},
    {"GamePlaySceneBirthDayCelebration", 9, "GamePlayScenePark",
     {80, 104}, Vec2{550, 104}, {200, 110}, std::nullopt, 6, true, true, kSelection, false},
    {"GamePlayScenePark", 10, nullptr,
     {80, 840}, std::nullopt, {160, 840}, Vec2{550, 840}, 6, true, true, "sounds/parkitemsel.mp3", false},
};
// clang-format on

using test::PrintTo;

class ActivitySkeletonTest : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        h.launch();
        const screens::Screen* entry = screens::find(GetParam().name);
        ASSERT_NE(entry, nullptr) << GetParam().name;
        interstitialsBefore = h.sentCount("requestAdMobInterstitial");
        h.show(screens::create(entry));
        ASSERT_EQ(h.runningScreenName(), GetParam().name);
        screen = h.runningLayer<ActivityScene>();
        ASSERT_NE(screen, nullptr);
        h.audio().clear();
    }
    template <typename T>
    T* childOf(const std::function<bool(T*)>& is) {
        for (Node* child : screen->getChildren())
            if (auto* node = dynamic_cast<T*>(child); node && is(node)) return node;
        return nullptr;
    }
    // The effects sounding now, by id.
    std::set<unsigned> sounding() {
        std::set<unsigned> ids;
        for (const auto& [id, effect] : h.audio().playingEffects()) ids.insert(id);
        return ids;
    }
    int voiceLines() { return h.effectsMatching("sounds/expressionSound/"); }

    test::Harness h;
    ActivityScene* screen = nullptr;
    int interstitialsBefore = 0;
};

void expectItem(MenuItemImage* item, std::optional<Vec2> at, const char* image, const char* what) {
    SCOPED_TRACE(what);
    if (!at) {
        EXPECT_EQ(item, nullptr);
        return;
    }
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getPosition(), *at);
    EXPECT_TRUE(item->isVisible());
    if (image) {
        ASSERT_NE(item->getNormalImage(), nullptr);
        EXPECT_EQ(item->getNormalImage()->getImageFile(), image);
    }
}

TEST_P(ActivitySkeletonTest, TheMenuTheStripTheExitPanelAndTheWorldAreWhereTheRowSays) {
    const Row& row = GetParam();
    EXPECT_EQ(screen->getLevel(), row.level);
    expectItem(screen->getHomeItem(), row.home, "home.png", "home");
    expectItem(screen->getNextItem(), row.nextAt, "next.png", "next");
    expectItem(screen->getCameraItem(), row.camera, "camera.png", "camera");
    expectItem(screen->getSoundItem(), row.sound, nullptr, "sound");
    Menu* menu = screen->getMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent(), screen);
    EXPECT_EQ(menu->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(menu->getLocalZOrder(), row.menuZ);
    for (MenuItem* item : {static_cast<MenuItem*>(screen->getHomeItem()), static_cast<MenuItem*>(screen->getSoundItem())})
        EXPECT_EQ(item->getParent(), menu);

    // Black behind the banner's band: just above the design area, over everything but the panels.
    Sprite* strip = childOf<Sprite>([](Sprite* s) { return s->getImageFile() == "black.png"; });
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getAnchorPoint(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(strip->getScaleX(), 9.8f);
    EXPECT_FLOAT_EQ(strip->getScaleY(), 10);
    EXPECT_EQ(strip->getPosition(), (Vec2{0, 960}));
    EXPECT_EQ(strip->getLocalZOrder(), 20);

    exitMenu* exit = childOf<exitMenu>([](exitMenu*) { return true; });
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->getLocalZOrder(), 25);
    EXPECT_FLOAT_EQ(exit->getGlobalZOrder(), 20);

    EXPECT_EQ(h.sentCount("requestAdMobInterstitial") - interstitialsBefore, row.interstitial ? 1 : 0);

    auto* physicsScene = dynamic_cast<PhysicsScene*>(h.runningScene());
    EXPECT_EQ(physicsScene != nullptr, row.physics);
    if (row.physics) {
        ASSERT_NE(physicsScene, nullptr);
        EXPECT_EQ(screen->getPhysicsWorld(), physicsScene->getPhysicsWorld());
        Node* edge = childOf<Node>([](Node* n) { return PhysicsBody::of(n) != nullptr; });
        ASSERT_NE(edge, nullptr);
        const PhysicsBody* box = PhysicsBody::of(edge);
        EXPECT_EQ(box->getSize(), (Size{640, 960}));
        EXPECT_FLOAT_EQ(box->getBorder(), 3);
        EXPECT_EQ(box->getMaterial(), (PhysicsMaterial{0.1f, 0.5f, 0.5f}));
        EXPECT_EQ(edge->getPosition(), (Vec2{320, 480}));
    } else {
        EXPECT_EQ(screen->getPhysicsWorld(), nullptr);
    }

    // The burst and the finger sparkle wait, stopped; the pointer hand (where the screen has one) is
    // the skeleton's.
    ASSERT_NE(screen->getBurst(), nullptr);
    EXPECT_EQ(screen->getBurst()->getFile(), "particles/explosion.plist");
    EXPECT_FALSE(screen->getBurst()->isActive());
    ASSERT_NE(screen->getFingerSparkle(), nullptr);
    EXPECT_EQ(screen->getFingerSparkle()->getFile(), "particles/tinyExp.plist");
    EXPECT_FALSE(screen->getFingerSparkle()->isActive());
    if (Sprite* hand = screen->getPointerHand()) {
        EXPECT_EQ(hand->getImageFile(), "hand-XS.png");
    }
}

// A physics screen listens for contacts with its own three handlers and for tilting with its own
// (empty) one, and none of them does anything: begin and pre-solve say no collision, post-solve and a
// tilt leave the screen as it was. Nothing in the game ever collides, so the contacts here are handed
// straight to the dispatcher. A screen without a world has neither listener.
TEST_P(ActivitySkeletonTest, ContactsAndTiltsAreHeardAndChangeNothing) {
    const Row& row = GetParam();
    auto& events = EventDispatcher::instance();
    EventListenerPhysicsContact* contact = nullptr;
    int contacts = 0, tilts = 0;
    for (EventListener* l : events.listenersOf(screen)) {
        if (l->getType() == EventListener::Type::PhysicsContact) {
            ++contacts;
            contact = static_cast<EventListenerPhysicsContact*>(l);
        }
        if (l->getType() == EventListener::Type::Acceleration) ++tilts;
    }
    EXPECT_EQ(contacts, row.physics ? 1 : 0);
    EXPECT_EQ(tilts, row.physics ? 1 : 0);
    if (!row.physics) return;
    ASSERT_NE(contact, nullptr);
    ASSERT_TRUE(contact->onContactBegin);
    ASSERT_TRUE(contact->onContactPreSolve);
    ASSERT_TRUE(contact->onContactPostSolve);

    h.audio().clear();
    const size_t messages = h.sentMessageNames().size();
    const size_t children = screen->getChildrenCount();
    const size_t running = screen->getNumberOfRunningActions();
    PhysicsContact touching;
    EXPECT_FALSE(events.dispatchContactBegin(touching));
    EXPECT_FALSE(events.dispatchContactPreSolve(touching));
    events.dispatchContactPostSolve(touching);
    events.dispatchAcceleration({0.5, -0.5, 1});
    EXPECT_EQ(h.sentMessageNames().size(), messages);
    EXPECT_TRUE(h.audio().events().empty());
    EXPECT_EQ(screen->getChildrenCount(), children);
    EXPECT_EQ(screen->getNumberOfRunningActions(), running);
    h.step(2);
    EXPECT_EQ(h.runningScreenName(), row.name);
}

// Home and next alike: the press is heard once, the button goes dead, what was sounding stops, the
// old screen hears no more touches, and the screen the row names comes up.
TEST_P(ActivitySkeletonTest, HomeAndNextLeaveOnceSilencedAndDeafToTouches) {
    const Row& row = GetParam();
    struct Exit {
        const char* name;
        MenuItemImage* (ActivityScene::*item)() const;
        const char* leadsTo;
    };
    const Exit exits[] = {
        {"home", &ActivityScene::getHomeItem, "GamePlaySceneSelection"},
        {"next", &ActivityScene::getNextItem, row.next},
    };
    for (const Exit& exit : exits) {
        SCOPED_TRACE(exit.name);
        if (!exit.leadsTo) continue;
        h.show(screens::create(screens::find(row.name)));
        screen = h.runningLayer<ActivityScene>();
        ASSERT_NE(screen, nullptr);
        h.advance(1);
        MenuItemImage* item = (screen->*exit.item)();
        ASSERT_NE(item, nullptr);
        ParticleSystem* sparkle = screen->getFingerSparkle();
        const std::set<unsigned> before = sounding();
        h.audio().clear();
        h.tap(centreOf(item));
        h.tap(centreOf(item));
        EXPECT_EQ(h.audio().effectsStarted(row.menuSound), 1);
        EXPECT_FALSE(item->isEnabled());
        for (unsigned id : sounding()) EXPECT_EQ(before.count(id), 0u) << "still sounding: effect " << id;
        // The voice line and every timer go with the screen's actions, but for the two screens that
        // stop only the pressed button.
        EXPECT_EQ(screen->getNumberOfRunningActions() > 0, row.leaveKeepsTimers);
        h.touchDown({320, 400});
        EXPECT_FALSE(sparkle->isActive()) << "the old screen still hears touches";
        h.touchUp({320, 400});
        h.advance(0.5);
        EXPECT_EQ(h.runningScreenName(), exit.leadsTo);
    }
}

TEST_P(ActivitySkeletonTest, AVoiceLineEveryFiveSecondsThatEndsOnLeaving) {
    const std::regex line("sounds/expressionSound/[0-5]\\.mp3");
    auto lastLine = [&] {
        std::string path;
        for (const auto& event : h.audio().events())
            if (event.kind == RecordingAudio::Kind::EffectPlay && event.path.find("expressionSound/") != std::string::npos)
                path = event.path.substr(event.path.find("sounds/"));
        return path;
    };
    for (int n = 1; n <= 2; ++n) {
        h.justBefore(5 * n);
        EXPECT_EQ(voiceLines(), n - 1) << "line " << n << " too early";
        h.at(5 * n);
        EXPECT_EQ(voiceLines(), n) << "line " << n;
        EXPECT_TRUE(std::regex_match(lastLine(), line)) << lastLine();
    }
    if (GetParam().leaveKeepsTimers) return;  // their lines end with the old screen
    // Home pressed just before the third line: it is never heard.
    h.advance(4.8);
    h.tap(centreOf(screen->getHomeItem()));
    h.advance(10);
    EXPECT_EQ(voiceLines(), 2);
}

TEST_P(ActivitySkeletonTest, TheFingerSparkleFollowsATouchAndStopsWithIt) {
    h.advance(0.5);
    ParticleSystem* sparkle = screen->getFingerSparkle();
    h.touchDown({600, 500});
    EXPECT_TRUE(sparkle->isActive());
    EXPECT_EQ(sparkle->getPosition(), (Vec2{600, 500}));
    h.touchMove({590, 520});
    EXPECT_EQ(sparkle->getPosition(), (Vec2{590, 520}));
    h.touchUp({590, 520});
    EXPECT_FALSE(sparkle->isActive());
}

TEST_P(ActivitySkeletonTest, TheSoundButtonSilencesTheMusic) {
    Settings::instance().setBool(keys::KSound, true);
    h.show(screens::create(screens::find(GetParam().name)));
    auto* fresh = h.runningLayer<ActivityScene>();
    ASSERT_NE(fresh->getSoundItem(), nullptr);
    h.tap(centreOf(fresh->getSoundItem()));
    EXPECT_EQ(Settings::instance().getBool(keys::KSound), false);
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 0.0f);
}

TEST_P(ActivitySkeletonTest, BackOpensTheExitPanelAndClosesTheTouchGate) {
    h.key(KeyCode::Back);
    EXPECT_FALSE(Settings::instance().getBool(keys::touchState, true));
    EXPECT_FALSE(screen->getMenu()->isEnabled());
    // The screen ignores touches while the panel is up: the finger sparkle stays off.
    ASSERT_NE(screen->getFingerSparkle(), nullptr);
    h.touchDown({320, 300});
    EXPECT_FALSE(screen->getFingerSparkle()->isActive());
    h.touchUp({320, 300});
}

INSTANTIATE_TEST_SUITE_P(Screens, ActivitySkeletonTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The row table is the game's: every activity screen has its row, and no row names a screen that is
// not an activity.
TEST(ActivitySkeletonTableTest, EveryActivityScreenHasItsRow) {
    std::set<std::string> activities, rows;
    for (const screens::Screen& s : screens::all())
        if (s.level > 0) activities.insert(s.className);
    for (const Row& row : kRows) rows.insert(row.name);
    EXPECT_EQ(rows, activities) << "every activity of the screen table has its row in kRows above, with the "
                                   "menu positions and flags its design gives";
}

// The skeleton's end of an activity, as a screen calls it when its activity is done.
struct ActivityEnd : ActivityScene {
    using ActivityScene::activityDone;
};

void endActivity(ActivityScene* screen) { (screen->*&ActivityEnd::activityDone)(); }

// The screen, launched and shown, whose activity the test then ends.
struct ActivityEndTest : ::testing::Test {
    test::Harness h;
    ActivityScene* screen = nullptr;
    void show(ScreenId id) {
        h.launch();
        h.show(screens::create(id));
        screen = h.runningLayer<ActivityScene>();
        ASSERT_NE(screen, nullptr);
    }
};

TEST_F(ActivityEndTest, AtTheEndOfALevelABurstAndTheLevelUpPanelOverTheScreen) {
    ASSERT_NO_FATAL_FAILURE(show(ScreenId::GamePlaySceneCakeMaking));
    ASSERT_FALSE(screen->getBurst()->isActive());
    endActivity(screen);
    EXPECT_TRUE(screen->getBurst()->isActive());
    LevelUp* panel = nullptr;
    for (Node* child : screen->getChildren())
        if (auto* p = dynamic_cast<LevelUp*>(child)) panel = p;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), 20);
    EXPECT_EQ(panel->getLevel(), 3);
    EXPECT_TRUE(panel->isReady()) << "played in";
    EXPECT_FALSE(screen->getMenu()->isVisible());
    EXPECT_FALSE(screen->getMenu()->isEnabled());
}

TEST_F(ActivityEndTest, InsideALevelTheNextScreenOfTheLevelWithNoSoundLeftOver) {
    ASSERT_NO_FATAL_FAILURE(show(ScreenId::GamePlaySceneGoingShop));
    h.audio().clear();
    endActivity(screen);
    ASSERT_FALSE(h.audio().events().empty());
    EXPECT_EQ(h.audio().events().front().kind, RecordingAudio::Kind::StopAllEffects);
    h.advance(0.5);  // the fade
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneGivingDressSize");
}

TEST_F(ActivityEndTest, AtTheEndOfTheLastLevelTheCameraAsksForAPhotoAndNoPanelComes) {
    ASSERT_NO_FATAL_FAILURE(show(ScreenId::GamePlayScenePark));
    const Vec2 camera = screen->getCameraItem()->getPosition();
    endActivity(screen);
    h.advance(0.3);  // the first shake: 10 to the right in 0.3 s
    EXPECT_NEAR(screen->getCameraItem()->getPosition().x, camera.x + 10, 1);
    EXPECT_FLOAT_EQ(screen->getCameraItem()->getPosition().y, camera.y);
    for (Node* child : screen->getChildren()) EXPECT_EQ(dynamic_cast<LevelUp*>(child), nullptr);
    EXPECT_EQ(h.runningScreenName(), "GamePlayScenePark");
}

// Over many lines each of the six is heard.
TEST(ActivityVoiceLinesTest, AllSixLinesComeUp) {
    test::Harness h;
    h.launch();
    h.show(screens::create(ScreenId::GamePlaySceneShopping));
    h.audio().clear();
    h.advance(5 * 60 + 1);
    for (int r = 0; r <= 5; ++r) {
        const std::string line = "sounds/expressionSound/" + std::to_string(r) + ".mp3";
        EXPECT_GT(h.audio().effectsStarted(line), 0) << line;
    }
    EXPECT_EQ(h.effectsMatching("sounds/expressionSound/"), 60);
}

}  // namespace
