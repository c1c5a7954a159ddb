// The file downloader the game fetches its promotion images with.
//
// A batch is a list of units (source address, storage path, custom id) started together under a
// batch id. Each unit is fetched to a temp file beside its storage path and renamed into place only
// when whole (fsynced first), so a reader sees the old file or the new one, never half of either.
// Reports, all on the main loop:
//   - progress of a unit while its body arrives (throttled) and once when it is whole;
//   - success of a unit: (source address, storage path, custom id);
//   - error of a unit: {code, message, custom id, source address}; the storage path is left as it was
//     (an earlier file stays; no new file, no temp file);
//   - then, once every unit of the batch has succeeded, one more success with empty address and path
//     and the batch id as custom id. A batch with a failed unit gets no batch report; an empty batch
//     reports at once (next frame). A batch with an empty id never reports as a batch.
//
// Same rules as the HTTP client: http and https only (redirects too, at most 5), a connect time-out,
// an overall time-out, a size cap per file (announced length first, then every byte); a non-2xx
// final status is an error. Destroying the downloader aborts its transfers (temp files removed) and no
// report comes afterwards; a Director::reset abandons them the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/Transfer.h"

namespace tl::network {

class TransferSession;

struct DownloadUnit {
    std::string srcUrl;
    std::string storagePath;
    std::string customId;
    // Looks at the whole file before it goes in place (on the transfer's thread): a refusal is an
    // error of the unit, and the storage path stays as it was.
    FileCheck check = {};
};

using DownloadUnits = std::vector<DownloadUnit>;

struct DownloadError {
    enum class Code {
        InvalidUrl,  // not http(s), or redirected to something else
        Network,     // refused, unreachable, timed out, cut off, too many redirects
        HttpStatus,  // the final status was not 2xx
        TooLarge,    // over the file size cap
        FileSystem,  // no storage path, or the temp file could not be written, synced or renamed
        Refused,     // came whole, but the unit's check refused it (an error page, a broken picture)
    };
    Code code = Code::Network;
    std::string message;
    std::string customId;
    std::string url;
};

class Downloader {
public:
    static constexpr double kDefaultConnectionTimeout = 10;  // seconds
    static constexpr double kDefaultTimeout = 60;            // seconds, one whole file
    static constexpr uint64_t kDefaultMaxFileSize = 8 << 20;

    using ErrorCallback = std::function<void(const DownloadError& error)>;
    // total is -1 while the server has not said how long the file is.
    using ProgressCallback = std::function<void(int64_t total, int64_t downloaded, const std::string& url,
                                                const std::string& customId)>;
    using SuccessCallback = std::function<void(const std::string& url, const std::string& storagePath,
                                               const std::string& customId)>;

    Downloader();
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    void setErrorCallback(ErrorCallback callback) { onError_ = std::move(callback); }
    void setProgressCallback(ProgressCallback callback) { onProgress_ = std::move(callback); }
    void setSuccessCallback(SuccessCallback callback) { onSuccess_ = std::move(callback); }

    // Seconds; a value that is not positive puts the default back. Like the cap, read when a unit's
    // transfer starts: at the beginning of the frame after batchDownloadAsync.
    void setConnectionTimeout(double seconds);
    void setTimeout(double seconds);
    void setMaxFileSize(uint64_t bytes);

    // Starts every unit; reports come on the main loop in later frames, never from inside this call.
    void batchDownloadAsync(const DownloadUnits& units, const std::string& batchId = "");

    // Units started and not yet reported.
    size_t pendingUnits() const;
    // The same over every downloader alive (main thread only).
    static size_t pendingUnitsOfAll();

private:
    struct Book;

    ErrorCallback onError_;
    ProgressCallback onProgress_;
    SuccessCallback onSuccess_;
    std::unique_ptr<Book> book_;
    std::unique_ptr<TransferSession> session_;
    std::shared_ptr<bool> alive_;
};

}  // namespace tl::network
