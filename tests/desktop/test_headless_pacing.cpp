// A headless run's pace: full speed with the network idle, never ahead of the wall clock while the
// HTTP client or a downloader has work in flight; and the counts of pending work it is told by.
#include <gtest/gtest.h>

#include <memory>

#include "engine/net/Downloader.h"
#include "engine/net/HttpClient.h"
#include "platform/desktop/HeadlessPacer.h"
#include "support/EngineFixture.h"

using desktop::HeadlessPacer;

namespace {

constexpr double kStep = 1.0 / 60;

// Steps a game clock through the pacer as the headless loop does, the wall clock advancing by
// `frameCost` a frame plus whatever the pacer asked to wait.
struct PacedRun {
    HeadlessPacer pacer;
    double game = 0, wall = 100;  // any origin
    double waited = 0;
    void frames(int n, bool pending, double frameCost) {
        for (int i = 0; i < n; ++i) {
            double wait = pacer.waitBefore(pending, game, kStep, wall);
            EXPECT_GE(wait, 0);
            waited += wait;
            wall += wait + frameCost;
            game += kStep;
        }
    }
};

TEST(HeadlessPacerTest, WithTheNetworkIdleNothingWaits) {
    PacedRun run;
    run.frames(600, false, 0.0005);
    EXPECT_EQ(run.waited, 0);
}

TEST(HeadlessPacerTest, WhileWorkIsPendingGameTimeKeepsToWallTime) {
    PacedRun run;
    run.frames(100, false, 0.0005);  // the fast part before the request
    double game0 = run.game, wall0 = run.wall;
    for (int i = 0; i < 240; ++i) {
        run.frames(1, true, 0.0005);
        // Game time since the work began never passes the wall time since then.
        EXPECT_LE(run.game - game0, run.wall - wall0 + 1e-9) << "frame " << i;
    }
    // And it does not fall behind either: four game seconds take about four real ones.
    EXPECT_NEAR(run.wall - wall0, 4.0, 0.2);
}

TEST(HeadlessPacerTest, SlowFramesAreNotMadeSlower) {
    PacedRun run;
    run.frames(120, true, 0.05);  // each frame costs more than a step of game time
    // Only the first step waits, as the wall has not moved since the work began; then never again.
    EXPECT_NEAR(run.waited, kStep, 1e-9);
}

TEST(HeadlessPacerTest, TimeSpentIdleIsNotOwedAndFullSpeedComesBack) {
    PacedRun run;
    run.frames(30, true, 0.0005);
    double afterFirst = run.waited;
    EXPECT_GT(afterFirst, 0.4);
    run.frames(600, false, 0.0005);  // idle: ten game seconds in a fraction of one
    EXPECT_EQ(run.waited, afterFirst);
    // New work is measured from its own start, not from the first: it waits a step a frame at most,
    // rather than not at all (the game is behind the wall since the first work began).
    double before = run.waited;
    run.frames(1, true, 0.0005);
    EXPECT_NEAR(run.waited - before, kStep, 1e-9);
}

// What the headless loop asks the network: sent or started and not yet answered, in the shared client
// and in every downloader alive. Refused addresses are answered at the next frame, with no socket.
class PendingWorkTest : public test::EngineFixture {
protected:
    void TearDown() override {
        tl::network::HttpClient::destroyInstance();
        test::EngineFixture::TearDown();
    }
};

TEST_F(PendingWorkTest, CountsTheSharedClientsRequestsWithoutMakingOne) {
    using tl::network::HttpClient;
    HttpClient::destroyInstance();
    EXPECT_EQ(HttpClient::pendingRequestsOfShared(), 0u);
    auto send = [] {
        auto* request = new tl::network::HttpRequest();
        request->setUrl("ftp://127.0.0.1/feed.txt");
        HttpClient::getInstance()->send(request);
        request->release();
    };
    send();
    EXPECT_EQ(HttpClient::pendingRequestsOfShared(), 1u);
    step(3);
    EXPECT_EQ(HttpClient::pendingRequestsOfShared(), 0u);
    send();
    HttpClient::destroyInstance();  // abandoned: nothing is pending any more
    EXPECT_EQ(HttpClient::pendingRequestsOfShared(), 0u);
}

TEST_F(PendingWorkTest, CountsTheUnitsOfEveryDownloaderAlive) {
    using tl::network::Downloader;
    EXPECT_EQ(Downloader::pendingUnitsOfAll(), 0u);
    auto one = std::make_unique<Downloader>();
    auto two = std::make_unique<Downloader>();
    one->batchDownloadAsync({{"ftp://127.0.0.1/a.png", tmp.path() + "/a.png", "a"}}, "one");
    two->batchDownloadAsync({{"ftp://127.0.0.1/b.png", tmp.path() + "/b.png", "b"},
                             {"ftp://127.0.0.1/c.png", tmp.path() + "/c.png", "c"}},
                            "two");
    EXPECT_EQ(Downloader::pendingUnitsOfAll(), 3u);
    two.reset();  // its transfers go with it
    EXPECT_EQ(Downloader::pendingUnitsOfAll(), 1u);
    step(3);
    EXPECT_EQ(Downloader::pendingUnitsOfAll(), 0u);
}

}  // namespace
