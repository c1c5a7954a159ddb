// The HTTP client and the downloader against a server on this machine: answers and their codes, the
// ways a transfer fails (refused, stalled, cut off, too big, not http), files that land whole or not
// at all, reports only on the main loop during a frame, and shutdowns that leave nothing behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/net/CurlLibrary.h"
#include "engine/net/Downloader.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/AtomicFile.h"
#include "support/Files.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

namespace tl::network {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// True only while stepUntil is inside the main loop. Callbacks copy it, so a test can tell a
// report made during a frame from one made inside send() or between frames.
bool gInFrame = false;

// Frames of the fixed step with 1 ms of real sleep between them, until `done` or `seconds` of real
// time have passed. True when `done` became true.
bool stepUntil(const std::function<bool()>& done, double seconds = 10) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        gInFrame = true;
        Director::getInstance()->mainLoop(1.0f / 60);
        gInFrame = false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Real waiting without running a frame, until the main-loop queue holds `n` pieces of work.
bool waitForQueuedWork(size_t n) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (Director::getInstance()->mainLoopQueue().size() < n) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Frames with real sleeps, for "nothing more happens" checks.
void stepFor(int frames) {
    // The count is compared before it is lowered: for 3 frames the test sees 3, 2 and 1, runs a
    // frame each time, and stops at 0. The time limit of stepUntil still applies.
    stepUntil([&] { return frames-- <= 0; });
}

// A set, because neither the folder order nor the order in which downloads finish is fixed.
std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Bytes that are not text: zeros, high bytes, a pattern that shows truncation or reordering.
std::string binary(size_t n, unsigned seed) {
    std::string s(n, '\0');
    // Since 131 is odd, each run of 256 bytes holds every value once, zero included, and the
    // shifted term makes each run differ from the one before. With seed 1, byte 0 is 7, byte 1 is
    // 138 and byte 256 is 8, so a lost or swapped block shows up in a comparison.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 8)) & 0xff);
    return s;
}

class NetTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        mainThread = std::this_thread::get_id();
    }
    // The client goes first, while the Director and the test server still exist, so no transfer is
    // left running when the engine is taken down.
    void TearDown() override {
        HttpClient::destroyInstance();
        EngineFixture::TearDown();
    }

    // The code starts at -1, which differs from the 0 a failed request reports, so a check for 0
    // proves that the callback filled it in. Calls are counted to catch a response delivered
    // twice.
    struct Got {
        int calls = 0;
        bool succeeded = false;
        long code = -1;
        std::string body, error, tag;
        bool onMainThread = false, inFrame = false;
    };

    // Sends a request and returns at once with a record that the callback fills in during a later
    // frame. The record is shared with the callback and nothing in it points at the fixture, so it
    // stays valid whether the callback runs late or is dropped with the client.
    std::shared_ptr<Got> get(const std::string& url, const std::string& tag = "Get Response") {
        auto got = std::make_shared<Got>();
        auto* request = HttpRequest::create();
        request->setUrl(url);
        request->setTag(tag);
        // Copied into a local so that the callback captures the id by value and not the fixture.
        std::thread::id main = mainThread;
        request->setResponseCallback([got, main](HttpClient*, HttpResponse* r) {
            ++got->calls;
            got->succeeded = r->isSucceed();
            got->code = r->getResponseCode();
            got->body = r->getResponseDataString();
            got->error = r->getErrorText();
            got->tag = r->getTag();
            got->onMainThread = std::this_thread::get_id() == main;
            got->inFrame = gInFrame;
        });
        HttpClient::getInstance()->send(request);
        return got;
    }

    std::thread::id mainThread;
    test::LoopbackServer server;
};

// --- HttpClient: answers ---------------------------------------------------------------------------

TEST_F(NetTest, AnyWholeResponseSucceedsWithItsCodeAndBodyOnTheMainLoop) {
    // Success here means that a whole response arrived, whatever its status: 404 and 500 succeed
    // with their bodies. The downloader differs and reports a 404 as an error.
    struct Case {
        const char* path;
        int status;
        std::string body;
    } cases[] = {
        {"/feed.txt", 200, "a=on|b=off|c=1"},   {"/missing", 404, "nothing here"},
        {"/broken", 500, "server fell over"},   {"/empty", 204, ""},
        {"/bytes.bin", 200, binary(100000, 1)},  // zeros inside, and more than one read's worth
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.route(c.path, c.status, c.body);
        auto got = get(server.url(c.path), std::string("tag ") + c.path);
        EXPECT_EQ(got->calls, 0) << "never from inside send()";
        ASSERT_TRUE(stepUntil([&] { return got->calls > 0; }));
        // A few more frames give a second delivery the chance to show before the count is checked.
        stepFor(3);
        EXPECT_EQ(got->calls, 1);
        EXPECT_TRUE(got->succeeded);
        EXPECT_EQ(got->code, c.status);
        EXPECT_EQ(got->body, c.body);
        EXPECT_EQ(got->error, "");
        EXPECT_EQ(got->tag, std::string("tag ") + c.path);
        EXPECT_TRUE(got->onMainThread);
        EXPECT_TRUE(got->inFrame);
    }
    // A single request for the 404 shows that an error status is not tried again.
    EXPECT_EQ(server.requestCount("/missing"), 1u);
    EXPECT_EQ(HttpClient::getInstance()->pendingRequests(), 0u);
}

// The redirect's own status and body must not leak into the result: the caller sees 200 and the
// second body, and the server sees the two paths in order.
TEST_F(NetTest, RedirectsAreFollowedAndOnlyTheLastBodyKept) {
    server.route("/new", 200, "the real feed");
    server.redirect("/old", "/new");
    auto got = get(server.url("/old"));
    ASSERT_TRUE(stepUntil([&] { return got->calls > 0; }));
    EXPECT_TRUE(got->succeeded);
    EXPECT_EQ(got->code, 200);
    EXPECT_EQ(got->body, "the real feed");
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/old", "/new"}));
}

// Exactly 1000 bytes pass and 1001 fail. The failed one hands over an empty body, not the first
// 1000 bytes. Both requests are under way together and may finish in either order, so the wait is
// for both.
TEST_F(NetTest, BodyCapIsInclusive) {
    HttpClient::getInstance()->setMaxResponseSize(1000);
    server.route("/at-cap", 200, std::string(1000, 'k'));
    server.route("/over-cap", 200, std::string(1001, 'k'));
    auto at = get(server.url("/at-cap"));
    auto over = get(server.url("/over-cap"));
    ASSERT_TRUE(stepUntil([&] { return at->calls > 0 && over->calls > 0; }));
    EXPECT_TRUE(at->succeeded);
    EXPECT_EQ(at->body.size(), 1000u);
    EXPECT_FALSE(over->succeeded);
    EXPECT_EQ(over->body, "");
    EXPECT_NE(over->error.find("limit"), std::string::npos) << over->error;
}

// --- HttpClient: failures --------------------------------------------------------------------------

TEST_F(NetTest, FailedRequestsHaveNoCodeNoBodyAndSayWhy) {
    // A second server is started only to obtain a port and then stopped, so the address is well
    // formed but nobody listens there.
    test::LoopbackServer gone;
    std::string refusedUrl = gone.url("/feed.txt");
    gone.stop();  // its port now refuses connections

    // The file really exists, so the file: case can fail only because the scheme is refused, not
    // because there is nothing to read.
    putText("secret.txt", "not for the network");
    server.route("/long", 200, std::string(200000, 'L'));
    server.resetMidBody("/long", 50000);
    server.stall("/stall");
    // Bytes keep arriving on this path, so a limit on silence alone would not end it; the limit on
    // the whole transfer has to.
    server.drip("/drip", std::string(200, 'd'), 50ms);
    // 3 << 20 is 3,145,728 bytes, above the client's default limit, which this test leaves alone.
    // With the size announced the client can refuse early; the second path gives no size, so the
    // limit has to be enforced while the bytes come in.
    server.hugeBody("/huge", 3 << 20);
    server.hugeBody("/huge-unannounced", 3 << 20, false);
    server.redirect("/to-file", "file:///etc/hostname");
    server.redirect("/loop", "/loop");

    struct Case {
        const char* name;
        std::string url;
        bool touchesServer;  // false: refused before any connection
    } cases[] = {
        {"connection refused", refusedUrl, false},
        {"reset mid-body", server.url("/long"), true},
        {"stalled server, overall time-out", server.url("/stall"), true},
        {"slow drip, overall time-out", server.url("/drip"), true},
        {"connect never completes, connect time-out", server.unreachableUrl("/feed.txt"), false},
        {"announced body over the cap", server.url("/huge"), true},
        {"unannounced body over the cap", server.url("/huge-unannounced"), true},
        {"redirect to file:", server.url("/to-file"), true},
        {"redirect loop", server.url("/loop"), true},
        {"file: address", "file://" + tmp.path() + "/secret.txt", false},
        {"ftp: address", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/x", false},
        {"gopher: address", "gopher://127.0.0.1:" + std::to_string(server.port()) + "/x", false},
        {"no scheme", "127.0.0.1:" + std::to_string(server.port()) + "/feed.txt", false},
        {"empty address", "", false},
    };
    // Short limits, and the overall one far above the real waits below, except where a case needs it.
    HttpClient* client = HttpClient::getInstance();
    // The same client serves every case, so these limits hold for the whole loop and keep the
    // cases that wait for a time-out short.
    client->setTimeoutForConnect(0.5);
    client->setTimeoutForRead(1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases marked as not touching the server compare against this count, which shows that the
        // address was turned down without a connection and not after one.
        size_t connectionsBefore = server.connectionCount();
        // Cleared for each case, so the check below finds exactly one failure line for this
        // address and none from the case before.
        lines.clear();
        auto got = get(c.url);
        ASSERT_TRUE(stepUntil([&] { return got->calls > 0; }));
        EXPECT_EQ(got->calls, 1);
        EXPECT_FALSE(got->succeeded);
        // Zero even where the server had started a proper answer, as with the cut-off or oversized
        // bodies: a failed request never shows a partial result.
        EXPECT_EQ(got->code, 0);
        EXPECT_EQ(got->body, "");
        EXPECT_NE(got->error, "");
        EXPECT_TRUE(got->onMainThread);
        EXPECT_TRUE(got->inFrame);
        EXPECT_EQ(countLines("net: GET " + c.url + " failed"), 1u);
        if (!c.touchesServer) {
            EXPECT_EQ(server.connectionCount(), connectionsBefore);
        }
    }
    EXPECT_EQ(test::readFile(tmp.path() + "/secret.txt"), "not for the network");
    EXPECT_EQ(server.requestCount("/loop"), 6u) << "the first request and five redirects";
}

TEST_F(NetTest, ConnectTimeOutAloneEndsARequestThatCannotConnect) {
    // The overall limit stays at its 30 s default: only the connect limit can end this within the wait.
    HttpClient::getInstance()->setTimeoutForConnect(0.3);
    auto got = get(server.unreachableUrl("/feed.txt"));
    ASSERT_TRUE(stepUntil([&] { return got->calls > 0; }));
    EXPECT_FALSE(got->succeeded);
    // The first letter is left out so that the check accepts both "Connect" and "connect" in the
    // library's text.
    EXPECT_NE(got->error.find("onnect"), std::string::npos) << got->error;
}

TEST_F(NetTest, LimitsSetRightAfterSendApplyToThatRequest) {
    // The game sends, then sets the time-out: the request starts at the next frame with it.
    server.stall("/stall");
    auto got = get(server.url("/stall"));
    HttpClient::getInstance()->setTimeoutForRead(0.3);
    // The wait itself gives up after 10 seconds, so it can succeed only if the 0.3 s limit set
    // after send() reached the request.
    ASSERT_TRUE(stepUntil([&] { return got->calls > 0; })) << "the 30 s default would still be waiting";
    EXPECT_FALSE(got->succeeded);
    EXPECT_NE(got->error.find("timed out"), std::string::npos) << got->error;
}

// --- HttpClient: shutdown --------------------------------------------------------------------------

TEST_F(NetTest, DestroyInstanceAbandonsARequestInFlightAndTheNextClientWorks) {
    server.stall("/stall");
    server.route("/feed.txt", 200, "fresh");
    // Any value other than the default will do: it lets the check on the next client show that
    // settings do not carry over from the destroyed one.
    HttpClient::getInstance()->setTimeoutForConnect(3);
    auto stalled = get(server.url("/stall"));
    // Waits until the server has the request, so the shutdown hits a transfer that is really in
    // flight and not one still waiting to start.
    ASSERT_TRUE(stepUntil([&] { return server.requestCount("/stall") == 1; }));
    stepFor(20);  // the game loop goes on while it waits
    EXPECT_EQ(stalled->calls, 0);

    HttpClient::destroyInstance();
    EXPECT_TRUE(stepUntil([&] { return server.openConnections() == 0; }))
        << "the transfer was aborted, not left hanging";
    stepFor(30);
    EXPECT_EQ(stalled->calls, 0);

    HttpClient* fresh = HttpClient::getInstance();
    EXPECT_EQ(fresh->getTimeoutForConnect(), HttpClient::kDefaultConnectTimeout);
    auto got = get(server.url("/feed.txt"));
    ASSERT_TRUE(stepUntil([&] { return got->calls > 0; }));
    EXPECT_TRUE(got->succeeded);
    EXPECT_EQ(got->body, "fresh");
    EXPECT_EQ(stalled->calls, 0);
}

// libcurl is opened by the transfer thread on first use; a machine without it still runs the game,
// and every request fails on the main loop with the loader's reason.
TEST_F(NetTest, WithoutLibcurlEveryRequestFailsSayingWhyAndTheClientStillShutsDown) {
    server.route("/feed.txt", 200, "back again");
    // A table with only its error set stands for a failed load. The test passes its address, so it
    // must outlive the client that uses it: the client is destroyed and the pointer cleared before
    // this local goes.
    CurlLibrary missing;
    missing.error = "cannot load libcurl.so.4: no such file";
    useCurlLibraryForTests(&missing);
    HttpClient::destroyInstance();  // the next client starts a thread that sees the stand-in

    // Two requests, to show that the thread goes on answering after the first failure instead of
    // stopping at it.
    auto first = get(server.url("/feed.txt"), "first");
    auto second = get(server.url("/feed.txt"), "second");
    ASSERT_TRUE(stepUntil([&] { return first->calls > 0 && second->calls > 0; }));
    for (const auto& got : {first, second}) {
        EXPECT_FALSE(got->succeeded);
        EXPECT_EQ(got->error, missing.error);
        EXPECT_TRUE(got->body.empty());
        EXPECT_TRUE(got->onMainThread);
    }
    EXPECT_EQ(first->tag, "first");
    EXPECT_EQ(server.requestCount("/feed.txt"), 0);

    HttpClient::destroyInstance();  // the waiting thread must be woken to stop, or this hangs
    useCurlLibraryForTests(nullptr);
    // A new client with the pointer cleared goes back to the real library, so the failed load is
    // not remembered.
    auto later = get(server.url("/feed.txt"));
    ASSERT_TRUE(stepUntil([&] { return later->calls > 0; }));
    EXPECT_TRUE(later->succeeded);
    EXPECT_EQ(later->body, "back again");
}

TEST_F(NetTest, DestroyInstanceDropsAResponseAlreadyWaitingInTheQueue) {
    server.route("/feed.txt", 200, "too late");
    auto got = get(server.url("/feed.txt"));
    stepFor(1);  // the transfer starts
    // No frame runs during this wait, so the response is already in the queue and its callback
    // still pending when the client is destroyed. The frames after that run the queue, and the
    // response must find nobody to report to.
    ASSERT_TRUE(waitForQueuedWork(2)) << "the client's own watch, then the response";
    ASSERT_EQ(got->calls, 0);
    HttpClient::destroyInstance();
    stepFor(10);
    EXPECT_EQ(got->calls, 0);
}

TEST_F(NetTest, DirectorResetAbandonsRequestsAndTheClientCarriesOn) {
    server.stall("/stall");
    server.route("/feed.txt", 200, "after the reset");
    auto stalled = get(server.url("/stall"));
    ASSERT_TRUE(stepUntil([&] { return server.requestCount("/stall") == 1; }));
    // With one request stalled and another's response waiting in the queue, the reset meets both
    // states at once, and neither callback may run afterwards.
    auto queued = get(server.url("/feed.txt"));
    stepFor(1);  // its transfer starts
    ASSERT_TRUE(waitForQueuedWork(2)) << "the client's own watch, then the quick response";
    ASSERT_EQ(queued->calls, 0);

    Director::getInstance()->reset();
    // The reset leaves the Director without the fixture's scene, so a new one is started before
    // more frames are run.
    Director::getInstance()->runWithScene(Scene::create());
    EXPECT_EQ(HttpClient::getInstance()->pendingRequests(), 0u);
    ASSERT_TRUE(stepUntil([&] { return server.openConnections() == 0; }))
        << "the stalled transfer is aborted";
    stepFor(20);
    EXPECT_EQ(stalled->calls, 0);
    EXPECT_EQ(queued->calls, 0);

    // No destroyInstance() came in between, so this is the same client, able to start transfers
    // again after dropping the old ones.
    auto got = get(server.url("/feed.txt"));
    ASSERT_TRUE(stepUntil([&] { return got->calls > 0; }));
    EXPECT_TRUE(got->succeeded);
    EXPECT_EQ(got->body, "after the reset");
    EXPECT_EQ(stalled->calls + queued->calls, 0);
}

// Either request may finish first; its callback destroys the client that is calling it, and the
// other one must then never report. Hence the count is exactly 1, whichever path won.
TEST_F(NetTest, ACallbackMayShutTheClientDown) {
    server.route("/one", 200, "1");
    server.route("/two", 200, "2");
    int calls = 0;
    for (const char* path : {"/one", "/two"}) {
        auto* request = HttpRequest::create();
        request->setUrl(server.url(path));
        request->setResponseCallback([&calls](HttpClient*, HttpResponse*) {
            ++calls;
            HttpClient::destroyInstance();
        });
        HttpClient::getInstance()->send(request);
    }
    ASSERT_TRUE(stepUntil([&] { return calls > 0; }));
    stepFor(20);
    EXPECT_EQ(calls, 1) << "the other request went with the client";
}

// --- Downloader ------------------------------------------------------------------------------------

class DownloaderTest : public NetTest {
protected:
    // One record for all three kinds of report. A batch report is a success with an empty url and
    // path and the batch's name as id; an error has no path. The code has meaning only for errors.
    struct Report {
        std::string kind;  // "success" or "error"
        std::string url, path, id, message;
        DownloadError::Code code = DownloadError::Code::Network;
        bool onMainThread = false, inFrame = false;
    };
    struct Progress {
        int64_t total, downloaded;
        std::string url, id;
    };

    void SetUp() override {
        NetTest::SetUp();
        downloader = std::make_unique<Downloader>();
        watch(*downloader);
    }
    // The downloader goes before the base fixture, since its callbacks write into this object's
    // vectors and its work runs through the engine.
    void TearDown() override {
        downloader.reset();
        NetTest::TearDown();
    }

    void watch(Downloader& d) {
        // Copied so that the callbacks compare against a fixed id. They do hold a pointer to the
        // fixture for the vectors, which is why the downloader must be gone before the fixture is.
        std::thread::id main = mainThread;
        d.setSuccessCallback(
            [this, main](const std::string& url, const std::string& path, const std::string& id) {
                reports.push_back(
                    {"success", url, path, id, "", {}, std::this_thread::get_id() == main, gInFrame});
            });
        d.setErrorCallback([this, main](const DownloadError& e) {
            reports.push_back({"error", e.url, "", e.customId, e.message, e.code,
                               std::this_thread::get_id() == main, gInFrame});
        });
        d.setProgressCallback(
            [this](int64_t total, int64_t downloaded, const std::string& url, const std::string& id) {
                progress.push_back({total, downloaded, url, id});
            });
    }

    std::string at(const std::string& name) const { return tmp.path() + "/" + name; }
    // The empty url is what separates the report of a batch from that of a unit that happens to
    // carry the same id.
    bool reportedBatch(const std::string& batchId) const {
        for (const Report& r : reports)
            if (r.kind == "success" && r.id == batchId && r.url.empty()) return true;
        return false;
    }

    std::unique_ptr<Downloader> downloader;
    std::vector<Report> reports;
    std::vector<Progress> progress;
};

TEST_F(DownloaderTest, ABatchLandsWholeReportsEachFileThenTheBatch) {
    std::string a = binary(3000, 2), b = binary(300000, 3);
    server.route("/exit.png", 200, a, "image/png");
    server.route("/ad.png", 200, b, "image/png");
    putText("exitImage.png", "yesterday's sheet");  // replaced, not appended to

    downloader->batchDownloadAsync({{server.url("/exit.png"), at("exitImage.png"), "unit-exit"},
                                    {server.url("/ad.png"), at("adImage.png"), "unit-ad"}},
                                   "exitLoader");
    EXPECT_TRUE(reports.empty()) << "never from inside the call";
    ASSERT_TRUE(stepUntil([&] { return reportedBatch("exitLoader"); }));
    stepFor(5);

    ASSERT_EQ(reports.size(), 3u);
    // The two files may finish in either order, so they are compared as a set; only the batch
    // report has a fixed place, after both.
    std::set<std::string> units;
    for (size_t i = 0; i < 2; ++i) {
        const Report& r = reports[i];
        EXPECT_EQ(r.kind, "success");
        units.insert(r.id + " " + r.url + " " + r.path);
    }
    EXPECT_EQ(units,
              (std::set<std::string>{"unit-exit " + server.url("/exit.png") + " " + at("exitImage.png"),
                                     "unit-ad " + server.url("/ad.png") + " " + at("adImage.png")}));
    const Report& batch = reports[2];
    EXPECT_EQ(batch.kind, "success");
    EXPECT_EQ(batch.id, "exitLoader");
    EXPECT_EQ(batch.url, "");
    EXPECT_EQ(batch.path, "");
    for (const Report& r : reports) {
        EXPECT_TRUE(r.onMainThread);
        EXPECT_TRUE(r.inFrame);
    }

    // The old text was in place when the download began, so equality with the new bytes shows that
    // the file was replaced as a whole.
    EXPECT_EQ(test::readFile(at("exitImage.png")), a);
    EXPECT_EQ(test::readFile(at("adImage.png")), b);
    EXPECT_EQ(filesIn(tmp.path()), (std::set<std::string>{"exitImage.png", "adImage.png"})) << "no temp left";

    // Progress ends, for each file, at its whole size.
    for (const auto& [id, size] : {std::pair{"unit-exit", a.size()}, std::pair{"unit-ad", b.size()}}) {
        const Progress* last = nullptr;
        for (const Progress& p : progress)
            if (p.id == id) last = &p;
        ASSERT_NE(last, nullptr) << id;
        EXPECT_EQ(last->downloaded, static_cast<int64_t>(size)) << id;
        EXPECT_EQ(last->total, static_cast<int64_t>(size)) << id;
    }
    EXPECT_EQ(downloader->pendingUnits(), 0u);
}

// A download is put in place by the same atomic write as every file the game saves: the crash test's
// hook sees its temp beside the target, whole, while the target is still the old file.
// A unit's check sees the whole body before it goes in place; what it refuses is an error of the unit
// with the check's reason, leaves the earlier file as it was and no temp, and what it accepts lands.
TEST_F(DownloaderTest, AUnitsCheckSeesTheWholeBodyAndWhatItRefusesNeverLands) {
    const std::string good = binary(300000, 4), page = "<html>502 Bad Gateway</html>";
    server.route("/good.png", 200, good, "image/png");
    server.route("/page.png", 200, page, "text/html");
    putText("exitImage.png", "yesterday's sheet");
    std::mutex mutex;  // the checks run on the transfer thread
    std::vector<std::string> looked;
    // An empty string accepts the body and any other text refuses it and becomes the error's
    // message. The size is tested before the first byte is read, so an empty body is accepted. The
    // good body starts with byte 4 * 7 = 28, not '<' (60), so only the page is refused.
    FileCheck check = [&](std::span<const uint8_t> body) -> std::string {
        std::lock_guard<std::mutex> lock(mutex);
        looked.emplace_back(body.begin(), body.end());
        return body.size() > 0 && body[0] == '<' ? "an error page" : "";
    };
    downloader->batchDownloadAsync({{server.url("/page.png"), at("exitImage.png"), "page", check},
                                    {server.url("/good.png"), at("newImage.png"), "good", check}},
                                   "loader");
    ASSERT_TRUE(stepUntil([&] { return reports.size() >= 2; }));
    stepFor(5);
    // Held while the list is read, because the other side fills it on the transfer thread.
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(std::set<std::string>(looked.begin(), looked.end()), (std::set<std::string>{page, good}));
    ASSERT_EQ(reports.size(), 2u) << "a batch with a refused unit gets no batch report";
    // The units finish in either order, so the reports are told apart by id and not by position.
    const Report& refused = reports[0].id == "page" ? reports[0] : reports[1];
    const Report& landed = reports[0].id == "page" ? reports[1] : reports[0];
    EXPECT_EQ(refused.kind, "error");
    EXPECT_EQ(refused.code, DownloadError::Code::Refused);
    EXPECT_EQ(refused.message, "an error page");
    EXPECT_EQ(landed.kind, "success");
    EXPECT_EQ(test::readFile(at("exitImage.png")), "yesterday's sheet");
    EXPECT_EQ(test::readFile(at("newImage.png")), good);
    EXPECT_EQ(filesIn(tmp.path()), (std::set<std::string>{"exitImage.png", "newImage.png"}));
}

TEST_F(DownloaderTest, ADownloadLandsThroughTheAtomicWrite) {
    const std::string body = binary(200000, 5);
    server.route("/sheet.png", 200, body, "image/png");
    putText("exitImage.png", "yesterday's sheet");
    struct Seen {
        std::string tmp, tmpText, targetText;
    };
    std::mutex mutex;  // the hook runs on the transfer thread
    std::vector<Seen> seen;
    setAtomicWriteHookForTests([&](const std::string& tmpName) {
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back({tmpName, test::readFile(tmpName), test::readFile(at("exitImage.png"))});
    });
    downloader->batchDownloadAsync({{server.url("/sheet.png"), at("exitImage.png"), "unit"}}, "exitLoader");
    // The result is kept and asserted only after the hook is cleared. An assertion here would
    // leave the test at once, with the hook still pointing at its destroyed locals.
    const bool done = stepUntil([&] { return reportedBatch("exitLoader"); });
    setAtomicWriteHookForTests(nullptr);
    ASSERT_TRUE(done);

    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].tmp.rfind(at("exitImage.png") + ".tmp-", 0), 0u) << seen[0].tmp;
    // The hook saw the complete body in the temp while the target still held the old text, so a
    // reader of the target meets either the old file or the new one, never a part.
    EXPECT_EQ(seen[0].tmpText, body);
    EXPECT_EQ(seen[0].targetText, "yesterday's sheet");
    EXPECT_EQ(test::readFile(at("exitImage.png")), body);
    EXPECT_EQ(filesIn(tmp.path()), std::set<std::string>{"exitImage.png"});
}

// A launch killed in the middle of a download left the image's temp beside it; the next download of
// that image clears it away, and leaves a running game's own temps alone.
TEST_F(DownloaderTest, ADownloadClearsAwayTheTempOfOneCutOffByAKill) {
    // The child ends at once and is waited for, which gives a process id that was real and now
    // belongs to nobody. It leaves through _exit so that it runs neither the rest of the test nor
    // the exit handlers copied from the parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    // The number after ".tmp-" is the id of the process that wrote the temp. The first name
    // carries the dead child's id and may be removed; the second carries 1, a process that is
    // always running, so that temp has to stay.
    const std::string cutOff = "exitImage.png.tmp-" + std::to_string(child) + "-2", running = "exitImage.png.tmp-1-0";
    putText(cutOff, "half a sheet");
    putText(running, "a sheet on its way");
    const std::string body = binary(1000, 3);
    server.route("/sheet.png", 200, body, "image/png");
    downloader->batchDownloadAsync({{server.url("/sheet.png"), at("exitImage.png"), "unit"}}, "exitLoader");
    ASSERT_TRUE(stepUntil([&] { return reportedBatch("exitLoader"); }));
    EXPECT_EQ(test::readFile(at("exitImage.png")), body);
    EXPECT_EQ(filesIn(tmp.path()), (std::set<std::string>{"exitImage.png", running}));
}

TEST_F(DownloaderTest, AFailedUnitReportsAnErrorAndLeavesNoFileNorTemp) {
    using Code = DownloadError::Code;
    // This file stays in the folder for the whole loop, so it appears in each expected listing and
    // also shows that clean-up does not touch unrelated files.
    putText("local.png", "a file already on this machine");
    server.route("/cut.png", 200, binary(400000, 4));
    server.resetMidBody("/cut.png", 100000);
    // 9 << 20 is 9,437,184 bytes, above the downloader's limit. As with the client, one path
    // announces its size and the other does not.
    server.hugeBody("/huge.png", 9 << 20);
    server.hugeBody("/huge-unannounced.png", 9 << 20, false);
    server.route("/gone.png", 404, "no such image");
    server.redirect("/to-ftp.png", "ftp://127.0.0.1/x.png");
    server.route("/fine.png", 200, "fine");
    test::LoopbackServer gone;
    std::string refusedUrl = gone.url("/x.png");
    gone.stop();

    struct Case {
        const char* name;
        std::string url;
        std::string storage;  // file name in the temp folder; "" = no storage path
        bool oldFile;         // a file is already there and must stay as it was
        Code code;
        // Only false is checked, by comparing connection counts; true makes no claim. The case
        // without a storage path is false because it is turned down before connecting, although
        // its address is good.
        bool touchesServer;
    } cases[] = {
        {"reset mid-body", server.url("/cut.png"), "img.png", false, Code::Network, true},
        {"reset mid-body over an old file", server.url("/cut.png"), "img.png", true, Code::Network, true},
        {"announced size over the cap", server.url("/huge.png"), "img.png", false, Code::TooLarge, true},
        {"unannounced size over the cap", server.url("/huge-unannounced.png"), "img.png", true,
         Code::TooLarge, true},
        {"404", server.url("/gone.png"), "img.png", false, Code::HttpStatus, true},
        {"connection refused", refusedUrl, "img.png", true, Code::Network, false},
        {"redirect to ftp:", server.url("/to-ftp.png"), "img.png", false, Code::InvalidUrl, true},
        {"file: source", "file://" + at("local.png"), "img.png", false, Code::InvalidUrl, false},
        {"ftp: source", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/x.png", "img.png", false,
         Code::InvalidUrl, false},
        {"folder that does not exist", server.url("/fine.png"), "no-such-folder/img.png", false,
         Code::FileSystem, true},
        {"no storage path", server.url("/cut.png"), "", false, Code::FileSystem, false},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        // An empty name stays empty. Joined to the folder it would become the folder's own path
        // and test something else.
        std::string storage = c.storage.empty() ? "" : at(c.storage);
        // Removing a file that is not there is no error, so each case starts clean whether or not
        // the last one left an image.
        fs::remove(at("img.png"));
        if (c.oldFile) putText("img.png", "the old image");
        size_t connectionsBefore = server.connectionCount();

        downloader->batchDownloadAsync({{c.url, storage, "unit"}}, "promotionLoader");
        ASSERT_TRUE(stepUntil([&] { return !reports.empty(); }));
        stepFor(5);

        ASSERT_EQ(reports.size(), 1u) << "an error and no batch report";
        const Report& r = reports[0];
        EXPECT_EQ(r.kind, "error");
        EXPECT_EQ(r.code, c.code) << r.message;
        EXPECT_EQ(r.url, c.url);
        EXPECT_EQ(r.id, "unit");
        EXPECT_NE(r.message, "");
        EXPECT_TRUE(r.onMainThread);
        EXPECT_TRUE(r.inFrame);

        // The listing is compared exactly, so a leftover temp, a partial image or a newly made
        // "no-such-folder" would each fail the case.
        std::set<std::string> expected{"local.png"};
        if (c.oldFile) expected.insert("img.png");
        EXPECT_EQ(filesIn(tmp.path()), expected);
        if (c.oldFile) {
            EXPECT_EQ(test::readFile(at("img.png")), "the old image");
        }
        if (!c.touchesServer) {
            EXPECT_EQ(server.connectionCount(), connectionsBefore);
        }
    }
    EXPECT_EQ(test::readFile(at("local.png")), "a file already on this machine");
    EXPECT_EQ(downloader->pendingUnits(), 0u);
}

// Nothing is served at the second address, so one unit lands and one fails. The good file is kept,
// but the batch as a whole stays silent, so a caller waiting for it has to listen for errors as
// well.
TEST_F(DownloaderTest, ABatchWithAFailedUnitGetsNoBatchReport) {
    server.route("/new.png", 200, "new apps");
    downloader->batchDownloadAsync({{server.url("/new.png"), at("newImage.png"), "good"},
                                    {server.url("/absent.png"), at("adImage.png"), "bad"}},
                                   "thumbLoader");
    ASSERT_TRUE(stepUntil([&] { return reports.size() >= 2; }));
    // Both units have reported by now; these frames are for a batch report that must not come.
    stepFor(10);
    ASSERT_EQ(reports.size(), 2u);
    std::set<std::string> seen;
    for (const Report& r : reports) seen.insert(r.kind + " " + r.id);
    EXPECT_EQ(seen, (std::set<std::string>{"success good", "error bad"}));
    EXPECT_FALSE(reportedBatch("thumbLoader"));
    EXPECT_EQ(test::readFile(at("newImage.png")), "new apps");
    EXPECT_EQ(filesIn(tmp.path()), std::set<std::string>{"newImage.png"});
}

// With no unit to wait for, the batch report is the only one, and it still comes from a later
// frame and not from inside the call.
TEST_F(DownloaderTest, AnEmptyBatchReportsAtOnce) {
    downloader->batchDownloadAsync({}, "exitLoader");
    EXPECT_TRUE(reports.empty());
    ASSERT_TRUE(stepUntil([&] { return !reports.empty(); }));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reportedBatch("exitLoader"));
    EXPECT_TRUE(reports[0].inFrame);
}

TEST_F(DownloaderTest, LimitsSetRightAfterTheBatchStartsApplyToIt) {
    // The game starts the batch, then sets the connection time-out.
    server.stall("/stall.png");
    // Nothing answers at this address, so the connection never completes and only the connection
    // limit, set on the next line, can end the unit in time.
    downloader->batchDownloadAsync({{server.unreachableUrl("/a.png"), at("a.png"), "connect"}}, "one");
    downloader->setConnectionTimeout(0.3);
    ASSERT_TRUE(stepUntil([&] { return !reports.empty(); })) << "the 10 s default would still be waiting";
    EXPECT_EQ(reports[0].code, DownloadError::Code::Network);

    reports.clear();
    downloader->batchDownloadAsync({{server.url("/stall.png"), at("b.png"), "stall"}}, "two");
    // Here the server accepts the connection and then says nothing, so the connection limit is
    // already met and the limit on the whole transfer has to end it.
    downloader->setTimeout(0.3);
    ASSERT_TRUE(stepUntil([&] { return !reports.empty(); })) << "the 60 s default would still be waiting";
    EXPECT_EQ(reports[0].id, "stall");
    EXPECT_NE(reports[0].message.find("timed out"), std::string::npos) << reports[0].message;
    EXPECT_TRUE(filesIn(tmp.path()).empty());
}

// The unit's success callback destroys the downloader that is calling it, at the moment the batch
// report is due next. That report has to be dropped, while the file that already landed stays.
TEST_F(DownloaderTest, AUnitReportMayDestroyTheDownloaderAndTheBatchReportIsDropped) {
    server.route("/ad.png", 200, "featured");
    downloader->setSuccessCallback([this](const std::string& url, const std::string&, const std::string& id) {
        reports.push_back({"success", url, "", id, "", {}, true, gInFrame});
        // The report is stored first and nothing follows the reset, so the callback uses neither
        // its captures nor its arguments once the downloader is gone.
        downloader.reset();
    });
    downloader->batchDownloadAsync({{server.url("/ad.png"), at("adImage.png"), "ad"}}, "promotionLoader");
    ASSERT_TRUE(stepUntil([&] { return !reports.empty(); }));
    stepFor(10);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].id, "ad");
    EXPECT_EQ(test::readFile(at("adImage.png")), "featured");
}

TEST_F(DownloaderTest, DestroyingTheDownloaderMidTransferReportsNothingAndCleansUp) {
    server.drip("/slow.png", std::string(2000, 's'), 20ms);
    downloader->batchDownloadAsync({{server.url("/slow.png"), at("slow.png"), "slow"}}, "exitLoader");
    // The first progress report proves that bytes are arriving, so the transfer is cut off in the
    // middle and not before it began.
    ASSERT_TRUE(stepUntil([&] { return !progress.empty(); }));
    ASSERT_EQ(filesIn(tmp.path()).size(), 1u) << "the temp file is being written";
    EXPECT_FALSE(fs::exists(at("slow.png")));

    downloader.reset();
    // Checked with no frame or wait in between: by the time the destructor returns, the temp has
    // been removed. The connection may take a little longer to close, so that is waited for below.
    EXPECT_TRUE(filesIn(tmp.path()).empty()) << "the temp file went with it";
    size_t progressBefore = progress.size();
    ASSERT_TRUE(stepUntil([&] { return server.openConnections() == 0; }));
    stepFor(20);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(progress.size(), progressBefore);
}

TEST_F(DownloaderTest, DirectorResetAbandonsDownloadsAndTheDownloaderCarriesOn) {
    server.drip("/slow.png", std::string(2000, 's'), 20ms);
    server.route("/ad.png", 200, "after the reset");
    downloader->batchDownloadAsync({{server.url("/slow.png"), at("slow.png"), "slow"}}, "before");
    ASSERT_TRUE(stepUntil([&] { return !progress.empty(); }));

    Director::getInstance()->reset();
    Director::getInstance()->runWithScene(Scene::create());
    // The units are dropped from the count at once, but the temp and the connection go a little
    // later, on the transfer's side, so those are waited for.
    EXPECT_EQ(downloader->pendingUnits(), 0u);
    ASSERT_TRUE(stepUntil([&] { return filesIn(tmp.path()).empty() && server.openConnections() == 0; }))
        << "the transfer is aborted and its temp file removed";
    size_t progressBefore = progress.size();
    stepFor(20);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(progress.size(), progressBefore);

    // The callbacks were set once in SetUp and not again after the reset, so the two reports that
    // follow, the unit and its batch, show that the downloader kept them.
    downloader->batchDownloadAsync({{server.url("/ad.png"), at("adImage.png"), "ad"}}, "after");
    ASSERT_TRUE(stepUntil([&] { return reportedBatch("after"); }));
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_FALSE(reportedBatch("before"));
    EXPECT_EQ(test::readFile(at("adImage.png")), "after the reset");
    EXPECT_EQ(filesIn(tmp.path()), std::set<std::string>{"adImage.png"});
}

}  // namespace
}  // namespace tl::network
