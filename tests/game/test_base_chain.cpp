// What the class chain gives every screen: the banner layout, the "loading an ad" overlay with its
// timings and the close report, the sound button, the touch gate and scene changes.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/SettingsKeys.h"
#include "bridge/NDKHelper.h"
#include "bridge/NativeEntry.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/Settings.h"
#include "support/Harness.h"
#include "support/HostScreen.h"
#include "engine/platform/Log.h"

using namespace tl;

namespace {

// The method names of the messages sent so far, in order.
int countSent(test::Harness& h, const std::string& name) {
    // Exact name matches are summed over the whole recorded list, so the count covers everything
    // sent since sentMessages was last cleared; a test that wants a fresh count clears the list
    // first.
    int n = 0;
    for (const std::string& s : h.sentMessageNames()) n += s == name;
    return n;
}

class BaseChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the launch comes before a screen can be shown, and the sent messages
        // are cleared last so that nothing sent while starting up lands in the exact message lists
        // the tests compare.
        h.launch();
        screen = test::showHostScreen(h);
        h.platform().sentMessages.clear();
    }
    Settings& settings() { return Settings::instance(); }
    // The platform side reports a banner of this height on a screen of this many pixels.
    void bannerKnown(int bannerPixels, Size frame) {
        // keys::scaleY is stored as a flag saying that a banner height is known, while
        // keys::adData holds the height itself in frame pixels. The layout needs the frame size
        // too: 96 pixels on a 1920 pixel high frame take 96 / 1920 = 0.05 of the screen.
        Director::getInstance()->getOpenGLView()->setFrameSize(frame);
        settings().setBool(keys::scaleY, true);
        settings().setInt(keys::adData, bannerPixels);
    }

    test::Harness h;
    // Not owned here: the screen lives in its scene and goes with it. Once a test shows another
    // host screen, it must work with the newly returned pointer instead.
    test::HostScreen* screen = nullptr;
};

// --- Banner ----------------------------------------------------------------------------------------

TEST_F(BaseChainTest, AKnownBannerShrinksTheScreenTowardsItsBottomEdge) {
    tl::ScopedLogVerbose verbose;  // the lines below are debug lines
    bannerKnown(96, {1080, 1920});
    // With the node at the origin, the world points checked further down depend only on the scale
    // and the anchor.
    screen->setPosition({0, 0});
    screen->setSceneScale(screen);

    // 1 - 96 / 1920 = 0.95, and only the height gives way; the width keeps its full scale.
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.95f);
    EXPECT_FLOAT_EQ(screen->getScaleX(), 1.0f);
    EXPECT_EQ(screen->getAnchorPoint(), (Vec2{0, 0}));
    // Lower edge fixed; the top 96 of 1920 pixels (48 design points) are left to the banner.
    EXPECT_EQ(screen->convertToWorldSpace({0, 0}), (Vec2{0, 0}));
    EXPECT_NEAR(screen->convertToWorldSpace({0, 960}).y, 912, 1e-3);
    EXPECT_EQ(h.sentMessageNames(), (std::vector<std::string>{"showAd"}));
    EXPECT_EQ(h.countLog("scale of scene 0.95"), 1u);
}

TEST_F(BaseChainTest, WithoutAKnownBannerTheLayoutOnlyAsksForOneWhenBannersAreAllowed) {
    struct Case {
        bool allowed;
        std::vector<std::string> sent;
    };
    // The allowed case has to come last: the checks after the loop look at the request it leaves
    // behind. The refused case sends nothing, so exactly one waiting entry is expected in the
    // group.
    for (const Case& c : {Case{false, {}}, Case{true, {"loadAdMobBanner"}}}) {
        SCOPED_TRACE(c.allowed);
        h.platform().sentMessages.clear();
        settings().setBool(keys::scaleY, false);
        settings().setBool(keys::bannerAllowed, c.allowed);
        screen->setSceneScale(screen);
        EXPECT_FLOAT_EQ(screen->getScaleY(), 1.0f);
        EXPECT_EQ(h.sentMessageNames(), c.sent);
    }
    // The request waits for the answer on that layer, in its own group.
    int inGroup = 0;
    // The selector list is shared by whoever waits for a platform answer, so entries of other
    // groups are skipped before counting.
    for (const NDKCallbackNode& entry : NDKHelper::selectorList()) {
        if (entry.getGroup() != "bannerSel") continue;
        ++inGroup;
        EXPECT_EQ(entry.getName(), "returnFromBanner");
        EXPECT_EQ(entry.getTarget(), screen);
    }
    EXPECT_EQ(inGroup, 1);
    // The raw message is compared as a whole string, which pins the key order and the parameter as
    // well as the method name.
    EXPECT_EQ(h.platform().sentMessages.back(),
              R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})");
}

TEST_F(BaseChainTest, TheBannerAnswerWithItsHeightLaysOutTheNextScreen) {
    settings().setBool(keys::bannerAllowed, true);
    // The frame has the height of the design, 960, so one pixel is one design point and the 96
    // reported below take a tenth of the screen.
    Director::getInstance()->getOpenGLView()->setFrameSize({640, 960});
    screen->loadBannerAd(screen);
    ASSERT_EQ(h.sentMessageNames(), (std::vector<std::string>{"loadAdMobBanner"}));

    // The answer carries the height as text; it is stored as the integer 96 together with the flag
    // that a height is known. Two frames run before the check, so the answer need not take effect
    // inside the receiving call.
    tessaloo_bridge_receive(R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"96"}})");
    h.step(2);
    EXPECT_EQ(settings().getInt(keys::adData), 96);
    EXPECT_EQ(settings().getBool(keys::scaleY), true);

    // The stored height outlives the screen that asked. The next one finds it, scales itself to 1
    // - 96 / 960 = 0.9 and shows the banner instead of requesting it again.
    test::HostScreen* next = test::showHostScreen(h);
    next->loadBannerAd(next);
    EXPECT_FLOAT_EQ(next->getScaleY(), 0.9f);
    EXPECT_EQ(h.sentMessageNames().back(), "showAd");
}

// --- Interstitial overlay ------------------------------------------------------------------------

struct OverlayTimes {
    std::optional<double> interstitial;  // "loadAdMobInterstitial" sent
    std::optional<double> loaded;        // "isOnLoading" back to false
    std::optional<double> removed;       // overlay gone
};

// Puts the overlay up and runs frame by frame, noting when each thing happens.
OverlayTimes runOverlay(test::Harness& h, test::HostScreen* screen, double seconds) {
    // The caller must have cleared the sent messages, since an interstitial request left from
    // earlier would be noted on the first frame. Times count from just after the overlay went up,
    // and a thing that does not happen within the given seconds stays empty.
    screen->loadInterAd(screen, screen->menu);
    const test::Harness::Moment up = h.now();
    OverlayTimes t;
    // The small margin absorbs rounding in the summed frame times, which could otherwise let one
    // frame too many run.
    while (h.since(up) < seconds - 1e-9) {
        h.step(1);
        const double now = h.since(up);
        // The test for an empty value keeps the first time seen; later frames, where the condition
        // still holds, do not overwrite it.
        if (!t.interstitial && countSent(h, "loadAdMobInterstitial") > 0) t.interstitial = now;
        // The default of true makes a missing flag count as still loading, so only a stored false
        // is noted.
        if (!t.loaded && !Settings::instance().getBool(keys::isOnLoading, true)) t.loaded = now;
        if (!t.removed && !screen->overlayNode()) t.removed = now;
    }
    return t;
}

void expectAt(const std::optional<double>& seen, std::optional<double> expected, const char* what) {
    SCOPED_TRACE(what);
    // Presence is compared first, so two empty values pass and a one-sided one stops this helper
    // before the value is read. The failed assertion returns from the helper only; the calling
    // test goes on to its next check.
    ASSERT_EQ(seen.has_value(), expected.has_value());
    if (expected) {
        // The tolerance is one and a half frames at 60 per second, 0.025 s: an event expected at
        // 2.0 may be seen from 1.975 to 2.025.
        EXPECT_NEAR(*seen, *expected, 1.5 / 60);
    }
}

TEST_F(BaseChainTest, TheOverlayGoesUpAtOnceOverTheScreen) {
    // The screen starts shrunk, as a banner layout leaves it, so the later check for a scale of 1
    // shows that the overlay takes the full height back.
    screen->setScaleY(0.9f);
    screen->loadInterAd(screen, screen->menu);

    Sprite* overlay = screen->overlayNode();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), screen);
    EXPECT_EQ(overlay->getLocalZOrder(), 9);
    EXPECT_EQ(overlay->getImageFile(), "Adloading/bg.png");
    EXPECT_FALSE(screen->menu->isEnabled());
    EXPECT_FLOAT_EQ(screen->getScaleY(), 1.0f);
    EXPECT_EQ(settings().getBool(keys::isOnLoading), true);
    // The order is part of the check: the banner is hidden before the interstitial is requested.
    // The request only prepares the ad; the message that loads it on screen follows later.
    EXPECT_EQ(h.sentMessageNames(), (std::vector<std::string>{"hideAd", "requestAdMobInterstitial"}));
    ASSERT_NE(screen->bar(), nullptr);
    EXPECT_FLOAT_EQ(screen->bar()->getPercentage(), 0);
    // The bar sits 0.34 of the screen height below the middle: 480 - 326.4 = 153.6.
    EXPECT_EQ(screen->bar()->getPosition(), (Vec2{320, 480 - 0.34f * 960}));
    EXPECT_EQ(h.countLog("missing asset"), 0u);
}

// The overlay's pictures, as the player sees them over a portrait screen.
TEST_F(BaseChainTest, TheOverlayShowsThePlateItsLogoTheFloatingTitleAndTheFramedBar) {
    screen->loadInterAd(screen, screen->menu);
    Sprite* overlay = screen->overlayNode();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getAnchorPoint(), (Vec2{0, 0}));
    EXPECT_EQ(overlay->getPosition(), (Vec2{0, 0}));

    auto sprite = [](Node* parent, const std::string& image) -> Sprite* {
        // Only direct children are searched and the first match wins, so a hit also proves whose
        // child the picture is. That is why the logo and the title are looked up in the plate, not
        // in the overlay.
        for (Node* child : parent->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(child); s && s->getImageFile() == image) return s;
        return nullptr;
    };
    // The overlay and this child carry the same image file. The overlay is anchored at the corner
    // and serves as the container, while the child is centred and turned for portrait.
    Sprite* backdrop = sprite(overlay, "Adloading/bg.png");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getPosition(), (Vec2{320, 480}));
    EXPECT_FLOAT_EQ(backdrop->getRotation(), 90);  // portrait
    EXPECT_EQ(backdrop->getLocalZOrder(), 1);

    Sprite* plate = sprite(overlay, "Adloading/textBg.png");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getPosition(), (Vec2{320, 480 + 0.13f * 960}));
    EXPECT_EQ(plate->getLocalZOrder(), 2);
    // The logo and the title are placed in the plate's own space, as percentages of its height
    // from its middle: 25.7 above and 3.7 below. Positions are compared exactly, so the sums stay
    // in double and are narrowed only at the end.
    const double tw = plate->getContentSize().width, th = plate->getContentSize().height;
    Sprite* logo = sprite(plate, "Adloading/pub.png");
    Sprite* title = sprite(plate, "Adloading/title.png");
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(logo->getPosition(), (Vec2{static_cast<float>(tw / 2), static_cast<float>(th / 2 + th * 25.7 / 100)}));
    EXPECT_EQ(logo->getLocalZOrder(), 2);
    const Vec2 titleAt{static_cast<float>(tw / 2), static_cast<float>(th / 2 - th * 3.7 / 100)};
    EXPECT_EQ(title->getPosition(), titleAt);
    EXPECT_EQ(title->getLocalZOrder(), 2);

    Sprite* strip = sprite(overlay, "Adloading/strip.png");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getPosition(), (Vec2{320, 480 - 0.34f * 960}));
    EXPECT_EQ(strip->getLocalZOrder(), 3);
    ASSERT_NE(screen->bar(), nullptr);
    EXPECT_EQ(screen->bar()->getParent(), overlay);
    EXPECT_EQ(screen->bar()->getLocalZOrder(), 2);  // under the strip that frames it

    ParticleSystem* sparkle = nullptr;
    for (Node* child : overlay->getChildren())
        if (auto* p = dynamic_cast<ParticleSystem*>(child)) sparkle = p;
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getFile(), "Adloading/title.plist");
    EXPECT_EQ(sparkle->getPosition(), plate->getPosition());
    EXPECT_EQ(sparkle->getLocalZOrder(), 2);
    EXPECT_TRUE(sparkle->isActive());

    // The title bobs 10 up and back each second and sways 5 across and back every 2.1 s, both at once.
    struct Moment {
        double at;
        Vec2 offset;
    };
    // The sway takes 2.1 s each way and the bob 1 s each way. At 1.0 s the title is 5 / 2.1, about
    // 2.4, across and fully up; at 2.0 s it is about 4.8 across and down again. At 2.1 s the sway
    // is at its far end and the next climb is 0.1 s old, giving 1; at 4.2 s the sway is home and
    // the third climb is 0.2 s old, giving 2.
    const Moment moments[] = {{1.0, {5 / 2.1f, 10}}, {2.0, {10 / 2.1f, 0}}, {2.1, {5, 1}}, {4.2, {0, 2}}};
    double now = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        // The moments are absolute times, so only the difference from the previous one is run.
        h.advance(m.at - now);
        now = m.at;
        EXPECT_NEAR(title->getPositionX() - titleAt.x, m.offset.x, 0.1);
        EXPECT_NEAR(title->getPositionY() - titleAt.y, m.offset.y, 0.2);
    }
}

TEST_F(BaseChainTest, TheOverlayFollowsTheAdTimingSettings) {
    struct Case {
        int useCase, load, show;
        OverlayTimes expected;
    };
    // In the first two rows the loading flag falls load + 1 seconds after the start, 5 + 1 = 6 and
    // 2 + 1 = 3, and the overlay goes 0.2 s later. The third row has the same load as the first
    // yet ends at 0.4, so the load time plays no part there.
    const Case cases[] = {
        // The launch values: asked at 0, shown at 2, bar full at 6, overlay gone at 6.2.
        {2, 5, 1, {2.0, 6.0, 6.2}},
        {1, 2, 0, {1.0, 3.0, 3.2}},
        // Straight to the interstitial, the screen back 0.4 s after the overlay went up.
        {3, 5, 1, {0.2, 0.4, 0.4}},
        // Nothing scheduled: the overlay waits for the close report.
        {0, 5, 1, {std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("useCase " + std::to_string(c.useCase));
        // A fresh screen per case keeps the previous overlay and its timers out of the
        // measurement. The messages are cleared after it is shown, and the settings are written
        // before the overlay goes up.
        test::HostScreen* fresh = test::showHostScreen(h);
        h.platform().sentMessages.clear();
        settings().setInt(keys::useCase, c.useCase);
        settings().setInt(keys::load, c.load);
        settings().setInt(keys::show, c.show);
        // Eight seconds outlast the latest expected event at 6.2, and give the case with nothing
        // scheduled time to show a stray one.
        OverlayTimes seen = runOverlay(h, fresh, 8);
        expectAt(seen.interstitial, c.expected.interstitial, "interstitial");
        expectAt(seen.loaded, c.expected.loaded, "loaded");
        expectAt(seen.removed, c.expected.removed, "removed");
        // The menu comes back exactly when the overlay goes; in the case where it stays, the
        // buttons must stay disabled.
        EXPECT_EQ(fresh->menu->isEnabled(), c.expected.removed.has_value());
        EXPECT_EQ(countSent(h, "requestAdMobInterstitial"), 1);
    }
}

TEST_F(BaseChainTest, TheBarFillsFromLeftToRightAfterOneSecond) {
    screen->loadInterAd(screen, screen->menu);
    ProgressBar* bar = screen->bar();
    // The bar waits 1 s and then fills over the 5 s load time set at launch, so at 3.5 s it has
    // run 2.5 of 5 seconds and stands at 50 percent.
    h.advance(1.0);
    EXPECT_NEAR(bar->getPercentage(), 0, 0.5);
    h.advance(2.5);
    EXPECT_NEAR(bar->getPercentage(), 50, 1);
    // The fill is anchored at the left edge and changes in width only, which makes it grow to the
    // right at full height.
    EXPECT_EQ(bar->getMidpoint(), (Vec2{0, 0.5f}));
    EXPECT_EQ(bar->getBarChangeRate(), (Vec2{1, 0}));
}

TEST_F(BaseChainTest, ACloseReportWhileTheBarRunsGivesTheScreenBackAtOnce) {
    bannerKnown(96, {640, 960});
    screen->loadInterAd(screen, screen->menu);
    h.advance(2.5);  // the interstitial was asked for at 2 s
    ProgressBar* bar = screen->bar();
    ASSERT_NE(bar, nullptr);

    tessaloo_bridge_receive(R"({"calling_method_name":"onCloseReturn"})");
    h.step(2);
    EXPECT_EQ(screen->overlayNode(), nullptr);
    EXPECT_TRUE(screen->menu->isEnabled());
    EXPECT_EQ(settings().getBool(keys::isOnLoading), false);
    // The close report also lays the screen out for the banner again: 1 - 96 / 960 = 0.9, after
    // the overlay had set the scale to 1.
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.9f);

    // The bar stopped with the overlay: nothing more happens when it would have finished.
    const int shownBefore = countSent(h, "showAd");
    // This runs to about 7.5 s, past the 6.0 and 6.2 at which the bar would have filled and the
    // overlay gone. The banner count was taken after the report, so only a leftover timer could
    // change it.
    h.advance(5);
    EXPECT_EQ(countSent(h, "showAd"), shownBefore);
    EXPECT_EQ(countSent(h, "loadAdMobInterstitial"), 1);
}

TEST_F(BaseChainTest, ALateCloseReportOnlyLaysOutAgainAndClearsTheFlag) {
    bannerKnown(96, {640, 960});
    screen->loadInterAd(screen, screen->menu);
    // The overlay leaves by itself at 6.2 s, so the report now arrives when there is nothing left
    // to remove.
    h.advance(6.5);
    ASSERT_EQ(screen->overlayNode(), nullptr);
    // The scale and the flag are put out of place by hand; otherwise the checks would pass even if
    // the late report did nothing.
    screen->setScaleY(1.0f);
    settings().setBool(keys::isOnLoading, true);  // as a later screen's overlay would have left it
    const size_t childrenBefore = screen->getChildrenCount();

    tessaloo_bridge_receive(R"({"calling_method_name":"onCloseReturn"})");
    h.step(2);
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.9f);
    EXPECT_EQ(settings().getBool(keys::isOnLoading), false);
    EXPECT_EQ(screen->getChildrenCount(), childrenBefore);
    EXPECT_TRUE(screen->menu->isEnabled());
}

TEST_F(BaseChainTest, WithNoTimingTheCloseReportIsWhatTakesTheOverlayAway) {
    settings().setInt(keys::useCase, 0);
    screen->loadInterAd(screen, screen->menu);
    // Far longer than any timing in use, to show that the overlay does not leave on a timer when
    // the use case is 0.
    h.advance(20);
    ASSERT_NE(screen->overlayNode(), nullptr);

    tessaloo_bridge_receive(R"({"calling_method_name":"onCloseReturn"})");
    h.step(2);
    EXPECT_EQ(screen->overlayNode(), nullptr);
    EXPECT_EQ(settings().getBool(keys::isOnLoading), false);
}

TEST_F(BaseChainTest, ACloseReportForAScreenThatHasGoneRunsNothing) {
    tl::ScopedLogVerbose verbose;  // the lines below are debug lines
    screen->loadInterAd(screen, screen->menu);
    h.advance(2.5);
    test::showHostScreen(h);  // the old screen is destroyed with its scene
    h.step(2);
    // The flag serves as a marker: a handler that still ran would set it to false, so finding it
    // true shows that the report reached no screen.
    settings().setBool(keys::isOnLoading, true);

    tessaloo_bridge_receive(R"({"calling_method_name":"onCloseReturn"})");
    h.step(2);
    EXPECT_EQ(settings().getBool(keys::isOnLoading), true);
    // This count means something only because verbose logging is on; without it the line would be
    // absent even if the handler had run.
    EXPECT_EQ(h.countLog("interstitial closed"), 0u);
}

// --- Sound button, touch gate, scene change -------------------------------------------------------

std::string imageOf(MenuItemImage* item, bool selected) {
    Sprite* s = selected ? item->getSelectedImage() : item->getNormalImage();
    return s ? s->getImageFile() : "";
}

TEST_F(BaseChainTest, TheSoundButtonTogglesTheMusicAndRemembersIt) {
    // The setting must be stored before the screen is shown, because a screen takes its sound
    // state from it when it starts.
    settings().setBool(keys::KSound, true);
    test::HostScreen* s = test::showHostScreen(h);
    MenuItemImage* item = s->getSoundButton({140, 860});
    ASSERT_NE(item, nullptr);
    s->menu->addChild(item);
    // The screen has to know which item is its sound button: the callback acts on that sender and
    // ignores others, as the call with the menu below shows.
    s->keepSoundItem(item);
    EXPECT_EQ(item->getPosition(), (Vec2{140, 860}));
    EXPECT_EQ(imageOf(item, false), "SoundOn.png");

    struct Press {
        bool stored;
        float volume;
        const char* image;
    };
    // The sound starts on, so three presses give off, on, off. The last one leaves it off, which
    // the checks after the loop rely on.
    for (const Press& p : {Press{false, 0.0f, "SoundOff.png"}, Press{true, 1.0f, "SoundOn.png"},
                           Press{false, 0.0f, "SoundOff.png"}}) {
        h.tap(test::centreOf(item));
        h.step(1);
        EXPECT_EQ(settings().getBool(keys::KSound), p.stored);
        EXPECT_FLOAT_EQ(h.audio().musicVolume(), p.volume);
        EXPECT_EQ(imageOf(item, false), p.image);
        // Both images change together, so the button does not flash the old state while it is held
        // down.
        EXPECT_EQ(imageOf(item, true), p.image);
    }
    // Another sender is not the sound button.
    s->menuSoundCallback(s->menu);
    EXPECT_EQ(settings().getBool(keys::KSound), false);

    // The next screen starts silent, with the off image.
    test::HostScreen* next = test::showHostScreen(h);
    EXPECT_FALSE(next->soundIsOn());
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 0.0f);
    MenuItemImage* nextItem = next->getSoundButton({0, 0});
    EXPECT_EQ(imageOf(nextItem, false), "SoundOff.png");
}

TEST_F(BaseChainTest, ASoundSettingNeverStoredReadsAsOff) {
    // Removing the key differs from storing false: the reader's default decides here, and it must
    // silence the music as well.
    settings().remove(keys::KSound);
    test::HostScreen* s = test::showHostScreen(h);
    EXPECT_FALSE(s->soundIsOn());
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 0.0f);
}

TEST_F(BaseChainTest, EveryNewScreenOpensTheTouchGate) {
    screen->disableSceneTouch();
    EXPECT_FALSE(screen->isSceneTouchEnable());
    // The gate is a shared setting, not a member of the screen, and it reads as open when the key
    // is missing.
    settings().remove(keys::touchState);
    EXPECT_TRUE(screen->isSceneTouchEnable()) << "an absent gate is open";
    // The gate is closed again first, so that finding it open afterwards can only be the new
    // screen's doing.
    screen->disableSceneTouch();
    test::HostScreen* next = test::showHostScreen(h);
    EXPECT_TRUE(next->isSceneTouchEnable());
}

TEST_F(BaseChainTest, RunSceneFadesOverFourTenthsOfASecond) {
    // A scene that failed to build changes nothing.
    Scene* before = h.runningScene();
    // A null scene must be turned away before any fade starts: the running scene stays and one log
    // line records it.
    screen->runWithInterScene(nullptr);
    h.advance(1);
    EXPECT_EQ(h.runningScene(), before);
    EXPECT_EQ(h.countLog("load next scene crash"), 1u);

    Scene* target = Scene::create();
    screen->runScene(target);
    h.step(1);
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    // The target runs from the fade's first frame.
    h.justBefore(0.4);
    // Looking just before 0.4 s and again at 0.4 s pins the length of the fade from both sides.
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    h.at(0.4);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    EXPECT_EQ(h.runningScene(), target);
    // The target must also be told that its entry is over, not merely become the running scene.
    EXPECT_TRUE(target->entryTransitionFinished());
}

}  // namespace
