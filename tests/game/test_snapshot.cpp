// The park's photo scene: it always shows the photo last written, fills the design area (under a
// banner it meets the band with no gap, as the picture was taken), saves once a visit and goes home at
// any time. Every photo of the game holds the game's picture only, never the strip behind a banner.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "activities/WardrobeScene.h"
#include "common/Screens.h"
#include "common/SettingsKeys.h"
#include "engine/media/Capture.h"
#include "engine/media/Image.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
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

    std::string photoPath() const { return h.writableDir() + "/GalleryImageName.png"; }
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

// The photo holds the picture without the banner's strip, so filling the design area shows it as it
// was taken: under the banner the scene is squeezed below the band (0.9 for 96 px of 960) as the
// picture was, and the photo's top edge meets the band, with no black line between.
TEST_F(SnapShotTest, ThePhotoFillsTheDesignAreaAndMeetsTheBannerBand) {
    struct Case {
        const char* name;
        int banner;          // "adData", in pixels of the 960 px screen; 0: no banner
        int photoW, photoH;  // the photo file's pixels
        float scaleX, scaleY;
        float layerScaleY;
        float photoTop;      // on the screen, in design points: where the band begins
    };
    const Case cases[] = {
        {"no banner", 0, 640, 960, 1, 1, 1, 960},
        {"no banner, a smaller photo", 0, 16, 24, 40, 40, 1, 960},
        {"a 96 px banner", 96, 640, 864, 1, 1.1111111f, 0.9f, 864},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::instance().setBool(keys::scaleY, c.banner > 0);
        Settings::instance().setInt(keys::adData, c.banner);
        writePhoto(c.photoW, c.photoH);
        GamePlaySceneSnapShot* scene = open();
        ASSERT_NE(scene->getPhoto(), nullptr);
        Sprite* photo = scene->getPhoto();
        EXPECT_FLOAT_EQ(photo->getScaleX(), c.scaleX);
        if (c.banner == 0) {
            EXPECT_EQ(photo->getScaleY(), c.scaleY) << "exactly the height ratio";
        } else {
            EXPECT_FLOAT_EQ(photo->getScaleY(), c.scaleY);
        }
        EXPECT_EQ(photo->getPosition(), Vec2(0, 0));
        EXPECT_FLOAT_EQ(scene->getScaleY(), c.layerScaleY);
        const Rect onScreen = photo->nodeToWorldTransform().applyToRect(
            {0, 0, photo->getContentSize().width, photo->getContentSize().height});
        EXPECT_NEAR(onScreen.minY(), 0, 0.01);
        EXPECT_NEAR(onScreen.maxY(), c.photoTop, 0.01);
        EXPECT_NEAR(onScreen.maxX(), 640, 0.01);
        // The black strip behind the banner starts right where the photo ends.
        const Sprite* strip = nullptr;
        for (Node* child : scene->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getImageFile() == "black.png") strip = sprite;
        ASSERT_NE(strip, nullptr);
        EXPECT_NEAR(strip->nodeToWorldTransform().applyToRect({0, 0, 1, 1}).minY(), c.photoTop, 0.01);
    }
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

// Every photo of the game under a 96 px banner on the 960 px screen: the picture's 864 rows below the
// band and none of the strip, in the file and so in the gallery.
class PhotoUnderBannerTest : public ::testing::TestWithParam<ScreenId> {
protected:
    void SetUp() override {
        h.launch();
        Settings::instance().setBool(keys::scaleY, true);
        Settings::instance().setInt(keys::adData, 96);
        backend.width = 640, backend.height = 960;
    }
    void TearDown() override {
        waitForCaptureWorkers();
        Renderer::instance().setBackend(nullptr);
    }
    std::optional<Image> photoFile() {
        auto bytes = FileUtils::instance().readBytes(h.writableDir() + "/GalleryImageName.png");
        return bytes ? decodePng(*bytes) : std::nullopt;
    }

    test::Harness h;
    test::SnapBackend backend;
};

TEST_P(PhotoUnderBannerTest, ThePhotoHoldsThePictureBelowTheBandOnly) {
    if (GetParam() == ScreenId::GamePlaySceneSnapShot) {
        std::vector<uint8_t> rgba(static_cast<size_t>(640) * 864 * 4, 120);
        auto png = encodePng(rgba.data(), 640, 864);
        ASSERT_TRUE(png);
        std::ofstream(h.writableDir() + "/GalleryImageName.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
    h.show(screens::create(GetParam()));
    // The ad-loading overlay goes and the scene is laid out under the banner.
    h.advance(7);
    Node* layer = h.runningScene()->getChildren()[0];
    ASSERT_FLOAT_EQ(layer->getScaleY(), 0.9f);
    Renderer::instance().setBackend(&backend);
    std::filesystem::remove(h.writableDir() + "/GalleryImageName.png");
    if (auto* wardrobe = dynamic_cast<WardrobeScene*>(layer)) {
        wardrobe->forwardButtonTapped();
    } else {
        auto* photoScene = dynamic_cast<GamePlaySceneSnapShot*>(layer);
        ASSERT_NE(photoScene, nullptr);
        h.tap(centreOf(photoScene->getSaveItem()));
    }
    test::finishCapture(h);
    EXPECT_EQ(h.sentCount("savePhoto"), 1);
    std::optional<Image> photo = photoFile();
    ASSERT_TRUE(photo.has_value());
    EXPECT_EQ(photo->width, 640);
    EXPECT_EQ(photo->height, 864);
}

INSTANTIATE_TEST_SUITE_P(Screens, PhotoUnderBannerTest,
                         ::testing::Values(ScreenId::GamePlaySceneGivingDressSize, ScreenId::GamePlaySceneMakeUp,
                                           ScreenId::GamePlaySceneGirlDressUp, ScreenId::GamePlaySceneSnapShot),
                         [](const auto& info) { return std::string(screens::find(info.param).className); });

}  // namespace
