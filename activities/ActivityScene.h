// What every activity screen (and the level map) shares, written once: how the screen is made (with
// or without a physics world), its listeners, the menu of home / next (or camera) / sound, the
// ad-loading overlay, the black strip behind the banner, the exit panel, the voice line every five
// seconds, the pointer hand, the burst, the finger sparkle, leaving through the menu, handing over
// inside a level and ending a level with the level-up panel. Each screen describes what differs in
// one ActivityRow and adds only its own content (`addContent`); the skeleton takes every shared step
// around it, in order.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "common/Screens.h"
#include "engine/core/Geometry.h"
#include "engine/physics/PhysicsWorld.h"
#include "scenes/base/loadAd.h"

namespace tl {
class Event;
class Menu;
class MenuItemImage;
class ParticleSystem;
class PhysicsWorld;
class ProgressBar;
class Ref;
class Scene;
class Sprite;
class Timeline;
class Touch;
struct Acceleration;
struct PhysicsContact;
}  // namespace tl

// Where the skeleton puts one of the screen's shared pieces, and at which z.
struct Placed {
    tl::Vec2 position;
    int z;
};

struct ActivityRow {
    ScreenId screen{};         // its entry in the screen table: its level, where next and hand-overs lead
    bool physics = true;       // made in a scene with a physics world and an edge box
    bool interstitial = true;  // puts the ad-loading overlay up while it is built
    bool interstitialLast = false;  // ...as the very last step of building, after the menu
    tl::Vec2 home, sound;
    std::optional<tl::Vec2> next;  // none: no next button (the park)
    std::optional<tl::Vec2> camera = std::nullopt;  // the photo button, between next and sound: `forwardButtonTapped`
    int menuZ = 6;
    const char* menuSound = "sounds/selection.mp3";
    // Leaving stops only the pressed item, so the screen's timers run on until it is destroyed.
    bool leaveKeepsTimers = false;
    bool voiceLines = true;    // the voice line every five seconds (the level map has none)
    // Where home leads: the level map; from the map itself, the main menu.
    ScreenId homeScreen = ScreenId::GamePlaySceneSelection;
    // Made by the skeleton right after the screen's own content: the pointer hand bobbing forever
    // (hidden until a step shows it), the burst and the finger sparkle (both stopped); none: the
    // screen has no such piece.
    std::optional<Placed> pointerHand = std::nullopt;
    std::optional<Placed> burst = Placed{{320, 480}, 5};
    std::optional<Placed> fingerSparkle = Placed{{320, 480}, 6};
};

class ActivityScene : public loadAd {
public:
    // The scene with its one layer: T::create(world) for screens with physics, T::create() otherwise.
    template <typename T>
    static tl::Scene* sceneFor(const ActivityRow& row);

    // Stores the world and gives the screen an edge box of the visible size.
    void setPhyWorld(tl::PhysicsWorld* world);
    // The menu, the overlay, the black strip and the exit panel.
    void loadMenuItemImage();
    // Home and next (a screen with more buttons handles its own and hands these on).
    virtual void eventHandler(tl::Ref* sender);
    // The photo button's press; screens with one take the photo.
    virtual void forwardButtonTapped() {}

    virtual bool onTouchBegan(tl::Touch* touch, tl::Event* event);
    virtual void onTouchMoved(tl::Touch* touch, tl::Event* event);
    virtual void onTouchEnded(tl::Touch* touch, tl::Event* event);
    virtual void onTouchCancelled(tl::Touch* touch, tl::Event* event);
    void onAcceleration(tl::Acceleration* acceleration, tl::Event* event);
    bool onContactBegin(tl::PhysicsContact& contact);
    bool onContactPreSolve(tl::PhysicsContact& contact);
    void onContactPostSolve(tl::PhysicsContact& contact);

    const ActivityRow& getRow() const { return row_; }
    // From the screen table.
    int getLevel() const;
    tl::Menu* getMenu() const { return menu; }
    tl::MenuItemImage* getHomeItem() const { return homeItem; }
    tl::MenuItemImage* getNextItem() const { return nextItem; }
    tl::MenuItemImage* getCameraItem() const { return cameraItem; }
    tl::MenuItemImage* getSoundItem() const { return soundItem; }
    tl::PhysicsWorld* getPhysicsWorld() const { return world; }
    tl::ParticleSystem* getBurst() const { return burst; }
    tl::ParticleSystem* getFingerSparkle() const { return fingerSparkle; }
    tl::Sprite* getPointerHand() const { return pointerHand; }

    // Where a speech popup waits above the screen, and where it comes down to.
    static constexpr tl::Vec2 kPopupHidden{48.48f, 996.25f};
    static constexpr tl::Vec2 kPopupShown{35.5f, 291.74f};

protected:
    // A sprite of the image, or an editor file's tree, placed on `parent` at z; null (and nothing
    // added) when it does not load.
    static tl::Sprite* placeSprite(tl::Node* parent, const std::string& image, tl::Vec2 position, int z);
    static tl::Node* placeFile(tl::Node* parent, const std::string& file, tl::Vec2 position, int z, float scale = 1);
    // The screen's own editor file over the whole layer (at the origin, anchor (0, 0), z 1), its
    // timeline rewound to frame 0 and paused in `timeline`; null (and no timeline) when it does not load.
    tl::Node* placeScreenFile(const std::string& file, tl::Timeline*& timeline);
    // A line of a speech popup that is "written" from left to right: the image in a bar that goes
    // from 0 % to 100 %, added to the popup at z 6.
    static tl::ProgressBar* makeTextLine(tl::Node* popup, const std::string& image, tl::Vec2 position);
    // Each line written over 2 s, starting `gaps` seconds apart (the first gap from now).
    static void writeLines(std::initializer_list<std::pair<tl::ProgressBar*, float>> linesAndStarts);
    // Popup in (1 s, elastic) and out (after a 1 s pause, 1 s, elastic or straight).
    static void popupIn(tl::Node* popup);
    static void popupOut(tl::Node* popup, bool elastic);

    // Builds the screen, in order: a fresh texture cache, the physics world and its (idle) contact and
    // tilt listeners, the swallowing touch listener, the screen's own content, the voice-line loop and
    // the menu. False only when the engine layer fails.
    bool buildActivity(const ActivityRow& row, tl::PhysicsWorld* physicsWorld);
    // The screen's own content; the row is in place when it runs.
    virtual void addContent() = 0;
    // Buttons of the screen's own, once home, next, the photo and the sound button are in the menu
    // and before the menu goes on the layer.
    virtual void addMenuItems(tl::Menu*) {}
    // The finger sparkle on a touch: starts at the point, follows it, stops.
    void sparkleStart(tl::Vec2 point);
    void sparkleFollow(tl::Vec2 point);
    void sparkleStop();
    // The touch in the layer's own space.
    tl::Vec2 touchPoint(tl::Touch* touch) const;
    // The screen's activity is over, and the table says what comes of it: the screen after this one
    // in its level; at the end of a level with another after it, a burst and the level-up panel; at
    // the end of the last level, the camera asks for the day's photo. Every screen whose activity
    // ends calls this and nothing else, so a screen put into a level is reached and ends it.
    void activityDone();

    tl::Menu* menu = nullptr;  // not owned: all in this layer's tree
    tl::MenuItemImage* homeItem = nullptr;
    tl::MenuItemImage* nextItem = nullptr;
    tl::MenuItemImage* cameraItem = nullptr;
    tl::PhysicsWorld* world = nullptr;
    tl::Sprite* pointerHand = nullptr;
    tl::ParticleSystem* burst = nullptr;
    tl::ParticleSystem* fingerSparkle = nullptr;

private:
    // With no sound left over and no input to the old screen.
    void handOverTo(const screens::Screen& following);
    void showLevelUp();
    void makePointerHand(Placed at);
    void makeBurst(Placed at);
    void makeFingerSparkle(Placed at);

    ActivityRow row_;
};

// An activity screen is its row and its content: the operations every screen has come from here.
// Self provides `static const ActivityRow& row()` and `addContent()`; Base is the skeleton or a
// skeleton with more in it (the wardrobe).
template <typename Self, typename Base = ActivityScene>
class ActivityScreen : public Base {
public:
    static tl::Scene* createScene() { return ActivityScene::sceneFor<Self>(Self::row()); }
    static Self* create(tl::PhysicsWorld* world) { return tl::makeAutoreleased<Self>(world); }
    bool init(tl::PhysicsWorld* world) { return this->buildActivity(Self::row(), world); }
};

template <typename T>
tl::Scene* ActivityScene::sceneFor(const ActivityRow& row) {
    tl::Scene* scene = nullptr;
    tl::PhysicsWorld* physicsWorld = nullptr;
    if (row.physics) {
        auto* physicsScene = tl::PhysicsScene::create();
        if (physicsScene) physicsWorld = physicsScene->getPhysicsWorld();
        scene = physicsScene;
    } else {
        scene = tl::Scene::create();
    }
    if (!scene) return nullptr;
    T* layer = nullptr;
    if constexpr (requires { T::create(physicsWorld); }) {
        layer = T::create(physicsWorld);
    } else {
        layer = T::create();
    }
    if (layer) scene->addChild(layer);
    return scene;
}
