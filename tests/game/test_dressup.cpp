// The dressing room: what stands where when it opens, the strip that bounces in after a second with
// its pulsing buttons, her idle loop, a finger that only moves the sparkle and her eye, the ad-loading
// overlay as the very last thing built, and leaving with home or next. (What each category puts on
// her, and the photo, are the wardrobe panel's table.)
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "activities/GamePlaySceneGirlDressUp.h"
#include "common/Screens.h"
#include "engine/editor/Timeline.h"
#include "engine/media/Capture.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "support/Harness.h"
#include "support/ScreenChecks.h"

using namespace tl;
using test::centreOf;
using test::expectBeats;
using test::expectPlaced;
using test::soundItemOf;

namespace {

using Screen = GamePlaySceneGirlDressUp;

class DressUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.show(Screen::createScene());
        scene = h.runningLayer<Screen>();
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override { waitForCaptureWorkers(); }

    // The strip is in and the ad-loading overlay has gone, so every button can be tapped.
    void settle() {
        h.advance(8);
        h.audio().clear();
    }
    static Sprite* backgroundOf(Screen* screen) {
        for (Node* child : screen->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getImageFile() == "DressUp/bg.png")
                return sprite;
        return nullptr;
    }
    void expectNothingMissing() const {
        EXPECT_EQ(h.countLog("missing asset"), 0u);
        EXPECT_EQ(h.countLog("bad image"), 0u);
    }

    test::Harness h;
    Screen* scene = nullptr;
};

TEST_F(DressUpTest, WhatStandsWhereWhenTheRoomOpens) {
    expectNothingMissing();
    EXPECT_EQ(scene->getPhysicsWorld(), nullptr);
    std::vector<std::string> heard;
    for (const RecordingAudio::Event& e : h.audio().events())
        if (e.kind == RecordingAudio::Kind::EffectPlay) heard.push_back(e.path.substr(e.path.rfind("/sounds/") + 1));
    EXPECT_EQ(heard, std::vector<std::string>{"sounds/dresupstart.mp3"});

    // To a twentieth of a point: the hand has just begun to bob.
    expectPlaced({
                     {"background", backgroundOf(scene), {0, 0}, 0, true, 1},
                     {"left strip", scene->getLeftStrip(), {-200, 540}, 3, true, 1},
                     {"girl", scene->getGirl(), {329.82f, 582.49f}, 1, true, 0.34f},
                     {"pointer hand", scene->getPointerHand(), {350, 402}, 3, false, 1},
                     {"burst", scene->getBurst(), {320, 480}, 5, true, 1},
                     {"finger sparkle", scene->getFingerSparkle(), {320, 480}, 6, true, 1},
                     {"menu", scene->getMenu(), {0, 0}, 3, true, 1},
                     {"home", scene->getHomeItem(), {60, 860}, 0, true, 1},
                     {"next", scene->getNextItem(), {550, 860}, 0, true, 1},
                     {"camera", scene->getCameraItem(), {460, 860}, 0, true, 1},
                     {"sound", soundItemOf(scene->getMenu()), {140, 860}, 0, true, 1},
                 },
                 0.05);
    EXPECT_EQ(backgroundOf(scene)->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(scene->getLeftStrip()->getImageFile(), "DressUp/grid.png");
    EXPECT_EQ(scene->getPointerHand()->getImageFile(), "hand-XS.png");
    EXPECT_EQ(scene->getPointerHand()->getParent(), scene);
    EXPECT_FALSE(scene->getBurst()->isActive());
    EXPECT_FALSE(scene->getFingerSparkle()->isActive());
    for (MenuItemImage* item : {scene->getHomeItem(), scene->getNextItem(), scene->getCameraItem()})
        EXPECT_EQ(item->getParent(), scene->getMenu());

    // Her parts the wardrobe dresses, found under her bones; no purse until one is chosen.
    for (Sprite* part : {scene->getDress(), scene->getNecklace(), scene->getPurse(), scene->getLeftShoe(),
                         scene->getRightShoe()})
        EXPECT_NE(part, nullptr);
    ASSERT_NE(scene->getEyeLens(), nullptr);
    EXPECT_EQ(scene->getEyeLens()->getPosition(), scene->getEyeRest());
    EXPECT_FALSE(scene->getPurse()->isVisible());
}

// The strip waits a second, then bounces in within 0.5 s; its buttons pulse and open the panel.
TEST_F(DressUpTest, TheStripBouncesInFromTheLeftAfterASecondAndItsButtonsPulse) {
    Sprite* strip = scene->getLeftStrip();
    ASSERT_NE(strip, nullptr);
    struct When {
        double at;  // seconds since the room opened
        std::optional<Vec2> stands;  // none: on its way
    };
    const When whens[] = {{0.95, Vec2{-200, 540}}, {1.25, std::nullopt}, {1.55, Vec2{66, 540}}};
    for (const When& when : whens) {
        SCOPED_TRACE(when.at);
        h.at(when.at);
        if (when.stands) {
            EXPECT_EQ(strip->getPosition(), *when.stands);
        } else {
            EXPECT_GT(strip->getPositionX(), -200);
            EXPECT_LT(strip->getPositionX(), 66);
            EXPECT_FLOAT_EQ(strip->getPositionY(), 540);
        }
    }

    // Each button swells to 1.1 and back, over and over.
    for (int tag = 1; tag <= 4; ++tag) {
        MenuItemImage* button = scene->getCategoryButton(tag);
        float smallest = 10, largest = 0;
        for (int frame = 0; frame < 150; ++frame) {
            h.step();
            smallest = std::min(smallest, button->getScale());
            largest = std::max(largest, button->getScale());
        }
        SCOPED_TRACE(tag);
        EXPECT_GT(largest, 1.09f);
        EXPECT_LE(largest, 1.1f + 1e-3f);
        EXPECT_LT(smallest, 1.01f);
    }

    // They ride on the strip and work from the start.
    ASSERT_NE(scene->getCategoryMenu(), nullptr);
    EXPECT_EQ(scene->getCategoryMenu()->getParent(), strip);
    settle();
    h.tap(centreOf(scene->getCategoryButton(2)));
    EXPECT_EQ(scene->getCurrentCategory(), 2);
    EXPECT_NE(scene->getItemPanel(), nullptr);
    EXPECT_EQ(h.audio().effectsStarted("sounds/dressupitemselec.mp3"), 1);
}

TEST_F(DressUpTest, SheBreathesBlinksAndWavesEverySeventeenSeconds) {
    Timeline* timeline = scene->getGirlTimeline();
    ASSERT_NE(timeline, nullptr);
    expectBeats(h, timeline, {{1, "BreathAnimation"}, {3, "Neweyeandlips"}, {8, "NewHandAnimation"},
                              {18, "BreathAnimation"}, {20, "Neweyeandlips"}, {25, "NewHandAnimation"},
                              {35, "BreathAnimation"}});
}

TEST_F(DressUpTest, ATouchOutsideTheMenusOnlyMovesTheSparkleAndTheEye) {
    settle();
    const Vec2 rest = scene->getEyeRest();
    const std::string dress = scene->getDress()->getImageFile();
    // On her, on the floor, on the strip below its buttons, and up between the menu's buttons.
    for (Vec2 at : {Vec2{330, 600}, Vec2{320, 150}, Vec2{66, 330}, Vec2{300, 900}}) {
        SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
        h.touchDown(at);
        EXPECT_TRUE(scene->getFingerSparkle()->isActive());
        EXPECT_EQ(scene->getFingerSparkle()->getPosition(), at);
        const Vec2 looking = scene->getEyeLens()->getPosition();
        EXPECT_NE(looking, rest) << "her eye looks at the finger";

        const Vec2 further = at + Vec2{40, -60};
        h.touchMove(further);
        EXPECT_EQ(scene->getFingerSparkle()->getPosition(), further);
        EXPECT_NE(scene->getEyeLens()->getPosition(), looking) << "and follows it";

        h.touchUp(further);
        EXPECT_FALSE(scene->getFingerSparkle()->isActive());
        EXPECT_EQ(scene->getEyeLens()->getPosition(), rest);
        EXPECT_EQ(scene->getItemPanel(), nullptr);
        EXPECT_EQ(scene->getCurrentCategory(), 0);
        EXPECT_EQ(scene->getDress()->getImageFile(), dress);
        EXPECT_EQ(h.audio().events().size(), static_cast<size_t>(h.effectsMatching("sounds/expressionSound/")))
            << "no sound but her voice lines";
        EXPECT_EQ(h.runningLayer<Screen>(), scene);
    }
}

TEST_F(DressUpTest, WithTheTouchGateClosedAFingerMovesNothing) {
    settle();
    scene->disableSceneTouch();
    h.touchDown({330, 600});
    h.touchMove({360, 500});
    EXPECT_FALSE(scene->getFingerSparkle()->isActive());
    EXPECT_EQ(scene->getEyeLens()->getPosition(), scene->getEyeRest());
    h.touchUp({360, 500});
    scene->enableSceneTouch();
}

TEST_F(DressUpTest, TheAdLoadingOverlayIsUpAndWasTheLastThingBuilt) {
    Sprite* overlay = scene->getAdOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), scene);
    EXPECT_TRUE(overlay->isVisible());
    // The exit panel, built before it, brought the banner back; the overlay, built after, hides it
    // again and asks for the interstitial.
    const std::vector<std::string> sent = h.sentMessageNames();
    const auto banner = std::find(sent.begin(), sent.end(), "showAd");
    const auto interstitial = std::find(sent.begin(), sent.end(), "requestAdMobInterstitial");
    ASSERT_NE(banner, sent.end());
    ASSERT_NE(interstitial, sent.end());
    EXPECT_LT(banner - sent.begin(), interstitial - sent.begin());
    ASSERT_NE(std::find(banner, sent.end(), "hideAd"), sent.end()) << "the overlay keeps the banner away";
}

enum class Leave { Home, Next };
const char* nameOf(Leave leave) { return leave == Leave::Home ? "Home" : "Next"; }
void PrintTo(Leave leave, std::ostream* out) { *out << nameOf(leave); }

class DressUpLeavingTest : public DressUpTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(DressUpLeavingTest, StopsEverySoundPlaysTheSelectionOnceAndLeavesTheTimersRunning) {
    const bool home = GetParam() == Leave::Home;
    const screens::Screen* target =
        home ? &screens::find(ScreenId::GamePlaySceneSelection) : screens::firstOfLevel(9);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->id, home ? ScreenId::GamePlaySceneSelection : ScreenId::GamePlaySceneBirthDayCelebration);
    if (!target->create) GTEST_SKIP() << target->className << " is not in the game yet";

    settle();
    std::vector<unsigned> sounding;
    for (const auto& [id, effect] : h.audio().playingEffects()) sounding.push_back(id);
    ASSERT_FALSE(sounding.empty()) << "the room's welcome is still sounding";
    MenuItemImage* item = home ? scene->getHomeItem() : scene->getNextItem();
    ASSERT_NE(item, nullptr);
    h.tap(centreOf(item));
    h.tap(centreOf(item));
    for (unsigned id : sounding) EXPECT_FALSE(h.audio().isEffectPlaying(id)) << "every sound stops";
    const auto& events = h.audio().events();
    const auto stop = std::find_if(events.begin(), events.end(), [](const RecordingAudio::Event& e) {
        return e.kind == RecordingAudio::Kind::StopAllEffects;
    });
    ASSERT_NE(stop, events.end());
    const auto played = std::find_if(stop, events.end(), [](const RecordingAudio::Event& e) {
        return e.kind == RecordingAudio::Kind::EffectPlay;
    });
    ASSERT_NE(played, events.end());
    EXPECT_TRUE(played->path.ends_with("sounds/selection.mp3")) << played->path;
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 1) << "once, however often it is pressed";
    EXPECT_FALSE(item->isEnabled());
    // Only the pressed button stops: the room's own loops run on until it goes.
    EXPECT_GT(scene->getNumberOfRunningActions(), 0u);
    EXPECT_GT(scene->getCategoryButton(1)->getNumberOfRunningActions(), 0u);

    h.advance(0.5);
    EXPECT_EQ(h.runningScreenName(), target->className);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DressUpLeavingTest, ::testing::Values(Leave::Home, Leave::Next),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
