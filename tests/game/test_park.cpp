// The park: each step comes free at its time and not a frame before, taps out of turn do nothing, the
// flower basket let go short of the prince goes back to the tray and can be taken again, he takes it on
// the move that touches him, the swing's creak ends the park's birdsong for good, home plays the
// park's own sound, and the photo opens the photo screen (or, when it cannot be written, gives the
// buttons back).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "activities/GamePlayScenePark.h"
#include "common/Screens.h"
#include "engine/actions/Animate.h"
#include "engine/core/Director.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/Timeline.h"
#include "engine/events/EventDispatcher.h"
#include "engine/media/Capture.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "support/Harness.h"
#include "support/SnapBackend.h"

using namespace tl;
using test::centreOf;
using Screen = GamePlayScenePark;

namespace {

constexpr double kFrame = test::Harness::kStep;
constexpr const char* kTapSound = "sounds/parkitemsel.mp3";
constexpr Vec2 kFarFromThePrince{500, 400};

class ParkTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.show(screens::create(ScreenId::GamePlayScenePark));
        scene = h.runningLayer<Screen>();
        ASSERT_NE(scene, nullptr);
        for (int n = 1; n <= Screen::kItems; ++n) ASSERT_NE(scene->getItem(n), nullptr) << n;
        for (Node* node : {scene->getSwing(), scene->getFlower(), scene->getDropTarget(), scene->getRingBox(),
                           scene->getProposingBoy(), scene->getFlowerInHand(), scene->getBoy()})
            ASSERT_NE(node, nullptr);
        ASSERT_NE(scene->getCameraItem(), nullptr);
    }
    void TearDown() override {
        waitForCaptureWorkers();
        Renderer::instance().setBackend(nullptr);
        EXPECT_EQ(h.countLog("missing asset"), 0u);
        EXPECT_EQ(h.countLog("bad image"), 0u);
    }

    // Something that happens `seconds` after its cause, `already` frames of which have run: not yet
    // one frame before, done by one frame after.
    void expectAfter(double seconds, int already, const std::function<bool()>& done, const std::string& what) {
        h.step(h.framesFor(seconds) - already - 1);
        EXPECT_FALSE(done()) << what << ": too early";
        h.step(2);
        ASSERT_TRUE(done()) << what;
    }
    bool pulsing(int n) const { return scene->getItem(n)->getNumberOfRunningActions() > 0; }
    Vec2 ringBoxTap() const {
        const Rect box = scene->getChildRect(scene->getRingCeremony(), scene->getRingBox());
        return {box.midX(), box.midY()};
    }
    void tapSwing() { h.tap(centreOf(scene->getSwing())); }
    // Up to the basket being offered: the swing at 1 s, the ice cream 11 s later, the basket 2.5 s on.
    void offerTheBasket() {
        h.advance(1);
        ASSERT_TRUE(scene->isSwingArmed());
        tapSwing();
        h.advance(11);
        ASSERT_TRUE(scene->isIceCreamArmed());
        h.tap(centreOf(scene->getItem(1)));
        h.advance(2.5);
        ASSERT_TRUE(scene->isItem2Armed());
    }
    void deliver() {
        h.touchDown(centreOf(scene->getItem(2)));
        ASSERT_TRUE(scene->isItem2Held());
        h.touchMove(centreOf(scene->getDropTarget()));
        ASSERT_FALSE(scene->isItem2Held());
        h.touchUp(centreOf(scene->getDropTarget()));
    }
    bool ambiencePlaying() {
        for (const auto& [id, effect] : h.audio().playingEffects())
            if (effect.path.find("sounds/parkbgmer.mp3") != std::string::npos) return true;
        return false;
    }
    // The camera pressed, and frames run until the capture is done (the fade has begun, for a photo
    // that was written).
    void photo(bool readable) {
        backend.readable = readable;
        Renderer::instance().setBackend(&backend);
        h.tap(centreOf(scene->getCameraItem()));
        for (int i = 0; i < 4 && !Director::getInstance()->isInTransition(); ++i) {
            h.step();
            waitForCaptureWorkers();
        }
    }

    test::Harness h;
    Screen* scene = nullptr;
    test::SnapBackend backend;
};

TEST_F(ParkTest, EachStepComesFreeOnTimeThroughToTheShakingCamera) {
    Sprite* hand = scene->getPointerHand();
    ASSERT_NE(hand, nullptr);
    EXPECT_FALSE(hand->isVisible());
    expectAfter(1, 1, [&] { return scene->isSwingArmed() && hand->isVisible(); }, "the swing");
    tapSwing();
    EXPECT_FALSE(hand->isVisible());
    EXPECT_TRUE(scene->getRootTimeline()->isPlaying()) << "she swings";
    expectAfter(11, 1, [&] { return scene->isIceCreamArmed() && pulsing(1); }, "the ice cream");
    h.tap(centreOf(scene->getItem(1)));
    EXPECT_FALSE(pulsing(1));
    expectAfter(2.5, 1, [&] { return scene->isItem2Armed() && pulsing(2); }, "the basket");
    deliver();
    EXPECT_TRUE(scene->getProposingBoy()->isVisible());
    EXPECT_FALSE(scene->getBoy()->isVisible());
    EXPECT_TRUE(scene->getFlower()->isVisible());
    expectAfter(12, 0, [&] { return scene->isFlowerArmed() && hand->isVisible(); }, "the rose");
    EXPECT_EQ(h.audio().effectsStarted("sounds/parkboypopp.mp3"), 1);
    EXPECT_EQ(h.audio().effectsStarted("sounds/parkyes.mp3"), 1);
    EXPECT_NEAR(scene->getGirlPopup()->getPositionY(), ActivityScene::kPopupHidden.y, 0.01) << "gone up again";
    h.tap(centreOf(scene->getFlower()));
    EXPECT_TRUE(scene->getFlowerInHand()->isVisible());
    EXPECT_FALSE(scene->getFlower()->isVisible());
    // The prince stands up again half a second in, and the box is offered a second later.
    expectAfter(1.5, 1, [&] { return scene->isItem3Armed() && pulsing(3); }, "the little box");
    EXPECT_TRUE(scene->getBoy()->isVisible());
    EXPECT_FALSE(scene->getProposingBoy()->isVisible());
    h.tap(centreOf(scene->getItem(3)));
    EXPECT_TRUE(scene->getRingCeremony()->isVisible());
    expectAfter(1, 1, [&] { return scene->isRingBoxArmed(); }, "the ring box");
    EXPECT_TRUE(scene->getRingTimeline()->isPlaying());
    h.tap(ringBoxTap());
    EXPECT_FALSE(scene->isRingBoxArmed());
    EXPECT_EQ(scene->getRingTimeline()->getCurrentFrame(), 0);
    MenuItemImage* camera = scene->getCameraItem();
    const Vec2 cameraAt = camera->getPosition();
    expectAfter(14.5, 1, [&] { return camera->getNumberOfRunningActions() > 0; }, "the camera");
    EXPECT_EQ(h.audio().effectsStarted("sounds/parkpopup2.mp3"), 1);
    EXPECT_EQ(h.audio().effectsStarted("sounds/parkat-last.mp3"), 1);
    EXPECT_FLOAT_EQ(scene->getBoyLine(3)->getPercentage(), 100);
    h.advance(0.3);
    EXPECT_NE(camera->getPosition(), cameraAt) << "shaking";
    h.advance(30);
    EXPECT_GT(camera->getNumberOfRunningActions(), 0u) << "for good";
    EXPECT_EQ(h.runningScreenName(), "GamePlayScenePark") << "no level-up panel, nowhere to go by itself";
}

// A step's target tapped before its turn: no sound, nothing armed, nothing moves.
TEST_F(ParkTest, TapsOutOfTurnDoNothing) {
    struct Stage {
        const char* name;
        std::function<void()> reach;  // from where the stage before left off
        std::function<Vec2()> targets[5];
    };
    auto item = [&](int n) { return [&, n] { return centreOf(scene->getItem(n)); }; };
    auto swing = [&] { return centreOf(scene->getSwing()); };
    auto rose = [&] { return centreOf(scene->getFlower()); };
    auto ringBox = [&] { return ringBoxTap(); };
    const Stage stages[] = {
        {"BeforeTheSwingIsReady", [&] { h.advance(0.5); }, {swing, item(1), item(2), item(3), ringBox}},
        {"WhileSheSwings", [&] { h.advance(0.5 + kFrame); tapSwing(); h.advance(5); },
         {swing, item(1), item(2), rose, ringBox}},
        {"IceCreamReady", [&] { h.advance(6.5); }, {swing, item(2), item(3), rose, ringBox}},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        stage.reach();
        const bool iceCreamReady = scene->isIceCreamArmed();
        h.audio().clear();
        for (const auto& target : stage.targets) h.tap(target());
        EXPECT_EQ(h.audio().effectsStarted(kTapSound), 0);
        EXPECT_EQ(scene->isIceCreamArmed(), iceCreamReady);
        EXPECT_FALSE(scene->isItem2Armed() || scene->isItem2Held() || scene->isFlowerArmed() || scene->isItem3Armed() ||
                     scene->isRingBoxArmed());
        EXPECT_FALSE(scene->getRingCeremony()->isVisible());
        EXPECT_TRUE(scene->getItem(1)->isVisible());
    }
    EXPECT_TRUE(scene->isIceCreamArmed());
    EXPECT_EQ(h.audio().effectsStarted("sounds/ice-cream-eating.mp3"), 0);
}

TEST_F(ParkTest, TheBasketLetGoShortOfThePrinceGoesBackAndCanBeTakenAgain) {
    offerTheBasket();
    Node* basket = scene->getItem(2);
    h.audio().clear();
    h.touchDown(centreOf(basket));
    EXPECT_TRUE(scene->isItem2Held());
    EXPECT_TRUE(scene->getPointerHand()->isVisible());
    EXPECT_FALSE(pulsing(2));
    EXPECT_EQ(h.audio().effectsStarted(kTapSound), 1);
    h.touchMove(kFarFromThePrince);
    EXPECT_EQ(basket->getPosition(), kFarFromThePrince);
    h.touchUp(kFarFromThePrince);
    EXPECT_FALSE(scene->isItem2Held());
    EXPECT_TRUE(scene->isItem2Armed());
    EXPECT_FALSE(scene->getPointerHand()->isVisible());

    h.advance(Screen::kPutBack - kFrame);
    EXPECT_GT(basket->getPosition().distance(Screen::kItem2Home), 0.5f) << "still on its way";
    h.advance(2 * kFrame);
    EXPECT_LT(basket->getPosition().distance(Screen::kItem2Home), 0.01f);
    EXPECT_TRUE(pulsing(2)) << "asks to be taken again";
    EXPECT_EQ(h.audio().effectsStarted("sounds/completion.mp3"), 0);
    EXPECT_TRUE(basket->isVisible());
    h.touchDown(centreOf(basket));
    EXPECT_TRUE(scene->isItem2Held()) << "taken again";
    h.touchUp(centreOf(basket));
}

TEST_F(ParkTest, ThePrinceTakesTheBasketOnTheMoveThatTouchesHim) {
    offerTheBasket();
    Node* basket = scene->getItem(2);
    h.touchDown(centreOf(basket));
    const Rect prince = scene->getDropTarget()->getBoundingBox();
    const float halfWidth = basket->getBoundingBox().size.width / 2;
    const float y = prince.midY();
    h.touchMove({prince.maxX() + halfWidth + 2, y});
    EXPECT_TRUE(scene->isItem2Held()) << "just short of him";
    EXPECT_TRUE(basket->isVisible());
    EXPECT_EQ(h.audio().effectsStarted("sounds/completion.mp3"), 0);
    h.touchMove({prince.maxX() + halfWidth - 2, y});
    EXPECT_FALSE(scene->isItem2Held());
    EXPECT_FALSE(scene->isItem2Armed());
    EXPECT_FALSE(basket->isVisible());
    EXPECT_FALSE(scene->getPointerHand()->isVisible());
    EXPECT_EQ(h.audio().effectsStarted("sounds/completion.mp3"), 1);
    EXPECT_TRUE(scene->getProposingBoy()->isVisible());
    // Lifting the finger afterwards sends nothing back.
    h.touchUp({prince.maxX(), y});
    h.advance(1);
    EXPECT_FALSE(basket->isVisible());
    EXPECT_FALSE(scene->isItem2Armed());
}

TEST_F(ParkTest, TheSwingsCreakEndsTheBirdsongForGood) {
    EXPECT_TRUE(ambiencePlaying());
    h.advance(1);
    tapSwing();
    // The creak starts 0.3 s in and everything stops 8 s after that.
    h.advance(0.3 + 8 - 3 * kFrame);
    EXPECT_TRUE(ambiencePlaying());
    EXPECT_EQ(h.audio().effectsStarted("sounds/swing-move.mp3"), 1);
    h.step(2);
    EXPECT_FALSE(ambiencePlaying());
    EXPECT_TRUE(h.audio().playingEffects().empty());
    h.advance(2.8);
    h.tap(centreOf(scene->getItem(1)));
    h.advance(30);
    EXPECT_FALSE(ambiencePlaying()) << "not started again";
    EXPECT_EQ(h.audio().effectsStarted("sounds/parkbgmer.mp3"), 1);
}

TEST_F(ParkTest, HomePlaysTheParksSoundAndGoesToTheLevelMap) {
    h.advance(2);
    h.audio().clear();
    h.tap(centreOf(scene->getHomeItem()));
    EXPECT_EQ(h.audio().effectsStarted(kTapSound), 1);
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 0);
    h.advance(0.5);
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneSelection");
}

TEST_F(ParkTest, APhotoOpensThePhotoScreenThroughASlowFade) {
    h.advance(2);
    const size_t parkListeners = EventDispatcher::instance().listenerCount();
    photo(true);
    EXPECT_EQ(h.audio().effectsStarted("sounds/camera.mp3"), 1);
    EXPECT_FALSE(scene->getMenu()->isVisible());
    EXPECT_TRUE(scene->getPhotoFrame()->isVisible());
    for (int n = 1; n <= Screen::kItems; ++n) EXPECT_FALSE(scene->getItem(n)->isVisible()) << n;
    for (const char* extra : {"back1", "back2", "back3", "grid"})
        EXPECT_FALSE(findByPath(scene->getSceneRoot(), extra)->isVisible()) << extra;
    EXPECT_EQ(h.sentCount("savePhoto"), 0) << "the photo screen saves it, not the park";
    ASSERT_TRUE(Director::getInstance()->isInTransition());
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneSnapShot");
    // Only the photo screen's own are left: the park hears nothing more.
    EXPECT_LT(EventDispatcher::instance().listenerCount(), parkListeners);
    // Twice as long as the game's other fades.
    h.advance(Screen::kPhotoFade - 2 * kFrame);
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    h.advance(3 * kFrame);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneSnapShot");
}

TEST_F(ParkTest, AFailedPhotoGivesTheButtonsBackAndStaysInThePark) {
    h.advance(1);
    photo(false);
    EXPECT_TRUE(scene->getMenu()->isVisible());
    EXPECT_FALSE(scene->getPhotoFrame()->isVisible());
    for (int n = 1; n <= Screen::kItems; ++n) EXPECT_TRUE(scene->getItem(n)->isVisible()) << n;
    for (const char* extra : {"back1", "back2", "back3", "grid"})
        EXPECT_TRUE(findByPath(scene->getSceneRoot(), extra)->isVisible()) << extra;
    EXPECT_EQ(h.sentCount("savePhoto"), 0);
    h.advance(2);
    EXPECT_EQ(h.runningScreenName(), "GamePlayScenePark");
    // The park still listens.
    tapSwing();
    EXPECT_TRUE(scene->getRootTimeline()->isPlaying());
}

}  // namespace
