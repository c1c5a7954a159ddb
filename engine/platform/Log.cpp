/*
 * Formats each printf-style call into one line, escapes its control characters and hands it to the
 * installed sink, or to standard error when none is set. The public functions only gather
 * arguments for one shared helper. Debug calls test an atomic flag first and return before
 * formatting. One mutex covers both running the sink and replacing it.
 */
#include "engine/platform/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace tl {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

std::atomic<bool> gVerbose{false};

// What a feed, a server or a file said reaches the log as it came: a CR LF in it would start a forged
// line of its own, an escape sequence would drive the terminal. Control characters are written out.
std::string escapeControls(std::string line) {
    // Compared as unsigned: where char is signed, a UTF-8 byte such as 0xC3 would be negative and
    // pass for a control character.
    auto isControl = [](unsigned char c) { return c < 0x20 || c == 0x7f; };
    if (std::none_of(line.begin(), line.end(), [&](char c) { return isControl(static_cast<unsigned char>(c)); }))
        return line;
    std::string out;
    out.reserve(line.size() + 16);
    for (char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if (!isControl(c)) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

void emit(const char* tag, const char* fmt, va_list args) {
    // The measuring pass uses up its va_list, so it gets a copy and `args` stays fresh for the
    // pass that writes.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0) return;
    std::string line(static_cast<size_t>(n), '\0');
    // The extra byte is for the terminating NUL: for "abc", n is 3 and the limit 4.
    std::vsnprintf(line.data(), line.size() + 1, fmt, args);
    line = escapeControls(std::move(line));

    // Worker threads (network, capture) may log too.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
        // Runs with the mutex held, so a sink must not log or call setLogSink() itself: it would
        // deadlock.
        currentSink()(tag, line);
    } else if (*tag) {
        std::fprintf(stderr, "[%s] %s\n", tag, line.c_str());
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit("", fmt, args);
    va_end(args);
}

void logTagged(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(tag ? tag : "", fmt, args);
    va_end(args);
}

void logDebug(const char* fmt, ...) {
    if (!gVerbose.load(std::memory_order_relaxed)) return;
    va_list args;
    va_start(args, fmt);
    emit("", fmt, args);
    va_end(args);
}

void logDebugTagged(const char* tag, const char* fmt, ...) {
    if (!gVerbose.load(std::memory_order_relaxed)) return;
    va_list args;
    va_start(args, fmt);
    emit(tag, fmt, args);
    va_end(args);
}

bool setLogVerbose(bool on) { return gVerbose.exchange(on); }

bool isLogVerbose() { return gVerbose.load(); }

// Waits for a line being delivered, so once this returns no thread is still inside the previous
// sink through emit().
LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace tl
