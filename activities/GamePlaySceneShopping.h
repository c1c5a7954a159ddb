// The grocery shop (level 3, after the drive to the cake shop): the princess's popup explains the
// task, then six goods on the shelves come free one at a time and the child drags each into the
// basket. Between goods the princess walks in, points and says a line, and walks out again. The sixth
// good in the basket hands over to cake making; next skips straight to the drive to the spa.
#pragma once

#include <array>

#include "activities/ActivityScene.h"

namespace tl {
class Node;
class ProgressBar;
class Sprite;
class Timeline;
}  // namespace tl

class GamePlaySceneShopping : public ActivityScreen<GamePlaySceneShopping> {
public:
    static constexpr int kItems = 6;
    // Where the princess waits off the left edge, and where she stands to speak.
    static constexpr tl::Vec2 kGirlAway{-200, 465.99f};
    static constexpr tl::Vec2 kGirlIn{94.92f, 465.99f};
    // Seconds an item released outside the basket takes back to its shelf.
    static constexpr float kPutBack = 0.3f;

    static const ActivityRow& row();
    void addContent() override;

    bool onTouchBegan(tl::Touch* touch, tl::Event* event) override;
    void onTouchMoved(tl::Touch* touch, tl::Event* event) override;
    void onTouchEnded(tl::Touch* touch, tl::Event* event) override;
    void onTouchCancelled(tl::Touch* touch, tl::Event* event) override;

    // Items are numbered 1 to 6 as on the shelves.
    tl::Sprite* getItem(int n) const { return valid(n) ? items[n - 1] : nullptr; }
    bool isAvailable(int n) const { return valid(n) && available[n - 1]; }
    bool isHeld(int n) const { return valid(n) && held[n - 1]; }
    tl::Sprite* getShadow(int n) const { return n >= 1 && n <= 3 ? shadows[n - 1] : nullptr; }
    tl::Sprite* getDropZone() const { return dropZone; }
    tl::Node* getGirl() const { return girl; }
    tl::Timeline* getGirlTimeline() const { return girlTimeline; }
    tl::Node* getEyeLens() const { return eyeLens; }
    tl::Vec2 getEyeRest() const { return eyeRest; }
    tl::Node* getPopup() const { return popup; }
    // Null once the popup has gone up again.
    tl::Timeline* getPopupTimeline() const { return popupTimeline; }
    tl::Node* getDropAnimation() const { return dropAnimation; }
    tl::Timeline* getDropTimeline() const { return dropTimeline; }
    tl::ProgressBar* getTextLine(int n) const { return n >= 1 && n <= 2 ? textLines[n - 1] : nullptr; }

private:
    static bool valid(int n) { return n >= 1 && n <= kItems; }
    void intro();
    void pickUp(int index);
    void drop(int index);
    void putBack(int index);
    void afterDrop(int index);
    void makeAvailable(int index);
    void girlIn();
    void girlOut();
    void gesture(int line);

    // Not owned: all in this layer's tree.
    std::array<tl::Sprite*, kItems> items{};
    std::array<tl::Sprite*, 3> shadows{};
    std::array<bool, kItems> available{};
    std::array<bool, kItems> held{};
    std::array<bool, 2> eggInBasket{};
    std::array<tl::ProgressBar*, 2> textLines{};
    tl::Sprite* dropZone = nullptr;
    tl::Node* girl = nullptr;
    tl::Timeline* girlTimeline = nullptr;
    tl::Node* eyeLens = nullptr;
    tl::Vec2 eyeRest;
    tl::Node* dropAnimation = nullptr;
    tl::Timeline* dropTimeline = nullptr;
    tl::Node* popup = nullptr;
    tl::Timeline* popupTimeline = nullptr;
};
