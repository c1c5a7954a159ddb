// The birthday party: the cake piece waits for the knife, the dance keeps the sound button out of the
// way and restarts the music after it, and the princess and the prince stand still once they have
// danced.
#include <gtest/gtest.h>

#include <string>

#include "activities/GamePlaySceneBirthDayCelebration.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "support/Harness.h"
#include "support/NamedCase.h"

using namespace tl;
using test::centreOf;

namespace {

using Screen = GamePlaySceneBirthDayCelebration;

constexpr double kFrame = 1.0 / 60;
// The root timeline's hint on the knife, and the cake-eating clip, as the party file lays them out.
constexpr int kKnifeHintEnd = 60;

class BirthdayTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.show(Screen::createScene());
        scene = h.runningLayer<Screen>();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->getKnife(), nullptr);
        ASSERT_NE(scene->getCakePiece(), nullptr);
        ASSERT_NE(scene->getMusicBox(), nullptr);
    }
    void TearDown() override {
        EXPECT_EQ(h.countLog("missing asset"), 0u);
        EXPECT_EQ(h.countLog("bad image"), 0u);
    }
    // Knife (armed at 2 s), piece (armed 4 s after the cut), music box (armed 5.5 s after eating).
    void startTheDance() {
        h.advance(2 + kFrame);
        ASSERT_TRUE(scene->isKnifeArmed());
        h.tap(centreOf(scene->getKnife()));
        h.advance(4 + kFrame);
        ASSERT_TRUE(scene->isCakePieceArmed());
        h.tap(centreOf(scene->getCakePiece()));
        h.advance(5.5 + kFrame);
        ASSERT_TRUE(scene->isMusicBoxArmed());
        h.audio().clear();
        h.tap(centreOf(scene->getMusicBox()));
    }
    MenuItemImage* soundButton() const {
        MenuItemImage* found = nullptr;
        if (Menu* menu = scene->getMenu())
            for (Node* child : menu->getChildren())
                if (auto* item = dynamic_cast<MenuItemImage*>(child);
                    item && item != scene->getHomeItem() && item != scene->getNextItem())
                    found = item;
        return found;
    }

    test::Harness h;
    Screen* scene = nullptr;
};

// Before the knife is armed and while only the knife is: the piece is no button yet.
struct PieceCase {
    const char* name;
    double at;  // seconds after the party opens
};
using test::PrintTo;

class PieceBeforeCutTest : public BirthdayTest, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(PieceBeforeCutTest, TappingThePieceDoesNothing) {
    h.advance(GetParam().at);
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
    ASSERT_NE(scene->getRootTimeline(), nullptr);
    EXPECT_LE(scene->getRootTimeline()->getCurrentFrame(), kKnifeHintEnd) << "still hinting at the knife";
}

INSTANTIATE_TEST_SUITE_P(Birthday, PieceBeforeCutTest,
                         ::testing::Values(PieceCase{"BeforeTheKnife", 0.5}, PieceCase{"KnifeArmed", 2 + kFrame}),
                         [](const ::testing::TestParamInfo<PieceCase>& info) { return std::string(info.param.name); });

TEST_F(BirthdayTest, SoundButtonIsOffDuringTheDanceAndWorksAfterWithTheMusicBack) {
    startTheDance();
    MenuItemImage* sound = soundButton();
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(h.audio().isMusicPlaying()) << "the music box plays instead";
    EXPECT_EQ(h.audio().effectsStarted("sounds/music-turn-on.mp3"), 1);
    const float volume = h.audio().musicVolume();
    h.advance(1);
    h.tap(centreOf(sound));
    EXPECT_EQ(h.audio().musicVolume(), volume) << "the button is off while they dance";
    EXPECT_FALSE(h.audio().isMusicPlaying());

    // The taps took a frame each: one frame short of the seven seconds, then one frame past.
    h.advance(Screen::kDanceSeconds - 1 - 3 * kFrame);
    EXPECT_FALSE(h.audio().isMusicPlaying()) << "still dancing";
    h.step(2);
    EXPECT_TRUE(h.audio().isMusicPlaying());
    EXPECT_NE(h.audio().musicPath().find("sounds/bg.mp3"), std::string::npos);
    h.tap(centreOf(sound));
    EXPECT_NE(h.audio().musicVolume(), volume) << "the button works again";
    h.tap(centreOf(sound));
    EXPECT_EQ(h.audio().musicVolume(), volume);
}

// Home or next in the middle of the dance: the step that restarts the music is cancelled with the
// scene's actions, so leaving brings the music back itself; leaving after the dance changes nothing.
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
    ASSERT_NE(girl, nullptr);
    ASSERT_NE(boy, nullptr);
    startTheDance();
    h.advance(1);
    EXPECT_TRUE(girl->isPlaying());
    EXPECT_TRUE(boy->isPlaying());
    EXPECT_GT(girl->getCurrentFrame(), 0) << "dancing";
    h.advance(Screen::kDanceSeconds);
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

TEST_F(BirthdayTest, EndsWithTheLevelUpPanel) {
    startTheDance();
    // 7 s dance, then 1 + 2 + 7 + 2 + 2 s of speech and book.
    // The tap took a frame: one frame short of the end, then one frame past.
    h.advance(Screen::kDanceSeconds + 14 - 2 * kFrame);
    EXPECT_EQ(h.audio().effectsStarted("congratulation2.mp3"), 0);
    h.step(2);
    EXPECT_EQ(h.audio().effectsStarted("sounds/birthboy-popup.mp3"), 1);
    EXPECT_EQ(h.audio().effectsStarted("sounds/birthat-last.mp3"), 1);
    h.advance(3);
    EXPECT_EQ(h.audio().effectsStarted("congratulation2.mp3"), 1);
}

}  // namespace
