#include "engine/platform/Log.h"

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

void emit(const char* tag, const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0) return;
    std::string line(static_cast<size_t>(n), '\0');
    std::vsnprintf(line.data(), line.size() + 1, fmt, args);

    // Worker threads (network, capture) may log too.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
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

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace tl
