// The royal bath (level 5): the princess in her tub. Flowers go in, then shampoo, the first sponge
// rubs the foam in, the shower rinses it, hair gel goes on, the second sponge rubs it in, a second
// shower, and the dryer. Only the tool of the step she is on reacts, and it pulses while it waits.
// A book badge and the level-up panel end the level.
#pragma once

#include "activities/ActivityScene.h"

namespace tl {
class Node;
class Timeline;
}  // namespace tl

class GamePlaySceneRoyalBath : public ActivityScreen<GamePlaySceneRoyalBath> {
public:
    // The steps, in the order a touch tests them; each has one flag that lets its tap in.
    enum Step { Flowers, Shampoo, Shower, Gel, Rinse, Dryer, Sponge1, Sponge2, kSteps };
    // Rubbing moves over the layer that make it opaque (one opacity step a move), and every how many
    // of them the rubbing sound plays.
    static constexpr int kRubDone = 240;
    static constexpr int kMovesPerSound = 40;
    static constexpr float kSpongeSlide = 0.2f;
    // How long the shampoo pours audibly before the bath goes quiet again.
    static constexpr float kShampooSound = 1.0f;

    static const ActivityRow& row();
    void addContent() override;

    bool onTouchBegan(tl::Touch* touch, tl::Event* event) override;
    void onTouchMoved(tl::Touch* touch, tl::Event* event) override;
    void onTouchEnded(tl::Touch* touch, tl::Event* event) override;

    tl::Node* getBath() const { return bath; }
    tl::Timeline* getBathTimeline() const { return bathTimeline; }
    tl::Node* getButton(int k) const { return k >= 1 && k <= 6 ? buttons[k - 1] : nullptr; }
    tl::Node* getSponge(int k) const { return valid(k) ? sponges[k - 1] : nullptr; }
    // The layer sponge k rubs: the foam for 1, the gel for 2.
    tl::Node* getRubLayer(int k) const { return valid(k) ? rubLayers[k - 1] : nullptr; }
    tl::Node* getFlower(int k) const { return k >= 1 && k <= 4 ? flowers[k - 1] : nullptr; }
    tl::Node* getDryer() const { return dryer; }
    tl::Timeline* getDryerTimeline() const { return dryerTimeline; }
    tl::Node* getBook() const { return book; }
    tl::Timeline* getBookTimeline() const { return bookTimeline; }
    bool isArmed(Step step) const { return step >= 0 && step < kSteps && armed[step]; }
    bool isDragging(int k) const { return valid(k) && dragging[k - 1]; }
    int getRubCounter(int k) const { return valid(k) ? rubCounter[k - 1] : 0; }

private:
    static bool valid(int k) { return k == 1 || k == 2; }
    // The node whose box a step's tap must hit.
    tl::Node* stepNode(Step step) const;
    // The next step is open: a burst, its flag, its pulse, and its voice line if it has one.
    void arm(Step step, const char* voiceLine = nullptr);
    void tapped(Step step);
    void rub(int k, tl::Vec2 at);
    void rubDone(int k);
    void shower(int layer, const char* clip, Step next, const char* voiceLine);
    void ending();

    // Not owned: all in this layer's tree.
    tl::Node* bath = nullptr;
    tl::Timeline* bathTimeline = nullptr;
    tl::Node* buttons[6] = {};
    tl::Node* sponges[2] = {};
    tl::Node* rubLayers[2] = {};
    tl::Node* flowers[4] = {};
    tl::Node* dryer = nullptr;
    tl::Timeline* dryerTimeline = nullptr;
    tl::Node* book = nullptr;
    tl::Timeline* bookTimeline = nullptr;
    bool armed[kSteps] = {};
    bool dragging[2] = {};
    int rubCounter[2] = {};
};
