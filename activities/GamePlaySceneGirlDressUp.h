// The dressing room (level 8): the princess stands in the middle, a strip with four category buttons
// bounces in from the left, and the wardrobe panel on the right puts a dress, a necklace, a purse and
// shoes on her, in any order and as often as the child likes. The photo button saves a picture. No
// steps and no end of its own: next leads to the birthday party, home to the level map. Her eye
// follows the finger; she breathes, blinks and waves in a 17 s idle loop.
#pragma once

#include "activities/WardrobeScene.h"

namespace tl {
class Menu;
class Node;
class Sprite;
class Timeline;
}  // namespace tl

class GamePlaySceneGirlDressUp : public ActivityScreen<GamePlaySceneGirlDressUp, WardrobeScene> {
public:
    static const ActivityRow& row();
    const WardrobeRow& wardrobeRow() const override;
    void addContent() override;

    bool onTouchBegan(tl::Touch* touch, tl::Event* event) override;
    void onTouchMoved(tl::Touch* touch, tl::Event* event) override;
    void onTouchEnded(tl::Touch* touch, tl::Event* event) override;

    // Where the left strip waits before it comes in, and where it stops.
    static constexpr tl::Vec2 kStripStart{-200, 540};
    static constexpr tl::Vec2 kStripIn{66, 540};

    tl::Sprite* getLeftStrip() const { return leftStrip; }
    tl::Menu* getCategoryMenu() const { return categoryMenu; }
    tl::Node* getGirl() const { return girl; }
    tl::Timeline* getGirlTimeline() const { return girlTimeline; }
    tl::Node* getEyeLens() const { return eyeLens; }
    tl::Vec2 getEyeRest() const { return eyeRest; }
    tl::Sprite* getDress() const { return dress; }
    tl::Sprite* getNecklace() const { return necklace; }
    tl::Sprite* getPurse() const { return purse; }
    tl::Sprite* getLeftShoe() const { return leftShoe; }
    tl::Sprite* getRightShoe() const { return rightShoe; }
    // The ad-loading overlay while it is up, else null.
    tl::Sprite* getAdOverlay() const { return overlay; }

protected:
    void addMenuItems(tl::Menu* menu) override;
    std::vector<tl::Node*> photoControls() override;

private:
    void addGirl();
    void startIdleLoop();

    // Not owned: all in this layer's tree.
    tl::Sprite* leftStrip = nullptr;
    tl::Menu* categoryMenu = nullptr;
    tl::Node* girl = nullptr;
    tl::Timeline* girlTimeline = nullptr;
    tl::Node* eyeLens = nullptr;
    tl::Vec2 eyeRest;
    tl::Sprite* dress = nullptr;
    tl::Sprite* necklace = nullptr;
    tl::Sprite* purse = nullptr;
    tl::Sprite* leftShoe = nullptr;
    tl::Sprite* rightShoe = nullptr;
};
