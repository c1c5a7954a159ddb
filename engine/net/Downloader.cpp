// The downloader keeps, on the main thread, which batch each unit belongs to and how many of a batch
// are still out; the transfer thread only ever sees addresses and paths.
#include "engine/net/Downloader.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/core/Director.h"
#include "engine/net/Transfer.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"

namespace tl::network {

namespace {

DownloadError::Code codeFor(TransferOutcome::Failure failure) {
    using F = TransferOutcome::Failure;
    switch (failure) {
        case F::BadUrl:
            return DownloadError::Code::InvalidUrl;
        case F::HttpStatus:
            return DownloadError::Code::HttpStatus;
        case F::TooLarge:
            return DownloadError::Code::TooLarge;
        case F::File:
            return DownloadError::Code::FileSystem;
        case F::Refused:
            return DownloadError::Code::Refused;
        case F::None:
        case F::Network:
            break;
    }
    return DownloadError::Code::Network;
}

// Every downloader alive, for pendingUnitsOfAll. Never destroyed: a downloader may go after statics.
std::vector<const Downloader*>& liveDownloaders() {
    static auto* all = new std::vector<const Downloader*>();
    return *all;
}

}  // namespace

// Each unit names its batch by number, and a batch stays until its last unit has been counted,
// whether that unit succeeded, failed or was abandoned.
struct Downloader::Book {
    struct Unit {
        DownloadUnit unit;
        uint64_t batch = 0;
    };
    struct Batch {
        std::string id;
        size_t remaining = 0;
        bool failed = false;
    };
    std::map<uint64_t, Unit> units;  // by transfer id
    std::map<uint64_t, Batch> batches;
    uint64_t nextBatch = 1;

    // Counts one unit of `key` as finished; the batch's id when that completes it without a failure.
    bool finishUnit(uint64_t key, bool ok, std::string* batchId) {
        auto it = batches.find(key);
        if (it == batches.end()) return false;
        Batch& b = it->second;
        if (!ok) b.failed = true;
        // With three units of which the second fails, remaining goes 2, 1, 0: the first two calls
        // return here, and the third goes on to erase the batch but returns false because failed
        // is set.
        if (--b.remaining > 0) return false;
        // Worked out before the id is moved from, since it tests that id.
        bool whole = !b.failed && !b.id.empty();
        *batchId = std::move(b.id);
        batches.erase(it);
        return whole;
    }
};

Downloader::Downloader() : book_(std::make_unique<Book>()), alive_(std::make_shared<bool>(true)) {
    liveDownloaders().push_back(this);
    TransferSession::Handlers handlers;
    handlers.done = [this](uint64_t id, TransferOutcome& out) {
        auto it = book_->units.find(id);
        if (it == book_->units.end()) return;
        Book::Unit unit = std::move(it->second);
        book_->units.erase(it);
        std::string batchId;
        bool batchWhole = book_->finishUnit(unit.batch, out.ok(), &batchId);

        // Copies: a callback may replace the callbacks or destroy this downloader.
        std::shared_ptr<bool> alive = alive_;
        SuccessCallback success = onSuccess_;
        if (out.ok()) {
            if (success) success(unit.unit.srcUrl, unit.unit.storagePath, unit.unit.customId);
        } else {
            // Said here only when nobody listens: a listener says it in its own terms, once.
            ErrorCallback error = onError_;
            if (error)
                error(DownloadError{codeFor(out.failure), out.error, unit.unit.customId, unit.unit.srcUrl});
            else
                logTagged("net", "download %s failed: %s", unit.unit.srcUrl.c_str(), out.error.c_str());
        }
        if (!*alive || !batchWhole) return;
        success = onSuccess_;
        if (success) success("", "", batchId);
    };
    handlers.progress = [this](uint64_t id, int64_t total, int64_t received) {
        auto it = book_->units.find(id);
        if (it == book_->units.end() || !onProgress_) return;
        DownloadUnit unit = it->second.unit;
        ProgressCallback progress = onProgress_;
        progress(total, received, unit.srcUrl, unit.customId);
    };
    handlers.abandoned = [this](const std::vector<uint64_t>& ids) {
        for (uint64_t id : ids) {
            auto it = book_->units.find(id);
            if (it == book_->units.end()) continue;
            std::string ignored;
            book_->finishUnit(it->second.batch, false, &ignored);
            book_->units.erase(it);
        }
    };
    session_ = std::make_unique<TransferSession>(std::move(handlers));
    TransferLimits& limits = session_->limits();
    limits.connectSeconds = kDefaultConnectionTimeout;
    limits.totalSeconds = kDefaultTimeout;
    limits.maxBytes = kDefaultMaxFileSize;
}

Downloader::~Downloader() {
    auto& live = liveDownloaders();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    *alive_ = false;
    session_.reset();  // aborts, removes temp files, joins
}

void Downloader::batchDownloadAsync(const DownloadUnits& units, const std::string& batchId) {
    if (units.empty()) {
        // Nothing to fetch is a whole batch; it still reports from the main loop, like any other.
        if (batchId.empty()) return;
        std::weak_ptr<bool> alive = alive_;
        Director::getInstance()->performInMainThread([this, alive, batchId] {
            auto flag = alive.lock();
            if (!flag || !*flag) return;
            SuccessCallback success = onSuccess_;
            if (success) success("", "", batchId);
        });
        return;
    }
    uint64_t key = book_->nextBatch++;
    book_->batches[key] = Book::Batch{batchId, units.size(), false};
    for (const DownloadUnit& unit : units) {
        // A game killed in the middle of this download last time left its temp beside the file.
        const std::filesystem::path file(unit.storagePath);
        if (!file.filename().empty() && !file.parent_path().empty())
            removeLeftoverTemps(file.parent_path().string(), file.filename().string());
        uint64_t id = session_->startToFile(unit.srcUrl, unit.storagePath, true, unit.check);
        book_->units[id] = Book::Unit{unit, key};
    }
}

void Downloader::setConnectionTimeout(double seconds) {
    // NaN also fails this comparison and gives the default.
    session_->limits().connectSeconds = seconds > 0 ? seconds : kDefaultConnectionTimeout;
}

void Downloader::setTimeout(double seconds) {
    session_->limits().totalSeconds = seconds > 0 ? seconds : kDefaultTimeout;
}

void Downloader::setMaxFileSize(uint64_t bytes) {
    // Zero is stored as it is, unlike in the time-out setters; a body with any bytes then fails as
    // too large.
    session_->limits().maxBytes = bytes;
}

size_t Downloader::pendingUnits() const {
    // Transfers cut off by a Director::reset drop out of this count at once, though the book keeps
    // their units until the session reports them abandoned.
    return session_->pending();
}

size_t Downloader::pendingUnitsOfAll() {
    size_t units = 0;
    for (const Downloader* d : liveDownloaders()) units += d->pendingUnits();
    return units;
}

}  // namespace tl::network
