// The engine's HTTP client and downloader over the browser's fetch, case by case against the test
// server (tests/web/net_server.py) that serves this page: answers and their codes, redirects, the size
// cap on the announced length and on the bytes, the connect and overall time-outs, cut-off bodies,
// addresses that are not http(s), and files that land whole or leave the old one alone.
//
// The cases run one after another on the page's main loop, as the game's requests do; each line of
// output is "ok NAME" or "FAIL NAME: why", and the last is "N passed, N failed". The page
// (net_check.html) reads the counts from Module.netPassed and Module.netFailed.
#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/net/Downloader.h"
#include "engine/net/HttpClient.h"

namespace {

namespace net = tl::network;
namespace fs = std::filesystem;

// What a case saw: a response (memory) or a download's report (file).
struct Seen {
    // Set by whichever callback ends the case, success or failure alike; frame() polls it and
    // reads the other fields only once it is true.
    bool done = false;
    bool ok = false;
    // Filled only for a response held in memory: a download leaves code at 0 and body empty, so
    // its checks go by ok, downloadError and the file on disk.
    long code = 0;
    std::string body, error;
    std::optional<net::DownloadError::Code> downloadError;
};

struct Case {
    std::string name;
    std::string path;  // on the test server, or a whole address when it has "://"
    double connectSeconds = 10, totalSeconds = 30;
    uint64_t cap = 1 << 20;
    bool toFile = false;
    // Checks what was seen (and, for files, the folder); "" when right, else why not.
    std::function<std::string(const Seen&, const std::string& file)> check;
};

std::string base;
const std::string kFolder = "/tmp/downloads";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// No temp file is left beside the downloads.
std::string leftovers() {
    for (auto& entry : fs::directory_iterator(kFolder))
        if (entry.path().filename().string().find(".tmp") != std::string::npos)
            return "a temp file was left: " + entry.path().string();
    return "";
}

std::string expect(bool right, const std::string& why) { return right ? "" : why; }

// Gives a reason when even one of the three differs. ok tells that a whole answer came, not that
// its status was good: the 404 case expects ok with code 404. The quoted body is cut to 40
// characters.
std::string response(const Seen& s, bool ok, long code, const std::string& body) {
    if (s.ok != ok || s.code != code || s.body != body)
        return "got ok=" + std::to_string(s.ok) + " code=" + std::to_string(s.code) + " body '" + s.body.substr(0, 40) +
               "' error '" + s.error + "'";
    return "";
}

std::string failure(const Seen& s, const std::string& says) {
    // A failed request must carry no code and no bytes, even when part of the body had arrived.
    // Whenever this condition holds, response() finds a difference too, so it returns a reason
    // here and never an empty string.
    if (s.ok || s.code != 0 || !s.body.empty()) return response(s, false, 0, "");
    return expect(s.error.find(says) != std::string::npos, "error '" + s.error + "' does not say '" + says + "'");
}

std::string downloadFailure(const Seen& s, net::DownloadError::Code code, const std::string& file) {
    // downloadError is empty until an error is reported, and an empty optional equals no code, so
    // a download that succeeded ends here as well.
    if (s.ok || s.downloadError != code) return "wrong report: ok=" + std::to_string(s.ok) + " error '" + s.error + "'";
    // start() wrote "old" to this path beforehand: reading anything else means the failed download
    // touched the file.
    if (readFile(file) != "old") return "the earlier file was not kept";
    return leftovers();
}

const std::vector<Case>& cases() {
    using Code = net::DownloadError::Code;
    static const std::vector<Case> all = {
        {"a 200 with its body", "/net/ok", 10, 30, 1 << 20, false,
         [](const Seen& s, const std::string&) { return response(s, true, 200, "hello"); }},
        {"a 404 is a whole response", "/net/missing", 10, 30, 1 << 20, false,
         [](const Seen& s, const std::string&) { return response(s, true, 404, "no such page"); }},
        {"a redirect is followed", "/net/redirect", 10, 30, 1 << 20, false,
         [](const Seen& s, const std::string&) { return response(s, true, 200, "hello"); }},
        {"the cap is inclusive", "/net/bytes?n=1000", 10, 30, 1000, false,
         [](const Seen& s, const std::string&) { return response(s, true, 200, std::string(1000, 'x')); }},
        {"over the announced cap", "/net/bytes?n=5000", 10, 30, 1000, false,
         [](const Seen& s, const std::string&) { return failure(s, "limit of 1000 bytes"); }},
        {"over the cap, unannounced", "/net/bytes?n=5000&unannounced=1", 10, 30, 1000, false,
         [](const Seen& s, const std::string&) { return failure(s, "limit of 1000 bytes"); }},
        {"a body cut off", "/net/cut", 10, 30, 1 << 20, false,
         [](const Seen& s, const std::string&) { return failure(s, "no response"); }},
        {"no answer within the connect time-out", "/net/silent", 0.5, 30, 1 << 20, false,
         [](const Seen& s, const std::string&) { return failure(s, "connect time-out"); }},
        {"a body that stalls past the overall time-out", "/net/stall", 10, 1, 1 << 20, false,
         [](const Seen& s, const std::string&) { return failure(s, "timed out"); }},
        {"not an http address", "ftp://127.0.0.1/feed.txt", 10, 30, 1 << 20, false,
         [](const Seen& s, const std::string&) { return failure(s, "not an http or https address"); }},
        {"a refused connection", "http://127.0.0.1:1/feed.txt", 10, 30, 1 << 20, false,
         [](const Seen& s, const std::string&) { return failure(s, "no response"); }},
        {"a download lands whole", "/net/bytes?n=3000", 10, 30, 1 << 20, true,
         [](const Seen& s, const std::string& file) {
             if (!s.ok) return "failed: " + s.error;
             // The literal is wrapped because the three returns must have one type for the
             // lambda's result to be deduced.
             if (readFile(file) != std::string(3000, 'x')) return std::string("the file is not the body");
             return leftovers();
         }},
        {"a 404 download keeps the old file", "/net/missing", 10, 30, 1 << 20, true,
         [](const Seen& s, const std::string& file) { return downloadFailure(s, Code::HttpStatus, file); }},
        {"a download over the cap keeps the old file", "/net/bytes?n=5000", 10, 30, 1000, true,
         [](const Seen& s, const std::string& file) { return downloadFailure(s, Code::TooLarge, file); }},
        {"a download cut off keeps the old file", "/net/cut", 10, 30, 1 << 20, true,
         [](const Seen& s, const std::string& file) { return downloadFailure(s, Code::Network, file); }},
    };
    return all;
}

// The state start() and frame() share. waiting is true from the start of a case until its result
// is judged; next moves on only after that, so it names the running case throughout.
struct Run {
    size_t next = 0;
    int passed = 0, failed = 0;
    bool waiting = false;
    std::shared_ptr<Seen> seen;
    std::unique_ptr<net::Downloader> downloader;
    std::string file;
};
Run run;

void start(const Case& c) {
    // A fresh record for each case: a callback that came late from an earlier one would write to
    // its own record, not to this one.
    run.seen = std::make_shared<Seen>();
    run.waiting = true;
    std::string url = c.path.find("://") != std::string::npos ? c.path : base + c.path;
    auto seen = run.seen;
    if (!c.toFile) {
        auto* client = net::HttpClient::getInstance();
        // The client is one shared instance, so each request case sets all three limits: otherwise
        // the 0.5 s connect time-out of the silent case would carry over to the stalled body that
        // follows it.
        client->setTimeoutForConnect(c.connectSeconds);
        client->setTimeoutForRead(c.totalSeconds);
        client->setMaxResponseSize(c.cap);
        auto* request = new net::HttpRequest();
        request->setUrl(url);
        request->setResponseCallback([seen](net::HttpClient*, net::HttpResponse* r) {
            seen->done = true;
            seen->ok = r->isSucceed();
            seen->code = r->getResponseCode();
            seen->body = r->getResponseDataString();
            seen->error = r->getErrorText();
        });
        client->send(request);
        request->release();
        return;
    }
    fs::create_directories(kFolder);
    // The number gives each download a file of its own: the 404 download is the case at index 12,
    // so it writes case-12.png.
    run.file = kFolder + "/case-" + std::to_string(run.next) + ".png";
    // The temporary stream closes at the end of the statement, so the old content is on disk
    // before the download starts.
    std::ofstream(run.file) << "old";
    run.downloader = std::make_unique<net::Downloader>();
    run.downloader->setConnectionTimeout(c.connectSeconds);
    run.downloader->setTimeout(c.totalSeconds);
    run.downloader->setMaxFileSize(c.cap);
    run.downloader->setSuccessCallback([seen](const std::string&, const std::string&, const std::string&) {
        seen->done = seen->ok = true;
    });
    run.downloader->setErrorCallback([seen](const net::DownloadError& e) {
        seen->done = true;
        seen->error = e.message;
        seen->downloadError = e.code;
    });
    run.downloader->batchDownloadAsync({{url, run.file, "unit"}});
}

// On the first frame nothing is waiting, so it goes straight to starting case 0. Later frames
// either wait, or judge the finished case and start the next at once, until the table runs out.
void frame() {
    tl::Director::getInstance()->mainLoop(1.0f / 60);
    if (run.waiting) {
        if (!run.seen->done) return;
        run.waiting = false;
        const Case& c = cases()[run.next];
        // The check runs before the downloader is dropped and before next changes. The request
        // cases ignore the path, which stays empty until the first download sets it.
        std::string why = c.check(*run.seen, run.file);
        run.downloader.reset();
        if (why.empty()) {
            ++run.passed;
            std::printf("ok %s\n", c.name.c_str());
        } else {
            ++run.failed;
            std::printf("FAIL %s: %s\n", c.name.c_str(), why.c_str());
        }
        ++run.next;
    }
    if (run.next < cases().size()) return start(cases()[run.next]);
    std::printf("%d passed, %d failed\n", run.passed, run.failed);
    // Cancelling stops later frames but not this one, so the rest still runs: the client is torn
    // down after its last use, then the page gets the counts.
    emscripten_cancel_main_loop();
    net::HttpClient::destroyInstance();
    EM_ASM({ Module.netPassed = $0; Module.netFailed = $1; }, run.passed, run.failed);
}

}  // namespace

// The page passes its own origin, the test server's.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: net_check ORIGIN\n");
        return 2;
    }
    base = argv[1];
    // A frame rate of 0 ties frame() to the browser's animation frames. With the last argument 0
    // this call returns and main ends while the frames go on, so their state has to live in
    // globals.
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
