// The birthday party (level 9): the princess and the prince at a table with a cake. Tap the knife to
// cut it, the piece to eat it, then the music box: both dance for seven seconds while the music box
// plays (the background music and the sound button wait), the prince gives a speech, a book badge
// shows and the level-up panel ends the level. Both pairs of eyes follow the finger.
#pragma once

#include "activities/ActivityScene.h"

namespace tl {
class Node;
class ProgressBar;
class Sprite;
class Timeline;
}  // namespace tl

class GamePlaySceneBirthDayCelebration : public ActivityScreen<GamePlaySceneBirthDayCelebration> {
public:
    static const ActivityRow& row();
    void addContent() override;

    bool onTouchBegan(tl::Touch* touch, tl::Event* event) override;
    void onTouchMoved(tl::Touch* touch, tl::Event* event) override;
    void onTouchEnded(tl::Touch* touch, tl::Event* event) override;
    // Leaving mid-dance cancels the step that brings the music back, so the music comes back here.
    void eventHandler(tl::Ref* sender) override;

    static constexpr float kDanceSeconds = 7;

    tl::Node* getSceneRoot() const { return sceneRoot; }
    tl::Timeline* getRootTimeline() const { return rootTimeline; }
    tl::Node* getGirl() const { return girl; }
    tl::Node* getBoy() const { return boy; }
    tl::Timeline* getGirlTimeline() const { return girlTimeline; }
    tl::Timeline* getBoyTimeline() const { return boyTimeline; }
    tl::Node* getKnife() const { return knife; }
    tl::Node* getCakePiece() const { return cakePiece; }
    tl::Node* getMusicBox() const { return musicBox; }
    tl::Node* getPopup() const { return popup; }
    tl::Node* getMusicParticles() const { return musicParticles; }
    tl::Node* getBook() const { return book; }
    tl::Timeline* getBookTimeline() const { return bookTimeline; }
    tl::Timeline* getPopupTimeline() const { return popupTimeline; }
    // Speech line k (1 to 3) of the prince's popup.
    tl::ProgressBar* getSpeechLine(int k) const { return k >= 1 && k <= 3 ? lines[k - 1] : nullptr; }
    tl::Node* getGirlEye() const { return girlEye; }
    tl::Node* getBoyEye() const { return boyEye; }
    tl::Vec2 getGirlEyeRest() const { return girlEyeRest; }
    tl::Vec2 getBoyEyeRest() const { return boyEyeRest; }
    tl::Sprite* getGirlIdleHost() const { return girlIdleHost; }
    tl::Sprite* getBoyIdleHost() const { return boyIdleHost; }
    bool isKnifeArmed() const { return knifeArmed; }
    bool isCakePieceArmed() const { return cakePieceArmed; }
    bool isMusicBoxArmed() const { return musicBoxArmed; }

private:
    void startIdleLoops();
    void cutCake();
    void eatCake();
    void dance();
    void followEyes(tl::Vec2 at);

    // Not owned: all in this layer's tree.
    tl::Node* sceneRoot = nullptr;
    tl::Timeline* rootTimeline = nullptr;
    tl::Node* girl = nullptr;
    tl::Node* boy = nullptr;
    tl::Timeline* girlTimeline = nullptr;
    tl::Timeline* boyTimeline = nullptr;
    tl::Node* popup = nullptr;
    tl::Timeline* popupTimeline = nullptr;
    tl::Node* musicParticles = nullptr;
    tl::Node* cakePiece = nullptr;
    tl::Node* knife = nullptr;
    tl::Node* musicBox = nullptr;
    tl::Node* book = nullptr;
    tl::Timeline* bookTimeline = nullptr;
    tl::Sprite* girlIdleHost = nullptr;
    tl::Sprite* boyIdleHost = nullptr;
    tl::Node* girlEye = nullptr;
    tl::Node* boyEye = nullptr;
    tl::Vec2 girlEyeRest, boyEyeRest;
    tl::ProgressBar* lines[3] = {};
    bool knifeArmed = false, cakePieceArmed = false, musicBoxArmed = false;
    bool dancing = false;  // the background music is stopped for the music box
};
