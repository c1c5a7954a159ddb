/*
 * Collects the time of every frame under the screen it was shown on, and for each change of screen
 * the longest frame close to it, then writes both as JSON. screen() names the current screen and
 * frame() adds one time to it, so screen() comes before the first frame of the new screen. Both
 * rely on the running frame number: it marks where a change happened and picks the slot in a ring
 * of the last kAround times, which lets a change look back at frames already past.
 */
#include "platform/desktop/FrameStats.h"

#include <jansson.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"

namespace desktop {

void FrameStats::screen(const std::string& name) {
    auto it = std::find_if(screens_.begin(), screens_.end(), [&](const Screen& s) { return s.name == name; });
    // Taken before push_back, which may invalidate the iterator; for a new name it is already the
    // index the entry will get. A screen visited again goes on filling its old entry.
    size_t index = static_cast<size_t>(it - screens_.begin());
    if (it == screens_.end()) screens_.push_back({name, {}});
    if (started_) {  // a new scene, even one of the same class, is a change the player sees
        Change change{frames_, current_, index};
        // The frames just before it: the old screen building the new one.
        long before = std::min<long>(frames_, kAround);
        // Were kAround 10, a change at frame 25 would look at frames 15 to 24. Early in a run
        // `before` is smaller, so slots not yet written are not read.
        for (long f = frames_ - before; f < frames_; ++f)
            note(change, f, recent_[static_cast<size_t>(f) % kAround]);
        changes_.push_back(change);
    }
    current_ = index;
    started_ = true;
}

void FrameStats::note(Change& change, long frame, float ms) {
    // The first frame counts whatever its time, and of equal times the earliest stays.
    if (ms > change.longestMs || change.longestFrame < 0) {
        change.longestMs = ms;
        change.longestFrame = frame;
    }
}

void FrameStats::frame(float ms) {
    // Frames before any named screen go under "none"; as nothing was started, this records no
    // change.
    if (!started_) screen("none");
    screens_[current_].ms.push_back(ms);
    // Every open change counts this frame, so two changes close together can share a longest
    // frame. Older changes fill up first, so the finished ones form a prefix that openFrom_ skips.
    for (size_t i = openFrom_; i < changes_.size(); ++i) {
        Change& c = changes_[i];
        if (c.framesAfter >= kAround) continue;
        note(c, frames_, ms);
        ++c.framesAfter;
    }
    while (openFrom_ < changes_.size() && changes_[openFrom_].framesAfter >= kAround) ++openFrom_;
    // Overwrites the time from kAround frames ago; the counter moves on only after the slot is
    // filled.
    recent_[static_cast<size_t>(frames_) % kAround] = ms;
    ++frames_;
}

namespace {

// Milliseconds to the microsecond: finer is noise.
json_t* millis(double ms) {
    return json_real(std::round(ms * 1000) / 1000);
}

}  // namespace

std::string FrameStats::json(const std::string& mode, const std::string& renderer) const {
    json_t* root = json_object();
    json_object_set_new(root, "mode", json_string(mode.c_str()));
    json_object_set_new(root, "renderer", json_string(renderer.c_str()));
    json_object_set_new(root, "frames", json_integer(frames_));
    json_object_set_new(root, "around_change_frames", json_integer(kAround));
    json_t* list = json_array();
    for (const Screen& s : screens_) {
        // A screen left before its first frame has no median to give, though the changes below may
        // still name it.
        if (s.ms.empty()) continue;
        std::vector<float> sorted = s.ms;
        std::sort(sorted.begin(), sorted.end());
        size_t n = sorted.size();
        // With an even count, the mean of the middle two: 10, 12, 14, 40 gives 13.
        double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
        // Nearest rank: the smallest time that at least 99 % of the frames do not exceed.
        size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n)));
        json_t* item = json_object();
        json_object_set_new(item, "screen", json_string(s.name.c_str()));
        json_object_set_new(item, "frames", json_integer(static_cast<json_int_t>(n)));
        json_object_set_new(item, "median_ms", millis(median));
        json_object_set_new(item, "p99_ms", millis(sorted[std::max<size_t>(rank, 1) - 1]));
        json_object_set_new(item, "max_ms", millis(sorted.back()));
        json_array_append_new(list, item);
    }
    json_object_set_new(root, "screens", list);
    json_t* changes = json_array();
    for (const Change& c : changes_) {
        json_t* item = json_object();
        json_object_set_new(item, "frame", json_integer(c.frame));
        json_object_set_new(item, "from", json_string(screens_[c.from].name.c_str()));
        json_object_set_new(item, "to", json_string(screens_[c.to].name.c_str()));
        json_object_set_new(item, "longest_ms", millis(c.longestMs));
        json_object_set_new(item, "longest_frame", json_integer(c.longestFrame));
        json_array_append_new(changes, item);
    }
    json_object_set_new(root, "changes", changes);
    // Ten digits are enough for the rounded times and hide the binary tail, so 16.667 prints as
    // just that.
    char* text = json_dumps(root, JSON_INDENT(2) | JSON_PRESERVE_ORDER | JSON_REAL_PRECISION(10));
    std::string out = text ? std::string(text) + "\n" : std::string();
    std::free(text);
    json_decref(root);
    return out;
}

bool FrameStats::write(const std::string& path, const std::string& mode, const std::string& renderer) const {
    if (tl::writeFileAtomically(path, json(mode, renderer))) return true;
    tl::logTagged("desktop", "cannot write the frame stats to %s", path.c_str());
    return false;
}

}  // namespace desktop
