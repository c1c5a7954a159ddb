// The makeup table (level 7): the princess sits at her dressing table with messy hair. The comb and
// the puff come up onto the table; the child combs her hair, then powders her face, each by dragging
// the tool over her head 150 times. Then the tools drop away and four category buttons rise from
// below the screen, and the wardrobe panel on the right puts on eye lenses, eyelashes, lipstick and
// eye blush, in any order and as often as the child likes. The photo button works throughout. No end
// of its own: next leads to the dressing room, home to the level map. Her eye follows the finger.
#pragma once

#include "activities/WardrobeScene.h"

namespace tl {
class Menu;
class Node;
class ParticleSystem;
class Sprite;
class Timeline;
}  // namespace tl

class GamePlaySceneMakeUp : public ActivityScreen<GamePlaySceneMakeUp, WardrobeScene> {
public:
    static const ActivityRow& row();
    const WardrobeRow& wardrobeRow() const override;
    void addContent() override;

    bool onTouchBegan(tl::Touch* touch, tl::Event* event) override;
    void onTouchMoved(tl::Touch* touch, tl::Event* event) override;
    void onTouchEnded(tl::Touch* touch, tl::Event* event) override;

    // The comb first, then the puff.
    enum Tool { kComb = 0, kPuff = 1 };
    // Counted strokes over the work zone that finish a tool's work; its sound on every tenth.
    static constexpr int kStrokes = 150;
    static constexpr int kStrokeSoundEvery = 10;

    // Where each tool slides back to when it is let go or done, where it then rests (after letting
    // go, after its work), and its images.
    struct ToolRow {
        const char* node;          // in "MakeUpScence.csb"
        const char* idleImage;     // lying on the table
        const char* workingImage;  // in the hand
        tl::Vec2 sentBackTo;
        tl::Vec2 restAfterLettingGo;
        tl::Vec2 restWhenDone;
        const char* strokeSound;
    };

    // Where the category buttons come to when the puff work is over, and how long each takes.
    struct ButtonArrival {
        tl::Vec2 at;
        float seconds;
    };
    static const ButtonArrival kButtonArrivals[4];

    tl::Node* getMakeupScene() const { return makeupScene; }
    tl::Timeline* getSceneTimeline() const { return sceneTimeline; }
    tl::Node* getWorkZone() const { return workZone; }
    tl::ParticleSystem* getShine() const { return shine; }
    tl::Sprite* getTool(Tool tool) const { return tools[tool].sprite; }
    bool isToolReady(Tool tool) const { return tools[tool].ready; }
    bool isToolDragging(Tool tool) const { return tools[tool].dragging; }
    int getStrokes(Tool tool) const { return tools[tool].strokes; }
    tl::Node* getGirl() const { return girl; }
    tl::Timeline* getGirlTimeline() const { return girlTimeline; }
    tl::Node* getMessyHair() const { return messyHair; }
    tl::Node* getEyeLens() const { return eyeLens; }
    tl::Vec2 getEyeRest() const { return eyeRest; }

protected:
    void addMenuItems(tl::Menu* menu) override;
    std::vector<tl::Node*> photoControls() override;

private:
    struct ToolState {
        tl::Sprite* sprite = nullptr;  // not owned: in the makeup scene
        bool ready = false;            // may be picked up
        bool dragging = false;         // follows the finger
        int strokes = 0;               // counted moves over the work zone
    };

    void startIdleLoop();
    void makeReady(Tool tool);
    void pickUp(Tool tool);
    void stroke(Tool tool, tl::Vec2 at);
    void letGo(Tool tool);
    void putAway(Tool tool);
    void combingDone();
    void powderingDone();
    void revealCategories();

    // Not owned: all in this layer's tree.
    tl::Node* makeupScene = nullptr;
    tl::Timeline* sceneTimeline = nullptr;
    tl::Node* workZone = nullptr;
    tl::ParticleSystem* shine = nullptr;
    ToolState tools[2];
    tl::Node* girl = nullptr;
    tl::Timeline* girlTimeline = nullptr;
    tl::Node* messyHair = nullptr;
    tl::Node* eyeLens = nullptr;
    tl::Vec2 eyeRest;
};
