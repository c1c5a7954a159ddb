// The hand spa (level 6): both of the princess's hands in one scene, and a fixed chain of tools:
// foam, shower, mask, shower, towel, two nail cuts, the remover bottle, the old polish off and the new
// polish on. Only the current step's tool reacts; then a book badge and the level-up panel.
#pragma once

#include "activities/ActivityScene.h"

namespace tl {
class Node;
class Timeline;
}  // namespace tl

class GamePlaySceneHandSpa : public ActivityScreen<GamePlaySceneHandSpa> {
public:
    // The five dragged tools, in the order a move visits them.
    enum Tool { Foam, MaskCream, Towel, Remover, Polish, kToolCount };
    // What a touch may start; each is armed by the step before it.
    enum Armed {
        ArmButton1, ArmButton2, ArmButton3, ArmTowel, ArmShower1, ArmShower2, ArmCut1, ArmCut2,
        ArmButton5, ArmButton6, ArmButton7, kArmedCount
    };

    static const ActivityRow& row();
    void addContent() override;

    bool onTouchBegan(tl::Touch* touch, tl::Event* event) override;
    void onTouchMoved(tl::Touch* touch, tl::Event* event) override;
    void onTouchEnded(tl::Touch* touch, tl::Event* event) override;

    bool isArmed(Armed a) const { return armed[a]; }
    bool isDragging(Tool t) const { return dragging[t]; }
    int getRubCounter() const { return rubCounter; }
    tl::Node* getButton(int k) const { return k >= 1 && k <= 7 ? buttons[k - 1] : nullptr; }
    tl::Node* getToolNode(Tool t) const;
    // Hand k's target of the tool (k = 1, 2).
    tl::Node* getTarget(Tool t, int k) const;
    tl::Node* getShower() const { return shower; }
    tl::Node* getTowel() const { return towel; }
    tl::Node* getBook() const { return book; }
    tl::Timeline* getSceneTimeline() const { return sceneTimeline; }
    tl::Node* getSpaScene() const { return spaScene; }
    tl::Timeline* getCutterTimeline() const { return cutterTimeline; }
    tl::Timeline* getBottleTimeline() const { return bottleTimeline; }
    tl::Timeline* getBookTimeline() const { return bookTimeline; }

private:
    void pickUp(Tool t, int z, int frame);
    void rubWith(Tool t);
    void complete(Tool t);
    void putDown(Tool t);
    void handOverTowel();
    void firstShower();
    void secondShower();
    void nailCut(bool first);
    void removerBottle();
    void ending();

    // Not owned: all in this layer's tree.
    tl::Node* spaScene = nullptr;
    tl::Timeline* sceneTimeline = nullptr;
    tl::Node* buttons[7] = {};
    tl::Node* foams[2] = {};
    tl::Node* masks[2] = {};
    tl::Node* waterDrops[2] = {};
    tl::Node* whiteNails[2] = {};
    tl::Node* polishes[2] = {};
    tl::Node* shower = nullptr;
    tl::Node* showerDrop = nullptr;
    tl::Node* towel = nullptr;
    tl::Node* nailCutter = nullptr;
    tl::Timeline* cutterTimeline = nullptr;
    tl::Node* bottle = nullptr;
    tl::Timeline* bottleTimeline = nullptr;
    tl::Node* book = nullptr;
    tl::Timeline* bookTimeline = nullptr;
    bool armed[kArmedCount] = {};
    bool dragging[kToolCount] = {};
    bool done[kToolCount][2] = {};
    int rubCounter = 0;
};
