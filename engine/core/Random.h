// The engine's one source of randomness (voice lines, stars, icon rows). Seeded from the clock when
// playing and from --seed or the test harness otherwise, so a scripted run repeats exactly.
#pragma once

#include <cstdint>

namespace tl {

class Random {
public:
    static Random& instance();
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
