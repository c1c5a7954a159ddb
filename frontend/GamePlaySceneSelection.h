// The level map: an animated landscape (pigeons, swaying trees, drifting clouds, birdsong) with ten
// level buttons, all always open. A press starts that level's first screen 1.5 s later; the map
// accepts one level and then only waits to leave.
#pragma once

#include "activities/ActivityScene.h"

namespace tl {
class Node;
class ParticleSystem;
class Scene;
class Timeline;
}  // namespace tl

class GamePlaySceneSelection : public ActivityScreen<GamePlaySceneSelection> {
public:
    static const ActivityRow& row();
    void addContent() override;

    // Runs for every touch event of level button n (press, move, release, cancel).
    void levelButtonTouched(int n, tl::Node* button);

    int getSelectedLevel() const { return selectedLevel; }
    bool isMapReady() const { return mapReady; }
    tl::Node* getMap() const { return map; }
    tl::Node* getClouds() const { return clouds; }
    tl::ParticleSystem* getClickSparkle() const { return clickSparkle; }
    // Pigeons 0-2, trees 1-4 as the map names them.
    tl::Node* getPigeon(int i) const { return i >= 0 && i < 3 ? pigeons[i] : nullptr; }
    tl::Timeline* getTreeTimeline(int n) const { return n >= 1 && n <= 4 ? trees[n - 1] : nullptr; }

private:
    tl::Node* map = nullptr;  // not owned: all in this layer's tree
    tl::Node* pigeons[3] = {};
    tl::Timeline* trees[4] = {};
    tl::Node* clouds = nullptr;
    tl::ParticleSystem* clickSparkle = nullptr;
    int selectedLevel = 0;
    bool mapReady = true;
};
