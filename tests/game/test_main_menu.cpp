// The title screen: where everything stands; the princess's, the boy's, the title's and the play
// button's rounds against one table of times, clips and sounds; play after its first second, once,
// to the level map with the banner asked for; MORE FUN past the parental gate; the music by the sound
// setting; the eyes by their reach; the exit panel taking the whole menu; and the launch from the
// first screen to a level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/GamePlayScenePlaying.h"
#include "common/SettingsKeys.h"
#include "engine/core/Director.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/Timeline.h"
#include "engine/media/Audio.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/Settings.h"
#include "frontend/GamePlaySceneSelection.h"
#include "frontend/MainMenu.h"
#include "frontend/Splash.h"
#include "promotion/mainAd.h"
#include "scenes/base/ParentalGate.h"
#include "support/EventLog.h"
#include "support/Harness.h"
#include "support/ParentalGateTaps.h"
#include "support/ScreenChecks.h"
#include "support/WaysOut.h"

using namespace tl;
using test::centreOf;
using test::watchTheWayOut;
using test::expectPlaced;
using Entries = test::EventLog::Entries;

namespace {

constexpr const char* kMakersPage = "market://search?q=pub:Quindle";

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.platform().sentMessages.clear();
        h.audio().clear();
        h.show(MainMenu::createScene());
        menu = h.runningLayer<MainMenu>();
        ASSERT_NE(menu, nullptr);
        for (Node* node : {static_cast<Node*>(menu->getBackground()), static_cast<Node*>(menu->getBack()),
                           menu->getGirl(), menu->getBoy(), menu->getPlayButton(), menu->getMoreFunButton(),
                           menu->getTitle(), menu->getGirlEye(), menu->getBoyEye()})
            ASSERT_NE(node, nullptr);
        ASSERT_NE(menu->getPromotion(), nullptr);
    }
    void TearDown() override { EXPECT_EQ(h.countLog("missing asset"), 0u); }
    // What the running main menu plays and shows, from whichever main menu runs (none: nothing).
    void watchTheMenu(test::EventLog& log, bool withPromotion = true) {
        auto running = [this] { return h.runningLayer<MainMenu>(); };
        auto clips = [running](Timeline* (MainMenu::*timeline)() const) {
            return [running, timeline]() -> Timeline* {
                MainMenu* m = running();
                return m ? (m->*timeline)() : nullptr;
            };
        };
        log.watchClips("girl", clips(&MainMenu::getGirlTimeline),
                       {"BreathAnimation", "Neweyeandlips", "NewHandAnimation"});
        log.watchClips("boy", clips(&MainMenu::getBoyTimeline),
                       {"Eyeclose", "lipAnimation", "BreathAnimation", "HandAnimation"});
        log.watchClips("play", clips(&MainMenu::getPlayTimeline), {"playButtonCome", "PlayAnimation"});
        log.watchClips("more fun", clips(&MainMenu::getMoreFunTimeline), {"textAnimation"});
        log.watchClips("title", clips(&MainMenu::getTitleTimeline), {"titleCome", "TextCome", "scaleText"});
        if (withPromotion) {
            log.watchClips("promotion", [running]() -> Timeline* {
                MainMenu* m = running();
                return m && m->getPromotion() ? m->getPromotion()->getTimeline() : nullptr;
            }, {"adIncoming", "adOutGoing", "policyInComing", "policyOutGoing"});
        }
        log.watchFlag("play", [running] { return running() && running()->isPlayReady(); }, "ready", "off");
        log.watchFlag("more fun", [running] { return running() && running()->isMoreFunReady(); }, "ready", "off");
        log.watchFlag("on the main menu", [] { return Settings::instance().getBool(keys::isOnMain, false); },
                      "yes", "no");
        // The random voice lines, each one as it starts.
        log.trigger([this, seen = size_t(0)]() mutable {
            const auto& events = h.audio().events();
            std::string line;
            for (size_t i = std::min(seen, events.size()); i < events.size(); ++i)
                if (events[i].kind == RecordingAudio::Kind::EffectPlay &&
                    events[i].path.find("sounds/expressionSound/") != std::string::npos)
                    line = "voice line";
            seen = events.size();
            return line;
        });
        watchTheWayOut(log, h);
    }
    // The promotion layer's privacy card, come in without a promotion server, lies over the play
    // button: sent away by its OK, for the tests of the menu itself.
    void sendThePrivacyCardAway() {
        h.advance(1.5);
        ASSERT_TRUE(menu->getPromotion()->isPrivacyShown());
        h.tap(centreOf(menu->getPromotion()->getNode("btnOk")));
        h.advance(0.6);
        ASSERT_FALSE(menu->getPromotion()->isPrivacyShown());
    }
    test::Harness h;
    MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, EverythingStandsWhereItBelongs) {
    expectPlaced({
                     {"background", menu->getBackground(), {320, 480}, 0, {}, 1},
                     {"back", menu->getBack(), {326, 658}, -1, {}, 1},
                     {"girl", menu->getGirl(), {494.87f, 215.01f}, 4, {}, 0.5f},
                     {"boy", menu->getBoy(), {111.72f, 176.07f}, 3, {}, 0.4f},
                     {"play button", menu->getPlayButton(), {210, 466.2f}, 5, {}, 0.8f},
                     {"more-fun button", menu->getMoreFunButton(), {260, -16.4f}, 5, {}, 1},
                     {"title", menu->getTitle(), {320, 760}, 1, {}, 0.84f},
                     {"menu", menu->getMenu(), {0, 0}, 6, {}, 1},
                     {"promotion layer", menu->getPromotion(), {0, 0}, 30, {}, 1},
                 },
                 0.01, menu);
    EXPECT_EQ(menu->getTitle()->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(menu->getBackground()->getImageFile(), "mainMenu/bg.png");
    EXPECT_EQ(menu->getBack()->getImageFile(), "mainMenu/back.png");
    // The sound button alone in the menu.
    ASSERT_NE(menu->getSoundItem(), nullptr);
    EXPECT_EQ(menu->getSoundItem()->getParent(), menu->getMenu());
    EXPECT_EQ(menu->getMenu()->getChildrenCount(), 1u);
    EXPECT_EQ(menu->getSoundItem()->getPosition(), (Vec2{500, 60}));
    // The black strip above the design area, for the band a banner leaves.
    Sprite* strip = nullptr;
    for (Node* child : menu->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(child); s && s->getImageFile() == "black.png") strip = s;
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getPosition(), (Vec2{0, 960}));
    EXPECT_EQ(strip->getAnchorPoint(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(strip->getScaleX(), 9.8f);
    EXPECT_FLOAT_EQ(strip->getScaleY(), 10);
    EXPECT_EQ(strip->getLocalZOrder(), 20);

    // The main menu keeps the banner away and the whole screen for itself.
    EXPECT_EQ(h.sentMessageNames(), (std::vector<std::string>{"hideAd"}));
    EXPECT_FLOAT_EQ(menu->getScaleY(), 1.0f);
    auto& s = Settings::instance();
    EXPECT_TRUE(s.getBool(keys::bannerAllowed, false));
    EXPECT_TRUE(s.getBool(keys::isOnMain, false));
    EXPECT_FALSE(menu->isPlayReady());
    EXPECT_TRUE(menu->isMoreFunReady());
}

// From the first frame on: the welcome, the title coming in, the play button's pop and heartbeat, the
// princess's 15 s round, the boy's 18 s round and a voice line every 5 s, each at its time. The
// promotion layer's privacy card comes in too (no promotion server).
TEST_F(MainMenuTest, TheRoundsOfTheTitleScreenKeepTheirTimes) {
    test::EventLog log{h};
    watchTheMenu(log);
    // A new main menu, its first frame on the log's clock.
    h.show(Scene::create());
    log.restart();
    Director::getInstance()->replaceScene(MainMenu::createScene(), 0);
    log.step();
    menu = h.runningLayer<MainMenu>();
    ASSERT_NE(menu, nullptr);
    const Entries expected = {
        {0, "sounds/welcome.mp3"}, {0, "music sounds/bg.mp3"}, {0, "sent hideAd"},
        {0, "play playButtonCome"}, {0, "more fun textAnimation"}, {0, "boy Eyeclose"}, {0, "more fun ready"},
        {0.1, "promotion policyInComing"},
        {1, "girl BreathAnimation"}, {1, "play PlayAnimation"}, {1, "play ready"}, {1, "title titleCome"},
        {2, "title TextCome"},
        {3, "sounds/girl-laugh.mp3"}, {3, "girl Neweyeandlips"},
        {3, "sounds/boy-laugh.mp3"}, {3, "boy lipAnimation"},
        {5, "voice line"},
        {6, "boy BreathAnimation"},
        {7, "title scaleText"},
        {8, "girl NewHandAnimation"},
        {9, "boy HandAnimation"},
        {10, "voice line"},
        {15, "voice line"},
        // The princess's second round.
        {16, "girl BreathAnimation"},
        {18, "sounds/girl-laugh.mp3"}, {18, "girl Neweyeandlips"},
        // The boy's second round.
        {18, "boy Eyeclose"},
        {20, "voice line"},
        {21, "sounds/boy-laugh.mp3"}, {21, "boy lipAnimation"},
        {23, "girl NewHandAnimation"},
        {24, "boy BreathAnimation"},
    };
    log.runUntil(24.5);
    EXPECT_TRUE(log.matches(expected));
    // The loops go round for as long as the screen is up.
    EXPECT_TRUE(menu->getTitleTimeline()->isPlaying()) << "scaleText";
    EXPECT_TRUE(menu->getPlayTimeline()->isPlaying()) << "PlayAnimation";
    EXPECT_TRUE(menu->getMoreFunTimeline()->isPlaying()) << "textAnimation";
}

TEST_F(MainMenuTest, PlayWaitsASecondThenLeadsOnceToTheLevelMap) {
    // The button on its own: the privacy card that comes in without a promotion server would lie
    // over it (the next test).
    menu->getPromotion()->removeFromParent();
    h.advance(0.9);
    h.tap(centreOf(menu->getPlayButton()));
    h.advance(1.05);
    EXPECT_FALSE(Director::getInstance()->isInTransition()) << "the first second's tap does nothing";
    ASSERT_TRUE(menu->isPlayReady());
    h.advance(9);  // the title has come in; nothing else is due for a while

    // The tap, a second tap and MORE FUN: the first one only is heard.
    test::EventLog log{h, false};
    log.watch("play button", [this] {
        Timeline* t = menu->getPlayTimeline();
        return t->isPlaying() ? std::string() : "still at frame " + std::to_string(t->getCurrentFrame());
    });
    log.watchFlag("play", [this] { return menu->isPlayReady(); }, "ready", "off");
    h.platform().sentMessages.clear();
    log.restart();
    const test::Harness::Moment pressed = h.now();
    log.tap(centreOf(menu->getPlayButton()));
    log.tap(centreOf(menu->getPlayButton()));
    // Nothing of the menu listens any more: MORE FUN asks for no link, the eyes stay on play.
    log.tap(centreOf(menu->getMoreFunButton()));
    EXPECT_EQ(ParentalGate::shown(), nullptr);
    const Vec2 looking = menu->getGirlEye()->getPosition();
    h.touchDown({620, 940});
    EXPECT_EQ(menu->getGirlEye()->getPosition(), looking);
    h.touchUp({620, 940});
    // Up to the leave, 1 s after the press: the press alone (the button's timeline goes with the
    // screen's actions then).
    log.justBefore(1);
    EXPECT_TRUE(log.matches({{0, "play off"}, {0, "play button still at frame 60"}}));
    EXPECT_TRUE(Settings::instance().getBool(keys::isOnMain, false)) << "still the active screen";
    h.justAfter(1, pressed);  // the fade asked for at 1 s begins with the next frame
    EXPECT_FALSE(Settings::instance().getBool(keys::isOnMain, true));
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    // A second after the tap the banner is asked for, then shown (the level map, built for the fade,
    // asks again as its exit panel is laid).
    const std::vector<std::string> sent = h.sentMessageNames();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "loadAdMobBanner");
    EXPECT_EQ(sent[1], "showAd");
    h.advance(0.4);
    EXPECT_NE(h.runningLayer<GamePlaySceneSelection>(), nullptr);
    EXPECT_EQ(ParentalGate::shown(), nullptr);
    EXPECT_TRUE(h.platform().openedUrls.empty());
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
    EXPECT_EQ(h.platform().openedUrls, (std::vector<std::string>{kMakersPage}));

    // Its OK sends the card away, with the screen's touches off for half a second: MORE FUN and
    // the eyes wait; then play leads on.
    h.tap(centreOf(promotion->getNode("btnOk")));
    EXPECT_FALSE(promotion->isPrivacyShown());
    h.advance(0.4);
    h.tap(centreOf(menu->getMoreFunButton()));
    EXPECT_EQ(ParentalGate::shown(), nullptr) << "MORE FUN heard a touch the gate had closed";
    h.touchDown({620, 940});
    EXPECT_EQ(menu->getGirlEye()->getPosition(), menu->getGirlEyeRest());
    h.touchUp({620, 940});
    h.advance(0.2);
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

// Each eye moves from its rest by its reach (the princess's 3, the boy's 5) times the finger's share
// of the way from the eye to the right and the top edge; lifting the finger puts both back.
TEST_F(MainMenuTest, BothPairsOfEyesFollowTheFingerByTheirReach) {
    sendThePrivacyCardAway();
    struct Eye {
        const char* name;
        Node* node;
        Vec2 rest;
        float reach;
    };
    const Eye eyes[] = {{"girl", menu->getGirlEye(), menu->getGirlEyeRest(), 3},
                        {"boy", menu->getBoyEye(), menu->getBoyEyeRest(), 5}};
    for (const Vec2 finger : {Vec2{620, 940}, Vec2{40, 900}, Vec2{30, 30}, Vec2{600, 20}}) {
        SCOPED_TRACE(test::EventLog::point(finger));
        Vec2 expected[2];
        for (int i = 0; i < 2; ++i) {
            const Eye& e = eyes[i];
            EXPECT_EQ(e.node->getPosition(), e.rest) << e.name;
            const Vec2 world = e.node->convertToWorldSpace(e.node->getPosition());
            expected[i] = {e.rest.x + e.reach / (640 - world.x) * (finger.x - world.x),
                           e.rest.y + e.reach / (960 - world.y) * (finger.y - world.y)};
        }
        h.touchDown(finger);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(eyes[i].node->getPositionX(), expected[i].x, 1e-3) << eyes[i].name;
            EXPECT_NEAR(eyes[i].node->getPositionY(), expected[i].y, 1e-3) << eyes[i].name;
            EXPECT_NE(eyes[i].node->getPosition(), eyes[i].rest) << eyes[i].name;
        }
        h.touchUp(finger);
        for (const Eye& e : eyes) EXPECT_EQ(e.node->getPosition(), e.rest) << e.name;
    }
    // A drag moves them with the finger; a cancelled touch puts them back as a lift does.
    h.touchDown({620, 940});
    const Vec2 first = eyes[1].node->getPosition();
    h.touchMove({40, 40});
    EXPECT_NE(eyes[1].node->getPosition(), first);
    h.touchCancel({40, 40});
    for (const Eye& e : eyes) EXPECT_EQ(e.node->getPosition(), e.rest) << e.name;
}

TEST_F(MainMenuTest, MoreFunOpensTheMakersStorePagePastTheGateAndStays) {
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        h.tap(centreOf(menu->getMoreFunButton()));
        EXPECT_TRUE(h.platform().openedUrls.size() == static_cast<size_t>(press)) << "opened before the gate";
        ASSERT_NE(ParentalGate::shown(), nullptr);
        EXPECT_EQ(ParentalGate::shown()->getLink(), kMakersPage);
        ASSERT_TRUE(test::passParentalGate(h));
        EXPECT_TRUE(menu->isMoreFunReady());
    }
    EXPECT_EQ(h.platform().openedUrls, (std::vector<std::string>{kMakersPage, kMakersPage}));

    // With the gate off the page opens at the tap.
    test::ParentalGateOff off;
    h.tap(centreOf(menu->getMoreFunButton()));
    EXPECT_EQ(h.platform().openedUrls.size(), 3u);
    EXPECT_EQ(h.platform().openedUrls.back(), kMakersPage);
}

// The main menu's exit panel takes the whole screen: a finger already down is let go (the eyes go
// back), and neither play nor MORE FUN hears a tap until the panel has gone.
TEST_F(MainMenuTest, WhileItsExitPanelIsUpTheMenuHearsNoTouch) {
    mainAd* promotion = menu->getPromotion();
    h.advance(1.5);
    h.key(KeyCode::Back);  // the privacy card goes first
    h.advance(0.6);
    ASSERT_FALSE(promotion->isPrivacyShown());
    ASSERT_FALSE(promotion->isExitOpen());
    h.touchDown({620, 940});
    ASSERT_NE(menu->getGirlEye()->getPosition(), menu->getGirlEyeRest());
    h.key(KeyCode::Back);
    ASSERT_TRUE(promotion->isExitOpen());
    EXPECT_EQ(menu->getGirlEye()->getPosition(), menu->getGirlEyeRest()) << "the finger down is let go";
    EXPECT_EQ(menu->getBoyEye()->getPosition(), menu->getBoyEyeRest());
    h.touchMove({40, 40});
    h.touchUp({40, 40});
    h.advance(0.6);

    // Where play and MORE FUN are, away from the panel's own buttons.
    const Rect playBox = menu->getPlayButton()->getBoundingBox();
    for (const Vec2 p : {Vec2{playBox.midX(), playBox.maxY() - 10}, centreOf(menu->getMoreFunButton())}) {
        ASSERT_TRUE(promotion->getExitPanel().buttonsAt(p).empty());
        h.tap(p);
    }
    h.touchDown({620, 940});
    EXPECT_EQ(menu->getGirlEye()->getPosition(), menu->getGirlEyeRest()) << "the eyes looked behind the panel";
    h.touchUp({620, 940});
    h.advance(1.2);
    EXPECT_TRUE(menu->isPlayReady());
    EXPECT_FALSE(Director::getInstance()->isInTransition()) << "the game started behind the panel";
    EXPECT_EQ(ParentalGate::shown(), nullptr) << "MORE FUN answered behind the panel";

    // Closed, and its half second over: the menu is the child's again.
    h.key(KeyCode::Back);
    ASSERT_FALSE(promotion->isExitOpen());
    h.advance(0.6);
    h.tap(centreOf(menu->getMoreFunButton()));
    ASSERT_NE(ParentalGate::shown(), nullptr);
    EXPECT_EQ(ParentalGate::shown()->getLink(), kMakersPage);
    EXPECT_FALSE(h.platform().quitStatus.has_value());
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
