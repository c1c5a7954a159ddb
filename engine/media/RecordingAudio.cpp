// The recording backend: an event log plus the state the calls leave behind.
#include "engine/media/RecordingAudio.h"

#include <algorithm>

namespace tl {

void RecordingAudio::playMusic(const std::string& fullPath, bool loop) {
    Event e{Kind::MusicPlay, fullPath};
    e.loop = loop;
    events_.push_back(e);
    musicPath_ = fullPath;
    musicLoop_ = loop;
    musicPlaying_ = true;
}

void RecordingAudio::stopMusic() {
    // The path is kept after a stop, so this event names the last music asked for, or an empty
    // path when none was played yet.
    events_.push_back(Event{Kind::MusicStop, musicPath_});
    musicPlaying_ = false;
}

void RecordingAudio::setMusicVolume(float v) {
    // Clamped before it is stored and logged: setMusicVolume(1.5f) leaves 1.0 in both volume_ and
    // the event.
    volume_ = std::clamp(v, 0.0f, 1.0f);
    Event e{Kind::MusicVolume, {}};
    e.volume = volume_;
    events_.push_back(e);
}

unsigned RecordingAudio::playEffect(const std::string& fullPath, bool loop, float pitch, float pan,
                                    float gain) {
    unsigned id = nextId_++;
    // Filled by position, so this depends on the order of Event's fields; swapping two of its
    // floats there would still compile and mix up the log.
    Event e{Kind::EffectPlay, fullPath, loop, pitch, pan, gain};
    e.id = id;
    events_.push_back(e);
    playing_[id] = PlayingEffect{fullPath, loop};
    return id;
}

void RecordingAudio::stopEffect(unsigned id) {
    Event e{Kind::EffectStop, {}};
    e.id = id;
    // The path has to be copied before the erase destroys the entry. An unknown id is still
    // logged, with an empty path.
    if (auto it = playing_.find(id); it != playing_.end()) {
        e.path = it->second.path;
        playing_.erase(it);
    }
    events_.push_back(e);
}

void RecordingAudio::stopAllEffects() {
    events_.push_back(Event{Kind::StopAllEffects, {}});
    playing_.clear();
}

void RecordingAudio::finishOneShots() {
    std::erase_if(playing_, [](const auto& entry) { return !entry.second.loop; });
}

int RecordingAudio::effectsStarted(const std::string& path) const {
    auto matches = [&path](const std::string& played) {
        if (played == path) return true;
        // Being strictly longer keeps the index of the character before the suffix in range. Asked
        // for "a.mp3", "sounds/a.mp3" matches because index 12 - 5 - 1 = 6 holds the slash;
        // "ba.mp3" does not.
        return played.size() > path.size() && played.ends_with(path) &&
               played[played.size() - path.size() - 1] == '/';
    };
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const Event& e) {
        return e.kind == Kind::EffectPlay && matches(e.path);
    }));
}

}  // namespace tl
