// Work posted from other threads (network, capture, platform replies) to run on the main loop at the
// start of the next frame. The only lock in the engine lives here.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace tl {

class MainLoopQueue {
public:
    void post(std::function<void()> fn) {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(fn));
    }
    // Runs what was posted before the call; work posted while draining waits for the next frame.
    void drain() {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            work.swap(queue_);
        }
        for (auto& fn : work) fn();
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.clear();
    }
    size_t size() {
        std::lock_guard<std::mutex> lock(mutex_);
        return queue_.size();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace tl
