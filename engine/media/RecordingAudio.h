// The audio backend tests use: plays nothing, records every call in order and keeps the state a real
// mixer would have (the music, its volume, which effects are sounding).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/media/Audio.h"

namespace tl {

class RecordingAudio : public AudioBackend {
public:
    enum class Kind { MusicPlay, MusicStop, MusicVolume, EffectPlay, EffectStop, StopAllEffects };

    // Fields a kind does not use keep their defaults.
    struct Event {
        Kind kind;
        std::string path;  // MusicPlay, EffectPlay; EffectStop when the id was known
        bool loop = false;
        float pitch = 1.0f;
        float pan = 0.0f;
        float gain = 1.0f;
        float volume = 1.0f;  // MusicVolume, as clamped
        unsigned id = 0;      // EffectPlay, EffectStop
    };

    struct PlayingEffect {
        std::string path;
        bool loop = false;
    };

    void playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float v) override;
    float musicVolume() const override { return volume_; }
    bool isMusicPlaying() const override { return musicPlaying_; }
    unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;

    // "Time passed": every effect that does not loop has ended.
    void finishOneShots();

    const std::vector<Event>& events() const { return events_; }
    // EffectPlay events (since the last clear) whose path is `path` or ends in "/" + `path`, so a test
    // can ask by asset name ("sounds/selection.mp3") whatever folder it resolved into.
    int effectsStarted(const std::string& path) const;
    // By id, in the order they started.
    const std::map<unsigned, PlayingEffect>& playingEffects() const { return playing_; }
    bool isEffectPlaying(unsigned id) const { return playing_.count(id) != 0; }
    // The last music asked for; it stays here after stopMusic.
    const std::string& musicPath() const { return musicPath_; }
    bool musicLoops() const { return musicLoop_; }

    // Forgets the events recorded so far; what plays keeps playing, and ids keep counting up.
    void clear() { events_.clear(); }

private:
    std::vector<Event> events_;
    std::map<unsigned, PlayingEffect> playing_;
    std::string musicPath_;
    bool musicLoop_ = false;
    bool musicPlaying_ = false;
    float volume_ = 1.0f;
    unsigned nextId_ = 1;
};

}  // namespace tl
