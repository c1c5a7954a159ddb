// The desktop's real sound: SDL_mixer plays the music and the effects. Loaded files stay cached by path
// for the life of the backend. If the audio device will not open, the backend stays silent (effect ids
// are 0) and the game runs on.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/media/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace desktop {

class SdlMixerAudio : public tl::AudioBackend {
public:
    SdlMixerAudio();
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    // The device opens on the first sound, so the first frame never waits for it; open() opens it
    // now (once; a device that refuses stays closed and silent).
    bool open();
    bool isOpen() const { return open_; }

    // A file that will not load leaves the music as it was.
    void playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float v) override;
    float musicVolume() const override { return musicVolume_; }
    bool isMusicPlaying() const override;

    // SDL_mixer cannot change pitch: any other pitch than 1 is logged once and played at 1.
    unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;

    // Whether the effect with this id is still sounding (false once it ended or its channel was reused).
    bool isEffectPlaying(unsigned id) const;
    // The mixer channel the effect plays on, or -1 once it is no longer the channel's effect.
    int channelOf(unsigned id) const;

private:
    Mix_Chunk* chunk(const std::string& path);
    Mix_Music* music(const std::string& path);
    int freeChannel();

    bool subsystemUp_ = false;
    bool tried_ = false;
    bool open_ = false;
    bool pitchLogged_ = false;
    float musicVolume_ = 1.0f;
    unsigned nextId_ = 1;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, Mix_Music*> music_;
    std::unordered_map<unsigned, int> channelById_;
    std::vector<unsigned> idOnChannel_;  // the last effect started on each channel; 0 = none
};

}  // namespace desktop
