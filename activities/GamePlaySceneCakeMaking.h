// The cake making (level 3, after the shopping): in her kitchen the princess bakes a cake one tap at a
// time. Each of the ten steps waits for its one highlighted thing (flour, egg, milk, baking powder,
// the spoon, the oven, the bowl, cream, strawberries, decoration); its tap runs a short fixed sequence
// whose last step highlights the next thing. A book badge and the level-up panel close the level.
// Her eye follows the finger.
#pragma once

#include <vector>

#include "activities/ActivityScene.h"
#include "engine/actions/Steps.h"

namespace tl {
class Node;
class Sprite;
class Timeline;
}  // namespace tl

class GamePlaySceneCakeMaking : public ActivityScreen<GamePlaySceneCakeMaking> {
public:
    // The ten steps, in the order they are tested on a tap and played.
    enum StepId { Flour, Egg, Milk, Powder, Spoon, Oven, Bowl, Cream, Strawberries, Decoration, kStepCount };

    static const ActivityRow& row();
    void addContent() override;

    bool onTouchBegan(tl::Touch* touch, tl::Event* event) override;
    void onTouchMoved(tl::Touch* touch, tl::Event* event) override;
    void onTouchEnded(tl::Touch* touch, tl::Event* event) override;

    bool isArmed(int step) const { return step >= 0 && step < kStepCount && armed[step]; }
    // Ingredients 1-7: flour, egg, milk, baking powder, cream, strawberries, decoration.
    tl::Node* getIngredient(int k) const { return k >= 1 && k <= 7 ? ingredients[k - 1] : nullptr; }
    tl::Node* getShadow(int k) const { return k >= 1 && k <= 3 ? shadows[k - 1] : nullptr; }
    tl::Node* getSceneRoot() const { return sceneRoot; }
    tl::Node* getBowl() const { return bowl; }
    tl::Node* getSpoon() const { return spoon; }
    tl::Node* getOven() const { return oven; }
    tl::Node* getBowlInOven() const { return bowlInOven; }
    tl::Node* getMaterial() const { return material; }
    tl::Node* getCream() const { return cream; }
    tl::Node* getStrawberries() const { return strawberries; }
    tl::Node* getDecoration() const { return decoration; }
    tl::Node* getBook() const { return book; }
    tl::Sprite* getEggCrack() const { return eggCrack; }
    tl::Node* getEyeLens() const { return eyeLens; }
    tl::Vec2 getEyeRest() const { return eyeRest; }
    tl::Timeline* getBowlTimeline() const { return bowlTimeline; }
    tl::Timeline* getRootTimeline() const { return rootTimeline; }
    tl::Timeline* getOvenTimeline() const { return ovenTimeline; }
    tl::Timeline* getBowlInOvenTimeline() const { return bowlInOvenTimeline; }
    tl::Timeline* getBookTimeline() const { return bookTimeline; }
    tl::Timeline* getGirlTimeline() const { return girlTimeline; }
    // Where a tap arms step `step` right now (its hit test), in the layer's space.
    tl::Rect targetRect(int step);

private:
    // One row of the step table: what is tapped, what happens at once, and the timed chain after it.
    struct StepRow {
        int ingredient;  // 1-7, or 0 for the spoon, the oven and the bowl
        void (GamePlaySceneCakeMaking::*atTap)();
        std::vector<tl::Step> (GamePlaySceneCakeMaking::*sequence)();
    };
    static const StepRow kSteps[kStepCount];

    void noTapAction() {}
    void spoonTapped();
    void ovenTapped();
    void bowlTapped();
    void creamTapped();
    void strawberriesTapped();
    void decorationTapped();
    std::vector<tl::Step> flourSequence();
    std::vector<tl::Step> eggSequence();
    std::vector<tl::Step> milkSequence();
    std::vector<tl::Step> powderSequence();
    std::vector<tl::Step> spoonSequence();
    std::vector<tl::Step> ovenSequence();
    std::vector<tl::Step> bowlSequence();
    std::vector<tl::Step> creamSequence();
    std::vector<tl::Step> strawberriesSequence();
    std::vector<tl::Step> decorationSequence();

    // Restart the burst, arm ingredient k and make it pulse.
    void nextIngredient(int k);
    void armIngredient(int k);
    void restartBurst();
    void show(tl::Node* node, bool visible);
    void moveBowlAndOven(tl::Vec2 bowlTo, tl::Vec2 ovenTo);

    // Not owned: all in this layer's tree.
    tl::Node* sceneRoot = nullptr;
    tl::Timeline* rootTimeline = nullptr;
    tl::Node* ingredients[7] = {};
    tl::Node* shadows[3] = {};
    tl::Node* girl = nullptr;
    tl::Timeline* girlTimeline = nullptr;
    tl::Node* eyeLens = nullptr;
    tl::Vec2 eyeRest;
    tl::Node* oven = nullptr;
    tl::Timeline* ovenTimeline = nullptr;
    tl::Node* bowlInOven = nullptr;
    tl::Timeline* bowlInOvenTimeline = nullptr;
    tl::Node* material = nullptr;
    tl::Node* bowl = nullptr;
    tl::Timeline* bowlTimeline = nullptr;
    tl::Node* spoon = nullptr;
    tl::Node* cream = nullptr;
    tl::Node* strawberries = nullptr;
    tl::Node* decoration = nullptr;
    tl::Sprite* eggCrack = nullptr;
    tl::Node* book = nullptr;
    tl::Timeline* bookTimeline = nullptr;
    bool armed[kStepCount] = {};
};
