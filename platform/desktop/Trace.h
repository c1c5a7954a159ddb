// The trace of a scripted run: one JSON line per event that matters (scene changes by class name,
// sounds, bridge messages, URLs, settings written, captures, missing assets, script problems), each
// stamped with the frame and the game time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

namespace desktop {

class Trace {
public:
    // An empty path keeps the trace off (every call is then a no-op).
    explicit Trace(const std::string& path);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    void setClock(uint64_t frame, double seconds) {
        frame_ = frame;
        seconds_ = seconds;
    }
    // Fields are written as JSON strings, except values that are already JSON (raw = true).
    struct Field {
        const char* name;
        std::string value;
        bool raw = false;
    };
    void event(const char* kind, std::initializer_list<Field> fields);

private:
    FILE* file_ = nullptr;
    uint64_t frame_ = 0;
    double seconds_ = 0;
};

}  // namespace desktop
