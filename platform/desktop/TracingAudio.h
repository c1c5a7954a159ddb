// Passes every sound call to the real backend and writes it to the trace, with the file named as
// the game named it (relative to the asset folder).
#pragma once

#include <string>

#include "engine/media/Audio.h"
#include "platform/desktop/Trace.h"

namespace desktop {

// Holds references only, so the inner backend and the trace must outlive it. The two getters pass
// straight through without an event.
class TracingAudio : public tl::AudioBackend {
public:
    TracingAudio(tl::AudioBackend& inner, Trace& trace, std::string assetRoot)
        : inner_(inner), trace_(trace), root_(std::move(assetRoot)) {}

    void playMusic(const std::string& path, bool loop) override {
        trace_.event("music", {{"file", shortName(path)}, {"loop", loop ? "true" : "false", true}});
        inner_.playMusic(path, loop);
    }
    void stopMusic() override {
        trace_.event("music-stop", {});
        inner_.stopMusic();
    }
    void setMusicVolume(float v) override {
        // Raw, so 0.5 becomes the text 0.500000 and then a JSON number instead of a string.
        trace_.event("music-volume", {{"volume", std::to_string(v), true}});
        inner_.setMusicVolume(v);
    }
    float musicVolume() const override { return inner_.musicVolume(); }
    bool isMusicPlaying() const override { return inner_.isMusicPlaying(); }
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        // Played before it is traced, unlike the other calls, because the event needs the id the
        // backend hands out; a sound-stop can then be matched to it.
        unsigned id = inner_.playEffect(path, loop, pitch, pan, gain);
        trace_.event("sound", {{"file", shortName(path)},
                               {"loop", loop ? "true" : "false", true},
                               {"id", std::to_string(id), true}});
        return id;
    }
    void stopEffect(unsigned id) override {
        trace_.event("sound-stop", {{"id", std::to_string(id), true}});
        inner_.stopEffect(id);
    }
    void stopAllEffects() override {
        trace_.event("sound-stop-all", {});
        inner_.stopAllEffects();
    }

private:
    // The slash added to the root makes it match whole folder names: with root /a/assets,
    // /a/assets/snd/x.ogg becomes snd/x.ogg while /a/assets2/x.ogg stays whole. An empty root
    // leaves the path as it is.
    std::string shortName(const std::string& path) const {
        std::string root = root_.empty() || root_.back() == '/' ? root_ : root_ + "/";
        return !root.empty() && path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
    }
    tl::AudioBackend& inner_;
    Trace& trace_;
    std::string root_;
};

}  // namespace desktop
