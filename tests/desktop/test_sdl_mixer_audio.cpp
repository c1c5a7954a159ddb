// SDL_mixer playing the generated sounds on the dummy audio driver: music, effect ids and their
// channels, stopping, and the files it must refuse.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platform/Log.h"
#include "platform/desktop/SdlAddOns.h"
#include "platform/desktop/SdlMixerAudio.h"

namespace desktop {
namespace {

using tl::LogSink;
using tl::setLogSink;

const std::string kAssets = TESSALOO_TEST_ASSETS;
const std::string kMusic = kAssets + "/sounds/bg.mp3";
const std::string kChime = kAssets + "/sounds/selection.mp3";

// Lets the audio thread run until `done` holds or a generous bound passes; returns whether it held.
bool waitFor(const std::function<bool()>& done) {
    // The steady clock keeps the ten-second limit independent of changes to the system time.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Collects the log lines tagged "audio" while a real backend runs, so a test can demand either a
// certain message or none at all. The mixer library is also asked directly, which checks the
// backend's own bookkeeping against what SDL_mixer reports.
class SdlMixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink goes in before the backend exists, so messages from its construction and
        // opening are caught too.
        oldSink_ = setLogSink([this](std::string_view tag, std::string_view line) {
            if (tag == "audio") lines_.emplace_back(line);
        });
        audio_ = std::make_unique<SdlMixerAudio>();
        EXPECT_FALSE(audio_->isOpen()) << "the device waits for the first sound";
        ASSERT_TRUE(audio_->open()) << "SDL audio did not open on the dummy driver";
    }

    void TearDown() override {
        // The backend goes first, while the sink still points at a live lines_. The sink holds
        // this fixture's address, so it must be replaced before the fixture is destroyed.
        audio_.reset();
        setLogSink(std::move(oldSink_));
    }

    // Needs the whole line to match, not just a part of it.
    bool logged(const std::string& line) const {
        for (const auto& l : lines_) {
            if (l == line) return true;
        }
        return false;
    }

    std::unique_ptr<SdlMixerAudio> audio_;
    std::vector<std::string> lines_;
    LogSink oldSink_;
};

TEST_F(SdlMixerAudioTest, MusicPlaysStopsAndKeepsItsVolume) {
    audio_->setMusicVolume(0.5f);
    audio_->playMusic(kMusic, true);
    EXPECT_TRUE(mixerLibrary().PlayingMusic());
    EXPECT_TRUE(audio_->isMusicPlaying());
    // Passing -1 reads the volume without changing it. SDL_mixer's maximum is 128, so a volume of
    // 0.5 set before playback reads as 64.
    EXPECT_EQ(mixerLibrary().VolumeMusic(-1), MIX_MAX_VOLUME / 2);

    audio_->stopMusic();
    EXPECT_FALSE(mixerLibrary().PlayingMusic());
    EXPECT_FALSE(audio_->isMusicPlaying());

    audio_->setMusicVolume(2.0f);
    // Volumes above 1 are clamped, so 2.0 is kept as 1.0 and the mixer gets its full 128.
    EXPECT_FLOAT_EQ(audio_->musicVolume(), 1.0f);
    audio_->playMusic(kMusic, false);  // from the cache this time
    EXPECT_TRUE(mixerLibrary().PlayingMusic());
    EXPECT_EQ(mixerLibrary().VolumeMusic(-1), MIX_MAX_VOLUME);
    EXPECT_TRUE(lines_.empty());
}

TEST_F(SdlMixerAudioTest, LoopedEffectOutlivesTheOneShot) {
    // The gain of 0.5 alone sets the channel volume checked below, 64 of 128; the pan of -1 does
    // not show in it. Id 0 means nothing was started.
    unsigned once = audio_->playEffect(kChime, false, 1.0f, -1.0f, 0.5f);
    unsigned looped = audio_->playEffect(kChime, true, 1.0f, 0.0f, 1.0f);
    ASSERT_NE(once, 0u);
    ASSERT_NE(looped, 0u);
    EXPECT_NE(once, looped);
    int onceChannel = audio_->channelOf(once);
    int loopChannel = audio_->channelOf(looped);
    // Channel 0 is a valid channel, unlike effect id 0, so the test is for zero or more.
    ASSERT_GE(onceChannel, 0);
    ASSERT_GE(loopChannel, 0);
    EXPECT_NE(onceChannel, loopChannel);
    EXPECT_EQ(mixerLibrary().Volume(onceChannel, -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(mixerLibrary().Volume(loopChannel, -1), MIX_MAX_VOLUME);

    // The one-shot has to end by itself. The looped effect uses the same file and started at about
    // the same time, so still playing afterwards proves that it repeats.
    ASSERT_TRUE(waitFor([&] { return !audio_->isEffectPlaying(once); })) << "the chime never ended";
    EXPECT_TRUE(audio_->isEffectPlaying(looped));
    EXPECT_TRUE(mixerLibrary().Playing(loopChannel));
    EXPECT_TRUE(lines_.empty());
}

// Ids belong to one playing of a sound, while channels are reused. An id whose effect has ended
// must map to -1, or stopping it would cut off whatever now plays on its old channel.
TEST_F(SdlMixerAudioTest, StaleIdLeavesTheChannelsNewEffectAlone) {
    unsigned old = audio_->playEffect(kChime, false, 1.0f, 0.0f, 1.0f);
    int channel = audio_->channelOf(old);
    ASSERT_GE(channel, 0);
    ASSERT_TRUE(waitFor([&] { return !mixerLibrary().Playing(channel); }));

    // Looped, so it cannot end by itself while the checks below run.
    unsigned newer = audio_->playEffect(kChime, true, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(audio_->channelOf(newer), channel) << "the freed channel should be reused";
    EXPECT_EQ(audio_->channelOf(old), -1);

    audio_->stopEffect(old);
    EXPECT_TRUE(audio_->isEffectPlaying(newer));
    EXPECT_TRUE(mixerLibrary().Playing(channel));

    audio_->stopEffect(newer);
    EXPECT_FALSE(mixerLibrary().Playing(channel));
}

TEST_F(SdlMixerAudioTest, BusyChannelsGrowAndStopAllSilencesThem) {
    // An argument of -1 asks for the channel count without changing it.
    const int channels = mixerLibrary().AllocateChannels(-1);
    std::vector<unsigned> ids;
    // Loops hold their channels, so the last three find none free and the pool has to grow. With 8
    // channels, for example, 11 loops are started.
    for (int i = 0; i < channels + 3; ++i) ids.push_back(audio_->playEffect(kChime, true, 1.0f, 0.0f, 1.0f));

    EXPECT_GT(mixerLibrary().AllocateChannels(-1), channels);
    for (unsigned id : ids) {
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(audio_->isEffectPlaying(id)) << id;
    }

    audio_->stopAllEffects();
    // For channel -1 the mixer returns how many channels are playing.
    EXPECT_EQ(mixerLibrary().Playing(-1), 0);
    for (unsigned id : ids) EXPECT_FALSE(audio_->isEffectPlaying(id)) << id;
}

TEST_F(SdlMixerAudioTest, PitchIsLoggedOnceAndPlayedAsRecorded) {
    unsigned a = audio_->playEffect(kChime, true, 1.5f, 0.0f, 1.0f);
    unsigned b = audio_->playEffect(kChime, true, 0.5f, 0.0f, 1.0f);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_TRUE(audio_->isEffectPlaying(a));
    // Two effects with different altered pitches share a single message, so the notice is given
    // once per backend and not per effect. Both still play.
    EXPECT_EQ(lines_.size(), 1u);
}

TEST_F(SdlMixerAudioTest, UnplayableFilesGiveNothingAndSayWhy) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / "tl_sdl_mixer_audio";
    fs::create_directories(dir);
    const std::string garbage = (dir / "garbage.mp3").string();
    {
        std::ofstream out(garbage);
        for (int i = 0; i < 200; ++i) out << "this is not a sound at all\n";
    }
    const std::string missing = (dir / "missing.mp3").string();

    const std::pair<std::string, std::string> cases[] = {
        {missing, "missing asset: " + missing},
        {garbage, "bad sound: " + garbage},
    };
    for (const auto& [path, line] : cases) {
        SCOPED_TRACE(path);
        // Cleared before each attempt, so the effect and the music must each log the reason
        // themselves.
        lines_.clear();
        EXPECT_EQ(audio_->playEffect(path, false, 1.0f, 0.0f, 1.0f), 0u);
        EXPECT_TRUE(logged(line));

        lines_.clear();
        audio_->playMusic(path, true);
        EXPECT_FALSE(audio_->isMusicPlaying());
        EXPECT_TRUE(logged(line));
    }
    EXPECT_EQ(mixerLibrary().Playing(-1), 0);
    fs::remove_all(dir);
}

// A machine whose audio will not open still runs the game, silently.
TEST(SdlMixerAudioOffTest, DeviceThatWillNotOpenLeavesASilentBackend) {
    // The driver variable is read when SDL audio starts, so changing it proves nothing once audio
    // is up.
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "audio is already up in this process";
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the text that getenv returned. Afterwards the old
    // pointer serves only to tell whether the variable was set.
    const std::string previous = before ? before : "";
    setenv("SDL_AUDIODRIVER", "tessaloo-no-such-driver", 1);
    std::vector<std::string> lines;
    LogSink oldSink = setLogSink([&](std::string_view, std::string_view line) { lines.emplace_back(line); });
    {
        // The inner block destroys the backend while the sink that writes to lines is still in
        // place.
        SdlMixerAudio audio;
        EXPECT_FALSE(audio.isOpen());
        EXPECT_EQ(audio.playEffect(kChime, true, 1.0f, 0.0f, 1.0f), 0u);
        audio.playMusic(kMusic, true);
        EXPECT_FALSE(audio.isMusicPlaying());
        audio.stopAllEffects();
        audio.stopMusic();
    }
    setLogSink(std::move(oldSink));
    if (before) {
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    } else {
        // A variable that was not set before is removed again, since an empty value is not the
        // same as none.
        unsetenv("SDL_AUDIODRIVER");
    }
    // Both the effect and the music were requested, yet the failure to open is logged only once.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

}  // namespace
}  // namespace desktop
