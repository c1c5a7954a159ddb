// The makeup table: the comb, then the puff, each rubbed 150 times over her head; what a tool does
// when it is let go half-way; the stroke sounds; the category buttons that wait below the screen until
// the reveal; what each category puts on her face; the eye that follows the finger.
#include <gtest/gtest.h>

#include <string>

#include "activities/GamePlaySceneMakeUp.h"
#include "common/SettingsKeys.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/Settings.h"
#include "support/Harness.h"

using namespace tl;
using test::centreOf;
using Tool = GamePlaySceneMakeUp::Tool;

namespace {

constexpr Tool kComb = GamePlaySceneMakeUp::kComb;
constexpr Tool kPuff = GamePlaySceneMakeUp::kPuff;
constexpr int kStrokes = GamePlaySceneMakeUp::kStrokes;

class MakeUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.show(GamePlaySceneMakeUp::createScene());
        scene = h.runningLayer<GamePlaySceneMakeUp>();
        ASSERT_NE(scene, nullptr);
        for (Tool tool : {kComb, kPuff}) ASSERT_NE(scene->getTool(tool), nullptr);
        ASSERT_NE(scene->getWorkZone(), nullptr);
    }

    // The middle of her head, and two points on either side of it still inside the zone: a rub.
    Vec2 onHerHead(int i) const { return centreOf(scene->getWorkZone()) + Vec2{i % 2 ? 30.0f : -30.0f, 0}; }
    void pickUp(Tool tool) { h.touchDown(centreOf(scene->getTool(tool))); }
    void rub(int moves) {
        for (int i = 0; i < moves; ++i) h.touchMove(onHerHead(i));
    }
    // The tool in the hand from the first touch to the last stroke, then let go.
    void work(Tool tool, int strokes) {
        pickUp(tool);
        rub(strokes);
        h.touchUp(onHerHead(0));
    }
    void untilTheCombIsReady() { h.advance(4.05); }
    void untilThePuffIsReady() {
        untilTheCombIsReady();
        work(kComb, kStrokes);
        h.advance(1.35);
    }
    std::string imageOf(Tool tool) const { return scene->getTool(tool)->getImageFile(); }
    Sprite* faceSprite(const char* name) const {
        return dynamic_cast<Sprite*>(findBone(scene->getGirl(), name));
    }

    test::Harness h;
    GamePlaySceneMakeUp* scene = nullptr;
};

TEST_F(MakeUpTest, TheToolsComeUpAndTheCombIsReadyFourSecondsIn) {
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    EXPECT_EQ(h.countLog("bad image"), 0u);
    EXPECT_EQ(h.audio().effectsStarted("sounds/makeupstart.mp3"), 1);
    ASSERT_NE(scene->getMessyHair(), nullptr);
    EXPECT_TRUE(scene->getMessyHair()->isVisible());
    EXPECT_FALSE(scene->getShine()->isActive());
    EXPECT_LT(centreOf(scene->getTool(kComb)).y, 0) << "the tools wait below the table";
    h.advance(3.9);
    EXPECT_FALSE(scene->isToolReady(kComb));
    h.advance(0.15);
    EXPECT_TRUE(scene->isToolReady(kComb));
    EXPECT_FALSE(scene->isToolReady(kPuff));
    // Up on the table, in the screen's own space, where the rest of the scene puts them.
    for (Tool tool : {kComb, kPuff}) {
        Sprite* sprite = scene->getTool(tool);
        EXPECT_EQ(sprite->getParent()->convertToWorldSpace(sprite->getPosition()),
                  GamePlaySceneMakeUp::toolRow(tool).restAfterLettingGo);
    }
    EXPECT_EQ(h.countLog("missing asset"), 0u);
}

TEST_F(MakeUpTest, ThePuffDoesNothingWhileTheCombIsAtWork) {
    untilTheCombIsReady();
    h.audio().clear();
    const Vec2 puffAt = scene->getTool(kPuff)->getPosition();
    pickUp(kPuff);
    rub(20);
    h.touchUp(onHerHead(0));
    EXPECT_FALSE(scene->isToolDragging(kPuff));
    EXPECT_EQ(scene->getStrokes(kPuff), 0);
    EXPECT_EQ(scene->getTool(kPuff)->getPosition(), puffAt);
    EXPECT_EQ(imageOf(kPuff), "MakeUp/2.png");
    EXPECT_EQ(h.audio().effectsStarted("sounds/makeupselectitem.mp3"), 0);
    EXPECT_EQ(h.audio().effectsStarted("sounds/puff-moving-sound.mp3"), 0);
}

TEST_F(MakeUpTest, StrokesCountOnlyWhileTheToolIsOverHerHead) {
    untilTheCombIsReady();
    pickUp(kComb);
    EXPECT_TRUE(scene->isToolDragging(kComb));
    EXPECT_EQ(imageOf(kComb), "MakeUp/workingItem/1.png");
    EXPECT_EQ(h.audio().effectsStarted("sounds/makeupselectitem.mp3"), 1);
    // Round the edges of the screen, well away from her: the comb follows and nothing counts.
    for (Vec2 away : {Vec2{60, 300}, Vec2{600, 300}, Vec2{320, 900}, Vec2{320, 40}, Vec2{60, 600}}) {
        h.touchMove(away);
        EXPECT_EQ(scene->getTool(kComb)->getPosition(), away);
    }
    EXPECT_EQ(scene->getStrokes(kComb), 0);
    rub(7);
    EXPECT_EQ(scene->getStrokes(kComb), 7);
    h.touchMove({600, 300});
    EXPECT_EQ(scene->getStrokes(kComb), 7);
}

TEST_F(MakeUpTest, LettingGoSendsTheToolBackAndItFinishesWithTheStrokesLeft) {
    untilTheCombIsReady();
    work(kComb, 60);
    const GamePlaySceneMakeUp::ToolRow& comb = GamePlaySceneMakeUp::toolRow(kComb);
    EXPECT_FALSE(scene->isToolDragging(kComb));
    EXPECT_FALSE(scene->isToolReady(kComb)) << "not while it slides back";
    EXPECT_EQ(scene->getStrokes(kComb), 60);
    h.advance(0.25);
    EXPECT_FALSE(scene->isToolReady(kComb));
    h.advance(0.1);
    EXPECT_TRUE(scene->isToolReady(kComb));
    EXPECT_EQ(scene->getTool(kComb)->getPosition(), comb.restAfterLettingGo);
    EXPECT_EQ(imageOf(kComb), comb.idleImage);
    EXPECT_EQ(scene->getStrokes(kComb), 60) << "the work goes on where it stopped";

    work(kComb, kStrokes - 60 - 1);
    h.advance(0.35);
    EXPECT_TRUE(scene->getMessyHair()->isVisible()) << "one stroke short";
    pickUp(kComb);
    rub(1);
    EXPECT_EQ(scene->getStrokes(kComb), kStrokes);
    EXPECT_FALSE(scene->getMessyHair()->isVisible());
    EXPECT_FALSE(scene->isToolDragging(kComb));
    EXPECT_FALSE(scene->isToolReady(kComb));
    rub(5);
    h.touchUp(onHerHead(0));
    EXPECT_EQ(scene->getStrokes(kComb), kStrokes) << "done is done";

    h.advance(0.35);
    EXPECT_EQ(scene->getTool(kComb)->getPosition(), comb.restWhenDone);
    EXPECT_EQ(imageOf(kComb), comb.idleImage);
    EXPECT_FALSE(scene->isToolReady(kComb)) << "the comb is put away for good";
    h.advance(0.9);
    EXPECT_FALSE(scene->isToolReady(kPuff));
    EXPECT_FALSE(scene->getBurst()->isActive());
    h.advance(0.1);
    EXPECT_TRUE(scene->isToolReady(kPuff)) << "1.3 s after the last stroke";
    EXPECT_TRUE(scene->getBurst()->isActive());
}

TEST_F(MakeUpTest, EachToolsSoundPlaysOnEveryTenthCountedStrokeAndIsCutAtTheEnd) {
    for (Tool tool : {kComb, kPuff}) {
        SCOPED_TRACE(tool == kComb ? "comb" : "puff");
        if (tool == kComb) {
            untilTheCombIsReady();
        } else {
            h.advance(1.35);
        }
        const std::string sound = GamePlaySceneMakeUp::toolRow(tool).strokeSound;
        h.audio().clear();
        pickUp(tool);
        rub(9);
        EXPECT_EQ(h.audio().effectsStarted(sound), 0);
        rub(1);
        EXPECT_EQ(h.audio().effectsStarted(sound), 1);
        h.touchMove({600, 300});  // off her head: not counted, so not the 20th
        rub(9);
        EXPECT_EQ(h.audio().effectsStarted(sound), 1);
        rub(1);
        EXPECT_EQ(h.audio().effectsStarted(sound), 2);
        rub(kStrokes - 20);
        EXPECT_EQ(h.audio().effectsStarted(sound), kStrokes / 10);
        // The last one starts and the finished work stops every sound at once.
        const auto& events = h.audio().events();
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[events.size() - 2].kind, RecordingAudio::Kind::EffectPlay);
        EXPECT_NE(events[events.size() - 2].path.find(sound), std::string::npos);
        EXPECT_EQ(events.back().kind, RecordingAudio::Kind::StopAllEffects);
        EXPECT_TRUE(h.audio().playingEffects().empty());
        h.touchUp(onHerHead(0));
    }
}

TEST_F(MakeUpTest, TheCategoryButtonsWaitBelowTheScreenUntilTheRevealIsOver) {
    for (int tag = 1; tag <= 4; ++tag) {
        MenuItemImage* button = scene->getCategoryButton(tag);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isEnabled()) << tag;
        EXPECT_LT(button->getBoundingBox().maxY(), 0) << tag << ": below the screen";
        EXPECT_EQ(button->getParent(), scene->getMenu()) << "one menu with home, next, photo and sound";
    }
    untilThePuffIsReady();
    ASSERT_TRUE(scene->isToolReady(kPuff));
    EXPECT_EQ(scene->getCategoryButton(1)->getPositionY(), -240);
    pickUp(kPuff);
    EXPECT_EQ(imageOf(kPuff), "MakeUp/workingItem/2.png");
    rub(kStrokes);
    EXPECT_TRUE(scene->getShine()->isActive());
    EXPECT_FALSE(scene->isToolReady(kPuff));
    h.touchUp(onHerHead(0));

    const float puffDoneY = GamePlaySceneMakeUp::toolRow(kPuff).restWhenDone.y;
    h.advance(4.25);
    for (int tag = 1; tag <= 4; ++tag) EXPECT_FALSE(scene->getCategoryButton(tag)->isEnabled()) << tag;
    EXPECT_LT(scene->getTool(kPuff)->getBoundingBox().maxY(), 0) << "both tools dropped out of sight";
    EXPECT_LT(scene->getTool(kComb)->getBoundingBox().maxY(), 0);
    EXPECT_FLOAT_EQ(scene->getTool(kPuff)->getPositionY(), puffDoneY - 300);
    h.advance(0.05 + test::Harness::kStep);
    for (int tag = 1; tag <= 4; ++tag) {
        SCOPED_TRACE(tag);
        MenuItemImage* button = scene->getCategoryButton(tag);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->getPosition(), GamePlaySceneMakeUp::kButtonArrivals[tag - 1].at);
    }
    h.audio().clear();
    h.tap(centreOf(scene->getCategoryButton(3)));
    EXPECT_EQ(scene->getCurrentCategory(), 3);
    EXPECT_NE(scene->getItemPanel(), nullptr);
    EXPECT_EQ(h.audio().effectsStarted("sounds/makeupselectitem.mp3"), 1);
    EXPECT_EQ(h.countLog("missing asset"), 0u);
}

// What each category's item n does to her face.
TEST_F(MakeUpTest, EachCategoryRetexturesHerFace) {
    struct Case {
        int tag;
        std::vector<const char*> sprites;
        const char* image;  // of item 5
        float scale;        // 0: as it was
        bool shows;         // shown by the item, else left as it was
    };
    const Case cases[] = {
        {1, {"eyelens"}, "MakeUp/lense/5.png", 1.1f, false},
        {2, {"eyelashes1"}, "MakeUp/eyebrow/5.png", 0, true},
        {3, {"lip1", "lip2", "lip3"}, "MakeUp/lips/5.png", 1.15f, false},
        {4, {"eyeShade"}, "MakeUp/eyeblush/5.png", 0, true},
    };
    h.advance(8);  // the ad-loading overlay has gone
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Hidden and shrunk first, so what the item changes shows.
        for (const char* name : c.sprites) {
            ASSERT_NE(faceSprite(name), nullptr) << name;
            faceSprite(name)->setVisible(false);
            faceSprite(name)->setScale(0.5f);
        }
        scene->loadLeftScrollView(scene->getCategoryButton(c.tag));
        h.advance(0.6);
        scene->lowerArrowButtonTapped(nullptr);
        Node* second = scene->getListLayer()->getChildren().at(1);  // item 5: page 2, second
        h.tap(centreOf(second->getChildren().at(0)));
        EXPECT_EQ(scene->getItemNumber(), 5);
        for (const char* name : c.sprites) {
            Sprite* sprite = faceSprite(name);
            EXPECT_EQ(sprite->getImageFile(), c.image) << name;
            EXPECT_FLOAT_EQ(sprite->getScaleX(), c.scale != 0 ? c.scale : 0.5f) << name;
            EXPECT_EQ(sprite->isVisible(), c.shows) << name;
        }
    }
    EXPECT_EQ(faceSprite("eyelens")->getPosition(), (Vec2{-9.17f, 75.66f}));
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    EXPECT_EQ(h.countLog("bad image"), 0u);
}

TEST_F(MakeUpTest, HerEyeFollowsTheFingerAndComesBackOnRelease) {
    Node* eye = scene->getEyeLens();
    ASSERT_NE(eye, nullptr);
    const Vec2 rest = scene->getEyeRest();
    h.touchDown({600, 900});
    const Vec2 looking = eye->getPosition();
    EXPECT_NE(looking, rest);
    h.touchMove({40, 60});
    EXPECT_NE(eye->getPosition(), looking);
    h.touchUp({40, 60});
    EXPECT_EQ(eye->getPosition(), rest);
    // The same while the comb is in the hand.
    untilTheCombIsReady();
    pickUp(kComb);
    rub(3);
    EXPECT_NE(eye->getPosition(), rest);
    h.touchCancel(onHerHead(0));
    EXPECT_EQ(eye->getPosition(), rest);
    EXPECT_FALSE(scene->isToolDragging(kComb));
}

TEST_F(MakeUpTest, WithTheTouchGateClosedTheCombStaysOnTheTable) {
    untilTheCombIsReady();
    Settings::instance().setBool(keys::touchState, false);
    pickUp(kComb);
    rub(5);
    EXPECT_FALSE(scene->isToolDragging(kComb));
    EXPECT_EQ(scene->getStrokes(kComb), 0);
    EXPECT_EQ(scene->getEyeLens()->getPosition(), scene->getEyeRest());
    Settings::instance().setBool(keys::touchState, true);
}

}  // namespace
