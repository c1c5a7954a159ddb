// The drives between places: the car rolls in and honks, a tap drives it (the street scrolls past
// while the wheels turn), a second tap lets the princess out and the car pulls away, and the next
// activity begins. Written once for the three drives; each drive is a DriveRow of what differs.
#pragma once

#include "activities/ActivityScene.h"
#include "engine/core/Ref.h"

namespace tl {
class Node;
class ParticleSystem;
class ProgressBar;
class Sprite;
class Timeline;
}  // namespace tl

struct DriveRow {
    ActivityRow activity;
    const char* sceneFile;
    const char* startSound;    // null: none
    float driveInDelay;        // before the car starts rolling in
    bool speech;               // a speech popup comes down after the honk (the spa)
    const char* tapSound;      // null: none
    bool tapStopsEffects;      // the tap sound cuts off what was playing
    const char* pullAwaySound; // null: the hand-over simply waits 2 s
};

class DriveScene : public ActivityScene {
public:
    bool isCarReady() const { return carReady; }
    bool hasArrived() const { return arrived; }
    tl::Sprite* getCar() const { return car; }
    tl::Node* getPrincess() const { return princess; }
    tl::Node* getSceneRoot() const { return sceneRoot; }
    tl::Node* getSpeechPopup() const { return speechPopup; }
    tl::ProgressBar* getPopupLine(int i) const { return i >= 0 && i < 3 ? popupLines[i] : nullptr; }
    tl::Timeline* getSceneTimeline() const { return sceneTimeline; }
    tl::Timeline* getPrincessTimeline() const { return princessTimeline; }
    tl::Timeline* getSpeechTimeline() const { return speechTimeline; }
    // Part k (1-3) of the car: 2 is the front wheel, 3 the rear one.
    tl::Sprite* getCarPart(int k) const { return k >= 1 && k <= 3 ? carParts[k - 1] : nullptr; }
    tl::ParticleSystem* getSmoke() const { return smoke; }

    bool onTouchBegan(tl::Touch* touch, tl::Event* event) override;

protected:
    bool initDrive(const DriveRow& row, tl::PhysicsWorld* physicsWorld);
    void addContent() override;

private:
    void driveIn();
    void spinWheels();
    void stopWheels();
    void playTapSound();
    void drive();
    void letPrincessOut();

    const DriveRow* drive_ = nullptr;
    tl::Node* sceneRoot = nullptr;  // not owned: all in this layer's tree
    tl::Timeline* sceneTimeline = nullptr;
    tl::Node* butterflies[2] = {};
    tl::Node* princess = nullptr;
    tl::Timeline* princessTimeline = nullptr;
    tl::Sprite* car = nullptr;
    tl::Sprite* carParts[3] = {};
    tl::ParticleSystem* smoke = nullptr;
    tl::Node* speechPopup = nullptr;
    tl::Timeline* speechTimeline = nullptr;
    tl::ProgressBar* popupLines[3] = {};
    bool carReady = false;
    bool arrived = false;
};

// A drive screen is its row and nothing else: the operations every screen has come from here.
template <typename Self>
class DriveScreen : public DriveScene {
public:
    static tl::Scene* createScene() { return sceneFor<Self>(Self::row().activity); }
    static Self* create(tl::PhysicsWorld* world) { return tl::makeAutoreleased<Self>(world); }
    bool init(tl::PhysicsWorld* world) { return initDrive(Self::row(), world); }
};
