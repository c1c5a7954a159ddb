// SDL's keys as the game's: Escape and the Android Back key are Back, Backspace is Backspace; the
// window and the web page map them the same way.
#pragma once

#include <SDL.h>

#include "engine/events/EventDispatcher.h"

namespace sdlapp {

inline tl::KeyCode keyFromSdl(SDL_Keycode key) {
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) return tl::KeyCode::Back;
    if (key == SDLK_BACKSPACE) return tl::KeyCode::Backspace;
    return tl::KeyCode::Other;
}

}  // namespace sdlapp
