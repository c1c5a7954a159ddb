// The first screen of a launch: the launch values of the shared settings, whatever the last run left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameApp.h"
#include "common/SettingsKeys.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/store/Settings.h"
#include "frontend/Policy.h"
#include "frontend/Splash.h"
#include "support/Harness.h"
#include "support/HostScreen.h"

using namespace tl;

namespace {

TEST(PolicyTest, TheLaunchPutsTheSharedSettingsBackInOrderWhateverTheyHeld) {
    test::Harness h;
    auto& s = Settings::instance();
    // What an earlier run (and the promotion server) may have left behind.
    s.setBool(keys::scaleY, true);
    s.setInt(keys::adData, 90);
    s.setBool(keys::KSound, false);
    s.setBool(keys::touchState, false);
    s.setBool(keys::bannerAllowed, true);
    s.setInt(keys::useCase, 3);
    s.setInt(keys::load, 9);
    s.setInt(keys::show, 4);
    std::vector<std::string> written;
    s.setWriteObserver([&](const std::string& key, const std::string&) { written.push_back(key); });

    h.launch();
    s.setWriteObserver(nullptr);

    // The chain opens the gate as the screen is made; then the launch values, in their order.
    EXPECT_EQ(written, (std::vector<std::string>{"touchState", "scaleY", "adData", "KSound", "touchState",
                                                 "bannerAllowed", "useCase", "load", "show"}));
    EXPECT_EQ(s.getBool(keys::scaleY), false);
    EXPECT_EQ(s.getInt(keys::adData), 0);
    EXPECT_EQ(s.getBool(keys::KSound), true);
    EXPECT_EQ(s.getBool(keys::touchState), true);
    EXPECT_EQ(s.getBool(keys::bannerAllowed), false);
    EXPECT_EQ(s.getInt(keys::useCase), 2);
    EXPECT_EQ(s.getInt(keys::load), 5);
    EXPECT_EQ(s.getInt(keys::show), 1);
}

TEST(PolicyTest, SoundSwitchedOffLastRunIsBackOnForTheNextScreen) {
    test::Harness h;
    Settings::instance().setBool(keys::KSound, false);
    h.launch();
    // The policy screen itself was made under the old switch.
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 0.0f);
    test::HostScreen* next = test::showHostScreen(h);
    EXPECT_TRUE(next->soundIsOn());
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 1.0f);
}

TEST(PolicyTest, TheLaunchOpensOnAPlainSceneWithOnlyThePolicyLayerAndNoInput) {
    test::Harness h;
    h.launch();
    Scene* scene = h.runningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<Policy*>(scene->getChildren()[0]), nullptr);
    EXPECT_EQ(EventDispatcher::instance().listenerCount(), 0u);
}

TEST(PolicyTest, TheSplashFollowsFourTenthsOfASecondAfterTheScreenAppeared) {
    test::Harness h;
    h.launch();
    h.advance(0.38);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    h.advance(0.05);
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    h.advance(0.4);
    Scene* scene = h.runningScene();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<Splash*>(scene->getChildren()[0]), nullptr);
}

}  // namespace
