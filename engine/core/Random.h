// The engine's sources of randomness. Seeded from the clock when playing and from --seed or the test
// harness otherwise, so a scripted run repeats exactly. The game's choices (voice lines, stars, icon
// rows) draw from `instance`; particles from `effects`, because how many a frame draws depends on the
// frame's length, which a window never repeats: a sparkle must not change how many stars a level gives.
#pragma once

#include <cstdint>

namespace tl {

class Random {
public:
    static Random& instance();
    static Random& effects();
    // Both streams from one seed (a run's --seed), each its own sequence.
    static void seedAll(uint64_t s);
    void seed(uint64_t s);
    uint64_t next();
    // Uniform in [lo, hi], both included.
    int range(int lo, int hi);
    // Uniform in [0, 1).
    double unit();

private:
    uint64_t state_ = 0x853c49e6748fea9bULL;
};

inline int randomRange(int lo, int hi) { return Random::instance().range(lo, hi); }

}  // namespace tl
