// The audio front (name resolution, missing assets, the silent fallback) and the recording backend the
// screen tests rely on to see what played, looped and stopped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/media/Audio.h"
#include "engine/media/RecordingAudio.h"
#include "engine/platform/Log.h"

namespace tl {
namespace {

using Kind = RecordingAudio::Kind;

// Each test drives the static AudioEngine and then reads what reached three places: rec_ for what
// the backend was told, asked_ for the names looked up, and lines_ for the log. SetUp hooks all
// three in, and the hooks belong to the whole process rather than to one test, so TearDown has to
// undo them before the members they point to are destroyed.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // setLogSink hands back the sink that was there before, and TearDown needs it. The views
        // are copied into strings because the text they point to need not outlive the call.
        oldSink_ = setLogSink([this](std::string_view tag, std::string_view line) {
            lines_.emplace_back(std::string(tag), std::string(line));
        });
        AudioEngine::setBackend(&rec_);
        // An empty string is the resolver's way to say a name has no file. The name is noted
        // before the lookup, so misses show up in asked_ too.
        AudioEngine::setPathResolver([this](const std::string& name) {
            asked_.push_back(name);
            auto it = files_.find(name);
            return it == files_.end() ? std::string() : it->second;
        });
    }

    // The backend pointer and both lambdas refer to this fixture; left in place they would dangle
    // once gtest destroys it after the test.
    void TearDown() override {
        AudioEngine::setBackend(nullptr);
        AudioEngine::setPathResolver(nullptr);
        setLogSink(std::move(oldSink_));
    }

    // Both parts must match in full: a line that merely contains the text does not count.
    bool logged(const std::string& tag, const std::string& line) const {
        for (const auto& [t, l] : lines_) {
            if (t == tag && l == line) return true;
        }
        return false;
    }

    RecordingAudio rec_;
    // The resolver consults this map and never the disk, so these paths need not exist. A test may
    // add names while it runs.
    std::map<std::string, std::string> files_ = {
        {"sounds/bg.mp3", "/game/assets/sounds/bg.mp3"},
        {"sounds/selection.mp3", "/game/assets/sounds/selection.mp3"},
        {"sounds/pop.mp3", "/game/assets/sounds/pop.mp3"},
    };
    std::vector<std::string> asked_;
    std::vector<std::pair<std::string, std::string>> lines_;
    LogSink oldSink_;
};

TEST_F(AudioTest, MissingAssetLogsAndPlaysNothing) {
    rec_.playMusic("/game/assets/sounds/bg.mp3", true);  // already playing; a miss must not disturb it
    // Drops the event of the music start above, so the empty event list below proves that neither
    // miss reached the backend.
    rec_.clear();

    EXPECT_EQ(AudioEngine::playEffect("sounds/nope.mp3"), 0u);
    EXPECT_TRUE(logged("audio", "missing asset: sounds/nope.mp3"));
    AudioEngine::playMusic("sounds/nomusic.mp3", true);
    EXPECT_TRUE(logged("audio", "missing asset: sounds/nomusic.mp3"));

    EXPECT_TRUE(rec_.events().empty());
    EXPECT_TRUE(rec_.playingEffects().empty());
    EXPECT_EQ(rec_.musicPath(), "/game/assets/sounds/bg.mp3");
    EXPECT_TRUE(rec_.isMusicPlaying());
}

TEST_F(AudioTest, NamesGoThroughTheResolver) {
    unsigned id = AudioEngine::playEffect("sounds/selection.mp3");
    AudioEngine::playMusic("sounds/bg.mp3", true);

    // Comparing the whole list also fixes the order and shows that each name is looked up just
    // once per play.
    EXPECT_EQ(asked_, (std::vector<std::string>{"sounds/selection.mp3", "sounds/bg.mp3"}));
    ASSERT_EQ(rec_.events().size(), 2u);
    EXPECT_EQ(rec_.events()[0].path, "/game/assets/sounds/selection.mp3");
    EXPECT_EQ(rec_.events()[0].id, id);
    EXPECT_EQ(rec_.events()[1].kind, Kind::MusicPlay);
    EXPECT_EQ(rec_.musicPath(), "/game/assets/sounds/bg.mp3");
    EXPECT_TRUE(lines_.empty());
}

TEST_F(AudioTest, DefaultResolverTakesTheNameAsAFilePath) {
    namespace fs = std::filesystem;
    // Replaces the fixture's map with the default resolver, so this test needs real files.
    AudioEngine::setPathResolver(nullptr);
    fs::path dir = fs::path(::testing::TempDir()) / "tl_audio_default_resolver";
    fs::create_directories(dir);
    std::string file = (dir / "chime.mp3").string();
    // The temporary stream closes at the end of this statement, so the file is on disk before it
    // is resolved.
    std::ofstream(file) << "x";

    EXPECT_EQ(AudioEngine::resolve(file), file);
    EXPECT_NE(AudioEngine::playEffect(file), 0u);
    // Neither a missing file nor a folder is something to play.
    for (const std::string& bad : {(dir / "gone.mp3").string(), dir.string(), std::string()}) {
        EXPECT_EQ(AudioEngine::playEffect(bad), 0u) << bad;
        EXPECT_TRUE(logged("audio", "missing asset: " + bad)) << bad;
    }
    // One event for chime.mp3; the missing file, the folder and the empty name added none.
    ASSERT_EQ(rec_.events().size(), 1u);
    EXPECT_EQ(rec_.events()[0].path, file);
    fs::remove_all(dir);
}

TEST_F(AudioTest, EffectsGetIncreasingIdsAndKeepTheirSettings) {
    struct Case {
        const char* name;
        bool loop;
        float pitch, pan, gain;
    };
    const Case cases[] = {
        {"sounds/selection.mp3", false, 1.0f, 0.0f, 1.0f},
        {"sounds/pop.mp3", true, 1.5f, -0.75f, 0.25f},
        {"sounds/selection.mp3", true, 0.5f, 1.0f, 0.0f},
    };
    std::vector<unsigned> ids;
    for (const Case& c : cases)
        ids.push_back(AudioEngine::playEffect(c.name, c.loop, c.pitch, c.pan, c.gain));

    ASSERT_EQ(rec_.events().size(), std::size(cases));
    // Ids must rise strictly from here, so the first one must also be above 0, the value that
    // means nothing started.
    unsigned previous = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto& e = rec_.events()[i];
        EXPECT_GT(ids[i], previous);
        previous = ids[i];
        EXPECT_EQ(e.kind, Kind::EffectPlay);
        EXPECT_EQ(e.id, ids[i]);
        EXPECT_EQ(e.path, files_[cases[i].name]);
        EXPECT_EQ(e.loop, cases[i].loop);
        EXPECT_FLOAT_EQ(e.pitch, cases[i].pitch);
        EXPECT_FLOAT_EQ(e.pan, cases[i].pan);
        EXPECT_FLOAT_EQ(e.gain, cases[i].gain);
        // Has to be an ASSERT: at() on the next line throws for an id that is not in the set.
        ASSERT_TRUE(rec_.isEffectPlaying(ids[i]));
        EXPECT_EQ(rec_.playingEffects().at(ids[i]).loop, cases[i].loop);
    }
    // A tail of the path or the whole path both match. Cases 0 and 2 play selection.mp3, hence 2;
    // "s/pop.mp3" below ends the same text but starts in the middle of the folder name, hence 0.
    EXPECT_EQ(rec_.effectsStarted("sounds/selection.mp3"), 2);
    EXPECT_EQ(rec_.effectsStarted("/game/assets/sounds/pop.mp3"), 1);
    // A name matches whole folder steps only.
    EXPECT_EQ(rec_.effectsStarted("s/pop.mp3"), 0);
    EXPECT_EQ(rec_.effectsStarted("sounds/bg.mp3"), 0);
}

TEST_F(AudioTest, OneShotsEndWhenTimePassesLoopsWhenStopped) {
    unsigned once = AudioEngine::playEffect("sounds/selection.mp3");
    unsigned looped = AudioEngine::playEffect("sounds/pop.mp3", true);

    // Plays the part of passing time: it ends the effect started without loop and leaves the
    // looped one.
    rec_.finishOneShots();
    EXPECT_FALSE(rec_.isEffectPlaying(once));
    EXPECT_TRUE(rec_.isEffectPlaying(looped));

    AudioEngine::stopEffect(0);  // "did not start" is nothing to stop
    AudioEngine::stopEffect(looped);
    EXPECT_TRUE(rec_.playingEffects().empty());
    const auto& last = rec_.events().back();
    EXPECT_EQ(last.kind, Kind::EffectStop);
    EXPECT_EQ(last.id, looped);
    // The caller stopped by id alone, so the recorder must take the path from the effect that was
    // playing.
    EXPECT_EQ(last.path, "/game/assets/sounds/pop.mp3");
    // Two plays and one stop: neither finishOneShots nor stopping id 0 leaves an event.
    EXPECT_EQ(rec_.events().size(), 3u);
}

TEST_F(AudioTest, StopAllEffectsEmptiesThePlayingSet) {
    unsigned last = 0;
    // pop.mp3 comes twice on purpose: each play is an entry of its own, giving three and not two.
    for (const char* name : {"sounds/selection.mp3", "sounds/pop.mp3", "sounds/pop.mp3"}) {
        last = AudioEngine::playEffect(name, true);
    }
    ASSERT_EQ(rec_.playingEffects().size(), 3u);

    AudioEngine::stopAllEffects();
    EXPECT_TRUE(rec_.playingEffects().empty());
    EXPECT_EQ(rec_.events().back().kind, Kind::StopAllEffects);
    // Ids are never handed out twice, so an old one cannot stop a new effect.
    EXPECT_GT(AudioEngine::playEffect("sounds/pop.mp3"), last);
}

TEST_F(AudioTest, MusicReplacesStopsAndClampsVolume) {
    files_["sounds/other.mp3"] = "/game/assets/sounds/other.mp3";
    AudioEngine::playMusic("sounds/bg.mp3", true);
    AudioEngine::playMusic("sounds/other.mp3", false);
    EXPECT_EQ(rec_.musicPath(), "/game/assets/sounds/other.mp3");
    EXPECT_FALSE(rec_.musicLoops());
    EXPECT_TRUE(rec_.isMusicPlaying());

    AudioEngine::stopMusic();
    EXPECT_FALSE(rec_.isMusicPlaying());
    // Stopping keeps the last path, so only isMusicPlaying tells whether music is on.
    EXPECT_EQ(rec_.musicPath(), "/game/assets/sounds/other.mp3");

    // Pairs of the volume asked for and the one kept in the range 0 to 1: 1.5 becomes 1 and -0.2
    // becomes 0.
    const std::pair<float, float> volumes[] = {{0.4f, 0.4f}, {1.5f, 1.0f}, {-0.2f, 0.0f}};
    for (auto [asked, kept] : volumes) {
        AudioEngine::setMusicVolume(asked);
        EXPECT_FLOAT_EQ(rec_.musicVolume(), kept) << asked;
        EXPECT_FLOAT_EQ(rec_.events().back().volume, kept) << asked;
    }

    // The two MusicPlay in a row show that replacing music records no MusicStop of its own.
    const std::vector<Kind> expected = {Kind::MusicPlay,   Kind::MusicPlay,   Kind::MusicStop,
                                        Kind::MusicVolume, Kind::MusicVolume, Kind::MusicVolume};
    std::vector<Kind> kinds;
    for (const auto& e : rec_.events()) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, expected);
    EXPECT_TRUE(rec_.events()[0].loop);
    EXPECT_FALSE(rec_.events()[1].loop);
}

TEST_F(AudioTest, ClearForgetsEventsButNotWhatPlays) {
    AudioEngine::playMusic("sounds/bg.mp3", true);
    unsigned id = AudioEngine::playEffect("sounds/pop.mp3", true);
    rec_.clear();

    EXPECT_TRUE(rec_.events().empty());
    // The count comes from the event log and so drops to 0, while the playing set and the id
    // sequence checked below survive clear.
    EXPECT_EQ(rec_.effectsStarted("sounds/pop.mp3"), 0);
    EXPECT_TRUE(rec_.isEffectPlaying(id));
    EXPECT_TRUE(rec_.isMusicPlaying());
    EXPECT_GT(AudioEngine::playEffect("sounds/pop.mp3"), id);
}

// A screen's leftover sounds are stopped by id when it hands over; ids a replaced backend gave mean
// nothing to the new one and are not sent to it.
TEST_F(AudioTest, ANewBackendIsNotAskedToStopTheOldOnesEffects) {
    const uint64_t era = AudioEngine::beginEra();
    AudioEngine::playEffect("sounds/pop.mp3", true);
    RecordingAudio next;
    AudioEngine::setBackend(&next);
    // The bound era + 1 takes in the effect started above, so only the change of backend keeps a
    // stop from reaching next.
    AudioEngine::stopEffectsBefore(era + 1);
    EXPECT_TRUE(next.events().empty());
    const unsigned id = AudioEngine::playEffect("sounds/pop.mp3", true);
    // Opening another era puts the effect just started before the bound, and this time the current
    // backend gave its id.
    AudioEngine::stopEffectsBefore(AudioEngine::beginEra());
    EXPECT_FALSE(next.isEffectPlaying(id)) << "its own are";
    // next is a local and dies before TearDown runs, so the engine must stop pointing at it here.
    AudioEngine::setBackend(&rec_);
}

TEST_F(AudioTest, WithoutABackendNothingPlaysAndNothingBreaks) {
    // Null does not leave the engine without a backend: backend() still returns an object, the
    // silent one, so the calls below need no check.
    AudioEngine::setBackend(nullptr);
    EXPECT_NE(&AudioEngine::backend(), &rec_);

    EXPECT_EQ(AudioEngine::playEffect("sounds/selection.mp3", true), 0u);
    AudioEngine::playMusic("sounds/bg.mp3", true);
    AudioEngine::setMusicVolume(3.0f);
    AudioEngine::stopEffect(1);
    AudioEngine::stopAllEffects();
    AudioEngine::stopMusic();

    EXPECT_FALSE(AudioEngine::backend().isMusicPlaying());
    EXPECT_FLOAT_EQ(AudioEngine::backend().musicVolume(), 1.0f);
    EXPECT_TRUE(rec_.events().empty());
    EXPECT_TRUE(lines_.empty());  // the files exist; silence is not an error
}

}  // namespace
}  // namespace tl
