/*
 * Passes music and effect calls on to the audio engine after reading a mute flag from the
 * settings. The three music calls share one flag, playEffect has its own, and stopAllEffect checks
 * neither. No flag is cached here, so a change takes effect from the next call.
 */
#include "common/Music.h"

#include "common/SettingsKeys.h"
#include "engine/media/Audio.h"
#include "engine/store/Settings.h"

namespace {
// Read without a default: an absent flag is off.
bool flag(const char* key) { return tl::Settings::instance().getBool(key).value_or(false); }
}  // namespace

void Music::playbackGroundMusic(const std::string& file) {
    if (flag(keys::isMuteOnOff)) return;
    tl::AudioEngine::playMusic(file, true);
}

void Music::stopbackGroundMusic() {
    if (flag(keys::isMuteOnOff)) return;
    tl::AudioEngine::stopMusic();
}

void Music::setbackGroundMusicVolume(float volume) {
    if (flag(keys::isMuteOnOff)) return;
    tl::AudioEngine::setMusicVolume(volume);
}

unsigned Music::playEffect(const std::string& file, bool loop) {
    if (flag(keys::isSoundMute)) return 0;
    return tl::AudioEngine::playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

void Music::stopAllEffect() { tl::AudioEngine::stopAllEffects(); }
