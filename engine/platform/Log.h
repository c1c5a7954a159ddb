// The engine's one log call. A tag names who speaks ("main", "settings", ...). Most lines say that
// something went wrong or was left out (a missing asset, a refused value) and always reach the sink;
// debug lines (an eye's position, a hand-over between screens) only while verbose is on.
// The platform (or a test) may install a sink; by default lines go to standard error.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tl {

using LogSink = std::function<void(std::string_view tag, std::string_view line)>;

// printf-style; the line is formatted once and handed to the sink.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logTagged(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// A debug line: dropped (not even formatted) unless verbose is on, else as log().
void logDebug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logDebugTagged(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Off at start. Returns the previous setting so a test can put it back.
bool setLogVerbose(bool on);
bool isLogVerbose();

// Verbose on (or off) for the rest of a scope, then as it was.
class ScopedLogVerbose {
public:
    explicit ScopedLogVerbose(bool on = true) : was_(setLogVerbose(on)) {}
    ~ScopedLogVerbose() { setLogVerbose(was_); }
    ScopedLogVerbose(const ScopedLogVerbose&) = delete;
    ScopedLogVerbose& operator=(const ScopedLogVerbose&) = delete;

private:
    bool was_;
};

// Replaces the sink; returns the previous one so a test can put it back.
LogSink setLogSink(LogSink sink);

}  // namespace tl
