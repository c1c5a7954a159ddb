// Editor buttons: the events a touch reports (began, moved, ended, canceled) and the click, the images
// shown, which touches a button must leave to the listeners below it, swallowing, and a button silenced
// by removing every listener.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Sprite.h"
#include "support/EngineFixture.h"
#include "support/NamedCase.h"

namespace tl {
namespace {

using Journal = std::vector<std::string>;

// A 120 x 40 button centred on (300, 200) inside a holder node; a layer below notes the touches it gets.
class ButtonTest : public test::EngineFixture {
public:
    // Order matters here: the base SetUp comes first because scene is used right after it, and the
    // layer is added before the holder so that the button lies above it and is offered touches
    // first. The pressed image is larger than the normal one, 130 x 44 against 120 x 40, which
    // lets a test tell which of them sets the button's size.
    void SetUp() override {
        EngineFixture::SetUp();
        putPng("ok.png", 120, 40);
        putPng("ok_down.png", 130, 44);
        putPng("ok_off.png", 120, 40);

        layer = Layer::create();
        scene->addChild(layer);
        listenOnLayer();
        holder = Node::create();
        scene->addChild(holder);
        button = Button::create("ok.png", "ok_down.png", "ok_off.png");
        ASSERT_NE(button, nullptr);
        button->setPosition(300, 200);
        holder->addChild(button);
        note(button);
    }
    // Returning true claims the touch, but only its beginning is noted, so a whole touch that
    // reaches the layer leaves a single "layer" entry. It is a method of its own because a case
    // that removes every listener has to add this one again.
    void listenOnLayer() {
        auto* below = EventListenerTouchOneByOne::create();
        below->onTouchBegan = [this](Touch*, Event*) {
            journal.push_back("layer");
            return true;
        };
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(below, layer);
    }
    // An entry gets a "?" in front when the sender is not the button itself, so a wrong sender
    // makes the journal comparisons fail.
    void note(Button* b) {
        b->addTouchEventListener([this, b](Ref* sender, TouchEventType type) {
            // Indexed by the value of TouchEventType, so the order here must follow the
            // enumerators.
            static const char* names[] = {"began", "moved", "ended", "canceled"};
            journal.push_back(std::string(sender == b ? "" : "?") + names[static_cast<int>(type)]);
        });
        b->addClickEventListener(
            [this, b](Ref* sender) { journal.push_back(sender == b ? "click" : "?click"); });
    }
    static void touch(TouchPhase phase, Vec2 at) { EventDispatcher::instance().dispatchTouch(phase, 0, at); }
    // Empties the journal as it returns it, so each check sees only what came since the last one.
    Journal take() { return std::exchange(journal, {}); }

    // The button covers x 240 to 360 and y 180 to 220, so this point is inside; kOff has the same
    // x but lies 180 above the top edge.
    static constexpr Vec2 kOn{340, 210};
    static constexpr Vec2 kOff{340, 400};

    Journal journal;
    Layer* layer = nullptr;
    Node* holder = nullptr;
    Button* button = nullptr;
};

TEST_F(ButtonTest, PressMoveReleaseInsideReportsBeganMovedEndedAndClicks) {
    EXPECT_EQ(button->getContentSize(), Size(120, 40));
    EXPECT_EQ(button->currentImage(), button->getNormalImage());
    touch(TouchPhase::Began, kOn);
    EXPECT_EQ(take(), Journal{"began"});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->currentImage(), button->getPressedImage());
    EXPECT_FALSE(button->getNormalImage()->isVisible());
    touch(TouchPhase::Moved, kOn + Vec2{5, 5});
    touch(TouchPhase::Ended, kOn + Vec2{5, 5});
    // The click comes after "ended", and both come from the one release.
    EXPECT_EQ(take(), (Journal{"moved", "ended", "click"}));
    EXPECT_EQ(button->currentImage(), button->getNormalImage());
    EXPECT_TRUE(lines.empty());
}

TEST_F(ButtonTest, ReleaseOutsideOrCancelReportsCanceledWithoutAClick) {
    touch(TouchPhase::Began, kOn);
    touch(TouchPhase::Moved, kOff);
    EXPECT_FALSE(button->isHighlighted()) << "dragged off, the button looks released";
    EXPECT_EQ(button->currentImage(), button->getNormalImage());
    // Where the finger is at release decides: outside the button it reports "canceled" in place of
    // "ended", and no click.
    touch(TouchPhase::Ended, kOff);
    EXPECT_EQ(take(), (Journal{"began", "moved", "canceled"}));

    touch(TouchPhase::Began, kOn);
    // The point is still inside, so it is the phase alone that cancels here.
    touch(TouchPhase::Cancelled, kOn);
    EXPECT_EQ(take(), (Journal{"began", "canceled"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ButtonTest, DisabledImageShowsAndAMissingImageJustMeansNone) {
    button->setEnabled(false);
    EXPECT_EQ(button->currentImage(), button->getDisabledImage());
    Button* plain = Button::create("ok.png", "nope.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getPressedImage(), nullptr);
    EXPECT_EQ(plain->getDisabledImage(), nullptr);
    // Only the image that was named and not found is logged; the disabled image, never named, is
    // null without a line.
    EXPECT_EQ(lines, Journal{"media: missing asset: nope.png"});
}

TEST_F(ButtonTest, AButtonWithoutImagesIsHitInsideTheSizeItIsGiven) {
    Button* bare = Button::create();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->currentImage(), nullptr);
    bare->setContentSize({60, 60});
    bare->setPosition(100, 700);
    scene->addChild(bare);
    note(bare);
    // The box runs from 70 to 130 across and 670 to 730 up. The first two points are 2 inside
    // opposite corners, the third is 5 past the right edge and falls to the layer.
    for (Vec2 at : {Vec2{128, 728}, Vec2{72, 672}, Vec2{135, 700}}) {
        touch(TouchPhase::Began, at);
        touch(TouchPhase::Ended, at);
    }
    EXPECT_EQ(take(), (Journal{"began", "ended", "click", "began", "ended", "click", "layer"}));
}

TEST_F(ButtonTest, ItsTouchIsSwallowedAndOneBesideItGoesBelow) {
    touch(TouchPhase::Began, kOff);
    touch(TouchPhase::Ended, kOff);
    touch(TouchPhase::Began, kOn);
    touch(TouchPhase::Ended, kOn);
    // The single "layer" is from the touch beside the button; the press on it adds none, since the
    // button swallowed it.
    EXPECT_EQ(take(), (Journal{"layer", "began", "ended", "click"}));
}

using test::PrintTo;

// The name becomes part of the test's name, so gtest needs it unique and made of letters, digits
// or underscores. arrange runs after SetUp and changes the finished fixture, whose members are
// public for that reason.
struct NoClaimCase {
    const char* name;
    std::function<void(ButtonTest&)> arrange;
};

class ButtonNoClaimTest : public ButtonTest, public ::testing::WithParamInterface<NoClaimCase> {};

TEST_P(ButtonNoClaimTest, TheTouchGoesToTheListenerBelow) {
    GetParam().arrange(*this);
    touch(TouchPhase::Began, kOn);
    touch(TouchPhase::Ended, kOn);
    EXPECT_EQ(take(), Journal{"layer"});
    EXPECT_FALSE(button->isHighlighted());
}

INSTANTIATE_TEST_SUITE_P(
    Button, ButtonNoClaimTest,
    ::testing::Values(NoClaimCase{"Disabled", [](ButtonTest& t) { t.button->setEnabled(false); }},
                      NoClaimCase{"TouchDisabled", [](ButtonTest& t) { t.button->setTouchEnabled(false); }},
                      NoClaimCase{"Hidden", [](ButtonTest& t) { t.button->setVisible(false); }},
                      NoClaimCase{"HiddenAncestor", [](ButtonTest& t) { t.holder->setVisible(false); }},
                      NoClaimCase{"EveryListenerRemoved",
                                  [](ButtonTest& t) {
                                      // This takes the layer's listener away too, so it is added
                                      // again; otherwise nothing would be left below to receive
                                      // the touch.
                                      EventDispatcher::instance().removeAllEventListeners();
                                      t.listenOnLayer();
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tl
