// The one way the game replaces a file on disk (settings, screen captures, downloads): a reader or a
// crash sees the old file or the new one, never half of either.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tl {

// A new version of `path` written piece by piece under a temp name beside it (so the rename never
// crosses filesystems), and put in place only by commit(): fsync, rename over `path`, fsync of the
// folder. Anything short of a commit (a failure, discard(), the object going) closes and removes the
// temp, and `path` stays as it was. Logs nothing: error() says what went wrong, for the caller to
// report. One thread at a time; several writers may target the same folder at once.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Appends; the temp file is created by the first call. False (and the temp removed) on failure.
    bool write(std::string_view data);
    // Back to an empty file, as if nothing had been written (a redirect's new body starts over).
    bool rewind();
    // Puts what was written (an empty file if nothing was) in place of `path`. False when it could not,
    // and then nothing changed. A folder that cannot be synced afterwards still returns true: the new
    // file is the current one by then; error() says so.
    bool commit();
    // Drops the temp file, if any; `path` is untouched.
    void discard();

    const std::string& path() const { return path_; }
    // The temp file's name while one exists, else "".
    const std::string& tempPath() const { return tmp_; }
    // One readable line about the last failure: "cannot write PATH (STEP failed: REASON)".
    const std::string& error() const { return error_; }

private:
    bool open();
    bool fail(const char* step, int savedErrno);

    std::string path_;
    std::string tmp_;
    std::string error_;
    int fd_ = -1;
    bool done_ = false;  // committed, or failed for good
};

// Writes `data` to `path` through an AtomicFileWriter. On failure the temp is removed, one line is
// logged (tag "files") and false comes back.
bool writeFileAtomically(const std::string& path, std::string_view data);

// The temp files that a process killed in the middle of a write left in `folder` ("NAME.tmp-PID-N"
// beside NAME, which begins with `prefix`): removed once PID is no process running now, so a photo
// cut off by a kill does not stay on the player's disk for good. This process's own, and those of
// another game still running on the same folder, are left alone. Returns how many were removed.
int removeLeftoverTemps(const std::string& folder, const std::string& prefix);

// Called with the temp file's name once it is fsynced, just before the rename, by every commit; the
// crash test kills the process there. Pass nullptr to remove.
void setAtomicWriteHookForTests(std::function<void(const std::string& tmp)> hook);

}  // namespace tl
