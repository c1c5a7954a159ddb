// The desktop's transfer backend: one transfer thread per session, driving a curl multi handle. Feeds
// and promotion images are few and small, so a single thread multiplexing every transfer costs one
// stack instead of one per request, and it can be woken at once to take new work or to drop
// everything (shutdown, a director reset). The thread owns the curl handles and temp files.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "engine/net/CurlLibrary.h"
#include "engine/net/TransferBackend.h"
#include "engine/platform/AtomicFile.h"

namespace tl::network {

namespace {

constexpr const char* kProtocols = "http,https";

long toMillis(double seconds) {
    double ms = seconds * 1000.0;
    if (!(ms >= 1)) return 1;  // also catches NaN
    if (ms > 24.0 * 3600 * 1000) return 24L * 3600 * 1000;
    return static_cast<long>(ms);
}

class TransferThread : public TransferBackend {
public:
    explicit TransferThread(TransferReports reports) : reports_(std::move(reports)) {
        thread_ = std::thread([this] { run(); });
    }

    ~TransferThread() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            wake();
        }
        thread_.join();
    }

    void submit(std::vector<TransferJob> jobs) override {
        std::lock_guard<std::mutex> lock(mutex_);
        for (TransferJob& job : jobs) incoming_.push_back(std::move(job));
        wake();
    }

    // Drops everything submitted so far, running or not. Never blocks on the transfer thread: it may be
    // called while the main-loop queue is locked.
    void abandonAll() override {
        std::lock_guard<std::mutex> lock(mutex_);
        incoming_.clear();
        abandon_ = true;
        wake();
    }

private:
    struct Active {
        TransferThread* owner = nullptr;
        TransferJob job;
        CURL* easy = nullptr;
        char errorText[CURL_ERROR_SIZE] = {};
        std::vector<char> body;
        uint64_t received = 0;
        bool tooLarge = false;
        bool fileFailed = false;
        std::string fileError;
        // File transfers: the new file, begun with the first byte of a 2xx body.
        std::optional<AtomicFileWriter> file;
        bool progressSent = false;
        std::chrono::steady_clock::time_point lastProgress;
    };

    // With mutex_ held. Until libcurl is up the thread waits on the condition instead of in curl.
    void wake() {
        if (multi_)
            lib_->multi_wakeup(multi_);
        else
            idle_.notify_one();
    }

    // libcurl is loaded here rather than by the caller, so the main loop never waits for it.
    void run() {
        const CurlLibrary& lib = curlLibrary();
        CURLM* multi = lib.error.empty() ? lib.multi_init() : nullptr;
        if (!multi) {
            failEverything(lib.error.empty() ? "cannot start the transfers" : lib.error);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            lib_ = &lib;
            multi_ = multi;
        }
        transfer();
        std::lock_guard<std::mutex> lock(mutex_);
        multi_ = nullptr;
        lib.multi_cleanup(multi);
    }

    // Without libcurl every transfer fails at once, saying why.
    void failEverything(const std::string& why) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            idle_.wait(lock, [&] { return stop_ || !incoming_.empty(); });
            if (stop_) return;
            std::vector<TransferJob> jobs;
            jobs.swap(incoming_);
            abandon_ = false;
            lock.unlock();  // reporting posts to the main loop, which may be waiting on us
            for (TransferJob& job : jobs) {
                auto out = std::make_shared<TransferOutcome>();
                out->failure = TransferOutcome::Failure::Network;
                out->error = why;
                reports_.done(job.id, std::move(out));
            }
            lock.lock();
        }
    }

    void transfer() {
        std::vector<std::unique_ptr<Active>> active;
        for (;;) {
            std::vector<TransferJob> fresh;
            bool abandon = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stop_) break;
                fresh.swap(incoming_);
                abandon = std::exchange(abandon_, false);
            }
            if (abandon) {
                for (auto& a : active) drop(*a);
                active.clear();
            }
            for (TransferJob& job : fresh) {
                auto a = std::make_unique<Active>();
                a->owner = this;
                a->job = std::move(job);
                if (begin(*a)) {
                    active.push_back(std::move(a));
                } else {
                    auto out = std::make_shared<TransferOutcome>();
                    out->failure = TransferOutcome::Failure::Network;
                    out->error = "cannot set up the transfer";
                    reports_.done(a->job.id, std::move(out));
                }
            }

            int running = 0;
            lib_->multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = lib_->multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = std::find_if(active.begin(), active.end(),
                                       [&](const auto& a) { return a->easy == msg->easy_handle; });
                if (it == active.end()) continue;
                std::unique_ptr<Active> a = std::move(*it);
                active.erase(it);
                CURLcode result = msg->data.result;
                auto out = finish(*a, result);
                reports_.done(a->job.id, std::move(out));
            }
            lib_->multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        for (auto& a : active) drop(*a);
    }

    bool begin(Active& a) {
        a.easy = lib_->easy_init();
        if (!a.easy) return false;
        const TransferLimits& l = a.job.limits;
        CURL* e = a.easy;
        lib_->easy_setopt(e, CURLOPT_URL, a.job.url.c_str());
        lib_->easy_setopt(e, CURLOPT_PROTOCOLS_STR, kProtocols);
        lib_->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
        lib_->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        lib_->easy_setopt(e, CURLOPT_MAXREDIRS, kTransferMaxRedirects);
        lib_->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, toMillis(l.connectSeconds));
        lib_->easy_setopt(e, CURLOPT_TIMEOUT_MS, toMillis(l.totalSeconds));
        if (l.maxBytes > 0)
            lib_->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(l.maxBytes));
        lib_->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        lib_->easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // the cap counts decoded bytes
        lib_->easy_setopt(e, CURLOPT_USERAGENT, "Tessaloo");
        lib_->easy_setopt(e, CURLOPT_ERRORBUFFER, a.errorText);
        lib_->easy_setopt(e, CURLOPT_HEADERFUNCTION, &TransferThread::onHeader);
        lib_->easy_setopt(e, CURLOPT_HEADERDATA, &a);
        lib_->easy_setopt(e, CURLOPT_WRITEFUNCTION, &TransferThread::onBody);
        lib_->easy_setopt(e, CURLOPT_WRITEDATA, &a);
        if (lib_->multi_add_handle(multi_, e) != CURLM_OK) {
            lib_->easy_cleanup(e);
            a.easy = nullptr;
            return false;
        }
        return true;
    }

    // A status line starts a new response (a redirect, a "100 Continue"): only the last one's body is
    // kept, so whatever an earlier one sent is forgotten.
    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto& a = *static_cast<Active*>(user);
        size_t len = size * count;
        if (len >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
            a.received = 0;
            a.body.clear();
            if (a.file && !a.file->rewind()) return stopOnFileError(a);
        }
        return len;
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto& a = *static_cast<Active*>(user);
        size_t len = size * count;
        if (a.received + len > a.job.limits.maxBytes) {
            a.tooLarge = true;
            return 0;  // anything but len aborts the transfer
        }
        if (!a.job.filePath.empty()) {
            // An error page is not the file: it is counted against the cap, never written.
            long status = 0;
            a.owner->lib_->easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &status);
            if (status < 200 || status > 299) {
                a.received += len;
                return len;
            }
            if (!a.file) a.file.emplace(a.job.filePath);
            if (!a.file->write({data, len})) return stopOnFileError(a);
        } else {
            a.body.insert(a.body.end(), data, data + len);
        }
        a.received += len;
        if (a.job.wantProgress) {
            auto now = std::chrono::steady_clock::now();
            if (!a.progressSent || now - a.lastProgress >= kTransferProgressInterval) {
                a.progressSent = true;
                a.lastProgress = now;
                a.owner->reports_.progress(a.job.id, announcedLength(a), static_cast<int64_t>(a.received));
            }
        }
        return len;
    }

    static int64_t announcedLength(Active& a) {
        curl_off_t length = -1;
        if (a.owner->lib_->easy_getinfo(a.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return -1;
        return length < 0 ? -1 : static_cast<int64_t>(length);
    }

    // Returns what tells curl to stop.
    static size_t stopOnFileError(Active& a) {
        a.fileFailed = true;
        a.fileError = a.file->error();
        return 0;
    }

    // Whole and 2xx: the file goes in place (an empty body is still a file).
    static bool commitFile(Active& a) {
        if (!a.file) a.file.emplace(a.job.filePath);
        if (a.file->commit()) return true;
        a.fileError = a.file->error();
        return false;
    }

    static void discardFile(Active& a) { a.file.reset(); }

    // The job's check on the whole body, read back from the temp file: "" when it is accepted.
    static std::string refusal(Active& a) {
        if (!a.job.check) return "";
        std::vector<uint8_t> bytes;
        if (a.file && !a.file->tempPath().empty()) {
            std::ifstream in(a.file->tempPath(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (!in.good() && !in.eof()) return "cannot read back " + a.file->tempPath();
        }
        return a.job.check(bytes);
    }

    std::shared_ptr<TransferOutcome> finish(Active& a, CURLcode result) {
        using Failure = TransferOutcome::Failure;
        auto out = std::make_shared<TransferOutcome>();
        long status = 0;
        lib_->easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &status);
        bool toFile = !a.job.filePath.empty();
        if (result == CURLE_OK) {
            if (toFile && (status < 200 || status > 299)) {
                out->failure = Failure::HttpStatus;
                out->error = "HTTP status " + std::to_string(status);
            } else if (std::string why = toFile ? refusal(a) : ""; !why.empty()) {
                out->failure = Failure::Refused;
                out->error = why;
            } else if (toFile && !commitFile(a)) {
                out->failure = Failure::File;
                out->error = a.fileError;
            } else {
                out->status = status;
                if (toFile && a.job.wantProgress) {
                    int64_t n = static_cast<int64_t>(a.received);
                    reports_.progress(a.job.id, n, n);  // the final count, whatever was throttled
                }
                if (!toFile) out->body = std::move(a.body);
            }
        } else if (a.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            out->failure = Failure::TooLarge;
            out->error = "response over the limit of " + std::to_string(a.job.limits.maxBytes) + " bytes";
        } else if (a.fileFailed) {
            out->failure = Failure::File;
            out->error = a.fileError;
        } else if (result == CURLE_UNSUPPORTED_PROTOCOL) {
            out->failure = Failure::BadUrl;
            out->error = a.errorText[0] ? a.errorText : lib_->easy_strerror(result);
        } else {
            out->failure = Failure::Network;
            out->error = a.errorText[0] ? a.errorText : lib_->easy_strerror(result);
        }
        if (!out->ok()) discardFile(a);
        release(a);
        return out;
    }

    void release(Active& a) {
        if (!a.easy) return;
        lib_->multi_remove_handle(multi_, a.easy);
        lib_->easy_cleanup(a.easy);
        a.easy = nullptr;
    }

    void drop(Active& a) {
        release(a);
        discardFile(a);
    }

    TransferReports reports_;
    std::mutex mutex_;  // guards the six below
    std::condition_variable idle_;
    const CurlLibrary* lib_ = nullptr;  // both set by the transfer thread once libcurl is up
    CURLM* multi_ = nullptr;
    std::vector<TransferJob> incoming_;
    bool abandon_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<TransferBackend> makeTransferBackend(TransferReports reports) {
    return std::make_unique<TransferThread>(std::move(reports));
}

}  // namespace tl::network
