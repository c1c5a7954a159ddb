// The park's photo scene: it always shows the photo last written, fills the screen (stretched up by
// the banner band's share when one was on the screen), saves once a visit and goes home at any time.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/Screens.h"
#include "common/SettingsKeys.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/media/Capture.h"
#include "engine/media/Image.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/store/Settings.h"
#include "frontend/GamePlaySceneSnapShot.h"
#include "support/Harness.h"
#include "support/SnapBackend.h"

using namespace tl;
using test::centreOf;

namespace {

class SnapShotTest : public ::testing::Test {
protected:
    void SetUp() override { h.launch(); }
    void TearDown() override {
        waitForCaptureWorkers();
        Renderer::instance().setBackend(nullptr);
    }

    std::string photoPath() const { return h.writableDir() + "/" + GamePlaySceneSnapShot::kPhotoFile; }
    void writePhoto(int width, int height) {
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 120);
        auto png = encodePng(rgba.data(), width, height);
        ASSERT_TRUE(png);
        std::ofstream(photoPath(), std::ios::binary).write(reinterpret_cast<const char*>(png->data()),
                                                            static_cast<std::streamsize>(png->size()));
    }
    GamePlaySceneSnapShot* open() {
        h.show(screens::create(ScreenId::GamePlaySceneSnapShot));
        h.audio().clear();
        return h.runningLayer<GamePlaySceneSnapShot>();
    }

    test::Harness h;
    test::SnapBackend backend;
};

TEST_F(SnapShotTest, ShowsThePhotoLastWrittenEvenWhenTheFileIsOverwritten) {
    writePhoto(10, 20);
    GamePlaySceneSnapShot* scene = open();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getPhoto(), nullptr);
    EXPECT_FLOAT_EQ(scene->getPhoto()->getContentSize().width, 10);
    EXPECT_FLOAT_EQ(scene->getPhoto()->getContentSize().height, 20);
    EXPECT_FLOAT_EQ(scene->getPhoto()->getScaleX(), 64);

    // Saving captures the screen again into the same file; the next visit shows that one.
    backend.width = 8, backend.height = 12;
    Renderer::instance().setBackend(&backend);
    h.tap(centreOf(scene->getSaveItem()));
    test::finishCapture(h);
    ASSERT_EQ(h.sentCount("savePhoto"), 1);
    scene = open();
    ASSERT_NE(scene->getPhoto(), nullptr);
    EXPECT_FLOAT_EQ(scene->getPhoto()->getContentSize().width, 8);
    EXPECT_FLOAT_EQ(scene->getPhoto()->getContentSize().height, 12);
    EXPECT_FLOAT_EQ(scene->getPhoto()->getScaleX(), 80);
    EXPECT_FLOAT_EQ(scene->getPhoto()->getScaleY(), 80);
}

// The picture fills the design area; a banner band on the screen at capture time is pushed up out of
// sight by its share of the screen's pixel height.
TEST_F(SnapShotTest, TheVerticalScaleIsTheHeightRatioPlusTheBannersShare) {
    struct Case {
        int banner;          // "adData", in pixels
        Size frame;          // the screen in pixels
        float expectedScaleY;
    };
    const Case cases[] = {
        {0, {640, 960}, 960.0f / 24},              // no banner: exactly H / h, undistorted
        {0, {1280, 1920}, 960.0f / 24},
        {96, {640, 960}, 960.0f / 24 + 0.1f},      // a tenth of the screen
        {192, {1280, 1920}, 960.0f / 24 + 0.1f},   // the same share on a screen twice as tall
    };
    writePhoto(16, 24);
    View* view = Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    const Size frameBefore = view->getFrameSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "banner " << c.banner << " on " << c.frame.height);
        Settings::instance().setInt(keys::adData, c.banner);
        view->setFrameSize(c.frame);
        GamePlaySceneSnapShot* scene = open();
        ASSERT_NE(scene->getPhoto(), nullptr);
        EXPECT_FLOAT_EQ(scene->getPhoto()->getScaleX(), 40);
        if (c.banner == 0) {
            EXPECT_EQ(scene->getPhoto()->getScaleY(), c.expectedScaleY);
        } else {
            EXPECT_FLOAT_EQ(scene->getPhoto()->getScaleY(), c.expectedScaleY);
        }
        EXPECT_EQ(scene->getPhoto()->getPosition(), Vec2(0, 0));
    }
    view->setFrameSize(frameBefore);
}

TEST_F(SnapShotTest, SavesOnceAVisitWhileHomeStillLeadsToTheMainMenu) {
    writePhoto(4, 6);
    GamePlaySceneSnapShot* scene = open();
    Renderer::instance().setBackend(&backend);
    h.tap(centreOf(scene->getSaveItem()));
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 1);
    EXPECT_EQ(h.audio().effectsStarted("sounds/camera.mp3"), 1);
    EXPECT_FALSE(scene->getMenu()->isVisible()) << "the buttons stay out of the photo";
    EXPECT_EQ(h.sentCount("savePhoto"), 0) << "not before the file is written";
    test::finishCapture(h);
    EXPECT_EQ(h.sentCount("savePhoto"), 1);
    EXPECT_TRUE(scene->getMenu()->isVisible());

    h.audio().clear();
    h.tap(centreOf(scene->getSaveItem()));
    test::finishCapture(h);
    EXPECT_EQ(h.sentCount("savePhoto"), 1);
    EXPECT_EQ(h.audio().effectsStarted("sounds/camera.mp3"), 0);

    h.tap(centreOf(scene->getHomeItem()));
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 1);
    h.advance(2);
    EXPECT_EQ(h.runningScreenName(), "MainMenu");
}

TEST_F(SnapShotTest, AFailedSaveSendsNothingAndLeavesHomeToTap) {
    writePhoto(4, 6);
    GamePlaySceneSnapShot* scene = open();
    backend.readable = false;
    Renderer::instance().setBackend(&backend);
    h.tap(centreOf(scene->getSaveItem()));
    test::finishCapture(h);
    EXPECT_EQ(h.sentCount("savePhoto"), 0);
    EXPECT_TRUE(scene->getMenu()->isVisible());
    EXPECT_FALSE(scene->getSaveItem()->isEnabled());
    h.tap(centreOf(scene->getHomeItem()));
    h.advance(2);
    EXPECT_EQ(h.runningScreenName(), "MainMenu");
}

TEST_F(SnapShotTest, WithNoPhotoOnDiskTheSceneSaysSoAndStillGoesHome) {
    std::filesystem::remove(photoPath());
    GamePlaySceneSnapShot* scene = open();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getPhoto(), nullptr);
    EXPECT_EQ(h.countLog("no photo to show"), 1u);
    h.tap(centreOf(scene->getHomeItem()));
    h.advance(2);
    EXPECT_EQ(h.runningScreenName(), "MainMenu");
}

}  // namespace
