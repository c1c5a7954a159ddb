// SDL_mixer behind the audio interface: opening the device, the file caches, and our effect ids, which
// map to mixer channels and stay valid only while their channel still holds that effect.
#include "platform/desktop/SdlMixerAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/platform/Log.h"
#include "platform/desktop/SdlAddOns.h"

namespace desktop {

using tl::logTagged;

namespace {

// With the error_code overload, a path that cannot be examined counts as no file instead of
// throwing.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Scales 0..1 to the mixer's 0..128, so 0.5 gives 64; values outside are clamped first.
int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

const MixerLibrary& mix() { return mixerLibrary(); }

Uint8 side(float share) {
    return static_cast<Uint8>(std::lround(std::clamp(share, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

SdlMixerAudio::SdlMixerAudio() = default;

// Tries the device once; tried_ makes later calls return the first outcome. The library table is
// checked first because every later mix() call goes through it. If the device refuses, the steps
// already taken are undone here and subsystemUp_ is cleared, so the destructor does not undo them
// again.
bool SdlMixerAudio::open() {
    if (tried_) return open_;
    tried_ = true;
    if (!mix().error.empty()) {
        logTagged("audio", "audio off: %s", mix().error.c_str());
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logTagged("audio", "audio off: %s", SDL_GetError());
        return false;
    }
    subsystemUp_ = true;
    // Without the MP3 decoder the device still opens; each file then reports itself as a bad sound.
    if ((mix().Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        logTagged("audio", "no MP3 decoder: %s", SDL_GetError());
    if (mix().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logTagged("audio", "audio off: %s", SDL_GetError());
        mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemUp_ = false;
        return false;
    }
    open_ = true;
    // A volume set before the device opened was only remembered, so it is applied now.
    mix().VolumeMusic(mixVolume(musicVolume_));
    return true;
}

// Playback stops before the sounds it reads are freed, and they are freed before the mixer closes.
// If the device never opened, the caches are empty and the mixer is left alone.
SdlMixerAudio::~SdlMixerAudio() {
    if (open_) {
        mix().HaltChannel(-1);
        mix().HaltMusic();
        for (auto& [path, c] : chunks_) mix().FreeChunk(c);
        for (auto& [path, m] : music_) mix().FreeMusic(m);
        mix().CloseAudio();
        mix().Quit();
    }
    if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Only successful loads are cached. A missing or bad file is tried and logged again at each
// request, so one that appears later will be found.
Mix_Chunk* SdlMixerAudio::chunk(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    if (!fileExists(path)) {
        logTagged("audio", "missing asset: %s", path.c_str());
        return nullptr;
    }
    Mix_Chunk* c = mix().LoadWAV(path.c_str());
    if (!c) {
        logTagged("audio", "bad sound: %s", path.c_str());
        return nullptr;
    }
    chunks_.emplace(path, c);
    return c;
}

Mix_Music* SdlMixerAudio::music(const std::string& path) {
    if (auto it = music_.find(path); it != music_.end()) return it->second;
    if (!fileExists(path)) {
        logTagged("audio", "missing asset: %s", path.c_str());
        return nullptr;
    }
    Mix_Music* m = mix().LoadMUS(path.c_str());
    if (!m) {
        logTagged("audio", "bad sound: %s", path.c_str());
        return nullptr;
    }
    music_.emplace(path, m);
    return m;
}

void SdlMixerAudio::playMusic(const std::string& fullPath, bool loop) {
    if (!open()) return;
    Mix_Music* m = music(fullPath);
    if (!m) return;
    // SDL_mixer 2 counts 0 as "play once".
    if (mix().PlayMusic(m, loop ? -1 : 0) != 0) {
        logTagged("audio", "bad sound: %s (%s)", fullPath.c_str(), SDL_GetError());
        return;
    }
    mix().VolumeMusic(mixVolume(musicVolume_));
}

// Tests open_ instead of calling open(), since stopping needs no device.
void SdlMixerAudio::stopMusic() {
    if (open_) mix().HaltMusic();
}

void SdlMixerAudio::setMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (open_) mix().VolumeMusic(mixVolume(musicVolume_));
}

// The mixer counts paused music as playing, so the pause is asked about separately.
bool SdlMixerAudio::isMusicPlaying() const {
    return open_ && mix().PlayingMusic() && !mix().PausedMusic();
}

// AllocateChannels(-1) only reports the count. With 8 channels all busy it asks for 16 and returns
// 8, the first new one; starting from none it asks for 8. If the count did not grow, the result is
// -1 and the effect is dropped.
int SdlMixerAudio::freeChannel() {
    int count = mix().AllocateChannels(-1);
    for (int ch = 0; ch < count; ++ch) {
        if (!mix().Playing(ch)) return ch;
    }
    // All busy: grow rather than cut a sound short.
    int grown = mix().AllocateChannels(std::max(8, count * 2));
    return grown > count ? count : -1;
}

// Returns 0 whenever nothing was started. The channel is picked first, rather than left to the
// mixer, so that its volume and panning are in place before the effect starts.
unsigned SdlMixerAudio::playEffect(const std::string& fullPath, bool loop, float pitch, float pan,
                                   float gain) {
    if (!open()) return 0;
    Mix_Chunk* c = chunk(fullPath);
    if (!c) return 0;
    if (std::fabs(pitch - 1.0f) > 1e-3f && !pitchLogged_) {
        logTagged("audio", "no pitch control here; %s and later effects play at pitch 1", fullPath.c_str());
        pitchLogged_ = true;
    }
    int ch = freeChannel();
    if (ch < 0) {
        logTagged("audio", "no free channel for %s", fullPath.c_str());
        return 0;
    }
    // Volume and panning belong to the channel, so they are set for every effect it plays.
    mix().Volume(ch, mixVolume(gain));
    // The side panned towards stays full while the other fades: pan 0.5 gives left 128 and right
    // 255, and pan 0 gives 255 on both.
    pan = std::clamp(pan, -1.0f, 1.0f);
    mix().SetPanning(ch, side(1.0f - pan), side(1.0f + pan));
    if (mix().PlayChannel(ch, c, loop ? -1 : 0) != ch) {
        logTagged("audio", "could not play %s: %s", fullPath.c_str(), SDL_GetError());
        return 0;
    }

    if (idOnChannel_.size() <= static_cast<size_t>(ch)) idOnChannel_.resize(static_cast<size_t>(ch) + 1, 0);
    // An unused channel holds 0, which is never a key in channelById_, so erasing it does nothing.
    // Without this step the map would keep an entry for every effect that ended by itself.
    channelById_.erase(idOnChannel_[static_cast<size_t>(ch)]);  // that earlier id has ended
    unsigned id = nextId_++;
    // When the counter wraps it skips 0, which means "no effect" to callers and in idOnChannel_.
    if (nextId_ == 0) nextId_ = 1;
    idOnChannel_[static_cast<size_t>(ch)] = id;
    channelById_[id] = ch;
    return id;
}

// Both tables must agree, so an id whose channel was given to another effect yields -1. An effect
// that ended by itself keeps its channel until reuse, which is why isEffectPlaying also asks the
// mixer.
int SdlMixerAudio::channelOf(unsigned id) const {
    auto it = channelById_.find(id);
    if (it == channelById_.end()) return -1;
    size_t ch = static_cast<size_t>(it->second);
    return ch < idOnChannel_.size() && idOnChannel_[ch] == id ? it->second : -1;
}

bool SdlMixerAudio::isEffectPlaying(unsigned id) const {
    int ch = channelOf(id);
    // The test for -1 comes first because Playing(-1) would count all channels.
    return ch >= 0 && mix().Playing(ch);
}

void SdlMixerAudio::stopEffect(unsigned id) {
    int ch = channelOf(id);
    // Must return before HaltChannel, where -1 would silence every effect.
    if (ch < 0) return;
    mix().HaltChannel(ch);
    channelById_.erase(id);
    idOnChannel_[static_cast<size_t>(ch)] = 0;
}

// Forgets every id as well, so those handed out earlier resolve to no channel; nextId_ runs on, so
// the next effect does not reuse them.
void SdlMixerAudio::stopAllEffects() {
    if (open_) mix().HaltChannel(-1);
    channelById_.clear();
    std::fill(idOnChannel_.begin(), idOnChannel_.end(), 0u);
}

}  // namespace desktop
