// The face spa (level 4, after the drive there): the princess lies with her face up; the player rubs
// a face mask on with the first brush, washes it off with the water tool, rubs a moisturising mask on
// with the second brush, washes again, then takes away hair twice and dark spots twice with the tools
// as each one pulses. A book badge and the level-up panel end the level. Her eye follows the finger.
#pragma once

#include <cstdint>

#include "activities/ActivityScene.h"

namespace tl {
class Node;
class Timeline;
}  // namespace tl

class GamePlaySceneSpa : public ActivityScreen<GamePlaySceneSpa> {
public:
    // Rubbing moves over her face that make a mask (the rub target's opacity climbs by one a move),
    // and every how many of them the spreading sound plays.
    static constexpr int kMaskDone = 240;
    static constexpr int kMovesPerSound = 40;
    static constexpr float kBrushSlide = 0.3f;
    // The tools the tap steps use (their numbers among the seven buttons).
    static constexpr int kWaterTool = 3, kHairTool = 5, kDarkSpotTool = 6;

    static const ActivityRow& row();
    void addContent() override;

    bool onTouchBegan(tl::Touch* touch, tl::Event* event) override;
    void onTouchMoved(tl::Touch* touch, tl::Event* event) override;
    void onTouchEnded(tl::Touch* touch, tl::Event* event) override;

    tl::Node* getSceneRoot() const { return sceneRoot; }
    tl::Timeline* getRootTimeline() const { return rootTimeline; }
    tl::Node* getButton(int k) const { return k >= 1 && k <= 7 ? buttons[k - 1] : nullptr; }
    tl::Node* getBrush(int k) const { return valid(k) ? brushes[k - 1] : nullptr; }
    tl::Node* getRubTarget() const { return rubTarget; }
    tl::Node* getFaceMask(int k) const { return valid(k) ? faceMasks[k - 1] : nullptr; }
    tl::Node* getGirl() const { return girl; }
    tl::Timeline* getGirlTimeline() const { return girlTimeline; }
    tl::Node* getPopup() const { return popup; }
    tl::Timeline* getPopupTimeline() const { return popupTimeline; }
    tl::Node* getBook() const { return book; }
    tl::Timeline* getBookTimeline() const { return bookTimeline; }
    tl::Node* getEyeLens() const { return eyeLens; }
    tl::Vec2 getEyeRest() const { return eyeRest; }
    bool isBrushAvailable(int k) const { return valid(k) && brushAvailable[k - 1]; }
    bool isBrushHeld(int k) const { return valid(k) && brushHeld[k - 1]; }
    int getRubCounter(int k) const { return valid(k) ? rubCounter[k - 1] : 0; }
    bool isWaterArmed(int k) const { return valid(k) && waterArmed[k - 1]; }
    bool isHairArmed(int k) const { return valid(k) && hairArmed[k - 1]; }
    bool isDarkSpotArmed(int k) const { return valid(k) && darkSpotArmed[k - 1]; }

private:
    static bool valid(int k) { return k == 1 || k == 2; }
    // One move of a held brush: counted and spread while over her face, the mask done once full.
    void rub(int k, tl::Vec2 at);
    void maskDone(int k);
    void pulse(int tool);
    // The tap steps, each started by the tap on its pulsing tool.
    void wash(int k);
    void removeHair(int k);
    void removeDarkSpot(int k);

    // Not owned: all in this layer's tree.
    tl::Node* sceneRoot = nullptr;
    tl::Timeline* rootTimeline = nullptr;
    tl::Node* buttons[7] = {};
    tl::Node* brushes[2] = {};
    tl::Node* rubTarget = nullptr;
    tl::Node* faceMasks[2] = {};
    tl::Node* girl = nullptr;
    tl::Timeline* girlTimeline = nullptr;
    tl::Node* popup = nullptr;
    tl::Timeline* popupTimeline = nullptr;
    tl::Node* book = nullptr;
    tl::Timeline* bookTimeline = nullptr;
    tl::Node* eyeLens = nullptr;
    tl::Vec2 eyeRest;
    bool brushAvailable[2] = {};
    bool brushHeld[2] = {};
    int32_t rubCounter[2] = {};
    bool waterArmed[2] = {};
    bool hairArmed[2] = {};
    bool darkSpotArmed[2] = {};
};
