// The birthday party as the player meets it: one table, a row per step, of when the knife, the piece
// and the music box are offered, what each tap plays, shows and moves, the dance, the prince's speech
// and the book, walked on the running screen; where things stand when the party opens; the idle
// loops; the eyes that follow the finger; the sound button kept out of the way of the dance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/GamePlaySceneBirthDayCelebration.h"
#include "activities/LevelUp.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"
#include "support/EventLog.h"
#include "support/Harness.h"
#include "support/NamedCase.h"
#include "support/ScreenChecks.h"

using namespace tl;
using test::centreOf;
using test::expectPlaced;
using test::levelUpPanelOf;
using test::soundItemOf;
using Entries = test::EventLog::Entries;

namespace {

using Screen = GamePlaySceneBirthDayCelebration;

// The root timeline's hint on the knife, as the party file lays it out.
constexpr int kKnifeHintEnd = 60;

// A step of the party: the node tapped (a child of the party's root; none when the step opens by
// itself) and what follows, timed from the tap.
struct Step {
    const char* name;
    const char* tap;
    Entries then;
};
using test::PrintTo;

const Step kChain[] = {
    {"the knife is offered", "",
     {{2, "root AnimateKnief"}, {2, "knife armed"}, {2, "sounds/cakestrr.mp3"}}},
    {"knife", "knife",
     {{0, "sounds/selection.mp3"}, {0, "knife off"}, {0, "root CutCake"}, {0, "sounds/cake-cut.mp3 looped"},
      {2, "stop all"}, {3, "burst"}, {3, "root CakeAnimate"}, {4, "cake piece armed"}}},
    {"cake piece", "cakepiece",
     {{0, "sounds/selection.mp3"}, {0, "cake piece off"}, {0, "root EatingCake"},
      {0, "sounds/cake-eating.mp3 looped"}, {2.5, "stop all"}, {3, "burst"}, {3, "root cakeRemove"},
      {4.5, "root baajaaComing"},
      {5.5, "music box armed"}, {5.5, "pointer hand shown"}, {5.5, "sounds/musicstrr.mp3"}}},
    {"music box", "soundbajaa",
     {{0, "sounds/selection.mp3"}, {0, "music box off"}, {0, "pointer hand hidden"},
      {0, "girl GirlDance"}, {0, "boy DanceAnimation"}, {0, "music stops"},
      {0, "sounds/music-turn-on.mp3 looped"}, {0, "sound button off"}, {0, "MusicePartical shown"},
      // After seven seconds of dancing both stand still on their first frame and the music is back.
      {7, "stop all"}, {7, "music sounds/bg.mp3"}, {7, "sound button on"}, {7, "girl stopped"}, {7, "boy stopped"},
      {7, "MusicePartical hidden"},
      // The prince's popup comes down in 2 s and speaks; its lines are written 2 s each.
      {8, "popup moving"}, {10, "popup at 35.50,291.74"},
      {10, "popup lipsAnimation"}, {10, "sounds/birthboy-popup.mp3"},
      {10, "line 1 writing"}, {12, "line 1 written"}, {12.5, "line 2 writing"}, {14.5, "line 2 written"},
      {14.5, "line 3 writing"}, {16.5, "line 3 written"},
      {17, "stop all"}, {17, "popup stopped"}, {17, "sounds/birthat-last.mp3"},
      {18, "popup moving"}, {19, "popup at 48.48,996.25"},
      {19, "book scale 1.00"}, {19, "book BookComplete"},
      {21, "book scale 0.00"}, {21, "burst"}, {21, "level up"}, {21, "sounds/congratulation2.mp3"}}},
};

class BirthdayTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.show(Screen::createScene());
        scene = h.runningLayer<Screen>();
        ASSERT_NE(scene, nullptr);
        for (Node* n : {scene->getKnife(), scene->getCakePiece(), scene->getMusicBox(), scene->getPopup(),
                        scene->getMusicParticles(), scene->getBook(), scene->getGirl(), scene->getBoy(),
                        scene->getGirlEye(), scene->getBoyEye()})
            ASSERT_NE(n, nullptr);
        for (int k = 1; k <= 3; ++k) ASSERT_NE(scene->getSpeechLine(k), nullptr) << k;
        for (Timeline* t : {scene->getRootTimeline(), scene->getGirlTimeline(), scene->getBoyTimeline(),
                            scene->getPopupTimeline(), scene->getBookTimeline()})
            ASSERT_NE(t, nullptr);
        ASSERT_NE(soundItemOf(scene->getMenu()), nullptr);
    }
    void TearDown() override {
        EXPECT_EQ(h.countLog("missing asset"), 0u);
        EXPECT_EQ(h.countLog("bad image"), 0u);
    }
    Node* child(const std::string& name) const { return findByPath(scene->getSceneRoot(), name); }
    void watchEverything() {
        log.watchFlag("knife", [this] { return scene->isKnifeArmed(); });
        log.watchFlag("cake piece", [this] { return scene->isCakePieceArmed(); });
        log.watchFlag("music box", [this] { return scene->isMusicBoxArmed(); });
        log.watchClips("root", [this] { return scene->getRootTimeline(); }, {"AnimateKnief looped", "CutCake", "CakeAnimate looped",
                                                                  "EatingCake", "cakeRemove", "baajaaComing"});
        // Their idle clips (blinks, breaths) run on by themselves until the dance: left out here.
        log.watchClips("girl", [this] { return scene->getGirlTimeline(); }, {"GirlDance looped"}, true);
        log.watchClips("boy", [this] { return scene->getBoyTimeline(); }, {"DanceAnimation looped"}, true);
        // Kept here: the screen lets the popup's timeline go with the popup's actions when it stops.
        log.watchClips("popup", [t = RefPtr<Timeline>(scene->getPopupTimeline())] { return t.get(); },
                       {"lipsAnimation looped"});
        log.watch("popup", [p = scene->getPopup(), last = scene->getPopup()->getPosition()]() mutable {
            const Vec2 now = p->getPosition();
            const bool still = now == last;
            last = now;
            return still ? "at " + test::EventLog::point(now) : std::string("moving");
        });
        for (int k = 1; k <= 3; ++k)
            log.watch("line " + std::to_string(k), [line = scene->getSpeechLine(k)] {
                const float done = line->getPercentage();
                return std::string(done == 0 ? "empty" : done == 100 ? "written" : "writing");
            });
        log.watchVisible("pointer hand", scene->getPointerHand());
        log.watchVisible("MusicePartical", scene->getMusicParticles());
        log.watch("sound button", [this] { return std::string(soundItemOf(scene->getMenu())->isEnabled() ? "on" : "off"); });
        log.watchClips("book", [this] { return scene->getBookTimeline(); }, {"BookComplete"});
        log.watchScale("book", scene->getBook());
        log.watchBurst(scene->getBurst());
        log.watch("level", [this] { return std::string(levelUpPanelOf(scene) ? "up" : ""); });
    }
    // Knife (armed at 2 s), piece (armed 4 s after the cut), music box (armed 5.5 s after eating).
    void startTheDance() {
        h.at(2);
        ASSERT_TRUE(scene->isKnifeArmed());
        const test::Harness::Moment cut = h.tap(centreOf(scene->getKnife()));
        h.at(4, cut);
        ASSERT_TRUE(scene->isCakePieceArmed());
        const test::Harness::Moment eaten = h.tap(centreOf(scene->getCakePiece()));
        h.at(5.5, eaten);
        ASSERT_TRUE(scene->isMusicBoxArmed());
        h.audio().clear();
        danceStarted = h.tap(centreOf(scene->getMusicBox()));
    }
    test::Harness::Moment danceStarted;  // the music box tapped

    test::Harness h;
    Screen* scene = nullptr;
    test::EventLog log{h};
};

TEST_F(BirthdayTest, WhereEverythingStandsWhenThePartyOpens) {
    EXPECT_EQ(h.audio().effectsStarted("sounds/birthstart.mp3"), 1);
    expectPlaced({
                     {"root", scene->getSceneRoot(), {0, 0}, 1},
                     {"book", scene->getBook(), {135.91f, 169.14f}, 10},
                     {"pointer hand", scene->getPointerHand(), {320, 460}, 3},
                     {"girl's idle host", scene->getGirlIdleHost(), {0, 0}, 3},
                     {"boy's idle host", scene->getBoyIdleHost(), {0, 0}, 3},
                     {"burst", scene->getBurst(), {320, 480}, 5},
                     {"finger sparkle", scene->getFingerSparkle(), {320, 480}, 6},
                     {"line 1", scene->getSpeechLine(1), {345.9f, 136.76f}, 6},
                     {"line 2", scene->getSpeechLine(2), {373.01f, 89.94f}, 6},
                     {"line 3", scene->getSpeechLine(3), {339.74f, 49.28f}, 6},
                     {"home", scene->getHomeItem(), {80, 104}},
                     {"next", scene->getNextItem(), {550, 104}},
                     {"sound", soundItemOf(scene->getMenu()), {200, 110}},
                 },
                 1e-3);
    EXPECT_EQ(scene->getMenu()->getLocalZOrder(), 6);
    EXPECT_EQ(scene->getBook()->getScale(), 0);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(scene->getSpeechLine(k)->getParent(), scene->getPopup()) << k;
        EXPECT_EQ(scene->getSpeechLine(k)->getPercentage(), 0) << k;
        Sprite* image = scene->getSpeechLine(k)->getSprite();
        ASSERT_NE(image, nullptr);
        EXPECT_NE(image->getImageFile().find("playingScence/walk/" + std::to_string(k) + ".png"), std::string::npos)
            << image->getImageFile();
    }
    for (Node* n : {static_cast<Node*>(scene->getPointerHand()), static_cast<Node*>(scene->getGirlIdleHost()),
                    static_cast<Node*>(scene->getBoyIdleHost()), scene->getMusicParticles()})
        EXPECT_FALSE(n->isVisible());
    EXPECT_FALSE(scene->getBurst()->isActive());
    EXPECT_FALSE(scene->getFingerSparkle()->isActive());
    EXPECT_FALSE(scene->isKnifeArmed());
    EXPECT_FALSE(scene->getRootTimeline()->isPlaying());
    EXPECT_EQ(scene->getRootTimeline()->getCurrentFrame(), 0);
}

// The whole party, a row per step. Before each tap the other two things are tapped in vain.
TEST_F(BirthdayTest, EachStepOffersItsThingAndPlaysShowsAndArmsOnTime) {
    watchEverything();
    for (const Step& row : kChain) {
        SCOPED_TRACE(row.name);
        Node* tapped = *row.tap ? child(row.tap) : nullptr;
        if (tapped) {
            log.restart();
            log.advance(1);
            // (Where the waiting thing lies over another, that one's middle is its to take.)
            for (Node* other : {scene->getKnife(), scene->getCakePiece(), scene->getMusicBox()})
                if (other != tapped && !tapped->getBoundingBox().containsPoint(centreOf(other))) log.tap(centreOf(other));
            EXPECT_TRUE(log.matches({}));
        }
        // A tapped step is timed from its tap; the first, from the party's opening.
        log.restart(tapped ? 0 : h.sinceShown());
        if (tapped) log.tap(centreOf(tapped));
        log.runPast(test::EventLog::lastAt(row.then));
        EXPECT_TRUE(log.matches(row.then));
    }
    ASSERT_NE(levelUpPanelOf(scene), nullptr);
    EXPECT_EQ(levelUpPanelOf(scene)->getLevel(), 9);
    EXPECT_EQ(levelUpPanelOf(scene)->getLocalZOrder(), 20);
}

// Each character's idle loop, on its own: the princess a 15 s cycle, the prince an 18 s one.
TEST_F(BirthdayTest, TheIdleLoopsKeepTheirCycles) {
    log.watchClips("girl", [this] { return scene->getGirlTimeline(); }, {"BreathAnimation", "Neweyeandlips", "NewHandAnimation"});
    log.watchClips("boy", [this] { return scene->getBoyTimeline(); }, {"Eyeclose", "lipAnimation", "BreathAnimation", "HandAnimation"});
    // The prince closes his eyes at once.
    log.restart(h.sinceShown());
    ASSERT_TRUE(scene->getBoyTimeline()->isPlaying());
    const Timeline::Animation* eyeclose = scene->getBoyTimeline()->findAnimation("Eyeclose");
    ASSERT_NE(eyeclose, nullptr);
    EXPECT_GE(scene->getBoyTimeline()->getCurrentFrame(), eyeclose->start);
    EXPECT_LE(scene->getBoyTimeline()->getCurrentFrame(), eyeclose->end);
    log.at(19);
    EXPECT_TRUE(log.matches({{1, "girl BreathAnimation"}, {3, "girl Neweyeandlips"}, {8, "girl NewHandAnimation"},
                             {16, "girl BreathAnimation"}, {18, "girl Neweyeandlips"},
                             {3, "boy lipAnimation"}, {6, "boy BreathAnimation"}, {9, "boy HandAnimation"},
                             {18, "boy Eyeclose"}, {2, "sounds/cakestrr.mp3"}}));
}

TEST_F(BirthdayTest, BothPairsOfEyesFollowTheFingerAndComeBackWhenItLifts) {
    struct Eye {
        const char* name;
        Node* lens;
        Vec2 rest;
        float reach;
    } const eyes[] = {{"girl", scene->getGirlEye(), scene->getGirlEyeRest(), 3},
                      {"boy", scene->getBoyEye(), scene->getBoyEyeRest(), 5}};
    for (const Eye& eye : eyes) EXPECT_EQ(eye.lens->getPosition(), eye.rest) << eye.name;
    // The lens moves from its rest by `reach` times the touch's share of the way to the right and top edges.
    auto expectFollows = [&](Vec2 touch, const Vec2 (&from)[2]) {
        for (int i = 0; i < 2; ++i) {
            const Eye& eye = eyes[i];
            const Vec2 w = from[i];
            const Vec2 expected{eye.rest.x + eye.reach / (640 - w.x) * (touch.x - w.x),
                                eye.rest.y + eye.reach / (960 - w.y) * (touch.y - w.y)};
            EXPECT_NEAR(eye.lens->getPosition().x, expected.x, 1e-3) << eye.name;
            EXPECT_NEAR(eye.lens->getPosition().y, expected.y, 1e-3) << eye.name;
        }
    };
    auto worlds = [&](Vec2 (&out)[2]) {
        for (int i = 0; i < 2; ++i) out[i] = eyes[i].lens->convertToWorldSpace(eyes[i].lens->getPosition());
    };
    Vec2 from[2];
    worlds(from);
    h.touchDown({600, 900});
    expectFollows({600, 900}, from);
    EXPECT_NE(eyes[0].lens->getPosition(), eyes[0].rest) << "the girl looks";
    worlds(from);
    h.touchMove({320, 300});
    expectFollows({320, 300}, from);
    h.touchUp({320, 300});
    for (const Eye& eye : eyes) EXPECT_EQ(eye.lens->getPosition(), eye.rest) << eye.name << " back at rest";
}

// Before the knife is armed and while only the knife is: the piece is no button yet.
struct PieceCase {
    const char* name;
    double at;  // seconds after the party opens
};

class PieceBeforeCutTest : public BirthdayTest, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(PieceBeforeCutTest, TappingThePieceDoesNothing) {
    h.at(GetParam().at);
    const bool knifeWasArmed = scene->isKnifeArmed();
    h.audio().clear();
    h.tap(centreOf(scene->getCakePiece()));
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 0);
    EXPECT_EQ(h.audio().effectsStarted("sounds/cake-eating.mp3"), 0);
    EXPECT_EQ(scene->isKnifeArmed(), knifeWasArmed);
    EXPECT_FALSE(scene->isCakePieceArmed());
    h.advance(6);
    EXPECT_EQ(h.audio().effectsStarted("sounds/cake-eating.mp3"), 0);
    EXPECT_FALSE(scene->isMusicBoxArmed());
    EXPECT_LE(scene->getRootTimeline()->getCurrentFrame(), kKnifeHintEnd) << "still hinting at the knife";
}

INSTANTIATE_TEST_SUITE_P(Birthday, PieceBeforeCutTest,
                         ::testing::Values(PieceCase{"BeforeTheKnife", 0.5}, PieceCase{"KnifeArmed", 2}),
                         [](const ::testing::TestParamInfo<PieceCase>& info) { return std::string(info.param.name); });

TEST_F(BirthdayTest, SoundButtonIsOffDuringTheDanceAndWorksAfterWithTheMusicBack) {
    startTheDance();
    MenuItemImage* sound = soundItemOf(scene->getMenu());
    EXPECT_FALSE(h.audio().isMusicPlaying()) << "the music box plays instead";
    const float volume = h.audio().musicVolume();
    h.advance(1);
    h.tap(centreOf(sound));
    EXPECT_EQ(h.audio().musicVolume(), volume) << "the button is off while they dance";
    EXPECT_FALSE(h.audio().isMusicPlaying());

    // The music comes back 7 s after the music box.
    h.justBefore(7, danceStarted);
    EXPECT_FALSE(h.audio().isMusicPlaying()) << "still dancing";
    h.at(7, danceStarted);
    EXPECT_TRUE(h.audio().isMusicPlaying());
    EXPECT_NE(h.audio().musicPath().find("sounds/bg.mp3"), std::string::npos);
    h.tap(centreOf(sound));
    EXPECT_NE(h.audio().musicVolume(), volume) << "the button works again";
    h.tap(centreOf(sound));
    EXPECT_EQ(h.audio().musicVolume(), volume);
}

// Home or next in the middle of the dance: the step that restarts the music is cancelled with the
// scene's actions, so leaving brings the music back itself.
TEST_F(BirthdayTest, LeavingMidDanceBringsTheMusicBack) {
    for (const char* button : {"home", "next"}) {
        SCOPED_TRACE(button);
        startTheDance();
        h.advance(2);
        ASSERT_FALSE(h.audio().isMusicPlaying());
        MenuItemImage* item = std::string(button) == "home" ? scene->getHomeItem() : scene->getNextItem();
        ASSERT_NE(item, nullptr);
        h.tap(centreOf(item));
        EXPECT_TRUE(h.audio().isMusicPlaying());
        EXPECT_NE(h.audio().musicPath().find("sounds/bg.mp3"), std::string::npos);
        h.advance(3);
        EXPECT_TRUE(h.audio().isMusicPlaying()) << "still playing on the next screen";
        h.show(Screen::createScene());
        scene = h.runningLayer<Screen>();
        ASSERT_NE(scene, nullptr);
    }
}

TEST_F(BirthdayTest, CharactersStandStillAfterTheDance) {
    Timeline* girl = scene->getGirlTimeline();
    Timeline* boy = scene->getBoyTimeline();
    startTheDance();
    h.advance(1);
    EXPECT_TRUE(girl->isPlaying());
    EXPECT_TRUE(boy->isPlaying());
    EXPECT_GT(girl->getCurrentFrame(), 0) << "dancing";
    h.advance(7);
    // Well past both idle cycles (15 s and 18 s): nobody blinks or breathes again.
    for (int check = 0; check < 4; ++check) {
        EXPECT_FALSE(girl->isPlaying());
        EXPECT_FALSE(boy->isPlaying());
        EXPECT_EQ(girl->getCurrentFrame(), 0);
        EXPECT_EQ(boy->getCurrentFrame(), 0);
        EXPECT_EQ(scene->getGirlIdleHost()->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(scene->getBoyIdleHost()->getNumberOfRunningActions(), 0u);
        h.advance(5);
    }
}

}  // namespace
