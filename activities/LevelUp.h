// The "level complete" panel laid over a finished activity: the level's number, a fanfare, one or two
// stars with sparkles, and three buttons - home (level map), refresh (the same level again from its
// start) and next (the next level).
#pragma once

#include "scenes/base/loadAd.h"

namespace tl {
class Menu;
class Node;
class Timeline;
class Touch;
class Event;
class EventListenerTouchOneByOne;
}  // namespace tl

class LevelUp : public loadAd {
public:
    static LevelUp* createLevelUp(tl::Menu* hostMenu, loadAd* hostLayer, int level);
    static LevelUp* create(tl::Menu* hostMenu, loadAd* hostLayer, int level);
    bool init(tl::Menu* hostMenu, loadAd* hostLayer, int level);

    // Plays the panel in and hands out the stars; the buttons answer from here on.
    void showLevel();
    // Starts the first scene of that level; numbers outside 1-10 (or a level not built yet) do nothing.
    void runSceneNumber(int number);

    bool onTouchBegan(tl::Touch* touch, tl::Event* event);

    bool isReady() const { return ready; }
    int getLevel() const { return level; }
    // How many stars the last showLevel gave (0 before it).
    int getStars() const { return stars; }
    tl::Node* getPanel() const { return panel; }
    tl::Timeline* getPanelTimeline() const { return panelTimeline; }
    tl::Node* getStarSparkle(int i) const { return i >= 0 && i < 3 ? starSparkles[i] : nullptr; }
    tl::Node* getButton(const char* name) const;

private:
    // Not owned: the panel is in this layer's tree.
    tl::EventListenerTouchOneByOne* touchListener = nullptr;
    tl::Node* panel = nullptr;
    tl::Timeline* panelTimeline = nullptr;
    tl::Node* plate = nullptr;
    tl::Node* home = nullptr;
    tl::Node* next = nullptr;
    tl::Node* refresh = nullptr;
    tl::Node* starSparkles[3] = {};
    int level = 0;
    int stars = 0;
    bool ready = false;
};
