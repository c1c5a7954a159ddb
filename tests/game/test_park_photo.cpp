// The park's photo: the park falls quiet for it (the birdsong, the swing's creak and the ice cream's
// crunch end, and no step or voice line of the day plays on over the fade to the photo screen, while
// the camera's click is heard), the pointing hand is no part of the picture, the picture is the park
// below the banner's band only, and a photo that cannot be written gives the park back as it was.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "activities/GamePlayScenePark.h"
#include "common/Screens.h"
#include "common/SettingsKeys.h"
#include "engine/core/Director.h"
#include "engine/media/Capture.h"
#include "engine/media/Image.h"
#include "engine/media/RecordingAudio.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/store/Settings.h"
#include "support/Harness.h"
#include "support/SnapBackend.h"

using namespace tl;
using test::centreOf;

namespace {

class ParkPhotoTest : public ::testing::Test {
public:  // the cases' steps reach the park through the fixture
    void SetUp() override { h.launch(); }
    void TearDown() override {
        waitForCaptureWorkers();
        Renderer::instance().setBackend(nullptr);
    }
    void openPark() {
        h.show(screens::create(ScreenId::GamePlayScenePark));
        scene = h.runningLayer<GamePlayScenePark>();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->getPointerHand(), nullptr);
    }
    // The camera pressed; frames run until the capture is done (and, for a photo written, the fade to
    // the photo screen has begun).
    void photo(bool readable) {
        backend.readable = readable;
        Renderer::instance().setBackend(&backend);
        h.tap(centreOf(scene->getCameraItem()));
        for (int i = 0; i < 4 && !Director::getInstance()->isInTransition(); ++i) {
            h.step();
            waitForCaptureWorkers();
        }
    }
    std::vector<std::string> loopsPlaying() {
        std::vector<std::string> loops;
        for (const auto& [id, effect] : h.audio().playingEffects())
            if (effect.loop) loops.push_back(effect.path);
        return loops;
    }
    bool playing(const std::string& sound) {
        for (const auto& [id, effect] : h.audio().playingEffects())
            if (effect.path.size() >= sound.size() && effect.path.ends_with(sound)) return true;
        return false;
    }

    test::Harness h;
    GamePlayScenePark* scene = nullptr;
    test::SnapBackend backend;
};

TEST_F(ParkPhotoTest, ThePhotoScreenHearsNothingOfThePark) {
    struct Case {
        const char* name;
        std::function<void(ParkPhotoTest&)> before;  // from the park's start up to the camera's press
        const char* loopBefore;                      // a loop the park plays when the camera is pressed
    };
    auto tapSwing = [](ParkPhotoTest& t) {
        t.h.at(1);
        return t.h.tap(centreOf(t.scene->getSwing()));
    };
    const Case cases[] = {
        {"the birdsong", [](ParkPhotoTest& t) { t.h.advance(2); }, "sounds/parkbgmer.mp3"},
        {"the swing's creak",
         [&](ParkPhotoTest& t) {
             tapSwing(t);
             t.h.advance(1);
         },
         "sounds/swing-move.mp3"},
        {"the ice cream's crunch",
         [&](ParkPhotoTest& t) {
             tapSwing(t);
             t.h.advance(11);
             t.h.tap(centreOf(t.scene->getItem(1)));
             t.h.advance(0.5);
         },
         "sounds/ice-cream-eating.mp3"},
        // The creak is due 0.3 s after the swing's tap, in the middle of the fade.
        {"a creak still to come",
         [&](ParkPhotoTest& t) {
             tapSwing(t);
             t.h.advance(0.1);
         },
         "sounds/parkbgmer.mp3"},
        // Due in the very frame the picture is taken: the park holds still until it is written.
        {"a creak due as the picture is taken",
         [&](ParkPhotoTest& t) {
             const test::Harness::Moment swung = tapSwing(t);
             // The camera's tap runs a frame and the picture is taken in the next: pressed two
             // frames before the creak is due.
             t.h.at(0.3 - 2 * test::Harness::kStep, swung);
         },
         "sounds/parkbgmer.mp3"},
        // A voice line comes every 5 s from the park's start: the next one would fall in the fade.
        {"a voice line still to come", [](ParkPhotoTest& t) { t.h.advance(4.9); }, "sounds/parkbgmer.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openPark();
        if (!scene) return;
        c.before(*this);
        ASSERT_TRUE(playing(c.loopBefore));
        h.audio().clear();
        photo(true);
        ASSERT_TRUE(Director::getInstance()->isInTransition());
        EXPECT_TRUE(loopsPlaying().empty()) << "still looping: " << ::testing::PrintToString(loopsPlaying());
        EXPECT_TRUE(playing("sounds/camera.mp3")) << "the camera's click is heard";
        // Stopped before the click starts, so it is not cut short.
        const auto& events = h.audio().events();
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[0].kind, RecordingAudio::Kind::StopAllEffects);
        EXPECT_EQ(events[1].kind, RecordingAudio::Kind::EffectPlay);
        EXPECT_TRUE(events[1].path.ends_with("sounds/camera.mp3"));
        // Through the 0.8 s fade and on the photo screen, nothing of the park starts.
        h.audio().clear();
        h.advance(2);
        EXPECT_EQ(h.runningScreenName(), "GamePlaySceneSnapShot");
        EXPECT_EQ(h.effectsMatching("sounds/"), 0);
        EXPECT_TRUE(loopsPlaying().empty());
        waitForCaptureWorkers();
        Renderer::instance().setBackend(nullptr);
    }
}

// The hand is the game's hint to the child, shown at the swing from 1 s and under the rose once the
// prince holds it out; the camera works at any time, so it may be up when the picture is taken.
TEST_F(ParkPhotoTest, ThePointingHandIsNotInThePhotoAndComesBackIfNoPhotoIsWritten) {
    struct Case {
        const char* name;
        std::function<void(ParkPhotoTest&)> before;
        Vec2 handAt;
    };
    const Case cases[] = {
        {"at the swing", [](ParkPhotoTest& t) { t.h.advance(1.5); }, {253.96f, 734.06f}},
        {"under the rose",
         [](ParkPhotoTest& t) {
             t.h.advance(1);
             t.h.tap(centreOf(t.scene->getSwing()));
             t.h.advance(11);
             t.h.tap(centreOf(t.scene->getItem(1)));
             t.h.advance(2.5);
             t.h.touchDown(centreOf(t.scene->getItem(2)));
             t.h.touchMove(centreOf(t.scene->getDropTarget()));
             t.h.touchUp(centreOf(t.scene->getDropTarget()));
             t.h.advance(12.5);
             ASSERT_TRUE(t.scene->isFlowerArmed());
         },
         {238.98f, 611.39f}},
    };
    for (const Case& c : cases) {
        for (bool written : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.name << (written ? ", photo written" : ", photo failed"));
            openPark();
            if (!scene) return;
            c.before(*this);
            Sprite* hand = scene->getPointerHand();
            ASSERT_TRUE(hand->isVisible());
            EXPECT_NEAR(hand->getPosition().x, c.handAt.x, 0.01);
            backend.readable = written;
            Renderer::instance().setBackend(&backend);
            h.tap(centreOf(scene->getCameraItem()));
            // The frame drawn next is the photo.
            EXPECT_FALSE(hand->isVisible());
            EXPECT_TRUE(scene->getPhotoFrame()->isVisible());
            test::finishCapture(h);
            if (written) {
                EXPECT_TRUE(Director::getInstance()->isInTransition());
                EXPECT_FALSE(hand->isVisible());
            } else {
                EXPECT_TRUE(hand->isVisible()) << "the hint is back with the buttons";
                EXPECT_TRUE(scene->getMenu()->isVisible());
                EXPECT_GT(hand->getNumberOfRunningActions(), 0) << "and bobs";
            }
            h.advance(1);  // past the fade, if any
            waitForCaptureWorkers();
            Renderer::instance().setBackend(nullptr);
        }
    }
}

// A failed photo leaves the day where it was: the steps and their sounds come on time after it.
TEST_F(ParkPhotoTest, AFailedPhotoLetsTheDayGoOn) {
    openPark();
    h.advance(1);
    ASSERT_TRUE(scene->isSwingArmed());
    h.tap(centreOf(scene->getSwing()));
    h.audio().clear();
    photo(false);
    EXPECT_EQ(h.runningScreenName(), "GamePlayScenePark");
    h.advance(1);
    EXPECT_EQ(h.audio().effectsStarted("sounds/swing-move.mp3"), 1) << "the creak still comes";
    h.advance(11);
    EXPECT_TRUE(scene->isIceCreamArmed()) << "the ice cream is still offered";
}

// Under a 96 px banner on the 960 px screen the park is squeezed below the band: its photo is the
// park's 864 rows, not the band's strip above them.
TEST_F(ParkPhotoTest, UnderABannerThePhotoIsTheParkBelowTheBand) {
    Settings::instance().setBool(keys::scaleY, true);
    Settings::instance().setInt(keys::adData, 96);
    openPark();
    h.advance(7);  // the ad-loading overlay goes and the park is laid out under the banner
    ASSERT_FLOAT_EQ(scene->getScaleY(), 0.9f);
    backend.width = 640, backend.height = 960;
    photo(true);
    ASSERT_TRUE(Director::getInstance()->isInTransition());
    auto bytes = FileUtils::instance().readBytes(h.writableDir() + "/GalleryImageName.png");
    ASSERT_TRUE(bytes.has_value());
    std::optional<Image> png = decodePng(*bytes);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->width, 640);
    EXPECT_EQ(png->height, 864);
}

}  // namespace
