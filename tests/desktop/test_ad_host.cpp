// The simulated ad host on the real bridge path (SendMessageWithParams -> DesktopPlatform -> host ->
// tessaloo_bridge_receive -> the game's callbacks): the banner's report and band, the ads' labels
// inside them at any banner height and window shape, interstitials and their closing, input taken
// while one covers the game, ads switched off, and photos copied to the gallery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "common/SettingsKeys.h"
#include "bridge/NDKHelper.h"
#include "bridge/NativeEntry.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/media/Image.h"
#include "engine/render/Renderer.h"
#include "engine/store/Settings.h"
#include "platform/desktop/AdHost.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/Gallery.h"
#include "platform/sdl/Script.h"
#include "platform/desktop/ScriptRunner.h"
#include "platform/desktop/SdlRenderBackend.h"
#include "support/Files.h"
#include "support/Harness.h"

using desktop::AdHost;
using desktop::AdHostOptions;
namespace fs = std::filesystem;

namespace {

// A game node waiting on the platform's answers, as the scene base does.
class Waiter : public tl::Node {
public:
    static Waiter* create() { return tl::makeAutoreleased<Waiter>(); }
    void onCloseReturn(tl::Node*, void*) { ++closes; }
    void returnFromBanner(tl::Node*, void*) { ++bannerCalls; }
    int closes = 0, bannerCalls = 0;
};

// A folder that is missing gives an empty list instead of an exception, through the error code.
// Sorted, since directory order is unspecified.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
std::tm at(int year, int month, int day, int h, int m, int s) {
    std::tm t{};
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day, t.tm_hour = h, t.tm_min = m, t.tm_sec = s;
    return t;
}

// Coordinates are pixels with y running down from the top, four bytes each: (4, 48) on a 640-wide
// frame starts at byte (48 * 640 + 4) * 4 = 122896. Alpha is not compared.
bool sameColour(const tl::Image& image, int x, int y, SDL_Color c) {
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return p[0] == c.r && p[1] == c.g && p[2] == c.b;
}

constexpr SDL_Color kBlack{0, 0, 0, 255};
// Centre of the close mark on the 640 x 960 surface, in design points (see AdHost.h).
constexpr tl::Vec2 kCloseMark{592, 912};
// Design points count y from the bottom while sameColour counts rows from the top, so the close
// mark at y 912 is 48 rows down in a drawn frame.
constexpr tl::Vec2 kMiddle{320, 480};

class AdHostTest : public ::testing::Test {
protected:
    // Also between the cases of a table: a fresh director, registry, surface and host.
    void TearDown() override {
        tl::NDKHelper::RemoveSelectorsInGroup("AdSelectors");
        tl::NDKHelper::RemoveSelectorsInGroup("bannerSel");
        // Borrowed pointers are let go before what they point at: the renderer drops the overlay
        // backend, which refers to both backend and host and so must die before them, and the
        // platform forgets the host before the host goes. The table tests call this before their
        // first start as well, so each step must also work with nothing set up.
        tl::Renderer::instance().setBackend(nullptr);
        tl::Renderer::instance().setDrawOnDemand(false);
        overlay.reset();
        backend.reset();
        platform.uninstall();
        platform.adHost = nullptr;
        host.reset();
        tl::Director::getInstance()->reset();
        replies.clear();
        gameTouches = gameKeys = 0;
    }

    void start(AdHostOptions options = {}) {
        // These two override whatever the caller passed, so photos land in the temp folder and the
        // names built from the clock can be predicted.
        options.galleryDir = gallery();
        options.clock = [] { return at(2026, 12, 23, 10, 53, 33); };
        host = std::make_unique<AdHost>(
            options,
            [this](const char* json) {
                replies.push_back(json);
                tessaloo_bridge_receive(json);
            },
            &trace);
        platform.adHost = host.get();
        platform.install();
        scene = tl::Scene::create();
        waiter = Waiter::create();
        scene->addChild(waiter);
        tl::Director::getInstance()->runWithScene(scene);
        tl::NDKHelper::AddSelector("AdSelectors", "onCloseReturn", &Waiter::onCloseReturn, waiter);
        tl::NDKHelper::AddSelector("bannerSel", "returnFromBanner", &Waiter::returnFromBanner, waiter);

        // A game listener below everything, counting what reaches the game.
        auto* touches = tl::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](tl::Touch*, tl::Event*) { return ++gameTouches, true; };
        tl::EventDispatcher::instance().addEventListenerWithFixedPriority(touches, 1);
        auto* keys = tl::EventListenerKeyboard::create();
        // Presses and releases share one count, so a Back of which just the release slips through
        // still shows up.
        keys->onKeyPressed = [this](tl::KeyCode, tl::Event*) { ++gameKeys; };
        keys->onKeyReleased = [this](tl::KeyCode, tl::Event*) { ++gameKeys; };
        tl::EventDispatcher::instance().addEventListenerWithFixedPriority(keys, 1);
    }

    // The way the game sends: compact JSON out through the installed platform.
    static void send(const char* name, bool adParams = false) {
        tl::ValueDictionary* params = nullptr;
        if (adParams) {
            params = tl::ValueDictionary::create();
            params->set("bundleid", tl::ValueString::create("loadADMob"));
        }
        SendMessageWithParams(name, params);
    }

    // Input the way a script plays it, through the host first.
    void play(const std::string& line) {
        std::vector<sdlapp::ScriptError> errors;
        desktop::ScriptRunner runner(sdlapp::parseScript("at 0 " + line + "\n", errors), quiet, ".", nullptr);
        ASSERT_TRUE(errors.empty());
        runner.setInputFilter(host.get());
        runner.runDue(0);
        h.step();
        runner.runDue(1);  // a tap lifts one frame later
    }
    void tap(tl::Vec2 p) { play("tap " + std::to_string(p.x) + " " + std::to_string(p.y)); }

    int countReplies(const std::string& name) const {
        int n = 0;
        // The quotes keep a name from matching inside a longer one; a reply naming it twice still
        // counts once.
        for (const auto& r : replies) n += r.find("\"" + name + "\"") != std::string::npos;
        return n;
    }

    // A drawn frame as the window shows it, ads laid on, on a surface of width x height pixels.
    tl::Image frame(int width = 640, int height = 960) {
        if (backend && backend->surface() && (backend->surface()->w != width || backend->surface()->h != height)) {
            tl::Renderer::instance().setBackend(nullptr);
            overlay.reset();
            backend.reset();
        }
        if (!backend) {
            backend = desktop::SdlRenderBackend::createSoftware(width, height);
            overlay = std::make_unique<desktop::AdOverlayBackend>(*backend, *host);
            tl::Renderer::instance().setBackend(overlay.get());
            tl::Renderer::instance().setDrawOnDemand(true);  // only the frames a check looks at
        }
        host->setWindowSize(width, height);
        tl::Renderer::instance().drawFrame(scene, 0, {640, 960});
        auto image = backend->readPixels();
        return image ? std::move(*image) : tl::Image{};
    }

    std::string gallery() const { return pictures.path() + "/Tessaloo"; }
    std::string traceText() const { return test::readFile(tracePath); }

    test::Harness h;
    test::Harness::Moment adShown;  // the interstitial came up
    test::TempDir pictures;
    // Declaration order matters: the path needs pictures and the trace needs the path, as members
    // are initialised from top to bottom.
    std::string tracePath = pictures.path() + "/trace.jsonl";
    desktop::Trace trace{tracePath};
    // Given to the script runner, so that its entries stay out of the file traceText reads.
    desktop::Trace quiet{""};
    desktop::DesktopPlatform platform;
    std::unique_ptr<AdHost> host;
    std::unique_ptr<desktop::SdlRenderBackend> backend;
    std::unique_ptr<desktop::AdOverlayBackend> overlay;
    std::vector<std::string> replies;
    tl::Scene* scene = nullptr;
    Waiter* waiter = nullptr;
    int gameTouches = 0, gameKeys = 0;
};

// --- banner ----------------------------------------------------------------------------------------

TEST_F(AdHostTest, BannerReportsItsHeightOnceAfterTheDelay) {
    struct Case {
        int option, windowW, windowH;
        const char* height;
    } cases[] = {{0, 640, 960, "96"}, {0, 800, 1280, "128"}, {75, 640, 960, "75"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        TearDown();
        AdHostOptions o;
        o.bannerHeight = c.option;
        start(o);
        host->setWindowSize(c.windowW, c.windowH);
        tl::Settings::instance().setBool(keys::scaleY, false);

        const test::Harness::Moment asked = h.now();
        send("loadAdMobBanner", true);
        // The simulated banner loads in 0.3 s.
        h.justBefore(0.3, asked);
        EXPECT_TRUE(replies.empty());
        h.at(0.3, asked);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0], std::string(R"({"calling_method_name":"returnFromBanner","calling_method_params":)") +
                                  R"({"bundleid":")" + c.height + R"("}})");
        // The game learns the size through its bridge, next frame, and hides the banner for now.
        h.step(2);
        EXPECT_EQ(tl::Settings::instance().getInt(keys::adData).value_or(-1), std::stoi(c.height));
        EXPECT_TRUE(tl::Settings::instance().getBool(keys::scaleY, false));
        EXPECT_EQ(host->bannerHeight(), std::stoi(c.height));
        EXPECT_FALSE(host->bannerShown());
        h.advance(1);
        EXPECT_EQ(replies.size(), 1u);
    }
}

TEST_F(AdHostTest, BannerBandFollowsShowAndHide) {
    start();
    send("showAd");  // nothing loaded yet: nothing to show, and not remembered
    send("loadAdMobBanner", true);
    h.advance(0.5);
    // Half a second covers the load delay, so a remembered showAd would have taken effect by now.
    EXPECT_FALSE(host->bannerShown());
    tl::Image shot = frame();
    EXPECT_TRUE(sameColour(shot, 4, 48, kBlack));

    send("showAd");
    EXPECT_TRUE(host->bannerShown());
    shot = frame();
    EXPECT_TRUE(sameColour(shot, 4, 4, AdHost::kBannerFill));
    EXPECT_TRUE(sameColour(shot, 636, 60, AdHost::kBannerFill));
    EXPECT_TRUE(sameColour(shot, 4, 100, kBlack));  // 96 rows high, no more
    EXPECT_TRUE(sameColour(shot, 320, 480, kBlack));

    send("hideAd");
    shot = frame();
    EXPECT_TRUE(sameColour(shot, 4, 4, kBlack));
    const std::string t = traceText();
    EXPECT_NE(t.find(R"("what":"banner-shown","height":96)"), std::string::npos) << t;
    EXPECT_NE(t.find(R"("what":"banner-hidden")"), std::string::npos) << t;
}

// Where a label's pixels are within a rectangle: those close to the label's colour (anti-aliased edges
// fade towards the fill and are left out).
struct Ink {
    int count = 0, left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
Ink inkIn(const tl::Image& image, const SDL_Rect& area, SDL_Color ink) {
    Ink found;
    for (int y = std::max(0, area.y); y < std::min(image.height, area.y + area.h); ++y)
        for (int x = std::max(0, area.x); x < std::min(image.width, area.x + area.w); ++x) {
            const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
            if (std::abs(p[0] - ink.r) + std::abs(p[1] - ink.g) + std::abs(p[2] - ink.b) > 60) continue;
            ++found.count;
            found.left = std::min(found.left, x), found.right = std::max(found.right, x);
            found.top = std::min(found.top, y), found.bottom = std::max(found.bottom, y);
        }
    return found;
}

constexpr SDL_Color kBannerText{33, 33, 33, 255};
constexpr SDL_Color kInterText{240, 240, 245, 255};

// The label is as large as the band allows: two fifths of its height, unless the window is too narrow
// for the words at that size; it never runs past the window's sides or out of the band.
TEST_F(AdHostTest, TheBannersLabelFitsAnyBandAndWindow) {
    if (!fs::exists(AdHostOptions::kDefaultFont)) GTEST_SKIP() << "no " << AdHostOptions::kDefaultFont;
    struct Case {
        int banner, windowW, windowH;
    } cases[] = {{40, 640, 960}, {96, 640, 960}, {150, 640, 960}, {300, 640, 960}, {96, 320, 480}, {150, 1080, 1920}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.banner << " px band on " << c.windowW << " x " << c.windowH);
        TearDown();
        AdHostOptions o;
        o.bannerHeight = c.banner;
        start(o);
        send("loadAdMobBanner", true);
        h.advance(0.5);
        send("showAd");
        const tl::Image shot = frame(c.windowW, c.windowH);
        const Ink text = inkIn(shot, {0, 0, c.windowW, c.banner}, kBannerText);
        ASSERT_GT(text.count, 0) << "no label";
        EXPECT_GE(text.left, 4) << "clear of the window's left side";
        EXPECT_LE(text.right, c.windowW - 5) << "clear of its right side";
        // Centred, give or take the glyphs' own side bearings.
        EXPECT_NEAR(text.left, c.windowW - 1 - text.right, 8);
        EXPECT_GT(text.top, 0);
        EXPECT_LT(text.bottom, c.banner - std::max(1, c.banner / 24)) << "above the band's edge";
        // Nothing of it below the band: the game's (empty, black) picture is untouched.
        EXPECT_EQ(inkIn(shot, {0, c.banner, c.windowW, 40}, kBannerText).count, 0);
        EXPECT_TRUE(sameColour(shot, c.windowW / 2, c.banner + 2, kBlack));
    }
}

// Too short a band for a readable label: the band alone.
TEST_F(AdHostTest, ABandTooShortForALabelIsDrawnWithout) {
    AdHostOptions o;
    o.bannerHeight = 12;
    start(o);
    send("loadAdMobBanner", true);
    h.advance(0.5);
    send("showAd");
    const tl::Image shot = frame();
    EXPECT_TRUE(sameColour(shot, 4, 4, AdHost::kBannerFill));
    EXPECT_EQ(inkIn(shot, {0, 0, 640, 40}, kBannerText).count, 0);
}

// The interstitial's lines stay on its card in a tall, narrow window as in a wide, short one.
TEST_F(AdHostTest, TheInterstitialsLinesStayOnItsCard) {
    if (!fs::exists(AdHostOptions::kDefaultFont)) GTEST_SKIP() << "no " << AdHostOptions::kDefaultFont;
    struct Case {
        int windowW, windowH;
    } cases[] = {{640, 960}, {320, 1280}, {1280, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.windowW << " x " << c.windowH);
        TearDown();
        start();
        send("requestAdMobInterstitial", true);
        send("loadAdMobInterstitial", true);
        h.advance(0.3);  // the ad has loaded
        ASSERT_TRUE(host->interstitialShown());
        const tl::Image shot = frame(c.windowW, c.windowH);
        const SDL_Rect card{c.windowW * 8 / 100, c.windowH * 12 / 100, c.windowW * 84 / 100, c.windowH * 80 / 100};
        const Ink onCard = inkIn(shot, card, kInterText);
        ASSERT_GT(onCard.count, 0) << "no lines";
        EXPECT_GT(onCard.left, card.x);
        EXPECT_LT(onCard.right, card.x + card.w - 1);
        // Off the card there is only the close mark's own digit.
        const SDL_Rect mark = AdHost::closeMark(c.windowW, c.windowH);
        const Ink all = inkIn(shot, {0, 0, c.windowW, c.windowH}, kInterText);
        const Ink inMark = inkIn(shot, mark, kInterText);
        EXPECT_EQ(all.count, onCard.count + inMark.count);
    }
}

// --- interstitial ----------------------------------------------------------------------------------

TEST_F(AdHostTest, InterstitialTakesInputAndClosesOnce) {
    struct Case {
        const char* how;
        std::function<void()> close;
    } cases[] = {
        {"tap", [this] { tap(kCloseMark); }},
        {"back", [this] { play("key back"); }},
        {"timeout", [this] { h.at(4, adShown); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TearDown();
        start();

        send("requestAdMobInterstitial", true);
        send("loadAdMobInterstitial", true);  // still loading: it shows as soon as it has arrived
        h.advance(0.3);
        ASSERT_TRUE(host->interstitialShown());
        adShown = h.now();

        // Covered: nothing reaches the game, and neither the mark nor Back works yet.
        tap(kMiddle);
        tap(kCloseMark);
        play("key back");
        EXPECT_EQ(gameTouches, 0);
        EXPECT_EQ(gameKeys, 0);
        EXPECT_FALSE(host->closable());
        tl::Image shot = frame();
        SDL_Rect mark = AdHost::closeMark(640, 960);
        EXPECT_TRUE(sameColour(shot, mark.x + 2, mark.y + 2, AdHost::kMarkWaiting));
        EXPECT_TRUE(sameColour(shot, 4, 4, AdHost::kInterstitialFill));

        h.at(2, adShown);  // closable 2 s after it showed, whatever the taps above took
        ASSERT_TRUE(host->closable());
        EXPECT_TRUE(host->interstitialShown());
        EXPECT_TRUE(sameColour(frame(), mark.x + 2, mark.y + 2, AdHost::kMarkReady));
        EXPECT_TRUE(replies.empty());

        c.close();
        EXPECT_FALSE(host->interstitialShown());
        h.step(2);
        EXPECT_EQ(waiter->closes, 1);
        EXPECT_EQ(replies, std::vector<std::string>{R"({"calling_method_name":"onCloseReturn"})"});
        EXPECT_EQ(gameKeys, 0);  // the release of the Back that closed it stays with the ad
        EXPECT_TRUE(sameColour(frame(), 320, 480, kBlack));
        EXPECT_NE(traceText().find(std::string(R"("what":"interstitial-closed","how":")") + c.how),
                  std::string::npos);

        // Uncovered, the game hears again; the closed ad says nothing more.
        tap(kMiddle);
        EXPECT_EQ(gameTouches, 1);
        h.advance(5);
        EXPECT_EQ(waiter->closes, 1);
    }
}

TEST_F(AdHostTest, InterstitialSelfClosesAfterItsLength) {
    AdHostOptions o;
    o.interstitialSeconds = 3;
    start(o);
    send("requestAdMobInterstitial", true);
    h.advance(1);
    send("loadAdMobInterstitial", true);  // arrived long ago: shows at once
    const test::Harness::Moment shown = h.now();
    EXPECT_TRUE(host->interstitialShown());
    h.justBefore(3, shown);
    EXPECT_TRUE(host->interstitialShown());
    h.at(3, shown);
    EXPECT_FALSE(host->interstitialShown());
    h.step(2);
    EXPECT_EQ(waiter->closes, 1);
}

TEST_F(AdHostTest, LoadWithoutRequestAnswersAtOnce) {
    start();
    send("loadAdMobInterstitial", true);
    // With nothing requested there is nothing to show, so the host reports a close at once and the
    // game, which waits for that report, isn't left hanging.
    EXPECT_EQ(replies.size(), 1u);  // before any frame
    EXPECT_FALSE(host->interstitialShown());
    h.step(2);
    EXPECT_EQ(waiter->closes, 1);
}

TEST_F(AdHostTest, GameTouchIsCancelledWhenTheInterstitialComesOver) {
    start();
    int cancelled = 0;
    auto* l = tl::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](tl::Touch*, tl::Event*) { return true; };
    l->onTouchCancelled = [&cancelled](tl::Touch*, tl::Event*) { ++cancelled; };
    l->setSwallowTouches(true);
    tl::EventDispatcher::instance().addEventListenerWithFixedPriority(l, -1);

    std::vector<sdlapp::ScriptError> errors;
    desktop::ScriptRunner runner(sdlapp::parseScript("at 0 down 100 100\nat 1 move 110 110\nat 1 up\n", errors),
                                 quiet, ".", nullptr);
    runner.setInputFilter(host.get());
    runner.runDue(0);
    send("requestAdMobInterstitial", true);
    send("loadAdMobInterstitial", true);
    h.advance(0.3);  // the ad has loaded
    ASSERT_TRUE(host->interstitialShown());
    runner.runDue(60);
    EXPECT_EQ(cancelled, 1);
}

// --- ads off, unknown messages, the director's reset ---------------------------------------------------

TEST_F(AdHostTest, AdsOffOffersNoBannerAndEndsInterstitialsAtOnce) {
    AdHostOptions o;
    o.adsOn = false;
    start(o);
    send("loadAdMobBanner", true);
    send("requestAdMobInterstitial", true);
    send("loadAdMobInterstitial", true);
    // Three messages, one answer, and it comes before any frame: the close report, so a waiting
    // game can carry on. The banner request is left unanswered and traced as ignored.
    EXPECT_EQ(replies, std::vector<std::string>{R"({"calling_method_name":"onCloseReturn"})"});
    h.advance(1);
    send("showAd");
    EXPECT_EQ(replies.size(), 1u);
    EXPECT_EQ(waiter->closes, 1);
    EXPECT_FALSE(host->bannerShown());
    EXPECT_FALSE(host->interstitialShown());
    tl::Image shot = frame();
    EXPECT_TRUE(sameColour(shot, 4, 4, kBlack));
    EXPECT_TRUE(sameColour(shot, 320, 480, kBlack));
    const std::string t = traceText();
    EXPECT_NE(t.find(R"("what":"ignored","message":"loadAdMobBanner")"), std::string::npos) << t;
}

TEST_F(AdHostTest, UnknownMessagesAreIgnoredAndLoggedOnce) {
    start();
    send("openTheFridge");
    // Sent twice, so that the single log line shows the notice isn't repeated.
    send("openTheFridge");
    h.advance(1);
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(h.countLog("would answer \"openTheFridge\""), 1u);
}

TEST_F(AdHostTest, KeepsTimeAcrossADirectorReset) {
    start();
    EXPECT_TRUE(host->ticking());
    tl::Director::getInstance()->reset();  // drops every timer, the host's too
    EXPECT_FALSE(host->ticking());
    // A message is enough to start the host's timer again, and half a second then brings the
    // banner report as usual.
    send("loadAdMobBanner", true);
    EXPECT_TRUE(host->ticking());
    h.advance(0.5);
    EXPECT_EQ(countReplies("returnFromBanner"), 1);
    // Gone, it takes its timer along: frames after it run nothing of it (ASan would see).
    platform.adHost = nullptr;
    host.reset();
    h.advance(0.5);
}

// --- the gallery -----------------------------------------------------------------------------------

TEST_F(AdHostTest, SavePhotoCopiesUnderDatedUniqueNames) {
    start();
    const std::string photo = h.writableDir() + "/" + AdHost::kPhotoFile;
    const char raw[] = "\x89PNG first photo\0bytes";
    const std::string first(raw, sizeof raw - 1);
    std::ofstream(photo, std::ios::binary) << first;
    send("savePhoto");
    std::ofstream(photo, std::ios::binary) << "second";
    send("savePhoto");  // same second: a new name, the first one kept
    send("savePhoto");

    EXPECT_EQ(filesIn(gallery()), (std::vector<std::string>{"Tessaloo-2026-12-23-105333-2.png",
                                                            "Tessaloo-2026-12-23-105333-3.png",
                                                            "Tessaloo-2026-12-23-105333.png"}));
    EXPECT_EQ(test::readFile(gallery() + "/Tessaloo-2026-12-23-105333.png"), first);
    EXPECT_EQ(test::readFile(gallery() + "/Tessaloo-2026-12-23-105333-2.png"), "second");
    EXPECT_NE(traceText().find(R"("what":"photo-saved","file":")" + gallery() + "/Tessaloo-2026-12-23-105333.png"),
              std::string::npos);
    EXPECT_TRUE(replies.empty());
}

TEST_F(AdHostTest, SavePhotoWithoutAPhotoLogsAndCopiesNothing) {
    start();
    send("savePhoto");
    EXPECT_EQ(h.countLog("no photo to save"), 1u);
    // Not even the folder is created when there is nothing to copy.
    EXPECT_FALSE(fs::exists(gallery()));
    EXPECT_TRUE(replies.empty());
}

// A copy cut off by a kill leaves its temp in the player's pictures; the next save clears it away and
// leaves every photo, and the temps of a game still running, where they are.
TEST(GalleryTest, ASaveClearsAwayTheTempOfACopyCutOffByAKill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    test::TempDir data, pictures;
    const std::string gallery = pictures.path() + "/Tessaloo", dead = std::to_string(child);
    fs::create_directories(gallery);
    const std::string cutOff = "Tessaloo-2026-12-23-105300.png.tmp-" + dead + "-4";
    const std::vector<std::string> kept = {"Tessaloo-2026-12-23-105200.png",
                                           "Tessaloo-2026-12-23-105301.png.tmp-1-0", "holiday.png.tmp-" + dead + "-1"};
    for (const std::string& name : kept) std::ofstream(gallery + "/" + name) << "a photo";
    std::ofstream(gallery + "/" + cutOff) << "half a photo";
    std::ofstream(data.path() + "/photo.png") << "the new photo";
    std::tm when{};
    when.tm_year = 126, when.tm_mon = 11, when.tm_mday = 23, when.tm_hour = 10, when.tm_min = 53, when.tm_sec = 33;

    const auto saved = desktop::copyToGallery(data.path() + "/photo.png", gallery, when);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, gallery + "/Tessaloo-2026-12-23-105333.png");
    EXPECT_FALSE(fs::exists(gallery + "/" + cutOff));
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(gallery + "/" + name)) << name;
}

// At start the player's pictures are cleared of the copies a killed game cut off; photos, other
// people's files and a running game's copy stay.
TEST_F(AdHostTest, AtStartTheGalleryLosesTheCopiesKilledGamesCutOff) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    fs::create_directories(gallery());
    const std::string cutOff = "Tessaloo-2026-12-23-105300.png.tmp-" + std::to_string(child) + "-4";
    const std::vector<std::string> kept = {"Tessaloo-2026-12-23-105200.png",
                                           "Tessaloo-2026-12-23-105301.png.tmp-" + std::to_string(getppid()) + "-0",
                                           "holiday.png.tmp-" + std::to_string(child) + "-1"};
    for (const std::string& name : kept) std::ofstream(gallery() + "/" + name) << "a photo";
    std::ofstream(gallery() + "/" + cutOff) << "half a photo";
    start();
    EXPECT_FALSE(fs::exists(gallery() + "/" + cutOff));
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(gallery() + "/" + name)) << name;
}

TEST(GalleryTest, FolderComesFromThePicturesFolder) {
    test::TempDir home;
    fs::create_directories(home.path() + "/cfg");
    fs::create_directories(home.path() + "/.config");
    std::ofstream(home.path() + "/cfg/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                          "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                          "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // The two config files name different folders, so the result tells which one was read.
    std::ofstream(home.path() + "/.config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"/srv/photos\"\n";
    // From top to bottom: the variable wins over the config file, the file under XDG_CONFIG_HOME
    // comes next, then the one in ~/.config, and Pictures in the home folder when no file is
    // found.
    struct Case {
        const char* pictures;  // $XDG_PICTURES_DIR
        const char* config;    // $XDG_CONFIG_HOME under the home folder; "" = unset
        const char* expected;  // $H = the home folder
    } cases[] = {
        {"/pics", "cfg", "/pics/Tessaloo"},
        {"", "cfg", "$H/Bilder/Tessaloo"},
        {"", "", "/srv/photos/Tessaloo"},  // ~/.config when XDG_CONFIG_HOME is unset
        {"", "missing", "$H/Pictures/Tessaloo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Answers as the environment would, with an empty string for a variable that is unset.
        auto env = [&](const char* name) -> std::string {
            const std::string n = name;
            if (n == "HOME") return home.path();
            if (n == "XDG_PICTURES_DIR") return c.pictures;
            if (n == "XDG_CONFIG_HOME" && *c.config) return home.path() + "/" + c.config;
            return "";
        };
        std::string expected = c.expected;
        // Swaps the two characters $H for the temp home: $H/Pictures/Tessaloo keeps everything
        // from the slash on.
        if (expected.rfind("$H", 0) == 0) expected = home.path() + expected.substr(2);
        EXPECT_EQ(desktop::defaultGalleryDir(env), expected);
    }
}

}  // namespace
