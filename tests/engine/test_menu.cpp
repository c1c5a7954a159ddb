// Menus: a press selects, a release inside the same item runs its callback, sliding off and back, cancel,
// which touches a menu must leave to the listeners below it, swallowing, overlapping items, and a menu
// silenced by removing every listener.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "support/EngineFixture.h"
#include "support/NamedCase.h"

namespace tl {
namespace {

// A 100 x 50 item centred on (200, 300); a layer below the menu notes every touch offered to it.
class MenuTest : public test::EngineFixture {
public:
    // The base set-up comes first because the scene and the image helper belong to it. The layer
    // is added before the holder, so the menu lies above it and is offered touches first. The
    // holder stands between scene and menu so that a test can hide or remove an ancestor without
    // touching the menu itself.
    void SetUp() override {
        EngineFixture::SetUp();
        putPng("play.png", 100, 50);
        putPng("play_on.png", 100, 50);
        putPng("play_off.png", 100, 50);

        layer = Layer::create();
        scene->addChild(layer);
        listenOnLayer();

        item = MenuItemImage::create("play.png", "play_on.png", "play_off.png",
                                     [this](Ref* sender) { senders.push_back(sender); });
        ASSERT_NE(item, nullptr);
        item->setPosition(200, 300);
        holder = Node::create();
        scene->addChild(holder);
        menu = Menu::create(item);
        holder->addChild(menu);
    }
    // Kept apart from SetUp so that a test which removes every listener can register this one
    // again. Only the start of a touch is counted, so one tap that reaches the layer adds exactly
    // 1.
    void listenOnLayer() {
        auto* below = EventListenerTouchOneByOne::create();
        below->onTouchBegan = [this](Touch*, Event*) {
            ++layerTouches;
            return true;
        };
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(below, layer);
    }
    // Touches go straight to the dispatcher and are handled within the call, so a test can check
    // the result on the next line without running a frame.
    static void touch(TouchPhase phase, Vec2 at) { EventDispatcher::instance().dispatchTouch(phase, 0, at); }
    static void tap(Vec2 at) {
        touch(TouchPhase::Began, at);
        touch(TouchPhase::Ended, at);
    }

    // The item covers x 150 to 250 and y 275 to 325, so this point is 10 off its centre in both
    // directions and well inside; the other point is outside on both axes.
    static constexpr Vec2 kOnItem{210, 310};
    static constexpr Vec2 kOffItem{400, 700};

    Layer* layer = nullptr;
    Node* holder = nullptr;
    Menu* menu = nullptr;
    MenuItemImage* item = nullptr;
    std::vector<Ref*> senders;
    int layerTouches = 0;
};

// The box follows from the centre and size: 200 - 50 = 150 and 300 - 25 = 275.
TEST_F(MenuTest, BuildsWithTheDocumentedDefaults) {
    EXPECT_EQ(menu->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(menu->getContentSize(), Size(640, 960));
    EXPECT_EQ(item->getContentSize(), Size(100, 50));
    EXPECT_EQ(item->getBoundingBox(), Rect(150, 275, 100, 50));
    EXPECT_EQ(item->currentImage(), item->getNormalImage());
    EXPECT_TRUE(lines.empty());
}

TEST_F(MenuTest, CallbackRunsOnReleaseInsideNotOnPressAndTheTouchIsSwallowed) {
    touch(TouchPhase::Began, kOnItem);
    EXPECT_TRUE(senders.empty()) << "nothing runs on the press";
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->currentImage(), item->getSelectedImage());
    EXPECT_FALSE(item->getNormalImage()->isVisible());

    // The move ends at x 230, still inside the right edge at 250, so a small slide within the item
    // keeps the tap alive.
    touch(TouchPhase::Moved, kOnItem + Vec2{20, 0});
    touch(TouchPhase::Ended, kOnItem + Vec2{20, 0});
    EXPECT_EQ(senders, std::vector<Ref*>{item});
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->currentImage(), item->getNormalImage());
    EXPECT_EQ(layerTouches, 0) << "a claimed touch does not reach the layer below";

    // The menu declines a touch that starts beside its items, so the layer's count goes from 0 to
    // 1 while the callback count stays at 1.
    tap(kOffItem);
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_EQ(layerTouches, 1) << "a touch beside every item is left to the layer";
}

// The menu keeps its claim for the whole touch, even while the finger is off the item; selection
// only follows whether the finger is over the item pressed first. The touches run one after
// another on the same menu, so each also shows that the one before left no state behind.
TEST_F(MenuTest, SlidingOffUnselectsSlidingBackReselectsAndReleaseOutsideOrCancelRunsNothing) {
    touch(TouchPhase::Began, kOnItem);
    touch(TouchPhase::Moved, kOffItem);
    EXPECT_FALSE(item->isSelected());
    touch(TouchPhase::Moved, kOnItem);
    EXPECT_TRUE(item->isSelected());
    touch(TouchPhase::Moved, kOffItem);
    touch(TouchPhase::Ended, kOffItem);
    EXPECT_TRUE(senders.empty());

    touch(TouchPhase::Began, kOnItem);
    // The cancel arrives at a point inside the item, so it is the phase and not the position that
    // keeps the callback from running.
    touch(TouchPhase::Cancelled, kOnItem);
    EXPECT_TRUE(senders.empty());
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);

    // Slid off and back before letting go: that is still a tap on the item.
    touch(TouchPhase::Began, kOnItem);
    touch(TouchPhase::Moved, kOffItem);
    touch(TouchPhase::Moved, kOnItem);
    touch(TouchPhase::Ended, kOnItem);
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_EQ(layerTouches, 0);
}

// The second item covers y 475 to 525 and does not overlap the first. A touch belongs to the item
// it began on, so sliding onto another neither selects that one nor runs it on release.
TEST_F(MenuTest, ReleasingOnAnotherItemRunsNeither) {
    std::vector<std::string> ran;
    auto* other = MenuItemImage::create("play.png", "", [&](Ref*) { ran.push_back("other"); });
    ASSERT_NE(other, nullptr);
    other->setPosition(200, 500);
    menu->addChild(other);
    touch(TouchPhase::Began, kOnItem);
    touch(TouchPhase::Moved, {200, 500});
    EXPECT_FALSE(other->isSelected());
    touch(TouchPhase::Ended, {200, 500});
    EXPECT_TRUE(senders.empty());
    EXPECT_TRUE(ran.empty());
}

// All three items contain the tapped point. The later child wins the first tap, the higher order
// given to lower wins the second, and on the third upper is disabled and lower hidden, so the
// search goes on down to the fixture's item.
TEST_F(MenuTest, TheTopmostOfOverlappingItemsWins) {
    std::vector<std::string> ran;
    auto named = [&](const char* name) {
        auto* it = MenuItemImage::create("play.png", "", [&ran, name](Ref*) { ran.push_back(name); });
        it->setPosition(kOnItem);
        return it;
    };
    MenuItemImage* lower = named("lower");
    MenuItemImage* upper = named("upper");
    menu->addChild(lower);
    menu->addChild(upper);
    tap(kOnItem);
    menu->reorderChild(lower, 5);
    tap(kOnItem);
    upper->setEnabled(false);
    lower->setVisible(false);
    tap(kOnItem);
    EXPECT_EQ(ran, (std::vector<std::string>{"upper", "lower"}));
    EXPECT_EQ(senders, std::vector<Ref*>{item}) << "the item below both answers once they are out of the way";
}

// The callback removes the holder, and with it the menu and the item, while the menu is still
// handling the release, so both have to survive until the call returns. The first tap is swallowed
// by the menu; only the second, after a frame, reaches the layer, which gives the count of 1.
TEST_F(MenuTest, DisabledItemShowsItsDisabledImageAndACallbackMayRemoveTheMenu) {
    item->setEnabled(false);
    EXPECT_EQ(item->currentImage(), item->getDisabledImage());
    item->setEnabled(true);
    item->setCallback([this](Ref*) { holder->removeFromParent(); });
    tap(kOnItem);
    EXPECT_EQ(holder->getParent(), nullptr);
    Director::getInstance()->mainLoop(1.0f / 60);
    tap(kOnItem);
    EXPECT_EQ(layerTouches, 1) << "the removed menu hears nothing more";
}

TEST_F(MenuTest, MissingNormalImageGivesNoItemAndAMissingSelectedImageJustMeansNone) {
    EXPECT_EQ(MenuItemImage::create("nope.png", "play_on.png"), nullptr);
    MenuItemImage* plain = MenuItemImage::create("play.png", "gone.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getSelectedImage(), nullptr);
    // Selecting an item that has no selected image must leave the normal one showing instead of
    // nothing.
    plain->selected();
    EXPECT_EQ(plain->currentImage(), plain->getNormalImage());
    EXPECT_EQ(lines,
              (std::vector<std::string>{"media: missing asset: nope.png", "media: missing asset: gone.png"}));
}

// The menu box is 640 x 960, so its middle is (320, 480). Vertically the two items and the gap
// take 50 + 10 + 50 = 110, so the top is at 535 and the centres at 510 and 450. Horizontally they
// take 100 + 20 + 100 = 220, so the left edge is at 210 and the centres at 260 and 380. The first
// child goes to the top or the left.
TEST_F(MenuTest, AlignsItemsAroundTheMiddleOfItsBox) {
    MenuItemImage* second = MenuItemImage::create("play.png", "");
    menu->addChild(second);
    menu->alignItemsVertically(10);
    EXPECT_EQ(item->getPosition(), Vec2(320, 510));
    EXPECT_EQ(second->getPosition(), Vec2(320, 450));
    menu->alignItemsHorizontally(20);
    EXPECT_EQ(item->getPosition(), Vec2(260, 480));
    EXPECT_EQ(second->getPosition(), Vec2(380, 480));
}

using test::PrintTo;

// Each case changes the finished fixture in one way before the tap. The functions work from
// outside the class, which is why the members of MenuTest are public.
struct NoClaimCase {
    const char* name;
    std::function<void(MenuTest&)> arrange;
};

class MenuNoClaimTest : public MenuTest, public ::testing::WithParamInterface<NoClaimCase> {};

// The layer's count of 1 matters as much as the silent callback: a menu that swallowed the touch
// without running anything would pass the first check and fail the second.
TEST_P(MenuNoClaimTest, TheTouchGoesToTheListenerBelow) {
    GetParam().arrange(*this);
    tap(kOnItem);
    EXPECT_TRUE(senders.empty());
    EXPECT_EQ(layerTouches, 1);
    EXPECT_FALSE(item->isSelected());
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuNoClaimTest,
    ::testing::Values(NoClaimCase{"DisabledItem", [](MenuTest& t) { t.item->setEnabled(false); }},
                      NoClaimCase{"HiddenItem", [](MenuTest& t) { t.item->setVisible(false); }},
                      NoClaimCase{"DisabledMenu", [](MenuTest& t) { t.menu->setEnabled(false); }},
                      NoClaimCase{"HiddenMenu", [](MenuTest& t) { t.menu->setVisible(false); }},
                      NoClaimCase{"HiddenAncestor", [](MenuTest& t) { t.holder->setVisible(false); }},
                      NoClaimCase{"EveryListenerRemoved",
                                  [](MenuTest& t) {
                                      // This takes the layer's listener away as well, so it has to
                                      // be registered again; otherwise the count would stay 0
                                      // whatever the menu did.
                                      EventDispatcher::instance().removeAllEventListeners();
                                      t.listenOnLayer();
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tl
