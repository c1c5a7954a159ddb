// The one way the game replaces a file on disk (settings, screen captures, downloads): a reader or a
// crash sees the old file or the new one, never half of either.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tl {

// Writes `data` to a temp file beside `path`, fsyncs it, renames it over `path` and fsyncs the folder.
// On failure the temp is removed, one line is logged (tag "files") and false comes back.
bool writeFileAtomically(const std::string& path, std::string_view data);

// Called with the temp file's name once it is fsynced, just before the rename; the crash test kills the
// process there. Pass nullptr to remove.
void setAtomicWriteHookForTests(std::function<void(const std::string& tmp)> hook);

}  // namespace tl
