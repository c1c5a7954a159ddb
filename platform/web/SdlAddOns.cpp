// In the browser SDL_mixer is linked into the program (a page has no shared libraries to open), so
// the desktop's table of its entries is filled straight from it.
#include "platform/desktop/SdlAddOns.h"

namespace desktop {

#define TL_STATIC_BIND(prefix, name) table.name = &::prefix##name;

const MixerLibrary& mixerLibrary() {
    static const MixerLibrary mixer = [] {
        MixerLibrary table;
        TL_MIXER_ENTRIES(TL_STATIC_BIND, Mix_)
        return table;
    }();
    return mixer;
}

}  // namespace desktop
