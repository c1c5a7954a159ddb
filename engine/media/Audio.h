// The game's sound: one background-music channel and any number of effect channels behind
// `AudioBackend` (SDL_mixer on the desktop, a recording one in tests), and the engine-side front
// `AudioEngine` that turns asset names into files and hands them to whichever backend is in force.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tl {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Replaces whatever music plays.
    virtual void playMusic(const std::string& fullPath, bool loop) = 0;
    // Silences the music but keeps it loaded, so playing it again is cheap.
    virtual void stopMusic() = 0;
    // 0..1; values outside are clamped.
    virtual void setMusicVolume(float v) = 0;
    virtual float musicVolume() const = 0;
    virtual bool isMusicPlaying() const = 0;

    // pitch 1 = as recorded; pan -1 (left) .. 1 (right); gain 0..1. Returns a non-zero id for
    // stopEffect, or 0 when the effect could not start.
    virtual unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan,
                                float gain) = 0;
    // An id that has already ended (or never was) is ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
};

// Everything the game plays goes through here. Call from the main loop only.
class AudioEngine {
public:
    using PathResolver = std::function<std::string(const std::string& name)>;

    // Non-owning; the backend must outlive its use here. Null puts back a silent backend.
    static void setBackend(AudioBackend* backend);
    static AudioBackend& backend();

    // Maps an asset name to a full path, or "" when there is no such file. Null puts back the default:
    // the name itself if that file exists.
    static void setPathResolver(PathResolver resolver);
    static std::string resolve(const std::string& name);

    // A name that does not resolve logs "missing asset: NAME" (tag "audio") and plays nothing.
    static void playMusic(const std::string& name, bool loop);
    static void stopMusic();
    static void setMusicVolume(float v);
    static unsigned playEffect(const std::string& name, bool loop = false, float pitch = 1.0f,
                               float pan = 0.0f, float gain = 1.0f);
    static void stopEffect(unsigned id);
    static void stopAllEffects();

    // Sounds belong to the screen they were started under, so a screen that hands over cannot be
    // heard on the next one. Every new scene opens an era; effects started from then on are its own.
    static uint64_t beginEra();
    // Stops every effect started before `era` began that nothing has stopped yet.
    static void stopEffectsBefore(uint64_t era);
};

}  // namespace tl
