// The dress rack: the assistant and his book, the rack that comes in, the three dresses in order and
// the level-up panel, with the timings a child sees; the eye that follows the finger.
#include <gtest/gtest.h>

#include "activities/GamePlayScenePlaying.h"
#include "common/SettingsKeys.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/Settings.h"
#include "activities/LevelUp.h"
#include "support/Harness.h"

using namespace tl;
using test::centreOf;

namespace {

class DressRackTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.show(GamePlayScenePlaying::createScene());
        scene = h.runningLayer<GamePlayScenePlaying>();
        ASSERT_NE(scene, nullptr);
    }
    LevelUp* levelUpPanel() {
        for (Node* child : scene->getChildren())
            if (auto* panel = dynamic_cast<LevelUp*>(child)) return panel;
        return nullptr;
    }
    // Taps the book once it is ready and waits until the rack is in and dress 1 is armed.
    void throughTheBook() {
        h.advance(2.1);
        h.tap(centreOf(scene->getBook()));
        h.advance(17.1);
    }
    test::Harness h;
    GamePlayScenePlaying* scene = nullptr;
};

TEST_F(DressRackTest, TheAssistantArrivesAndTheBookIsReadyAtTwoSeconds) {
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    h.advance(1.9);
    EXPECT_FALSE(scene->isBookArmed());
    // An early tap on the book does nothing but move the eye and the sparkle.
    h.tap(centreOf(scene->getBook()));
    h.advance(0.2);
    EXPECT_TRUE(scene->isBookArmed());
    EXPECT_NEAR(scene->getBoy()->getPositionX(), 518, 0.01);
    EXPECT_EQ(scene->getBoyPopup()->getPosition(), GamePlayScenePlaying::kPopupHidden);
}

TEST_F(DressRackTest, TheBookTapLeadsToTheRackSeventeenSecondsLater) {
    h.advance(2.1);
    h.tap(centreOf(scene->getBook()));
    EXPECT_FALSE(scene->isBookArmed());
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 1);
    h.advance(1.6);  // the assistant starts talking at 1.5 s
    EXPECT_GT(scene->getBoyLine(1)->getPercentage(), 0);
    EXPECT_FLOAT_EQ(scene->getBoyLine(2)->getPercentage(), 0) << "line 2 starts 2.5 s later";
    h.tap(centreOf(scene->getBook()));  // a second tap on the book does nothing
    h.advance(16.9 - 1.6);
    EXPECT_FALSE(scene->isDressArmed(1));
    h.advance(0.2);
    EXPECT_TRUE(scene->isDressArmed(1));
    EXPECT_TRUE(scene->getPointerHand()->isVisible());
    EXPECT_TRUE(scene->getRackBackground()->isVisible());
    EXPECT_NEAR(scene->getGirl()->getPositionX(), 500, 0.01);
    ASSERT_NE(scene->getDress(6), nullptr);
}

TEST_F(DressRackTest, TheThreeDressesInOrderEndTheLevel) {
    throughTheBook();
    ASSERT_TRUE(scene->isDressArmed(1));
    // Dress 2 before dress 1, and dresses 4-6 at any time, do nothing.
    for (int k : {2, 4, 5, 6}) h.tap(centreOf(scene->getDress(k)));
    EXPECT_EQ(h.audio().effectsStarted("sounds/playing-on-dress.mp3"), 0);

    h.tap(centreOf(scene->getDress(1)));
    EXPECT_EQ(h.audio().effectsStarted("sounds/playing-on-dress.mp3"), 1);
    h.tap(centreOf(scene->getDress(1)));  // answered: nothing more
    h.advance(5.4);
    EXPECT_FALSE(scene->isDressArmed(2));
    h.advance(0.2);
    EXPECT_TRUE(scene->isDressArmed(2));
    EXPECT_FLOAT_EQ(scene->getDressLine(1)->getPercentage(), 0) << "line 1 is reset for the next dress";

    h.tap(centreOf(scene->getDress(2)));
    h.advance(5.6);
    ASSERT_TRUE(scene->isDressArmed(3));
    h.tap(centreOf(scene->getDress(3)));
    h.advance(9.4);
    EXPECT_EQ(levelUpPanel(), nullptr);
    h.advance(0.2);
    LevelUp* panel = levelUpPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLevel(), 1);
    EXPECT_EQ(panel->getLocalZOrder(), 20);
    for (int k : {3, 4, 5}) EXPECT_FLOAT_EQ(scene->getDressLine(k)->getPercentage(), 100) << k;
    EXPECT_FALSE(scene->getMenu()->isVisible());
}

TEST_F(DressRackTest, TheEyeFollowsTheFingerAndComesBackOnRelease) {
    Node* eye = scene->getEyeLens();
    ASSERT_NE(eye, nullptr);
    const Vec2 rest = scene->getEyeRest();
    h.touchDown({600, 900});
    h.touchMove({620, 940});
    EXPECT_NE(eye->getPosition(), rest);
    h.touchMove({-50, -50});  // dragged off the screen
    h.touchUp({-50, -50});
    EXPECT_EQ(eye->getPosition(), rest);
}

TEST_F(DressRackTest, WithTheGateClosedNoTouchIsClaimed) {
    h.advance(2.1);
    Settings::instance().setBool(keys::touchState, false);
    const Vec2 rest = scene->getEyeRest();
    h.tap(centreOf(scene->getBook()));
    EXPECT_TRUE(scene->isBookArmed());
    EXPECT_EQ(scene->getEyeLens()->getPosition(), rest);
    EXPECT_FALSE(scene->getFingerSparkle()->isActive());
}

}  // namespace
