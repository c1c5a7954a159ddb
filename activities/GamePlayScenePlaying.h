// The dress rack (level 1): the shop assistant walks in with a catalogue; a tap on the book and he
// explains what to do; then the princess comes back before a rack of six dresses and taps the first
// three in turn, each answered in a speech popup, and the level is done. Her eye follows the finger.
#pragma once

#include "activities/ActivityScene.h"

namespace tl {
class Node;
class ProgressBar;
class Sprite;
class Timeline;
}  // namespace tl

class GamePlayScenePlaying : public ActivityScreen<GamePlayScenePlaying> {
public:
    static const ActivityRow& row();
    void addContent() override;

    bool onTouchBegan(tl::Touch* touch, tl::Event* event) override;
    void onTouchMoved(tl::Touch* touch, tl::Event* event) override;
    void onTouchEnded(tl::Touch* touch, tl::Event* event) override;

    bool isBookArmed() const { return bookArmed; }
    bool isDressArmed(int k) const { return k >= 1 && k <= 3 && dressArmed[k - 1]; }
    tl::Sprite* getBoy() const { return boy; }
    tl::Sprite* getBook() const { return book; }
    tl::Sprite* getDress(int k) const { return k >= 1 && k <= 6 ? dresses[k - 1] : nullptr; }
    tl::Node* getGirl() const { return girl; }
    tl::Node* getEyeLens() const { return eyeLens; }
    tl::Vec2 getEyeRest() const { return eyeRest; }
    tl::Node* getBoyPopup() const { return boyPopup; }
    tl::Node* getDressPopup() const { return dressPopup; }
    tl::ProgressBar* getDressLine(int k) const { return k >= 1 && k <= 5 ? dressLines[k - 1] : nullptr; }
    tl::ProgressBar* getBoyLine(int k) const { return k >= 1 && k <= 4 ? boyLines[k - 1] : nullptr; }
    tl::Node* getRackBackground() const { return rackBackground; }
    tl::Sprite* getHanger(int k) const { return k >= 1 && k <= 6 ? hangers[k - 1] : nullptr; }
    tl::Node* getSceneRoot() const { return sceneRoot; }
    tl::Timeline* getSceneTimeline() const { return sceneTimeline; }
    tl::Timeline* getGirlTimeline() const { return girlTimeline; }
    tl::Timeline* getBoyPopupTimeline() const { return boyPopupTimeline; }
    tl::Timeline* getDressPopupTimeline() const { return dressPopupTimeline; }

private:
    void boyArrives();
    void bookSequence();
    void bringTheRack();
    void dressSequence(int k);
    void walkGirl(tl::Vec2 by);

    // Not owned: all in this layer's tree.
    tl::Node* sceneRoot = nullptr;
    tl::Timeline* sceneTimeline = nullptr;
    tl::Node* rackBackground = nullptr;
    tl::Node* mainButterfly = nullptr;
    tl::ProgressBar* boyLines[4] = {};
    tl::ProgressBar* dressLines[5] = {};
    tl::Sprite* hangers[6] = {};
    tl::Sprite* dresses[6] = {};
    bool dressArmed[3] = {};
    tl::Node* eyeLens = nullptr;
    tl::Vec2 eyeRest;
    tl::Sprite* boy = nullptr;
    tl::Sprite* book = nullptr;
    bool bookArmed = false;
    tl::Node* girl = nullptr;
    tl::Timeline* girlTimeline = nullptr;
    tl::Node* boyPopup = nullptr;
    tl::Timeline* boyPopupTimeline = nullptr;
    tl::Node* dressPopup = nullptr;
    tl::Timeline* dressPopupTimeline = nullptr;
};
