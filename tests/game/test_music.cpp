// The sound service: the two mute flags read at every call, effect ids, and loops that outlive a
// scene until everything is stopped.
#include <gtest/gtest.h>

#include "common/Music.h"
#include "common/SettingsKeys.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/store/Settings.h"
#include "support/Harness.h"

using namespace tl;
using Kind = RecordingAudio::Kind;

namespace {

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.audio().clear();  // the first screen sets the music volume as it is made
    }
    Settings& settings() { return Settings::instance(); }
    test::Harness h;
};

TEST_F(MusicTest, EffectsPlayAtUnitPitchCentredAndFullGain) {
    unsigned once = Music::playEffect("sounds/selection.mp3");
    unsigned looped = Music::playEffect("sounds/selection.mp3", true);
    EXPECT_NE(once, 0u);
    EXPECT_NE(looped, once);
    const auto& e = h.audio().events();
    ASSERT_EQ(e.size(), 2u);
    for (const auto& ev : e) {
        EXPECT_EQ(ev.kind, Kind::EffectPlay);
        EXPECT_EQ(ev.pitch, 1.0f);
        EXPECT_EQ(ev.pan, 0.0f);
        EXPECT_EQ(ev.gain, 1.0f);
    }
    EXPECT_FALSE(e[0].loop);
    EXPECT_TRUE(e[1].loop);
}

TEST_F(MusicTest, SoundMuteFlagIsReadAtEveryCall) {
    settings().setBool(keys::isSoundMute, true);
    EXPECT_EQ(Music::playEffect("sounds/selection.mp3"), 0u);
    EXPECT_TRUE(h.audio().events().empty());

    // The platform side clears it between two calls: the next one plays.
    settings().setBool(keys::isSoundMute, false);
    EXPECT_NE(Music::playEffect("sounds/selection.mp3"), 0u);
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 1);

    // A flag stored with another type reads as absent: not muted.
    settings().setInt(keys::isSoundMute, 1);
    EXPECT_NE(Music::playEffect("sounds/selection.mp3"), 0u);
}

TEST_F(MusicTest, MusicMuteIgnoresStartStopAndVolumeButLeavesWhatPlays) {
    Music::playbackGroundMusic("sounds/bg.mp3");
    Music::setbackGroundMusicVolume(0.5f);
    ASSERT_TRUE(h.audio().isMusicPlaying());
    EXPECT_TRUE(h.audio().musicLoops());
    h.audio().clear();

    settings().setBool(keys::isMuteOnOff, true);
    Music::stopbackGroundMusic();
    Music::setbackGroundMusicVolume(0.0f);
    Music::playbackGroundMusic("sounds/other.mp3");
    EXPECT_TRUE(h.audio().events().empty());
    EXPECT_TRUE(h.audio().isMusicPlaying());
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 0.5f);

    // Effects don't look at the music flag.
    EXPECT_NE(Music::playEffect("sounds/selection.mp3"), 0u);

    settings().setBool(keys::isMuteOnOff, false);
    Music::stopbackGroundMusic();
    EXPECT_FALSE(h.audio().isMusicPlaying());
}

TEST_F(MusicTest, ALoopingEffectPlaysUntilStopAllOrUntilItsScreenHasHandedOver) {
    h.show(Scene::create());  // a screen that stays, unlike the launch's
    unsigned id = Music::playEffect("sounds/selection.mp3", true);
    h.advance(1.0);
    h.audio().finishOneShots();
    EXPECT_TRUE(h.audio().isEffectPlaying(id));

    // Stop-all checks no flag.
    settings().setBool(keys::isSoundMute, true);
    Music::stopAllEffect();
    EXPECT_TRUE(h.audio().playingEffects().empty());
    settings().setBool(keys::isSoundMute, false);

    // A loop nobody stopped is not heard on the next screen: it ends with the 0.4 s fade.
    id = Music::playEffect("sounds/selection.mp3", true);
    Director::getInstance()->replaceScene(Scene::create());
    h.step(23);
    EXPECT_TRUE(h.audio().isEffectPlaying(id)) << "the old screen fades out with its sound";
    h.step(1);
    EXPECT_FALSE(h.audio().isEffectPlaying(id));
}

TEST_F(MusicTest, AMissingSoundPlaysNothingAndSaysSo) {
    EXPECT_EQ(Music::playEffect("sounds/no-such-sound.mp3"), 0u);
    EXPECT_EQ(h.countLog("missing asset: sounds/no-such-sound.mp3"), 1u);
    EXPECT_TRUE(h.audio().events().empty());
}

}  // namespace
