// A day in the park (level 10, the last): the princess on her swing and the prince beside her. Tap the
// swing, then the ice cream; drag the flower basket over to the prince, who bows with a rose; both say
// a line; tap the rose so she takes it, then the little box: he shows her a ring box, and a tap on it
// brings out the ring, his last words and the book. The camera then shakes to ask for a photo, which
// opens the photo screen; it can be taken at any time. There is no level-up panel and no next button.
// Both pairs of eyes follow the finger.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "activities/ActivityScene.h"

namespace tl {
class Node;
class ProgressBar;
class Sprite;
class Timeline;
}  // namespace tl

class GamePlayScenePark : public ActivityScreen<GamePlayScenePark> {
public:
    static constexpr int kItems = 3;
    static constexpr const char* kPhotoFile = "GalleryImageName.png";
    // Where the flower basket waits on the picnic tray, and how long it takes back there when let go.
    static constexpr tl::Vec2 kItem2Home{346.63f, 83.47f};
    static constexpr float kPutBack = 0.3f;
    // The photo screen fades in slower than the game's other screens.
    static constexpr float kPhotoFade = 0.8f;

    static const ActivityRow& row();
    void addContent() override;

    bool onTouchBegan(tl::Touch* touch, tl::Event* event) override;
    void onTouchMoved(tl::Touch* touch, tl::Event* event) override;
    void onTouchEnded(tl::Touch* touch, tl::Event* event) override;
    // The camera: hides the buttons and the picnic tray, shows the frame and captures the screen.
    void forwardButtonTapped() override;
    // The capture is done: a written photo opens the photo screen.
    void onScreenShot(bool succeeded, const std::string& path);

    // Items are numbered 1 to 3 as on the tray: the ice cream, the flower basket, the little box.
    tl::Node* getItem(int n) const { return n >= 1 && n <= kItems ? items[n - 1] : nullptr; }
    tl::Node* getSceneRoot() const { return sceneRoot; }
    tl::Timeline* getRootTimeline() const { return rootTimeline; }
    tl::Node* getGirl() const { return girl; }
    tl::Node* getBoy() const { return boy; }
    tl::Node* getSwing() const { return swing; }
    tl::Node* getFlower() const { return flower; }
    tl::Node* getFlowerInHand() const { return flowerInHand; }
    tl::Node* getDropTarget() const { return dropTarget; }
    tl::Node* getProposingBoy() const { return proposingBoy; }
    tl::Node* getRingCeremony() const { return ringCeremony; }
    tl::Timeline* getRingTimeline() const { return ringTimeline; }
    tl::Node* getRingBox() const { return ringBox; }
    tl::Node* getBoyPopup() const { return boyPopup; }
    tl::Node* getGirlPopup() const { return girlPopup; }
    tl::Node* getBook() const { return book; }
    tl::Sprite* getPhotoFrame() const { return photoFrame; }
    tl::ProgressBar* getBoyLine(int n) const { return n >= 1 && n <= 3 ? boyLines[n - 1] : nullptr; }
    tl::ProgressBar* getGirlLine() const { return girlLine; }
    tl::Timeline* getGirlTimeline() const { return girlTimeline; }
    tl::Timeline* getBoyTimeline() const { return boyTimeline; }
    // The prince's popup's lips; null once the popup's actions have all been stopped at the end.
    tl::Timeline* getBoyPopupTimeline() const { return boyPopupTimeline; }
    tl::Timeline* getGirlPopupTimeline() const { return girlPopupTimeline; }
    tl::Timeline* getBookTimeline() const { return bookTimeline; }
    tl::Node* getGirlEye() const { return girlEye; }
    tl::Node* getBoyEye() const { return boyEye; }

    bool isSwingArmed() const { return swingArmed; }
    bool isIceCreamArmed() const { return iceCreamArmed; }
    bool isItem2Armed() const { return item2Armed; }
    bool isItem2Held() const { return item2Held; }
    bool isFlowerArmed() const { return flowerArmed; }
    bool isItem3Armed() const { return item3Armed; }
    bool isRingBoxArmed() const { return ringBoxArmed; }

private:
    void startIdleLoops();
    void followEyes(tl::Vec2 at);
    // A step fires when it is armed and the finger is on its target: it disarms itself, with a sound.
    bool fires(bool& armed, bool onTarget);
    // A burst, and item k pulses, armed.
    void offerItem(int k);
    void swingTapped();
    void iceCreamTapped();
    void takeItem2();
    void deliverItem2();
    void flowerTapped();
    void item3Tapped();
    void ringBoxTapped();

    // Not owned: all in this layer's tree.
    tl::Node* sceneRoot = nullptr;
    tl::Timeline* rootTimeline = nullptr;
    tl::Node* girl = nullptr;
    tl::Node* boy = nullptr;
    tl::Timeline* girlTimeline = nullptr;
    tl::Timeline* boyTimeline = nullptr;
    std::array<tl::Node*, kItems> items{};
    tl::Node* flower = nullptr;
    tl::Node* flowerInHand = nullptr;
    tl::Node* dropTarget = nullptr;
    tl::Node* swing = nullptr;
    tl::Node* proposingBoy = nullptr;
    std::array<tl::Node*, 4> photoExtras{};  // "back1"-"back3" and "grid"
    tl::Node* ringCeremony = nullptr;
    tl::Timeline* ringTimeline = nullptr;
    tl::Node* ringBox = nullptr;
    tl::Node* boyPopup = nullptr;
    tl::Timeline* boyPopupTimeline = nullptr;  // null once stopped with the popup's actions
    tl::Node* girlPopup = nullptr;
    tl::Timeline* girlPopupTimeline = nullptr;
    tl::Node* book = nullptr;
    tl::Timeline* bookTimeline = nullptr;
    tl::Sprite* photoFrame = nullptr;
    std::array<tl::ProgressBar*, 3> boyLines{};
    tl::ProgressBar* girlLine = nullptr;
    tl::Node* girlEye = nullptr;
    tl::Node* boyEye = nullptr;
    tl::Vec2 girlEyeRest, boyEyeRest;
    std::vector<tl::Node*> hiddenForPhoto;
    bool swingArmed = false, iceCreamArmed = false, item2Armed = false, item2Held = false, flowerArmed = false,
         item3Armed = false, ringBoxArmed = false;
};
