// The title screen: the princess and a boy play their idle loops and laugh, the title animates in,
// the play button leads to the level map (asking for the banner on the way), the more-fun button
// opens the maker's store page, and the promotion layer lies over it all. Both pairs of eyes follow
// the finger.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "scenes/base/loadAd.h"

namespace tl {
class Event;
class Menu;
class Node;
class PhysicsWorld;
class Scene;
class Sprite;
class Timeline;
class Touch;
}  // namespace tl

class mainAd;

class MainMenu : public loadAd {
public:
    static tl::Scene* createScene();
    static MainMenu* create();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void loadMenuItemImage();

    bool onTouchBegan(tl::Touch* touch, tl::Event* event);
    void onTouchMoved(tl::Touch* touch, tl::Event* event);
    void onTouchEnded(tl::Touch* touch, tl::Event* event);

    bool isPlayReady() const { return playReady; }
    bool isMoreFunReady() const { return moreFunReady; }
    tl::Sprite* getBackground() const { return background; }
    tl::Sprite* getBack() const { return back; }
    tl::Node* getGirl() const { return girl; }
    tl::Node* getBoy() const { return boy; }
    tl::Node* getTitle() const { return title; }
    tl::Node* getPlayButton() const { return playButton; }
    tl::Node* getMoreFunButton() const { return moreFunButton; }
    tl::Timeline* getGirlTimeline() const { return girlTimeline; }
    tl::Timeline* getBoyTimeline() const { return boyTimeline; }
    tl::Timeline* getPlayTimeline() const { return playTimeline; }
    tl::Timeline* getMoreFunTimeline() const { return moreFunTimeline; }
    tl::Timeline* getTitleTimeline() const { return titleTimeline; }
    tl::Menu* getMenu() const { return menu; }
    tl::MenuItemImage* getSoundItem() const { return soundItem; }
    tl::Node* getGirlEye() const { return girlEye; }
    tl::Node* getBoyEye() const { return boyEye; }
    tl::Vec2 getGirlEyeRest() const { return girlEyeRest; }
    tl::Vec2 getBoyEyeRest() const { return boyEyeRest; }
    mainAd* getPromotion() const { return promotionLayer; }

private:
    void eyesFollow(tl::Vec2 point);
    void play();

    // Not owned: all in this layer's tree.
    tl::Sprite* background = nullptr;
    tl::Sprite* back = nullptr;
    tl::Node* girl = nullptr;
    tl::Timeline* girlTimeline = nullptr;
    tl::Node* boy = nullptr;
    tl::Timeline* boyTimeline = nullptr;
    tl::Node* playButton = nullptr;
    tl::Timeline* playTimeline = nullptr;
    tl::Node* moreFunButton = nullptr;
    tl::Timeline* moreFunTimeline = nullptr;
    tl::Node* title = nullptr;
    tl::Timeline* titleTimeline = nullptr;
    tl::Node* girlEye = nullptr;
    tl::Node* boyEye = nullptr;
    tl::Vec2 girlEyeRest, boyEyeRest;
    bool playReady = false;
    bool moreFunReady = false;
    tl::Menu* menu = nullptr;
    mainAd* promotionLayer = nullptr;
    // Made while loading, placed when the screen enters: held until then.
    std::vector<tl::RefPtr<tl::Node>> waitingToBePlaced;
};
