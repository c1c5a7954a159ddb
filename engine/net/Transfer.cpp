// The main-thread front of every transfer: it numbers transfers, hands them to the platform's
// transfer backend (TransferBackend.h) at the start of the next frame and delivers their outcomes
// back on the main loop.
//
// Threads: the main thread owns the session state (ids, epochs, the owner's handlers); the backend
// sees only plain copies of URLs, paths and limits. Outcomes travel back as main-loop work that holds
// a weak pointer to the session state, so work left in the queue after the session is gone does
// nothing. Director::reset clears the queue: a watch kept in it while transfers are pending notices
// the clear and starts a new epoch, and whatever belonged to the old one is never delivered.
#include "engine/net/Transfer.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>

#include "engine/core/Director.h"
#include "engine/net/TransferBackend.h"

namespace tl::network {

bool isWebAddress(const std::string& url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// --- the main-thread side ------------------------------------------------------------------------

struct TransferSession::State : std::enable_shared_from_this<TransferSession::State> {
    struct Entry {
        std::string url;
        std::string filePath;
        FileCheck check;
        bool toFile = false;
        bool wantProgress = false;
        bool handedOff = false;
        uint64_t epoch = 0;
    };

    uint64_t add(Entry entry) {
        sweep();
        uint64_t id = nextId++;
        entry.epoch = epoch;
        entries[id] = std::move(entry);
        queueWatch();
        return id;
    }

    Handlers handlers;
    TransferLimits limits;
    std::map<uint64_t, Entry> entries;
    uint64_t nextId = 1;
    uint64_t epoch = 0;
    bool watchQueued = false;
    bool closed = false;
    std::unique_ptr<TransferBackend> thread;

    // Sits in the main-loop queue while transfers are pending. Run: the next frame has begun.
    // Destroyed unrun: the queue was cleared (Director::reset) - this runs with the queue locked, so
    // it only flips flags: no posting, no callbacks, nothing released.
    struct Watch {
        std::weak_ptr<State> state;
        bool ran = false;
        ~Watch() {
            if (ran) return;
            if (auto s = state.lock()) s->queueCleared();
        }
    };

    void queueWatch() {
        if (watchQueued || closed) return;
        watchQueued = true;
        auto watch = std::make_shared<Watch>();
        watch->state = weak_from_this();
        Director::getInstance()->performInMainThread([watch] {
            watch->ran = true;
            if (auto s = watch->state.lock()) s->frameStarted();
        });
    }

    void queueCleared() {
        watchQueued = false;
        ++epoch;
        if (thread) thread->abandonAll();
    }

    // Forgets the transfers of earlier epochs and tells the owner, from a safe place on the main loop.
    void sweep() {
        std::vector<uint64_t> lost;
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->second.epoch != epoch) {
                lost.push_back(it->first);
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
        if (!lost.empty() && handlers.abandoned) handlers.abandoned(lost);
    }

    void frameStarted() {
        watchQueued = false;
        auto keep = shared_from_this();  // a handler below may destroy the session
        sweep();
        if (closed) return;
        std::vector<TransferJob> jobs;
        std::vector<std::pair<uint64_t, TransferOutcome>> refused;
        for (auto& [id, e] : entries) {
            if (e.handedOff) continue;
            e.handedOff = true;
            // Refused here, before any socket or file is touched.
            TransferOutcome out;
            if (!isWebAddress(e.url)) {
                out.failure = TransferOutcome::Failure::BadUrl;
                out.error = "not an http or https address: " + e.url;
            } else if (e.toFile && e.filePath.empty()) {
                out.failure = TransferOutcome::Failure::File;
                out.error = "no storage path for " + e.url;
            }
            if (!out.ok()) {
                refused.emplace_back(id, std::move(out));
                continue;
            }
            jobs.push_back(TransferJob{id, e.url, e.filePath, limits, e.wantProgress, e.check});
        }
        if (!jobs.empty()) {
            if (!thread) thread = makeBackend();
            thread->submit(std::move(jobs));
        }
        if (!entries.empty()) queueWatch();
        for (auto& [id, out] : refused) {
            if (closed) return;
            deliver(id, out);
        }
    }

    std::unique_ptr<TransferBackend> makeBackend() {
        std::weak_ptr<State> weak = weak_from_this();
        TransferReports reports;
        reports.done = [weak](uint64_t id, std::shared_ptr<TransferOutcome> out) {
            Director::getInstance()->performInMainThread([weak, id, out] {
                if (auto s = weak.lock()) s->deliver(id, *out);
            });
        };
        reports.progress = [weak](uint64_t id, int64_t total, int64_t received) {
            Director::getInstance()->performInMainThread([weak, id, total, received] {
                if (auto s = weak.lock()) s->progressed(id, total, received);
            });
        };
        return makeTransferBackend(std::move(reports));
    }

    void deliver(uint64_t id, TransferOutcome& out) {
        if (closed) return;
        auto keep = shared_from_this();
        sweep();
        auto it = entries.find(id);
        if (it == entries.end() || closed) return;
        entries.erase(it);
        if (handlers.done) handlers.done(id, out);
    }

    void progressed(uint64_t id, int64_t total, int64_t received) {
        if (closed) return;
        auto it = entries.find(id);
        if (it == entries.end() || it->second.epoch != epoch) return;
        auto keep = shared_from_this();
        if (handlers.progress) handlers.progress(id, total, received);
    }
};

TransferSession::TransferSession(Handlers handlers) : state_(std::make_shared<State>()) {
    state_->handlers = std::move(handlers);
}

TransferSession::~TransferSession() {
    state_->closed = true;
    state_->thread.reset();  // aborts every transfer, removes temp files, stops its thread
    state_->entries.clear();
    // The handlers stay with the state: one of them may be running right now (it destroyed us).
}

TransferLimits& TransferSession::limits() {
    return state_->limits;
}

uint64_t TransferSession::startToMemory(std::string url) {
    State::Entry entry;
    entry.url = std::move(url);
    return state_->add(std::move(entry));
}

uint64_t TransferSession::startToFile(std::string url, std::string filePath, bool wantProgress, FileCheck check) {
    State::Entry entry;
    entry.url = std::move(url);
    entry.filePath = std::move(filePath);
    entry.check = std::move(check);
    entry.toFile = true;
    entry.wantProgress = wantProgress;
    return state_->add(std::move(entry));
}

size_t TransferSession::pending() const {
    return static_cast<size_t>(
        std::count_if(state_->entries.begin(), state_->entries.end(),
                      [&](const auto& kv) { return kv.second.epoch == state_->epoch; }));
}

}  // namespace tl::network
