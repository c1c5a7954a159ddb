// The launch: surface attributes, frame rate, design resolution, search paths, the first scene,
// the trips to the background, and a start straight on one screen after the launch values.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/GameApp.h"
#include "common/Music.h"
#include "common/Screens.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/store/Settings.h"
#include "support/Harness.h"

using namespace tl;

namespace {

TEST(GameAppTest, LaunchSetsTheSurfaceFrameRateDesignSpaceAndSearchPaths) {
    test::Harness h;
    View::setGLContextAttrs({});  // anything; the launch must set its own
    const ScopedLogVerbose verbose;  // the start hook's line is a debug line
    h.launch();
    auto* director = Director::getInstance();

    const GLContextAttrs& a = View::getGLContextAttrs();
    EXPECT_EQ((std::vector<int>{a.redBits, a.greenBits, a.blueBits, a.alphaBits, a.depthBits, a.stencilBits}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getViewName(), "thisGame");
    EXPECT_EQ(director->getOpenGLView()->getDesignResolutionSize(), (Size{640, 960}));
    EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), ResolutionPolicy::ExactFit);
    EXPECT_EQ(director->getVisibleSize(), (Size{640, 960}));

    std::string root = std::string(TESSALOO_TEST_ASSETS) + "/";
    EXPECT_EQ(FileUtils::instance().searchPaths(),
              (std::vector<std::string>{root, root + "Armatures/", root + "misc/", root + "scenes/",
                                        root + "sounds/"}));
    EXPECT_NE(h.runningScene(), nullptr);
    EXPECT_EQ(h.countLog("main: "), 1u) << "the start hook writes one line tagged main";
}

TEST(GameAppTest, AViewThatExistsIsReusedAndStretchedToItsFrame) {
    test::Harness h;
    // The frame is chosen to give a different factor on each axis: 1280 / 640 = 2 and 1440 / 960 =
    // 1.5. A policy that kept the aspect would give two equal factors.
    View* platformView = View::create("platform", {1280, 1440});
    Director::getInstance()->setOpenGLView(platformView);
    h.launch();
    View* view = Director::getInstance()->getOpenGLView();
    EXPECT_EQ(view, platformView);
    EXPECT_EQ(view->getViewName(), "platform");
    // Exact fit: each axis on its own, aspect not kept.
    EXPECT_FLOAT_EQ(view->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 1.5f);
    EXPECT_EQ(view->getVisibleSize(), (Size{640, 960}));
    // Frame pixels count down from the top left, design units up from the bottom left, so pixel
    // (0, 0) lands at y = 960.
    Vec2 topLeftPixel = view->frameToDesign({0, 0});
    EXPECT_FLOAT_EQ(topLeftPixel.x, 0);
    EXPECT_FLOAT_EQ(topLeftPixel.y, 960);
}

TEST(GameAppTest, BackgroundFreezesActionsAndTimersAndForegroundResumesThem) {
    test::Harness h;
    h.launch();
    // A scene of its own: the policy screen hands over (and stops) 0.4 s after the launch.
    h.show(Scene::create());
    Node* node = Node::create();
    h.runningScene()->addChild(node);
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick", 0.5f);
    h.step(15);
    EXPECT_NEAR(node->getPositionX(), 15, 1e-3);

    h.enterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    h.advance(5);
    EXPECT_NEAR(node->getPositionX(), 15, 1e-3);
    EXPECT_EQ(ticks, 0);

    h.enterForeground();
    h.step(15);  // 30 running frames: half the move, the first tick
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(ticks, 1);
}

TEST(GameAppTest, BackgroundLeavesTheSoundAloneAndWritesTheSettingsOut) {
    test::Harness h;
    h.launch();
    Music::playbackGroundMusic("sounds/bg.mp3");
    Settings::instance().setBool("isOnMain", true);
    h.audio().clear();

    h.enterBackground();
    EXPECT_TRUE(h.audio().events().empty());
    EXPECT_TRUE(h.audio().isMusicPlaying());
    std::ifstream file(h.writableDir() + "/settings.json");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("isOnMain"), std::string::npos) << "settings must reach the disk on background";

    h.enterForeground();
    EXPECT_TRUE(h.audio().events().empty());
}

TEST(GameAppTest, StartingOnAScreenFindsTheLaunchValuesAfterARunThatChangedThem) {
    test::Harness h;
    h.launch();
    auto& s = Settings::instance();
    // What a run in which the sound went off, the promotion server changed the advert timing and the
    // images were downloaded left; the start writes the launch values itself, not only through the
    // policy that is left behind.
    s.setBool("KSound", false);
    s.setInt("useCase", 7);
    s.setInt("load", 9);
    s.setInt("show", 3);
    s.setString("exitImagePath", "/somewhere/exitImage.png");
    s.setBool("downloadThumbImageComplete", true);
    s.setBool("isOnMain", true);
    const screens::Screen* map = screens::find("GamePlaySceneSelection");
    ASSERT_NE(map, nullptr);

    GameApp::startOn(*map);
    EXPECT_EQ(s.getBool("KSound"), true);
    EXPECT_EQ(s.getInt("useCase"), 2);
    EXPECT_EQ(s.getInt("load"), 5);
    EXPECT_EQ(s.getInt("show"), 1);
    EXPECT_EQ(s.getString("exitImagePath"), "NULL");
    EXPECT_EQ(s.getBool("downloadThumbImageComplete"), false);
    EXPECT_EQ(s.getBool("isOnMain"), true) << "keys without a launch value carry over";
    EXPECT_FALSE(s.getBool("isMuteOnOff").has_value()) << "nothing in the game writes it";
    h.step();
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneSelection");
}

}  // namespace
