// The machinery under HttpClient and Downloader: a main-thread front that numbers transfers, hands them
// to the platform's transfer backend (TransferBackend.h) at the start of the next frame and delivers
// their outcomes back on the main loop; and the rules every transfer obeys (http and https only, also
// on redirects; a few redirects; connect and overall time-outs; a size cap checked on the announced
// length and on every byte).
//
// Game code does not use this directly: it talks to HttpClient or Downloader.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tl::network {

// A look at a file transfer's whole 2xx body before it goes in place, on the transfer's own thread (so
// it must touch nothing shared): empty accepts it, else the reason it is refused, and then the file is
// not put in place. A server that answers 200 with an error page or a broken picture is caught here.
using FileCheck = std::function<std::string(std::span<const uint8_t> body)>;

// Limits of one transfer, read from the owner when the transfer is handed to the thread.
struct TransferLimits {
    double connectSeconds = 10;
    double totalSeconds = 30;     // the whole transfer, redirects and body included
    uint64_t maxBytes = 1 << 20;  // body of the final response
};

// What a transfer ended with.
struct TransferOutcome {
    enum class Failure {
        None,        // the final response arrived whole (any HTTP status)
        BadUrl,      // not an http or https address (or a redirect to one)
        Network,     // refused, unreachable, timed out, cut off mid-body, too many redirects
        HttpStatus,  // file transfers only: the final status was not 2xx
        TooLarge,    // announced or received body over the cap
        File,        // file transfers only: the temp file could not be written, synced or renamed
        Refused,     // file transfers only: whole and 2xx, but its check refused what came
    };
    Failure failure = Failure::None;
    long status = 0;         // HTTP status of the final response; 0 when none came whole
    std::vector<char> body;  // memory transfers only, and only when complete
    std::string error;       // one readable line when failed
    bool ok() const { return failure == Failure::None; }
};

// Main-thread front of one transfer backend. Not thread-safe: every call comes from the main loop, and
// so do the handlers. Destroying it aborts every transfer (a file transfer's temp file is removed),
// joins the thread, and nothing it started is delivered afterwards. A Director::reset abandons every
// transfer started before it in the same way, without the caller doing anything. (Do not destroy a
// session from the destructor of work sitting in the main-loop queue: the join would wait on a thread
// that may be waiting for that queue.)
class TransferSession {
public:
    struct Handlers {
        std::function<void(uint64_t id, TransferOutcome& outcome)> done;
        // total is -1 while the length is unknown.
        std::function<void(uint64_t id, int64_t total, int64_t received)> progress;
        // Transfers lost to a Director::reset: the owner forgets what it kept for them. Called later,
        // from the main loop, at the session's next activity (not at all if it is destroyed first).
        std::function<void(const std::vector<uint64_t>& ids)> abandoned;
    };

    explicit TransferSession(Handlers handlers);
    ~TransferSession();
    TransferSession(const TransferSession&) = delete;
    TransferSession& operator=(const TransferSession&) = delete;

    // The limits given to transfers handed over from now on.
    TransferLimits& limits();

    // Queues a GET of `url` whose body is kept in memory. The transfer starts at the beginning of the
    // next frame, with `limits` as they are then; the outcome is delivered on the main loop in a later
    // frame, never from here.
    uint64_t startToMemory(std::string url);
    // The same, with the body written to a temp file beside `filePath` that is fsynced and renamed over
    // it only when whole and with a 2xx status; any failure leaves neither the file nor the temp.
    // Progress, if wanted, comes on the main loop as the body arrives (throttled) and once at the end.
    uint64_t startToFile(std::string url, std::string filePath, bool wantProgress, FileCheck check = {});

    // Transfers started and not yet delivered or abandoned.
    size_t pending() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// True for "http://..." and "https://..." (any letter case), the only addresses the engine fetches.
bool isWebAddress(const std::string& url);

}  // namespace tl::network
