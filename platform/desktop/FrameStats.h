// What `--frame-stats FILE` writes: per screen (the running scene's class), how many frames it ran and
// the median / p99 / max of their whole frames (input, update and draw: the turn of the loop up to its
// wait for the next frame), and at each screen change the longest frame
// around it - building the next screen and the fade are where a player feels a hitch. Cheap enough
// for every frame: a float per frame into its screen's list, nothing else allocated.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace desktop {

class FrameStats {
public:
    // Frames either side of a change that count as its own: half a second at 60 frames a second,
    // which covers the building frame just before it and the 0.4 s fade.
    static constexpr int kAround = 30;

    // A new scene runs, of class `name` (call it before that scene's first frame).
    void screen(const std::string& name);
    // One frame on the current screen took `ms` milliseconds.
    void frame(float ms);

    // The figures as one JSON object; `mode` and `renderer` say how the run drew.
    std::string json(const std::string& mode, const std::string& renderer) const;
    // json() written atomically to `path`; false (logged) when it could not be.
    bool write(const std::string& path, const std::string& mode, const std::string& renderer) const;

private:
    struct Screen {
        std::string name;
        std::vector<float> ms;
    };
    struct Change {
        long frame;  // the first frame of the new screen
        size_t from, to;
        float longestMs = 0;
        long longestFrame = -1;
        int framesAfter = 0;  // frames seen from the change on, up to kAround
    };
    void note(Change& change, long frame, float ms);

    std::vector<Screen> screens_;  // in order of first appearance
    std::vector<Change> changes_;
    size_t current_ = 0;
    bool started_ = false;
    long frames_ = 0;
    std::array<float, kAround> recent_{};  // the last frames, a ring
    size_t openFrom_ = 0;                  // changes before this one have seen their kAround frames
};

}  // namespace desktop
