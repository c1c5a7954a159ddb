// The engine's one log call. Lines carry no level; a tag names who speaks ("main", "settings", ...).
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

// Replaces the sink; returns the previous one so a test can put it back.
LogSink setLogSink(LogSink sink);

}  // namespace tl
