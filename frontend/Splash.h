// The second screen of every launch: the maker's animated logo with its jingle and a burst of
// sparkles. Meanwhile the promotion state is cleared and the promotion feed is fetched in the
// background; about 6.4 s after it was built the splash gives way to the main menu, never waiting
// for the promotion server.
#pragma once

#include "scenes/base/loadAd.h"

namespace tl {
class Node;
class ParticleSystem;
class Scene;
class Timeline;
}  // namespace tl

class Splash : public loadAd {
public:
    static tl::Scene* createScene();
    static Splash* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    // The hand-over to the main menu; only the first call does anything.
    void loadNextScene();

    // The screen that follows: the main menu.
    static tl::Scene* createNextScene();

    bool isLeaving() const { return leaving; }
    tl::Node* getLogo() const { return logoScene; }
    tl::Timeline* getLogoTimeline() const { return logoTimeline; }
    tl::ParticleSystem* getPodiumSparkle() const { return podiumSparkle; }

private:
    // Not owned: both are in this layer's tree.
    tl::Node* logoScene = nullptr;
    tl::Timeline* logoTimeline = nullptr;
    tl::ParticleSystem* podiumSparkle = nullptr;
    bool leaving = false;
};
