// SDL_mixer and SDL_ttf, opened on first use (see LoadedLibrary): the mixer when the first sound
// plays, the font library when the ad host first writes a label. Each table lists the entries the
// desktop calls; a table with an error is not to be called.
#pragma once

#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <string>

#include "engine/platform/LoadedLibrary.h"

namespace desktop {

#define TL_MIXER_ENTRIES(X, p)                                                                     \
    X(p, Init) X(p, Quit) X(p, OpenAudio) X(p, CloseAudio) X(p, LoadWAV) X(p, LoadMUS)            \
    X(p, FreeChunk) X(p, FreeMusic) X(p, PlayMusic) X(p, HaltMusic) X(p, VolumeMusic)             \
    X(p, PlayingMusic) X(p, PausedMusic) X(p, AllocateChannels) X(p, Playing) X(p, PlayChannel)   \
    X(p, Volume) X(p, SetPanning) X(p, HaltChannel)

#define TL_TTF_ENTRIES(X, p) X(p, Init) X(p, Quit) X(p, OpenFont) X(p, CloseFont) X(p, RenderUTF8_Blended)

struct MixerLibrary {
    TL_MIXER_ENTRIES(TL_LIBRARY_SLOT, Mix_)
    std::string error;
};

struct TtfLibrary {
    TL_TTF_ENTRIES(TL_LIBRARY_SLOT, TTF_)
    std::string error;
};

// Loaded on the first call, then the same table every time.
const MixerLibrary& mixerLibrary();
const TtfLibrary& ttfLibrary();

}  // namespace desktop
