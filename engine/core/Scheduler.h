// Timed call-backs keyed by (target, name), run once a frame before the actions, in the order they
// were scheduled. A callback with interval 0 runs every frame with that frame's dt; otherwise it runs
// each time the interval has passed, with the time since its last run.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tl {

class Node;

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = ~0u;

    // repeat = extra runs after the first; a delay > 0 replaces the first interval.
    void schedule(std::function<void(float)> fn, const Node* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const std::string& key, const Node* target);
    void unscheduleAllForTarget(const Node* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    struct Timer {
        std::function<void(float)> fn;
        const Node* target;
        std::string key;
        double interval, delay, elapsed = 0;
        unsigned remaining;  // runs left after the next one (kRepeatForever = endless)
        bool paused;
        bool dead = false;
        bool started = false;
    };
    Timer* find(const std::string& key, const Node* target);
    std::vector<Timer> timers_;
    std::vector<Timer> added_;  // scheduled during update; join after it
    bool updating_ = false;
};

}  // namespace tl
