/*
 * Builds the SDL_mixer and SDL_ttf tables as function-local statics, so each is loaded once, on
 * first use, even with several threads asking.
 */
#include "platform/desktop/SdlAddOns.h"

namespace desktop {

const MixerLibrary& mixerLibrary() {
    static const MixerLibrary mixer =
        TL_LOAD_LIBRARY_TABLE(MixerLibrary, TESSALOO_SDL2_MIXER_SONAME, TL_MIXER_ENTRIES, Mix_);
    return mixer;
}

const TtfLibrary& ttfLibrary() {
    static const TtfLibrary ttf = TL_LOAD_LIBRARY_TABLE(TtfLibrary, TESSALOO_SDL2_TTF_SONAME, TL_TTF_ENTRIES, TTF_);
    return ttf;
}

}  // namespace desktop
