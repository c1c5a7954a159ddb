// Where transfers run: the session (Transfer.h) hands its jobs to one backend of the platform's. The
// desktop's drives libcurl on a thread of its own (CurlTransfer.cpp); the browser's uses fetch. Each
// program links exactly one, which makes it through makeTransferBackend.
//
// Every backend keeps the rules of Transfer.h: http and https only (redirects too, at most
// kTransferMaxRedirects where the backend can count them), the job's time-outs and size cap, a file
// job's body through an AtomicFileWriter committed only when whole and 2xx, progress at most every
// kTransferProgressInterval plus the final count.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/Transfer.h"

namespace tl::network {

constexpr long kTransferMaxRedirects = 5;
constexpr std::chrono::milliseconds kTransferProgressInterval{100};

// One transfer as the backend sees it: plain copies, nothing shared with the main thread.
struct TransferJob {
    uint64_t id = 0;
    std::string url;
    std::string filePath;  // empty: the body is kept in memory
    TransferLimits limits;
    bool wantProgress = false;
    FileCheck check;  // file jobs: run on the whole body before it goes in place
};

// Where a backend sends what it learns, from whichever thread it runs on: both only post to the main
// loop. `done` comes once per job that is not abandoned.
struct TransferReports {
    std::function<void(uint64_t id, std::shared_ptr<TransferOutcome>)> done;
    std::function<void(uint64_t id, int64_t total, int64_t received)> progress;
};

class TransferBackend {
public:
    // Aborts every transfer (a file job's temp file is removed); nothing is reported afterwards.
    virtual ~TransferBackend() = default;
    // Starts the jobs; outcomes come through the reports, never from inside this call.
    virtual void submit(std::vector<TransferJob> jobs) = 0;
    // Drops everything submitted so far, running or not, without reporting it. Never blocks on the
    // transfers: it may be called while the main-loop queue is locked.
    virtual void abandonAll() = 0;
};

std::unique_ptr<TransferBackend> makeTransferBackend(TransferReports reports);

}  // namespace tl::network
