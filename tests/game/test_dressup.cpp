// The dressing room: what is there when it opens, the strip that bounces in after a second, her idle
// loop, a finger that only moves the sparkle and her eye, each category dressing the right parts of
// her, the photo hiding this room's controls, the ad-loading overlay as the very last thing built,
// and leaving with home or next.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "activities/GamePlaySceneGirlDressUp.h"
#include "common/Screens.h"
#include "engine/editor/Timeline.h"
#include "engine/media/Capture.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "support/Harness.h"

using namespace tl;
using test::centreOf;

namespace {

using Screen = GamePlaySceneGirlDressUp;

MenuItemImage* itemOf(Menu* menu) {
    if (!menu) return nullptr;
    for (Node* child : menu->getChildren())
        if (auto* item = dynamic_cast<MenuItemImage*>(child)) return item;
    return nullptr;
}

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
    MenuItemImage* thumbnail(int k) const {
        Node* layer = scene->getListLayer();
        if (!layer || static_cast<int>(layer->getChildren().size()) <= k) return nullptr;
        return itemOf(dynamic_cast<Menu*>(layer->getChildren()[k]));
    }
    // Opens the category with its button and taps item n (1-6), turning the page for items 4-6.
    void putOn(int tag, int n) {
        h.tap(centreOf(scene->getCategoryButton(tag)));
        h.advance(0.6);
        if (n > 3) {
            h.tap(centreOf(itemOf(scene->getNextArrowMenu())));
            h.step();
        }
        MenuItemImage* item = thumbnail((n - 1) % 3);
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->getTag(), n - 1);
        h.tap(centreOf(item));
    }
    void expectNothingMissing() const {
        EXPECT_EQ(h.countLog("missing asset"), 0u);
        EXPECT_EQ(h.countLog("bad image"), 0u);
    }

    test::Harness h;
    Screen* scene = nullptr;
};

TEST_F(DressUpTest, OpensWithThePrincessAndHerWardrobeAndNoPhysics) {
    expectNothingMissing();
    EXPECT_EQ(scene->getPhysicsWorld(), nullptr);
    Node* girl = scene->getGirl();
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(girl->getPosition(), Vec2(329.82f, 582.49f));
    EXPECT_FLOAT_EQ(girl->getScale(), 0.34f);
    for (Sprite* part : {scene->getDress(), scene->getNecklace(), scene->getPurse(), scene->getLeftShoe(),
                         scene->getRightShoe()})
        EXPECT_NE(part, nullptr);
    ASSERT_NE(scene->getEyeLens(), nullptr);
    EXPECT_FALSE(scene->getPurse()->isVisible()) << "no purse until one is chosen";
    ASSERT_NE(scene->getPointerHand(), nullptr);
    EXPECT_FALSE(scene->getPointerHand()->isVisible());
    EXPECT_EQ(scene->getPointerHand()->getParent(), scene);
    EXPECT_FALSE(scene->getBurst()->isActive());
    EXPECT_FALSE(scene->getFingerSparkle()->isActive());
    EXPECT_FALSE(scene->getPhotoFrame()->isVisible());
    EXPECT_EQ(h.audio().effectsStarted("sounds/dresupstart.mp3"), 1);
    // The category buttons ride on the strip and can be used from the start.
    ASSERT_NE(scene->getCategoryMenu(), nullptr);
    EXPECT_EQ(scene->getCategoryMenu()->getParent(), scene->getLeftStrip());
    for (int tag = 1; tag <= 4; ++tag) {
        MenuItemImage* button = scene->getCategoryButton(tag);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getParent(), scene->getCategoryMenu());
        EXPECT_TRUE(button->isEnabled());
    }
    EXPECT_EQ(scene->getCameraItem()->getPosition(), Vec2(460, 860));
}

TEST_F(DressUpTest, TheStripBouncesInFromTheLeftAfterASecondAndItsButtonsPulse) {
    Sprite* strip = scene->getLeftStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getPosition(), Screen::kStripStart);
    h.advance(0.95);
    EXPECT_EQ(strip->getPosition(), Screen::kStripStart);
    h.advance(0.3);
    EXPECT_GT(strip->getPositionX(), Screen::kStripStart.x);
    EXPECT_LT(strip->getPositionX(), Screen::kStripIn.x);
    EXPECT_FLOAT_EQ(strip->getPositionY(), Screen::kStripStart.y);
    h.advance(0.25 + test::Harness::kStep);
    EXPECT_EQ(strip->getPosition(), Screen::kStripIn);

    // Each button swells towards 1.1 and back, over and over.
    for (int tag = 1; tag <= 4; ++tag) {
        MenuItemImage* button = scene->getCategoryButton(tag);
        float smallest = 10, largest = 0;
        for (int frame = 0; frame < 150; ++frame) {
            h.step();
            smallest = std::min(smallest, button->getScale());
            largest = std::max(largest, button->getScale());
        }
        SCOPED_TRACE(tag);
        EXPECT_GT(largest, 1.05f);
        EXPECT_LE(largest, 1.1f + 1e-3f);
        EXPECT_LT(smallest, 1.02f);
    }
}

TEST_F(DressUpTest, SheBreathesBlinksAndWavesEverySeventeenSeconds) {
    Timeline* timeline = scene->getGirlTimeline();
    ASSERT_NE(timeline, nullptr);
    struct Beat {
        double at;  // seconds since the room opened
        const char* animation;
    };
    // Each animation has ended before the next one is due, so she is still between any two.
    const Beat beats[] = {{1, "BreathAnimation"}, {3, "Neweyeandlips"}, {8, "NewHandAnimation"},
                          {18, "BreathAnimation"}, {20, "Neweyeandlips"}, {25, "NewHandAnimation"},
                          {35, "BreathAnimation"}};
    int frames = 1;  // show() ran one
    for (const Beat& beat : beats) {
        SCOPED_TRACE(beat.at);
        const Timeline::Animation* animation = timeline->findAnimation(beat.animation);
        ASSERT_NE(animation, nullptr);
        const int due = h.framesFor(beat.at);
        h.step(due - 2 - frames);
        EXPECT_FALSE(timeline->isPlaying()) << "not yet";
        h.step(3);  // one frame of slack after it is due
        frames = due + 1;
        EXPECT_TRUE(timeline->isPlaying());
        EXPECT_GE(timeline->getCurrentFrame(), animation->start);
        EXPECT_LE(timeline->getCurrentFrame(), animation->start + 3);
    }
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

struct Change {
    const char* what;
    int tag;
    int item;
    // Each part the category changes, with the image it must show afterwards.
    std::vector<std::pair<std::function<Sprite*(Screen*)>, std::string>> parts;
    bool placed;  // moved to a fixed place and scale
    Vec2 at;
    float scale;
};

TEST_F(DressUpTest, EachCategoryDressesTheRightPartsOfHer) {
    settle();
    const std::vector<Change> changes{
        {"dress", 1, 2, {{&Screen::getDress, "DressUp/dress/2.png"}}, true, {1026.69f, -65.04f}, 2.71f},
        {"necklace", 2, 5, {{&Screen::getNecklace, "DressUp/neck/5.png"}}, true, {1573.05f, -27.97f}, 2.82f},
        {"purse", 3, 3, {{&Screen::getPurse, "DressUp/purse/3.png"}}, false, {}, 3},
        {"shoes", 4, 6,
         {{&Screen::getLeftShoe, "DressUp/Shoes1/6.png"}, {&Screen::getRightShoe, "DressUp/Shoes2/6.png"}},
         false, {}, 0},
    };
    const std::string sounds[] = {"sounds/dressup1.mp3", "sounds/dressup2.mp3", "sounds/dressup3.mp3",
                                  "sounds/dressup4.mp3"};
    std::vector<std::string> shown;
    auto images = [&] {
        std::vector<std::string> all;
        for (Sprite* part : {scene->getDress(), scene->getNecklace(), scene->getPurse(), scene->getLeftShoe(),
                             scene->getRightShoe()})
            all.push_back(part->getImageFile());
        return all;
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const std::vector<std::string> before = images();
        h.audio().clear();
        putOn(change.tag, change.item);
        EXPECT_EQ(h.audio().effectsStarted("sounds/dressupitemselec.mp3"), 1);
        EXPECT_EQ(h.audio().effectsStarted(sounds[change.tag - 1]), 1);
        EXPECT_EQ(scene->getItemPanel(), nullptr);
        for (const auto& [part, image] : change.parts) {
            Sprite* sprite = part(scene);
            EXPECT_EQ(sprite->getImageFile(), image);
            EXPECT_TRUE(sprite->isVisible());
            if (change.placed) {
                EXPECT_EQ(sprite->getPosition(), change.at);
            }
            if (change.scale != 0) {
                EXPECT_FLOAT_EQ(sprite->getScale(), change.scale);
            }
        }
        // Only this category's parts changed.
        const std::vector<std::string> after = images();
        int changed = 0;
        for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
        EXPECT_EQ(changed, static_cast<int>(change.parts.size()));
    }
    // Everything chosen stays on her together.
    EXPECT_EQ(images(), (std::vector<std::string>{"DressUp/dress/2.png", "DressUp/neck/5.png", "DressUp/purse/3.png",
                                                  "DressUp/Shoes1/6.png", "DressUp/Shoes2/6.png"}));
    expectNothingMissing();
}

TEST_F(DressUpTest, APhotoHidesTheMenusAndTheStripUntilTheCaptureIsDone) {
    settle();
    Node* controls[] = {scene->getMenu(), scene->getCategoryMenu(), scene->getLeftStrip()};
    scene->forwardButtonTapped();
    for (Node* control : controls) EXPECT_FALSE(control->isVisible());
    EXPECT_TRUE(scene->getPhotoFrame()->isVisible());
    EXPECT_TRUE(scene->getGirl()->isVisible());
    for (int i = 0; i < 4; ++i) {
        h.step();
        waitForCaptureWorkers();
    }
    for (Node* control : controls) EXPECT_TRUE(control->isVisible());
    EXPECT_FALSE(scene->getPhotoFrame()->isVisible());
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
