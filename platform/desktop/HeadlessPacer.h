// How fast a headless run may step. With nothing in flight it steps as fast as it can; while the HTTP
// client or the downloader has work pending, its game clock must not run ahead of the wall clock, or a
// feed that takes 100 ms of real time would take 6 s of game time and miss the splash's 5 s cut-off on
// one run and not the next. Game time-outs and network time-outs then agree, and a scripted run
// against a server repeats.
#pragma once

#include "engine/net/Downloader.h"
#include "engine/net/HttpClient.h"

namespace desktop {

// The HTTP client or the downloader is waiting for the network.
inline bool networkPending() {
    return tl::network::HttpClient::pendingRequestsOfShared() > 0 ||
           tl::network::Downloader::pendingUnitsOfAll() > 0;
}

class HeadlessPacer {
public:
    // Seconds to wait before stepping the game from `gameTime` to `gameTime + step`, the wall clock
    // reading `wallNow` (seconds, any steady origin). Measured from the moment the pending work began,
    // so the game never makes up for time spent idle before it.
    double waitBefore(bool networkPending, double gameTime, double step, double wallNow) {
        if (!networkPending) {
            pacing_ = false;
            return 0;
        }
        if (!pacing_) {
            pacing_ = true;
            gameStart_ = gameTime;
            wallStart_ = wallNow;
        }
        double ahead = (gameTime + step - gameStart_) - (wallNow - wallStart_);
        return ahead > 0 ? ahead : 0;
    }

private:
    bool pacing_ = false;
    double gameStart_ = 0;
    double wallStart_ = 0;
};

}  // namespace desktop
