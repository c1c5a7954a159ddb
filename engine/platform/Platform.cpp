/*
 * Holds the one process-wide set of service pointers, null until set.
 */
#include "engine/platform/Platform.h"

namespace tl {

PlatformServices& platform() {
    static PlatformServices services;
    return services;
}

}  // namespace tl
