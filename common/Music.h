// The sound service every screen plays through: background music on one channel, effects on many,
// and the two mute flags the platform side may place in the settings (read at every call).
#pragma once

#include <string>

class Music {
public:
    // Unless "isMuteOnOff": starts the file looping on the music channel, replacing what plays.
    static void playbackGroundMusic(const std::string& file);
    // Unless "isMuteOnOff": stops the music (its data stays loaded).
    static void stopbackGroundMusic();
    // Unless "isMuteOnOff": 0.0 to 1.0.
    static void setbackGroundMusicVolume(float volume);
    // With "isSoundMute": nothing, 0. Otherwise pitch 1, pan 0, gain 1; the engine's effect id.
    static unsigned playEffect(const std::string& file, bool loop = false);
    // Every effect, muted or not.
    static void stopAllEffect();
};
