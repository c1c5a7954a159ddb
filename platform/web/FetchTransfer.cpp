// The browser's transfer backend: every transfer is one emscripten fetch, started and answered on the
// main thread (the page's event loop), so nothing here needs a lock.
//
// What the browser decides for us: it follows redirects itself, only to http(s), and counts them up
// to its own limit; it offers no separate connect time-out, so one is kept here (a transfer with no
// response headers by then is dropped). The body arrives whole at the end, so the cap is checked on
// the announced length and on every progress report, and a file is written only from a whole 2xx
// body, through an AtomicFileWriter.
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/TransferBackend.h"
#include "engine/platform/AtomicFile.h"

namespace tl::network {

namespace {

// XMLHttpRequest's ready states, as emscripten copies them into the fetch.
constexpr unsigned short kHeadersReceived = 2;
constexpr unsigned short kDone = 4;

class FetchBackend : public TransferBackend {
public:
    explicit FetchBackend(TransferReports reports) : reports_(std::move(reports)) {}
    ~FetchBackend() override { abandonAll(); }

    void submit(std::vector<TransferJob> jobs) override {
        for (TransferJob& job : jobs) start(std::move(job));
    }

    void abandonAll() override {
        auto dropped = std::move(active_);
        active_.clear();
        for (auto& a : dropped) stop(*a);
    }

private:
    struct Active {
        FetchBackend* owner = nullptr;
        TransferJob job;
        emscripten_fetch_t* fetch = nullptr;
        long connectTimer = 0;
        bool answered = false;  // response headers came
        bool progressSent = false;
        std::chrono::steady_clock::time_point started, lastProgress;
    };

    void start(TransferJob job) {
        auto a = std::make_unique<Active>();
        a->owner = this;
        a->job = std::move(job);
        a->started = std::chrono::steady_clock::now();
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        // Straight to the network: never an answer kept from an earlier run.
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
        attr.timeoutMSecs = millis(a->job.limits.totalSeconds);
        attr.userData = a.get();
        attr.onsuccess = &FetchBackend::onFinished;
        attr.onerror = &FetchBackend::onFinished;
        attr.onprogress = &FetchBackend::onProgress;
        attr.onreadystatechange = &FetchBackend::onReadyStateChange;
        Active* raw = a.get();
        active_.push_back(std::move(a));
        raw->fetch = emscripten_fetch(&attr, raw->job.url.c_str());
        if (!raw->fetch) {
            auto out = std::make_shared<TransferOutcome>();
            out->failure = TransferOutcome::Failure::Network;
            out->error = "cannot set up the transfer";
            finish(raw, out);
            return;
        }
        raw->connectTimer = emscripten_set_timeout(&FetchBackend::onConnectTimeout,
                                                   millis(raw->job.limits.connectSeconds), raw);
    }

    static unsigned long millis(double seconds) {
        double ms = seconds * 1000.0;
        if (!(ms >= 1)) return 1;  // also catches NaN
        return static_cast<unsigned long>(std::min(ms, 24.0 * 3600 * 1000));
    }

    static Active* activeOf(emscripten_fetch_t* fetch) {
        return fetch ? static_cast<Active*>(fetch->userData) : nullptr;
    }

    static void onReadyStateChange(emscripten_fetch_t* fetch) {
        if (Active* a = activeOf(fetch); a && fetch->readyState >= kHeadersReceived) a->answered = true;
    }

    static void onConnectTimeout(void* user) {
        auto* a = static_cast<Active*>(user);
        a->connectTimer = 0;
        if (a->answered) return;
        a->owner->fail(a, TransferOutcome::Failure::Network,
                       "no answer from " + a->job.url + " within the connect time-out");
    }

    static void onProgress(emscripten_fetch_t* fetch) {
        Active* a = activeOf(fetch);
        if (!a) return;
        const uint64_t cap = a->job.limits.maxBytes;
        const uint64_t received = fetch->dataOffset + fetch->numBytes;
        if (cap > 0 && (fetch->totalBytes > cap || received > cap))
            return a->owner->fail(a, TransferOutcome::Failure::TooLarge, tooLarge(cap));
        if (!a->job.wantProgress || fetch->status < 200 || fetch->status > 299) return;
        auto now = std::chrono::steady_clock::now();
        if (a->progressSent && now - a->lastProgress < kTransferProgressInterval) return;
        a->progressSent = true;
        a->lastProgress = now;
        int64_t total = fetch->totalBytes > 0 ? static_cast<int64_t>(fetch->totalBytes) : -1;
        a->owner->reports_.progress(a->job.id, total, static_cast<int64_t>(received));
    }

    static std::string tooLarge(uint64_t cap) {
        return "response over the limit of " + std::to_string(cap) + " bytes";
    }

    // Success and failure alike: the browser's status says which. A status with a whole response
    // behind it (a 404 page) is a completed request; 0 is none (refused, a time-out, a CORS refusal).
    static void onFinished(emscripten_fetch_t* fetch) {
        Active* a = activeOf(fetch);
        if (!a) return;
        using Failure = TransferOutcome::Failure;
        FetchBackend* self = a->owner;
        auto out = std::make_shared<TransferOutcome>();
        const long status = fetch->readyState == kDone ? fetch->status : 0;
        const bool toFile = !a->job.filePath.empty();
        const uint64_t cap = a->job.limits.maxBytes;
        if (status < 100 || status > 599) {
            out->failure = Failure::Network;
            double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - a->started).count();
            out->error = spent + 0.05 >= a->job.limits.totalSeconds
                             ? "timed out after " + std::to_string(a->job.limits.totalSeconds) + " s: " + a->job.url
                             : "no response from " + a->job.url;
        } else if (cap > 0 && fetch->numBytes > cap) {
            out->failure = Failure::TooLarge;
            out->error = tooLarge(cap);
        } else if (toFile && (status < 200 || status > 299)) {
            out->failure = Failure::HttpStatus;
            out->error = "HTTP status " + std::to_string(status);
        } else if (std::string why = toFile && a->job.check
                                         ? a->job.check({reinterpret_cast<const uint8_t*>(fetch->data),
                                                         static_cast<size_t>(fetch->numBytes)})
                                         : "";
                   !why.empty()) {
            out->failure = Failure::Refused;
            out->error = why;
        } else if (toFile) {
            AtomicFileWriter file(a->job.filePath);
            if (file.write({fetch->data, static_cast<size_t>(fetch->numBytes)}) && file.commit()) {
                out->status = status;
                if (a->job.wantProgress) {
                    auto n = static_cast<int64_t>(fetch->numBytes);
                    self->reports_.progress(a->job.id, n, n);  // the final count, whatever was throttled
                }
            } else {
                out->failure = Failure::File;
                out->error = file.error();
            }
        } else {
            out->status = status;
            out->body.assign(fetch->data, fetch->data + fetch->numBytes);
        }
        self->finish(a, out);
    }

    void fail(Active* a, TransferOutcome::Failure failure, std::string why) {
        auto out = std::make_shared<TransferOutcome>();
        out->failure = failure;
        out->error = std::move(why);
        finish(a, out);
    }

    // Reports the outcome and forgets the transfer.
    void finish(Active* a, std::shared_ptr<TransferOutcome> out) {
        auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& p) { return p.get() == a; });
        if (it == active_.end()) return;
        std::unique_ptr<Active> owned = std::move(*it);
        active_.erase(it);
        stop(*owned);
        reports_.done(owned->job.id, std::move(out));
    }

    // The request is cut off in the browser too, and no callback of its comes afterwards.
    static void stop(Active& a) {
        if (a.connectTimer) emscripten_clear_timeout(a.connectTimer);
        a.connectTimer = 0;
        emscripten_fetch_t* fetch = std::exchange(a.fetch, nullptr);
        if (!fetch) return;
        fetch->userData = nullptr;
        // Closing alone leaves the browser's request running into freed memory; abort it first.
        if (fetch->readyState != kDone) {
            EM_ASM({ var xhr = Fetch.xhrs[$0 - 1]; if (xhr) xhr.abort(); }, fetch->id);
        }
        emscripten_fetch_close(fetch);
    }

    TransferReports reports_;
    std::vector<std::unique_ptr<Active>> active_;
};

}  // namespace

std::unique_ptr<TransferBackend> makeTransferBackend(TransferReports reports) {
    return std::make_unique<FetchBackend>(std::move(reports));
}

}  // namespace tl::network
