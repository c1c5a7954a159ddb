// The audio front: the backend in force, the name-to-file resolver, and the silent fallback backend.
#include "engine/media/Audio.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/platform/Log.h"

namespace tl {
namespace {

// Stands in while no real backend is set, so a sound call never needs a null check.
class SilentAudio : public AudioBackend {
public:
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    // Kept only so that musicVolume() reads back what was set, limited to 0..1: 1.7 is stored as
    // 1.0.
    void setMusicVolume(float v) override { volume_ = std::clamp(v, 0.0f, 1.0f); }
    float musicVolume() const override { return volume_; }
    bool isMusicPlaying() const override { return false; }
    unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}

private:
    float volume_ = 1.0f;
};

// The default resolver takes the name as a path as it stands. Passing `ec` makes a failed lookup
// count as "no file" instead of throwing; a directory also gives "".
std::string fileIfExists(const std::string& name) {
    std::error_code ec;
    if (!name.empty() && std::filesystem::is_regular_file(name, ec)) return name;
    return {};
}

struct State {
    SilentAudio silent;
    AudioBackend* backend = &silent;
    AudioEngine::PathResolver resolver = fileIfExists;
    uint64_t era = 0;
    // Effects not yet stopped by the game, with the era they started in. One-shots that ended on
    // their own stay until their era is closed; stopping an ended id is harmless.
    std::map<unsigned, uint64_t> started;
};

State& state() {
    static State s;
    return s;
}

// The full path for a name, or "" after logging the miss.
std::string resolveOrLog(const std::string& name) {
    std::string full = AudioEngine::resolve(name);
    if (full.empty()) logTagged("audio", "missing asset: %s", name.c_str());
    return full;
}

}  // namespace

void AudioEngine::setBackend(AudioBackend* backend) {
    state().backend = backend ? backend : &state().silent;
    // Effect ids belong to the backend that gave them.
    state().started.clear();
}

AudioBackend& AudioEngine::backend() {
    return *state().backend;
}

// An empty resolver is swapped for the default, because calling an empty std::function in
// resolve() would throw.
void AudioEngine::setPathResolver(PathResolver resolver) {
    state().resolver = resolver ? std::move(resolver) : PathResolver(fileIfExists);
}

std::string AudioEngine::resolve(const std::string& name) {
    return state().resolver(name);
}

// A missing file never reaches the backend, so music already playing is left alone.
void AudioEngine::playMusic(const std::string& name, bool loop) {
    std::string full = resolveOrLog(name);
    if (!full.empty()) backend().playMusic(full, loop);
}

void AudioEngine::stopMusic() {
    backend().stopMusic();
}

void AudioEngine::setMusicVolume(float v) {
    backend().setMusicVolume(v);
}

unsigned AudioEngine::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    std::string full = resolveOrLog(name);
    if (full.empty()) return 0;
    unsigned id = backend().playEffect(full, loop, pitch, pan, gain);
    if (id != 0) state().started[id] = state().era;
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    if (id == 0) return;
    state().started.erase(id);
    backend().stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    state().started.clear();
    backend().stopAllEffects();
}

uint64_t AudioEngine::beginEra() { return ++state().era; }

void AudioEngine::stopEffectsBefore(uint64_t era) {
    auto& started = state().started;
    for (auto it = started.begin(); it != started.end();) {
        if (it->second < era) {
            backend().stopEffect(it->first);
            it = started.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tl
