/*
 * Runs two generators with separate state, so drawing from one never shifts the other's sequence.
 */
#include "engine/core/Random.h"

namespace tl {

Random& Random::instance() {
    static Random r;
    return r;
}

Random& Random::effects() {
    static Random r;
    return r;
}

void Random::seed(uint64_t s) { state_ = s; }

void Random::seedAll(uint64_t s) {
    instance().seed(s);
    effects().seed(~s);
}

// splitmix64: tiny, fast and the same on every platform, which std distributions are not.
uint64_t Random::next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened to 64 bits so that hi - lo cannot overflow. For 1 to 6 the span is 6, and a
    // remainder of 0 to 5 gives 1 to 6.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<int64_t>(next() % span));
}

// Keeps the top 53 bits, which a double holds exactly, so the result stays below 1.
double Random::unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

}  // namespace tl
