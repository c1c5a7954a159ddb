// A screen that is left is not heard again: home pressed on any activity at any moment of its chain
// (a car about to honk, a popup about to speak, a loop running) lands on the level map with the map's
// three ambience loops and nothing else, and no step of the old screen starts or stops a sound after
// the press. Next mid-popup on the tailor's shop: its timed line never plays over the next screen.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "activities/ActivityScene.h"
#include "activities/GamePlaySceneGivingDressSize.h"
#include "bridge/NativeEntry.h"
#include "common/Screens.h"
#include "engine/core/Director.h"
#include "engine/media/RecordingAudio.h"
#include "engine/nodes/Menu.h"
#include "support/Harness.h"

using namespace tl;
using Kind = RecordingAudio::Kind;

namespace {

// Asset names of what plays, as the screens name them.
std::multiset<std::string> playing(const RecordingAudio& audio) {
    std::multiset<std::string> names;
    for (const auto& [id, effect] : audio.playingEffects()) {
        const size_t at = effect.path.find("sounds/");
        names.insert(at == std::string::npos ? effect.path : effect.path.substr(at));
    }
    return names;
}

// The interstitial closes as a phone's would, 2 s in, so the menu is there from the start.
void closeTheAdAt2s(test::Harness& h) {
    h.advance(2);
    tessaloo_bridge_receive(R"({"calling_method_name":"onCloseReturn"})");
    h.step(2);
}

class LeavingTest : public ::testing::TestWithParam<ScreenId> {};

TEST_P(LeavingTest, HomeAtAnyMomentLandsOnTheMapWithOnlyItsOwnSounds) {
    const std::multiset<std::string> mapLoops = {"sounds/birds-sound.mp3", "sounds/butterfly-move.mp3",
                                                 "sounds/merge-with-bg.mp3"};
    int left = 0;
    // Every 0.45 s over the first 14 s: the moments just before the chains' steps are among them.
    for (double at = 2.1; at < 14; at += 0.45) {
        SCOPED_TRACE("home at " + std::to_string(at) + " s");
        test::Harness h;
        h.launch();
        h.show(screens::create(GetParam()));
        auto* screen = h.runningLayer<ActivityScene>();
        ASSERT_NE(screen, nullptr);
        closeTheAdAt2s(h);
        h.justAfter(at);
        h.tap(test::centreOf(screen->getHomeItem()));
        const auto afterThePress = h.audio().events().size();
        h.step(1);  // the fade begins
        if (h.runningScreenName() != "GamePlaySceneSelection") continue;  // the menu is busy: no press
        ++left;
        h.advance(0.4);
        const std::vector<RecordingAudio::Event> events(h.audio().events().begin() + afterThePress,
                                                        h.audio().events().end());
        ASSERT_FALSE(Director::getInstance()->isInTransition());
        for (const auto& e : events) {
            EXPECT_NE(e.kind, Kind::StopAllEffects) << "the old screen silenced the map";
            EXPECT_NE(e.kind, Kind::EffectPlay) << e.path << " started after the press";
        }
        EXPECT_EQ(playing(h.audio()), mapLoops);
        h.advance(3);
        EXPECT_EQ(playing(h.audio()), mapLoops) << "three seconds on the map";
    }
    EXPECT_GT(left, 20) << "home was pressed at too few moments";
}

// The tailor's leaving keeps its timers until the screen is gone; none of them may still be heard.
TEST(TailorLeavingTest, NextMidMeasurementNeverPlaysItsLineOverTheNextScreen) {
    for (const double pressAt : {3.5, 3.95}) {  // the shoulder's line is due 4 s after the tap
        SCOPED_TRACE("next at " + std::to_string(pressAt) + " s");
        test::Harness h;
        h.launch();
        h.show(screens::create(ScreenId::GamePlaySceneGivingDressSize));
        auto* tailor = h.runningLayer<GamePlaySceneGivingDressSize>();
        ASSERT_NE(tailor, nullptr);
        closeTheAdAt2s(h);
        h.advance(2);  // the strip is in and the measuring button waits
        h.tap(test::centreOf(tailor->getMeasuringButton()));
        h.advance(pressAt);
        ASSERT_EQ(h.audio().effectsStarted("sounds/measurement-taken.mp3"), 0);
        h.tap(test::centreOf(tailor->getNextItem()));
        h.advance(6);
        EXPECT_EQ(h.runningScreenName(), "GamePlaySceneGoingForCakeShop");
        EXPECT_EQ(h.audio().effectsStarted("sounds/measurement-taken.mp3"), 0);
    }
}

std::vector<ScreenId> activities() {
    std::vector<ScreenId> ids;
    for (const screens::Screen& s : screens::all())
        if (s.level > 0 && s.create && s.id != ScreenId::GamePlaySceneSnapShot) ids.push_back(s.id);
    return ids;
}

INSTANTIATE_TEST_SUITE_P(Screens, LeavingTest, ::testing::ValuesIn(activities()),
                         [](const auto& info) { return std::string(screens::find(info.param).className); });

}  // namespace
