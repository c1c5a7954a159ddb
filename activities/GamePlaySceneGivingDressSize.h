// The tailor's shop (level 2, after the drive): the left strip slides in with the measuring button;
// its tap shows the princess's shoulders being measured in a popup, then the small tape waits for a
// tap and the popup shows her waist; then the mannequin comes in and the four tailor categories
// (dress, design, band, head cover) can be tried on it through the wardrobe panel. Her eye follows the
// finger throughout; next, home and the photo work at any time.
#pragma once

#include "activities/WardrobeScene.h"

namespace tl {
class Menu;
class MenuItemImage;
class Node;
class Sprite;
class Timeline;
}  // namespace tl

class GamePlaySceneGivingDressSize : public ActivityScreen<GamePlaySceneGivingDressSize, WardrobeScene> {
public:
    static const ActivityRow& row();
    const WardrobeRow& wardrobeRow() const override;
    void addContent() override;
    // Home and next as every screen has them; the measuring button starts the shoulders, once.
    void eventHandler(tl::Ref* sender) override;

    bool onTouchBegan(tl::Touch* touch, tl::Event* event) override;
    void onTouchMoved(tl::Touch* touch, tl::Event* event) override;
    void onTouchEnded(tl::Touch* touch, tl::Event* event) override;

    tl::MenuItemImage* getMeasuringButton() const { return measuringButton; }
    tl::Sprite* getLeftStrip() const { return leftStrip; }
    tl::Menu* getLeftStripMenu() const { return leftStripMenu; }
    tl::Sprite* getSmallTape() const { return smallTape; }
    tl::Sprite* getLongTape() const { return longTape; }
    bool isTapeReady() const { return tapeReady; }
    tl::Node* getGirl() const { return girl; }
    tl::Node* getEyeLens() const { return eyeLens; }
    tl::Vec2 getEyeRest() const { return eyeRest; }
    tl::Node* getMeasuringPopup() const { return measuringPopup; }
    tl::Timeline* getPopupTimeline() const { return popupTimeline; }
    tl::Sprite* getMannequin() const { return mannequin; }
    tl::Sprite* getDefaultDress() const { return defaultDress; }
    // The item the panel put on the mannequin for a category (1-4), or null.
    tl::Node* getAppliedItem(int category) const;

    // Where the mannequin waits off the right edge, and where it stands once the measuring is done.
    static constexpr tl::Vec2 kMannequinAway{800, 421.93f};
    static constexpr tl::Vec2 kMannequinIn{473.43f, 421.93f};

protected:
    void addMenuItems(tl::Menu* menu) override;
    std::vector<tl::Node*> photoControls() override;
    void itemApplied(int category, int number) override;

private:
    void addShop();
    void addButterflies();
    void bringTheStrip();
    void shoulderSequence();
    void waistSequence();

    // Not owned: all in this layer's tree.
    tl::Sprite* leftStrip = nullptr;
    tl::Menu* leftStripMenu = nullptr;
    tl::MenuItemImage* measuringButton = nullptr;
    bool measuringStarted = false;
    tl::Sprite* smallTape = nullptr;
    tl::Sprite* longTape = nullptr;
    bool tapeReady = false;
    tl::Node* girl = nullptr;
    tl::Node* eyeLens = nullptr;
    tl::Vec2 eyeRest;
    tl::Node* measuringPopup = nullptr;
    tl::Timeline* popupTimeline = nullptr;
    tl::Sprite* mannequin = nullptr;
    tl::Sprite* defaultDress = nullptr;
};
