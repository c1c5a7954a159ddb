// The Back key on every screen of the screen table: wherever the exit panel is laid over the screen
// (every activity, the level map, the photo scene, and the main menu's own inside its promotion
// layer), Back slides it in and closes the screen's touch gate, a second Back slides it out and the
// gate opens again half a second later. Only the two launch screens have none.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/Screens.h"
#include "common/SettingsKeys.h"
#include "engine/core/Scene.h"
#include "engine/store/Settings.h"
#include "promotion/exitMenu.h"
#include "promotion/mainAd.h"
#include "support/Harness.h"
#include "support/NamedCase.h"

using namespace tl;

namespace {

// The exit panel a screen carries, whichever of its two owners holds it.
struct ExitPanelOnScreen {
    std::function<bool()> isOpen;
    std::function<Node*()> yes;
    mainAd* promotion = nullptr;  // the main menu's: its privacy panel takes the first Back
};

std::vector<ExitPanelOnScreen> exitPanelsOf(Node* screen) {
    std::vector<ExitPanelOnScreen> found;
    for (Node* child : screen->getChildren()) {
        if (auto* menu = dynamic_cast<exitMenu*>(child)) {
            found.push_back({[menu] { return menu->isOpen(); }, [menu] { return menu->getButton("yes"); }});
        } else if (auto* promotion = dynamic_cast<mainAd*>(child)) {
            found.push_back({[promotion] { return promotion->isExitOpen(); },
                             [promotion] { return promotion->getNode("yes"); }, promotion});
        }
    }
    return found;
}

// The launch screens come and go before a child could press anything.
bool hasNoExitPanel(ScreenId id) { return id == ScreenId::Policy || id == ScreenId::Splash; }

bool onScreen(Node* node) {
    const Vec2 centre = test::centreOf(node);
    return centre.x > 0 && centre.x < 640 && centre.y > 0 && centre.y < 960;
}

std::vector<const screens::Screen*> screensInTheGame() {
    std::vector<const screens::Screen*> built;
    for (const screens::Screen& s : screens::all())
        if (s.create) built.push_back(&s);
    return built;
}

class BackTest : public ::testing::TestWithParam<const screens::Screen*> {};

TEST_P(BackTest, BackOpensTheExitPanelAndBackAgainClosesIt) {
    test::Harness h;
    h.launch();
    h.show(screens::create(GetParam()));
    Scene* scene = h.runningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_GT(scene->getChildrenCount(), 0u);
    const std::vector<ExitPanelOnScreen> panels = exitPanelsOf(scene->getChildren()[0]);
    if (hasNoExitPanel(GetParam()->id)) {
        EXPECT_TRUE(panels.empty());
        return;
    }
    ASSERT_EQ(panels.size(), 1u) << "one exit panel on the screen";
    const ExitPanelOnScreen& panel = panels[0];
    auto touchesOn = [] { return Settings::instance().getBool(keys::touchState, false); };

    h.advance(0.6);
    if (panel.promotion && panel.promotion->isPrivacyShown()) {
        h.key(KeyCode::Back);
        ASSERT_FALSE(panel.promotion->isPrivacyShown());
        h.advance(0.6);
    }
    ASSERT_TRUE(touchesOn());
    ASSERT_NE(panel.yes(), nullptr);
    EXPECT_FALSE(onScreen(panel.yes())) << "closed, the panel waits out of reach";

    h.key(KeyCode::Back);
    EXPECT_TRUE(panel.isOpen());
    EXPECT_FALSE(touchesOn());
    h.advance(0.6);
    EXPECT_TRUE(onScreen(panel.yes())) << "the panel has slid in";

    h.key(KeyCode::Back);
    EXPECT_FALSE(panel.isOpen());
    EXPECT_FALSE(touchesOn()) << "the screen's touches come back a moment later, not at once";
    h.advance(0.45);
    EXPECT_FALSE(touchesOn());
    h.advance(0.1);
    EXPECT_TRUE(touchesOn());
    h.advance(0.6);
    EXPECT_FALSE(onScreen(panel.yes())) << "the panel has slid out";
    EXPECT_EQ(GetParam()->className, h.runningScreenName()) << "Back never leaves the screen";
}

INSTANTIATE_TEST_SUITE_P(Screens, BackTest, ::testing::ValuesIn(screensInTheGame()),
                         [](const auto& info) { return std::string(info.param->className); });

}  // namespace
