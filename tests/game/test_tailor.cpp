// The tailor's shop: the measuring button (once), the shoulders and the small tape 7 s after its tap,
// the waist and the category buttons 8 s after the tape's, the mannequin's dresses and the other
// three categories on it together, next before any measuring, and the eye that comes back when the
// finger lifts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "activities/GamePlaySceneGivingDressSize.h"
#include "common/SettingsKeys.h"
#include "engine/debug/NodeQuery.h"
#include "engine/editor/Timeline.h"
#include "engine/media/Capture.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/Settings.h"
#include "support/Harness.h"

using namespace tl;
using test::centreOf;

namespace {

constexpr const char* kPrompt = "sounds/measurementsstr.mp3";
constexpr const char* kTaken = "sounds/measurement-taken.mp3";

MenuItemImage* firstItem(Node* menu) {
    for (Node* child : menu->getChildren())
        if (auto* item = dynamic_cast<MenuItemImage*>(child)) return item;
    return nullptr;
}

class TailorTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.show(GamePlaySceneGivingDressSize::createScene());
        scene = h.runningLayer<GamePlaySceneGivingDressSize>();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->getMeasuringButton(), nullptr);
        ASSERT_NE(scene->getSmallTape(), nullptr);
    }
    void TearDown() override {
        waitForCaptureWorkers();
        EXPECT_EQ(h.countLog("missing asset"), 0u);
        EXPECT_EQ(h.countLog("bad image"), 0u);
    }
    // The strip is in and the button asks to be tapped 3 s after the start.
    void tapTheMeasuringButton() {
        h.advance(3.05);
        h.tap(centreOf(scene->getMeasuringButton()));
    }
    void throughTheMeasuring() {
        tapTheMeasuringButton();
        h.advance(7.05);
        ASSERT_TRUE(scene->isTapeReady());
        h.tap(centreOf(scene->getSmallTape()));
        h.advance(8.05);
        ASSERT_TRUE(scene->getCategoryButton(1)->isEnabled());
    }
    // Opens a category with its button and taps item n (1-6) in the panel, paging as a child would.
    void putOn(int category, int n) {
        h.tap(centreOf(scene->getCategoryButton(category)));
        h.advance(0.6);
        ASSERT_NE(scene->getItemPanel(), nullptr);
        if (n > 3) {
            h.tap(centreOf(firstItem(scene->getNextArrowMenu())));
            ASSERT_EQ(scene->getFirstShown(), 3);
        }
        Node* page = scene->getListLayer();
        ASSERT_NE(page, nullptr);
        const int k = (n - 1) % 3;
        ASSERT_GT(static_cast<int>(page->getChildren().size()), k);
        h.tap(centreOf(firstItem(page->getChildren()[k])));
        ASSERT_EQ(scene->getItemPanel(), nullptr);
        ASSERT_EQ(scene->getItemNumber(), n);
    }
    int appliedCount(int category) const {
        int n = 0;
        for (Node* child : scene->getChildren()) n += child->getTag() == category;
        return n;
    }

    test::Harness h;
    GamePlaySceneGivingDressSize* scene = nullptr;
};

TEST_F(TailorTest, TheStripBringsTheMeasuringButtonWhichWorksOnce) {
    // Tapped as soon as the strip has brought it on screen, or once it has asked to be tapped.
    struct Case {
        double tapAt;
        int prompts;
    };
    for (const Case& c : {Case{2.5, 0}, Case{3.5, 1}}) {
        SCOPED_TRACE(c.tapAt);
        h.show(GamePlaySceneGivingDressSize::createScene());
        scene = h.runningLayer<GamePlaySceneGivingDressSize>();
        h.audio().clear();
        MenuItemImage* button = scene->getMeasuringButton();
        EXPECT_LT(test::centreOf(button).x, 0) << "off the left edge at first";
        h.advance(c.tapAt);
        EXPECT_NEAR(scene->getLeftStrip()->getPositionX(), 46.69, 0.01);
        h.tap(centreOf(button));
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(scene->getSmallTape()->isVisible());
        EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 1);
        h.advance(1);
        h.tap(centreOf(button));
        h.advance(10);
        EXPECT_FALSE(button->isEnabled()) << "spent for good";
        EXPECT_EQ(h.audio().effectsStarted(kPrompt), c.prompts);
        EXPECT_EQ(h.audio().effectsStarted(kTaken), 1) << "the shoulders were measured once";
        EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 1);
    }
}

TEST_F(TailorTest, TheSmallTapeIsReadySevenSecondsAfterTheMeasuringTap) {
    tapTheMeasuringButton();
    Timeline* popup = scene->getPopupTimeline();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isPlaying());
    h.advance(3.95);
    EXPECT_EQ(h.audio().effectsStarted(kTaken), 0);
    h.advance(0.1);
    EXPECT_EQ(h.audio().effectsStarted(kTaken), 1);
    h.advance(2.8);
    // Too early: the tap only moves the eye.
    h.tap(centreOf(scene->getSmallTape()));
    EXPECT_FALSE(scene->isTapeReady());
    EXPECT_FALSE(scene->getLongTape()->isVisible());
    EXPECT_TRUE(scene->getSmallTape()->isVisible());
    h.advance(0.2);
    ASSERT_TRUE(scene->isTapeReady());
    h.advance(0.4);
    EXPECT_NE(scene->getSmallTape()->getScale(), 0.4f) << "pulsing to be seen";

    h.audio().clear();
    h.tap(centreOf(scene->getSmallTape()));
    EXPECT_FALSE(scene->isTapeReady());
    EXPECT_FALSE(scene->getSmallTape()->isVisible());
    EXPECT_TRUE(scene->getLongTape()->isVisible());
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 1);
}

TEST_F(TailorTest, TheCategoryButtonsWorkOnlyEightSecondsAfterTheTapeTap) {
    tapTheMeasuringButton();
    h.advance(7.05);
    h.tap(centreOf(scene->getSmallTape()));
    h.advance(5.95);
    EXPECT_TRUE(scene->getMeasuringPopup()->isVisible());
    EXPECT_TRUE(scene->getLongTape()->isVisible());
    h.advance(0.1);
    EXPECT_FALSE(scene->getMeasuringPopup()->isVisible());
    EXPECT_FALSE(scene->getLongTape()->isVisible());
    EXPECT_EQ(scene->getMannequin()->getPosition(), GamePlaySceneGivingDressSize::kMannequinAway);
    h.advance(1);
    EXPECT_TRUE(scene->getBurst()->isActive());
    h.advance(0.8);
    // Still coming in, and the buttons do nothing yet.
    h.tap(centreOf(scene->getCategoryButton(1)));
    EXPECT_EQ(scene->getItemPanel(), nullptr);
    for (int tag = 1; tag <= 4; ++tag) EXPECT_FALSE(scene->getCategoryButton(tag)->isEnabled()) << tag;
    h.advance(0.2);
    EXPECT_EQ(scene->getMannequin()->getPosition(), GamePlaySceneGivingDressSize::kMannequinIn);
    for (int tag = 1; tag <= 4; ++tag) EXPECT_TRUE(scene->getCategoryButton(tag)->isEnabled()) << tag;
    h.tap(centreOf(scene->getCategoryButton(1)));
    EXPECT_NE(scene->getItemPanel(), nullptr);
    EXPECT_EQ(scene->getCurrentCategory(), 1);
    // The small tape never answers again.
    h.tap(centreOf(scene->getSmallTape()));
    EXPECT_FALSE(scene->getLongTape()->isVisible());
}

TEST_F(TailorTest, NextBeforeAnyMeasuringGoesToTheDriveToTheCakeShop) {
    h.advance(0.1);
    h.tap(centreOf(scene->getNextItem()));
    h.advance(0.5);
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneGoingForCakeShop");
}

TEST_F(TailorTest, ASecondDressReplacesTheFirst) {
    throughTheMeasuring();
    putOn(1, 2);
    putOn(1, 5);
    EXPECT_EQ(appliedCount(1), 1);
    Node* dress = scene->getAppliedItem(1);
    ASSERT_NE(dress, nullptr);
    EXPECT_EQ(imageOf(dress), "TakingDressSize/dresses/5.png");
    EXPECT_EQ(dress->getPosition(), Vec2(449.16f, 371.43f));
}

TEST_F(TailorTest, AllFourCategoriesAreShownAtOnce) {
    throughTheMeasuring();
    // The band before the dress: it stays in front of the dress that comes after it.
    putOn(3, 6);
    putOn(2, 1);
    putOn(4, 3);
    putOn(1, 4);
    struct Expected {
        int category;
        const char* image;
        Vec2 at;
        int z;
    };
    const Expected expected[] = {
        {1, "TakingDressSize/dresses/4.png", {449.16f, 371.43f}, 5},
        {2, "TakingDressSize/design/1.png", {512.3f, 472.73f}, 6},
        {3, "TakingDressSize/band/6.png", {483.71f, 473.42f}, 5},
        {4, "TakingDressSize/headcover/3.png", {466.83f, 600.16f}, 3},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.category);
        Node* item = scene->getAppliedItem(e.category);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(isShown(item));
        EXPECT_EQ(imageOf(item), e.image);
        EXPECT_EQ(item->getPosition(), e.at);
        EXPECT_EQ(item->getLocalZOrder(), e.z);
        EXPECT_EQ(appliedCount(e.category), 1);
    }
    const std::vector<Node*>& drawn = scene->getChildren();
    auto at = [&](Node* n) { return std::find(drawn.begin(), drawn.end(), n) - drawn.begin(); };
    EXPECT_GT(at(scene->getAppliedItem(3)), at(scene->getAppliedItem(1))) << "the band is drawn over the dress";
}

TEST_F(TailorTest, TheDefaultDressGoesWithTheFirstDressForGood) {
    throughTheMeasuring();
    putOn(3, 1);
    EXPECT_TRUE(isShown(scene->getDefaultDress())) << "a band alone leaves the mannequin's dress on";
    putOn(1, 1);
    EXPECT_FALSE(scene->getDefaultDress()->isVisible());
    putOn(2, 4);
    putOn(4, 6);
    putOn(3, 2);
    h.advance(5);
    EXPECT_FALSE(scene->getDefaultDress()->isVisible());
}

TEST_F(TailorTest, LiftingTheFingerPutsTheEyeBack) {
    Node* eye = scene->getEyeLens();
    ASSERT_NE(eye, nullptr);
    const Vec2 rest = scene->getEyeRest();
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled);
        h.touchDown({600, 900});
        EXPECT_NE(eye->getPosition(), rest);
        h.touchMove({620, 100});
        EXPECT_NE(eye->getPosition(), rest);
        EXPECT_TRUE(scene->getFingerSparkle()->isActive());
        if (cancelled) {
            h.touchCancel({620, 100});
        } else {
            h.touchUp({620, 100});
        }
        EXPECT_EQ(eye->getPosition(), rest);
        EXPECT_FALSE(scene->getFingerSparkle()->isActive());
    }
}

// While the exit panel is up the screen's own menu is off, but the strip's is not: the button
// asks the touch gate itself.
TEST_F(TailorTest, WithTheGateClosedTheMeasuringButtonStaysUnspent) {
    h.advance(3.05);
    Settings::instance().setBool(keys::touchState, false);
    h.tap(centreOf(scene->getMeasuringButton()));
    EXPECT_TRUE(scene->getMeasuringButton()->isEnabled());
    EXPECT_FALSE(scene->getSmallTape()->isVisible());
    Settings::instance().setBool(keys::touchState, true);
    h.tap(centreOf(scene->getMeasuringButton()));
    EXPECT_FALSE(scene->getMeasuringButton()->isEnabled());
    EXPECT_TRUE(scene->getSmallTape()->isVisible());
}

TEST_F(TailorTest, ThePhotoHidesTheStripAndBothMenus) {
    h.advance(3.05);
    scene->forwardButtonTapped();
    for (Node* control : std::vector<Node*>{scene->getMenu(), scene->getLeftStripMenu(), scene->getLeftStrip()})
        EXPECT_FALSE(control->isVisible());
    EXPECT_TRUE(scene->getPhotoFrame()->isVisible());
    // With nothing drawn to read back the capture fails on the next frame; the controls come back.
    h.step(3);
    for (Node* control : std::vector<Node*>{scene->getMenu(), scene->getLeftStripMenu(), scene->getLeftStrip()})
        EXPECT_TRUE(control->isVisible());
    EXPECT_FALSE(scene->getPhotoFrame()->isVisible());
}

}  // namespace
