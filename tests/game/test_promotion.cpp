// The promotion feed end to end against a real server on loopback: both feeds fetched and stored,
// the three images downloaded whole, what is skipped once complete, and every way the server can
// fail leaving nothing half-done behind.
#include <gtest/gtest.h>
#include <spng.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/Servers.h"
#include "common/SettingsKeys.h"
#include "engine/core/Node.h"
#include "engine/net/HttpClient.h"
#include "engine/store/Settings.h"
#include "promotion/Promotion.h"
#include "promotion/PromotionFeeds.h"
#include "promotion/exitMenu.h"
#include "promotion/mainAd.h"
#include "support/Harness.h"
#include "support/HostScreen.h"
#include "support/LoopbackServer.h"

using namespace tl;
namespace fs = std::filesystem;

namespace {

// Exercises the promotion download from request to stored result. callForLinks asks for the exit
// feed and the promotion feed; their text goes into the settings, the images they name go into the
// writable folder, and one flag per image records that it is complete. Answers arrive from
// transfer threads while frames run, so runUntil waits for something that must happen and settle
// gives unwanted events time to appear. Promotion, the HTTP client and the settings are shared
// objects, so tests that loop over cases shut Promotion down and rewrite the values they depend on
// before each one.
constexpr const char* kExitPath = "/quindle_extra/universal/back_exit.xml";
constexpr const char* kPromoPath = "/quindle_extra/universal/start_universal_portrait.txt";

// A file that cannot be opened gives an empty string, so comparing with the expected bytes also
// checks that it exists.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A whole PNG declaring w x h, in 1-bit grey so it stays a few KB: what a hostile server can send
// under the download cap.
std::string bilevelPng(uint32_t w, uint32_t h) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{w, h, 1, SPNG_COLOR_TYPE_GRAYSCALE, 0, 0, 0};
    spng_set_ihdr(ctx, &ihdr);
    std::string samples(size_t{(w + 7) / 8} * h, '\0');
    std::string png;
    if (spng_encode_image(ctx, samples.data(), samples.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0) {
        size_t len = 0;
        int err = 0;
        char* buffer = static_cast<char*>(spng_get_png_buffer(ctx, &len, &err));
        if (buffer) png.assign(buffer, len);
        std::free(buffer);
    }
    spng_ctx_free(ctx);
    return png;
}

// Real pictures at the sizes the panels show them: the exit sheet, the featured card, the new apps.
const std::string& exitSheetPng() {
    static const std::string png = bilevelPng(400, 400);
    return png;
}
const std::string& featuredPng() {
    static const std::string png = bilevelPng(480, 640);
    return png;
}
const std::string& newSheetPng() {
    static const std::string png = bilevelPng(240, 240);
    return png;
}

class PromotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The harness is not launched here, so the launch values of both opening screens are
        // written by hand, the policy's first.
        setPromotionServer(server.url(""));
        writeLaunchValues(LaunchReset::Policy);
        writeLaunchValues(LaunchReset::Splash);
    }
    Settings& settings() { return Settings::instance(); }
    // The fallback "?" tells an absent key apart from "NULL", the text the settings hold while
    // nothing has been fetched.
    std::string stored(const char* key) { return settings().getString(key, "?"); }
    bool flag(const char* key) { return settings().getBool(key, false); }
    std::string inData(const char* file) { return h.writableDir() + "/" + file; }

    // Runs frames (really waiting, for the transfers' threads) until `done` or 10 s pass.
    bool runUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            h.step(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // A few more frames with real waits, for things that must not happen.
    void settle() {
        for (int i = 0; i < 30; ++i) {
            h.step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void serveFeeds(const std::string& exitImage, const std::string& featuredImage, const std::string& sheetImage) {
        exitFeed = "<ids>com.a,com.b,com.c,com.d</ids><img>" + exitImage + "</img>";
        promoFeed = "p=on|q=on|useCase=3|load=4|show=2|apps=n1,n2,n3,n4|new=" + sheetImage + "|f=com.f|img=" +
                    featuredImage;
        server.route(kExitPath, 200, exitFeed);
        server.route(kPromoPath, 200, promoFeed);
    }
    void serveImages() {
        server.route("/exit.png", 200, exitSheetPng(), "image/png");
        server.route("/ad.png", 200, featuredPng(), "image/png");
        server.route("/new.png", 200, newSheetPng(), "image/png");
    }
    bool noTempFiles() {
        for (const auto& entry : fs::directory_iterator(h.writableDir())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".png") != std::string::npos && name.find("Image.png") != name.size() - 9) return false;
        }
        return true;
    }

    test::Harness h;
    test::LoopbackServer server;
    std::string exitFeed, promoFeed;
};

TEST_F(PromotionTest, BothFeedsAndAllThreeImagesArriveAndAreRecorded) {
    serveFeeds(server.url("/exit.png"), server.url("/ad.png"), server.url("/new.png"));
    serveImages();
    // The sheet comes slowly, so the moment between its start and its end can be looked at even on a
    // busy machine.
    server.drip("/exit.png", exitSheetPng(), std::chrono::milliseconds(25));
    Promotion::instance()->callForLinks();

    // The path is known as soon as the download starts; the file and its flag only once it is whole.
    ASSERT_TRUE(runUntil([&] { return stored(keys::exitImagePath) != "NULL"; }));
    EXPECT_EQ(stored(keys::exitImagePath), h.writableDir() + "/exitImage.png");
    EXPECT_FALSE(flag(keys::downloadExitImageComplete));
    EXPECT_FALSE(fs::exists(inData("exitImage.png")));

    ASSERT_TRUE(runUntil([&] {
        return flag(keys::downloadExitImageComplete) && flag(keys::downloadAdImageComplete) &&
               flag(keys::downloadThumbImageComplete);
    }));
    EXPECT_EQ(stored(keys::rulesExitMetaResponce), exitFeed);
    EXPECT_EQ(stored(keys::rulesMetaResponce), promoFeed);
    EXPECT_EQ(settings().getInt(keys::useCase), 3);
    EXPECT_EQ(settings().getInt(keys::load), 4);
    EXPECT_EQ(settings().getInt(keys::show), 2);
    EXPECT_TRUE(flag(keys::laodingImages));
    struct Image {
        const char* file;
        const char* pathKey;
        std::string bytes;
    };
    for (const Image& i : {Image{"exitImage.png", keys::exitImagePath, exitSheetPng()},
                           Image{"adImage.png", keys::adImagePath, featuredPng()},
                           Image{"newImage.png", keys::newImagePath, newSheetPng()}}) {
        EXPECT_EQ(stored(i.pathKey), inData(i.file));
        EXPECT_EQ(fileText(inData(i.file)), i.bytes) << i.file;
    }
    EXPECT_EQ(Promotion::instance()->exitFeed().appIds[2], "com.c");
    EXPECT_EQ(Promotion::instance()->promotionFeed().featuredAppId, "com.f");
    EXPECT_TRUE(noTempFiles());

    // Everything is complete: asking again fetches nothing, and no image is fetched twice.
    const size_t served = server.requests().size();
    Promotion::instance()->callForLinks();
    settle();
    EXPECT_EQ(server.requests().size(), served);
    EXPECT_EQ(server.requestCount("/exit.png"), 1u);
}

TEST_F(PromotionTest, OnlyTheFeedsStillNeededAreAskedFor) {
    serveFeeds(server.url("/exit.png"), "", "");
    struct Case {
        bool exitComplete, adComplete, loading;
        size_t exitRequests, promoRequests;
    };
    // The exit feed is asked for only while its image is incomplete. The promotion feed is asked
    // for if the featured image is incomplete or the loading flag is off, which is why the second
    // case still makes one request.
    for (const Case& c : {Case{true, true, true, 0, 0}, Case{true, true, false, 0, 1}, Case{false, true, true, 1, 0},
                          Case{true, false, true, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.exitComplete) + std::to_string(c.adComplete) + std::to_string(c.loading));
        Promotion::shutdown();
        // A new server for each case starts its request counts at zero. Both feeds answer 404, so
        // no image request can join the count.
        test::LoopbackServer fresh;
        setPromotionServer(fresh.url(""));
        fresh.route(kExitPath, 404, "");
        fresh.route(kPromoPath, 404, "");
        settings().setBool(keys::downloadExitImageComplete, c.exitComplete);
        settings().setBool(keys::downloadAdImageComplete, c.adComplete);
        settings().setBool(keys::laodingImages, c.loading);
        Promotion::instance()->callForLinks();
        // The result is ignored because the counts below report a shortfall. When no request is
        // expected this returns after one frame, and settle does the real waiting.
        runUntil([&] { return fresh.requests().size() == c.exitRequests + c.promoRequests; });
        settle();
        EXPECT_EQ(fresh.requestCount(kExitPath), c.exitRequests);
        EXPECT_EQ(fresh.requestCount(kPromoPath), c.promoRequests);
    }
}

TEST_F(PromotionTest, AServerThatFailsLeavesTheDefaultsAndSaysImagesAreNotLoading) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        const char* why;  // in the one line logged for each feed
    };
    const Case cases[] = {
        {"404", [] {}, "HTTP status 404"},
        {"500", [&] {
             server.route(kExitPath, 500, "oops");
             server.route(kPromoPath, 500, "oops");
         }, "HTTP status 500"},
        // Accepts and never answers: the request gives up and the game goes on meanwhile.
        {"silent", [&] {
             server.stall(kExitPath);
             server.stall(kPromoPath);
             network::HttpClient::getInstance()->setTimeoutForRead(1);
         }, "timed out"},
        {"down", [&] {
             server.stop();
             setPromotionServer(server.url(""));
         }, "connect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Promotion::shutdown();
        writeLaunchValues(LaunchReset::Splash);
        c.setUp();
        h.clearLog();
        Promotion::instance()->callForLinks();
        ASSERT_TRUE(runUntil([&] { return !flag(keys::laodingImages) && h.countLog("request failed") == 2; }));
        settle();
        EXPECT_EQ(stored(keys::rulesExitMetaResponce), "NULL");
        EXPECT_EQ(stored(keys::rulesMetaResponce), "NULL");
        EXPECT_EQ(stored(keys::exitImagePath), "NULL");
        EXPECT_EQ(settings().getInt(keys::useCase), 2);
        // Each failed request says so once, with why and where.
        for (const auto& [feed, path] : {std::pair{"exit feed", kExitPath}, std::pair{"promotion feed", kPromoPath}}) {
            SCOPED_TRACE(feed);
            std::vector<std::string> said;
            for (const std::string& line : h.logLines())
                if (line.rfind(std::string("promotion: ") + feed + " request failed: ", 0) == 0) said.push_back(line);
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(said[0].find(c.why), std::string::npos) << said[0];
            EXPECT_NE(said[0].find("(" + server.url(path) + ")"), std::string::npos) << said[0];
        }
    }
}

// An answer longer than any feed can be is a bad feed, as if the server had failed: nothing of it is
// kept, and no more of it is read than a feed can hold. One at the limit is taken as it is.
TEST_F(PromotionTest, AnAnswerLongerThanAnyFeedIsABadFeed) {
    struct Case {
        size_t length;
        bool taken;
    };
    for (const Case& c : {Case{promotion::kMaxFeedBytes, true}, Case{promotion::kMaxFeedBytes + 1, false},
                          Case{1 << 20, false}}) {
        SCOPED_TRACE(c.length);
        Promotion::shutdown();
        writeLaunchValues(LaunchReset::Policy);
        writeLaunchValues(LaunchReset::Splash);
        // The sheet downloads whole: a failed one would put the exit feed back to "NULL".
        server.route("/exit.png", 200, exitSheetPng(), "image/png");
        const std::string exitText = "<ids>a,b,c,d</ids><img>" + server.url("/exit.png") + "</img>";
        const std::string promoText = "p=on|q=on|useCase=3|load=4|show=2|apps=n1,n2,n3,n4|new=|f=com.f|img=";
        // Padded where the readers ignore it (before the ids, in the first field's name), so no value
        // changes with the length.
        const std::string exitBody = std::string(c.length - exitText.size(), ' ') + exitText;
        const std::string promoBody = std::string(c.length - promoText.size(), 'x') + promoText;
        server.route(kExitPath, 200, exitBody);
        server.route(kPromoPath, 200, promoBody);
        h.clearLog();
        Promotion::instance()->callForLinks();
        if (c.taken) {
            ASSERT_TRUE(runUntil([&] {
                return stored(keys::rulesExitMetaResponce) != "NULL" && stored(keys::rulesMetaResponce) != "NULL";
            }));
            ASSERT_TRUE(runUntil([&] { return flag(keys::downloadExitImageComplete); }));
            EXPECT_EQ(stored(keys::rulesExitMetaResponce), exitBody);
            EXPECT_EQ(stored(keys::rulesMetaResponce), promoBody);
            EXPECT_EQ(settings().getInt(keys::useCase), 3);
            EXPECT_EQ(h.countLog("request failed"), 0u);
            continue;
        }
        ASSERT_TRUE(runUntil([&] { return h.countLog("request failed") == 2; }));
        settle();
        EXPECT_FALSE(flag(keys::laodingImages));
        EXPECT_EQ(stored(keys::rulesExitMetaResponce), "NULL");
        EXPECT_EQ(stored(keys::rulesMetaResponce), "NULL");
        EXPECT_EQ(settings().getInt(keys::useCase), 2);
        // Cut off where no feed goes on (8 KB), not read to the client's megabyte and refused after.
        EXPECT_EQ(h.countLog("request failed: response over the limit of 8192 bytes"), 2u);
    }
}

TEST_F(PromotionTest, NoServerSetMeansNoRequestAndTheDefaultsAtOnce) {
    setPromotionServer("");
    Promotion::instance()->callForLinks();
    // Checked before any frame runs: without a server the flag is off by the time callForLinks
    // returns.
    EXPECT_FALSE(flag(keys::laodingImages));
    settle();
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(PromotionTest, AFeedIsKeptUpToAZeroByteAndBadTimingLeavesTheSettingAlone) {
    const std::string kept = "<ids>a,b,c,d</ids><img>" + server.url("/exit.png") + "</img>";
    server.route(kExitPath, 200, kept + std::string("\0hidden", 7));
    server.route("/exit.png", 200, exitSheetPng(), "image/png");
    server.route(kPromoPath, 200, "p=on|q=on|useCase=soon|load=|show=9");
    settings().setInt(keys::useCase, 2);
    settings().setInt(keys::load, 5);
    Promotion::instance()->callForLinks();
    ASSERT_TRUE(runUntil([&] { return stored(keys::rulesMetaResponce) != "NULL"; }));
    ASSERT_TRUE(runUntil([&] { return stored(keys::rulesExitMetaResponce) != "NULL"; }));
    EXPECT_EQ(stored(keys::rulesExitMetaResponce), kept);
    EXPECT_EQ(settings().getInt(keys::useCase), 2);
    EXPECT_EQ(settings().getInt(keys::load), 5);
    EXPECT_EQ(settings().getInt(keys::show), 9);
}

TEST_F(PromotionTest, AnImageThatFailsLeavesNoFileAndForgetsOnlyItsOwnFeed) {
    struct Case {
        const char* what;
        std::function<std::string()> exitImage;  // sets the fault up, gives the feed's address
    };
    const Case cases[] = {
        {"reset half-way", [&] {
             server.route("/exit.png", 200, std::string(4000, 'x'), "image/png");
             server.resetMidBody("/exit.png", 1000);
             return server.url("/exit.png");
         }},
        {"over the size cap", [&] {
             server.hugeBody("/exit.png", 64ull << 20);
             return server.url("/exit.png");
         }},
        {"not http", [&] { return std::string("file://") + h.writableDir() + "/settings.json"; }},
        // Whole answers of 200 that are no picture to keep: refused before they are stored.
        {"an error page", [&] {
             server.route("/exit.png", 200, "<html><body>502 Bad Gateway</body></html>", "text/html");
             return server.url("/exit.png");
         }},
        {"a picture cut short", [&] {
             server.route("/exit.png", 200, exitSheetPng().substr(0, exitSheetPng().size() / 2), "image/png");
             return server.url("/exit.png");
         }},
        {"a picture larger than its panel needs", [&] {
             server.route("/exit.png", 200, bilevelPng(4096, 2048), "image/png");
             return server.url("/exit.png");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Promotion::shutdown();
        writeLaunchValues(LaunchReset::Splash);
        serveFeeds(c.exitImage(), server.url("/ad.png"), "");
        server.route("/ad.png", 200, featuredPng(), "image/png");
        Promotion::instance()->callForLinks();
        ASSERT_TRUE(runUntil([&] {
            return flag(keys::downloadAdImageComplete) && stored(keys::rulesExitMetaResponce) == "NULL" &&
                   Promotion::instance()->completionCount() >= 3;
        }));
        EXPECT_FALSE(flag(keys::downloadExitImageComplete));
        EXPECT_FALSE(fs::exists(inData("exitImage.png")));
        EXPECT_TRUE(noTempFiles());
        // The featured image came in: its feed stays.
        EXPECT_EQ(stored(keys::rulesMetaResponce), promoFeed);
        EXPECT_EQ(fileText(inData("adImage.png")), featuredPng());
    }
}

// Images that declare more than their panels show them at (three of 32 KB declaring 4096 x 2048 took
// a launch from 70 MB to nearly 300) are refused as they arrive, each said once: never stored, they
// are never decoded, the exit panel is the plain one and the main menu's featured card does not come.
TEST_F(PromotionTest, OversizedImagesLeaveEveryPanelOnItsFallback) {
    h.launch();
    test::HostScreen* screen = test::showHostScreen(h);
    setPromotionServer(server.url(""));
    writeLaunchValues(LaunchReset::Splash);
    const std::string huge = bilevelPng(4096, 2048);
    ASSERT_FALSE(huge.empty());
    ASSERT_LT(huge.size(), 64u * 1024) << "well under the download cap";
    serveFeeds(server.url("/exit.png"), server.url("/ad.png"), server.url("/new.png"));
    promoFeed = "p=off|q=off|useCase=3|load=4|show=2|apps=n1,n2,n3,n4|new=" + server.url("/new.png") +
                "|f=com.f|img=" + server.url("/ad.png");
    server.route(kPromoPath, 200, promoFeed);
    for (const char* path : {"/exit.png", "/ad.png", "/new.png"}) server.route(path, 200, huge, "image/png");
    Promotion::instance()->callForLinks();
    ASSERT_TRUE(runUntil([&] { return Promotion::instance()->completionCount() >= 3; }));
    for (const char* shown : {"800 x 800", "960 x 1280", "480 x 480"})
        EXPECT_EQ(h.countLog("image download failed: a picture of 4096 x 2048, larger than the " + std::string(shown) +
                             " it may be"),
                  1u)
            << shown;
    EXPECT_EQ(h.countLog("a picture of 4096 x 2048"), 3u) << "each refusal said once, not by the downloader too";
    for (const char* file : {"exitImage.png", "adImage.png", "newImage.png"}) EXPECT_FALSE(fs::exists(inData(file))) << file;
    EXPECT_FALSE(flag(keys::downloadExitImageComplete) || flag(keys::downloadAdImageComplete) ||
                 flag(keys::downloadThumbImageComplete));
    h.clearLog();

    exitMenu* exitPanel = exitMenu::createExitMenu(screen->menu, screen);
    ASSERT_NE(exitPanel, nullptr);
    screen->addChild(exitPanel, 25);
    ASSERT_TRUE(runUntil([&] { return exitPanel->isReady(); }));
    EXPECT_FALSE(exitPanel->isPromotional());
    EXPECT_NE(exitPanel->getButton("yes"), nullptr);

    mainAd* menuPanel = mainAd::createmainAd(nullptr, screen);
    ASSERT_NE(menuPanel, nullptr);
    screen->addChild(menuPanel, 30);
    ASSERT_TRUE(runUntil([&] {
        return server.requestCount(kPromoPath) >= 2 && network::HttpClient::getInstance()->pendingRequests() == 0;
    }));
    h.advance(2);
    // The featured card never comes in, and a tap where it would be opens nothing.
    Node* ad = menuPanel->getNode("ad");
    ASSERT_NE(ad, nullptr);
    EXPECT_LE(ad->getOpacity(), 250);
    h.platform().openedUrls.clear();
    h.tap(test::centreOf(ad));
    h.advance(0.6);
    EXPECT_TRUE(h.platform().openedUrls.empty());
    EXPECT_EQ(h.countLog("bad image"), 0u) << "nothing refused was ever read as a picture";
}

TEST_F(PromotionTest, AShutdownWithFeedsPendingDropsTheirAnswers) {
    server.stall(kExitPath);
    server.stall(kPromoPath);
    Promotion::instance()->callForLinks();
    // Both requests must have reached the server first; otherwise the shutdown would have no
    // pending answers to drop.
    ASSERT_TRUE(runUntil([&] { return server.requests().size() == 2; }));
    h.advance(1);  // the game goes on meanwhile
    // Promotion goes first, so that whatever the client and server do as they close finds it
    // already shut down. The frames run by settle then give a late answer the chance to show
    // itself.
    Promotion::shutdown();
    network::HttpClient::destroyInstance();
    server.stop();
    settle();
    EXPECT_EQ(stored(keys::rulesExitMetaResponce), "NULL");
    EXPECT_TRUE(flag(keys::laodingImages)) << "no failure was reported after the shutdown";
}

}  // namespace
