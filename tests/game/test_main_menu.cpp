// The title screen: the play button's first second, one transition however often it is pressed, the
// music by the sound setting, the eyes, "isOnMain"; and the launch from the first screen to a level.
#include <gtest/gtest.h>

#include <algorithm>

#include "activities/GamePlayScenePlaying.h"
#include "common/SettingsKeys.h"
#include "engine/core/Director.h"
#include "engine/editor/NodeLookup.h"
#include "engine/media/Audio.h"
#include "promotion/mainAd.h"
#include "engine/store/Settings.h"
#include "frontend/GamePlaySceneSelection.h"
#include "frontend/MainMenu.h"
#include "frontend/Splash.h"
#include "support/Harness.h"
#include "support/ParentalGateTaps.h"

using namespace tl;
using test::centreOf;

namespace {

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.show(MainMenu::createScene());
        menu = h.runningLayer<MainMenu>();
        ASSERT_NE(menu, nullptr);
    }
    test::Harness h;
    MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, PlayWaitsASecondThenLeadsOnceToTheLevelMap) {
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    // The button on its own: the privacy card that comes in without a promotion server would lie
    // over it (the next test).
    menu->getPromotion()->removeFromParent();
    EXPECT_TRUE(Settings::instance().getBool(keys::isOnMain, false));
    EXPECT_TRUE(Settings::instance().getBool(keys::bannerAllowed, false));
    h.advance(0.9);
    EXPECT_FALSE(menu->isPlayReady());
    h.tap(centreOf(menu->getPlayButton()));
    h.advance(1.05);
    EXPECT_FALSE(Director::getInstance()->isInTransition()) << "the first second's tap does nothing";
    ASSERT_TRUE(menu->isPlayReady());
    h.platform().sentMessages.clear();
    h.tap(centreOf(menu->getPlayButton()));
    h.tap(centreOf(menu->getPlayButton()));
    EXPECT_FALSE(menu->isPlayReady());
    EXPECT_TRUE(Settings::instance().getBool(keys::isOnMain, false)) << "still the active screen";
    h.advance(1.05);
    EXPECT_FALSE(Settings::instance().getBool(keys::isOnMain, true));
    // The banner is asked for, then shown (the level map's exit panel asks again as it is built).
    const auto sent = h.sentMessageNames();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "loadAdMobBanner");
    EXPECT_EQ(sent[1], "showAd");
    h.advance(0.5);
    EXPECT_NE(h.runningLayer<GamePlaySceneSelection>(), nullptr);
}

TEST_F(MainMenuTest, ThePrivacyCardKeepsTapsOnItselfAndTheRestOfTheMenuStaysUsable) {
    // No promotion server: the privacy card has come in over the middle, play button included.
    h.advance(1.5);
    mainAd* promotion = menu->getPromotion();
    ASSERT_TRUE(promotion->isPrivacyShown());
    ASSERT_TRUE(menu->isPlayReady());
    const Vec2 play = centreOf(menu->getPlayButton());
    Node* card = promotion->getNode("modal");
    ASSERT_TRUE(card->getBoundingBox().containsPoint(card->getParent()->convertToNodeSpace(play)));

    // A child tapping the card's text: the game does not start, the eyes do not look.
    h.touchDown(play);
    EXPECT_EQ(menu->getGirlEye()->getPosition(), menu->getGirlEyeRest());
    h.touchUp(play);
    h.advance(1.1);
    EXPECT_TRUE(menu->isPlayReady());
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    EXPECT_TRUE(promotion->isPrivacyShown());

    // Beside the card the menu answers as ever.
    h.touchDown({620, 940});
    EXPECT_NE(menu->getGirlEye()->getPosition(), menu->getGirlEyeRest());
    h.touchUp({620, 940});
    h.tap(centreOf(menu->getMoreFunButton()));
    EXPECT_TRUE(h.platform().openedUrls.empty()) << "opened before the parental gate";
    ASSERT_TRUE(test::passParentalGate(h));
    EXPECT_EQ(h.platform().openedUrls, (std::vector<std::string>{"market://search?q=pub:Quindle"}));

    // Its OK sends the card away; then play leads on.
    h.tap(centreOf(promotion->getNode("btnOk")));
    EXPECT_FALSE(promotion->isPrivacyShown());
    h.advance(0.6);
    h.tap(play);
    EXPECT_FALSE(menu->isPlayReady());
    h.advance(1.5);
    EXPECT_NE(h.runningLayer<GamePlaySceneSelection>(), nullptr);
}

TEST_F(MainMenuTest, TheMusicFollowsTheSoundSetting) {
    struct Case {
        bool soundOn;
        bool musicPlays;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.soundOn);
        tl::AudioEngine::stopMusic();
        Settings::instance().setBool(keys::KSound, c.soundOn);
        h.show(MainMenu::createScene());
        EXPECT_EQ(h.audio().isMusicPlaying(), c.musicPlays);
        if (c.musicPlays) {
            EXPECT_NE(h.audio().musicPath().find("sounds/bg.mp3"), std::string::npos);
        }
    }
}

TEST_F(MainMenuTest, BothPairsOfEyesFollowTheFingerTheBoysFurther) {
    Node* girlEye = menu->getGirlEye();
    Node* boyEye = menu->getBoyEye();
    ASSERT_NE(girlEye, nullptr);
    ASSERT_NE(boyEye, nullptr);
    h.advance(0.5);
    // Up and to the right of both: the boy, with the longer reach, looks further.
    h.touchDown({620, 940});
    h.touchMove({630, 950});
    const float girlMoved = (girlEye->getPosition() - menu->getGirlEyeRest()).length();
    const float boyMoved = (boyEye->getPosition() - menu->getBoyEyeRest()).length();
    EXPECT_GT(girlMoved, 0);
    EXPECT_GT(boyMoved, girlMoved);
    h.touchUp({630, 950});
    EXPECT_EQ(girlEye->getPosition(), menu->getGirlEyeRest());
    EXPECT_EQ(boyEye->getPosition(), menu->getBoyEyeRest());
}

TEST_F(MainMenuTest, MoreFunOpensTheMakersStorePageAndStays) {
    for (int press = 0; press < 2; ++press) {
        h.tap(centreOf(menu->getMoreFunButton()));
        ASSERT_TRUE(test::passParentalGate(h)) << "press " << press;
    }
    EXPECT_EQ(h.platform().openedUrls,
              (std::vector<std::string>{"market://search?q=pub:Quindle", "market://search?q=pub:Quindle"}));
}

TEST(LaunchFlowTest, FromTheFirstScreenToTheFirstLevel) {
    test::Harness h;
    h.launch();
    h.advance(1);
    EXPECT_NE(h.runningLayer<Splash>(), nullptr);
    h.advance(6.4);
    MainMenu* menu = h.runningLayer<MainMenu>();
    ASSERT_NE(menu, nullptr);
    h.advance(1.5);
    // No promotion server: the privacy card has come in; its OK sends it away, then play.
    ASSERT_NE(menu->getPromotion(), nullptr);
    EXPECT_TRUE(menu->getPromotion()->isPrivacyShown());
    h.tap(centreOf(menu->getPromotion()->getNode("btnOk")));
    h.advance(0.6);
    h.tap(centreOf(menu->getPlayButton()));
    h.advance(1.5);
    auto* map = h.runningLayer<GamePlaySceneSelection>();
    ASSERT_NE(map, nullptr);
    Node* first = findBone(map->getMap(), "Button1");
    ASSERT_NE(first, nullptr);
    h.tap(test::centreOf(first));
    h.advance(2);
    EXPECT_NE(h.runningLayer<GamePlayScenePlaying>(), nullptr);
}

}  // namespace
