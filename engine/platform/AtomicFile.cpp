// Temp file, fsync, rename, fsync of the folder: the crash-safe replacement of a whole file.
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include "engine/platform/Log.h"

namespace tl {
namespace {

std::mutex& hookMutex() {
    static std::mutex m;
    return m;
}

std::function<void(const std::string&)>& hook() {
    static std::function<void(const std::string&)> h;
    return h;
}

void runHook(const std::string& tmp) {
    std::function<void(const std::string&)> h;
    {
        std::lock_guard<std::mutex> lock(hookMutex());
        h = hook();
    }
    if (h) h(tmp);
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Some filesystems cannot sync a folder and say so with EINVAL: nothing more can be done there.
bool syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter() {
    discard();
}

bool AtomicFileWriter::open() {
    // Several threads may write at once (settings, a capture, a download): the counter keeps names apart.
    static std::atomic<unsigned> counter{0};
    tmp_ = path_ + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        tmp_.clear();  // never ours: nothing to remove
        return fail("create", errno);
    }
    return true;
}

bool AtomicFileWriter::fail(const char* step, int savedErrno) {
    error_ = "cannot write " + path_ + " (" + step + " failed: " + std::strerror(savedErrno) + ")";
    discard();
    done_ = true;
    return false;
}

bool AtomicFileWriter::write(std::string_view data) {
    if (done_) return false;
    if (fd_ < 0 && !open()) return false;
    while (!data.empty()) {
        ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("write", errno);
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool AtomicFileWriter::rewind() {
    if (done_) return false;
    if (fd_ < 0) return true;
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return fail("rewind", errno);
    return true;
}

bool AtomicFileWriter::commit() {
    if (done_) return false;
    if (fd_ < 0 && !open()) return false;  // nothing written is still a file: an empty one
    if (::fsync(fd_) != 0) return fail("sync", errno);
    int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return fail("close", errno);
    runHook(tmp_);
    if (::rename(tmp_.c_str(), path_.c_str()) != 0) return fail("rename", errno);
    tmp_.clear();
    done_ = true;
    // The rename already made the new file the current one; this only makes it survive power loss.
    if (!syncFolder(folderOf(path_)))
        error_ = "wrote " + path_ + " but could not sync its folder (" + std::strerror(errno) + ")";
    return true;
}

void AtomicFileWriter::discard() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
    tmp_.clear();
}

bool writeFileAtomically(const std::string& path, std::string_view data) {
    AtomicFileWriter file(path);
    if (!file.write(data) || !file.commit()) {
        logTagged("files", "%s", file.error().c_str());
        return false;
    }
    if (!file.error().empty()) logTagged("files", "%s", file.error().c_str());
    return true;
}

void setAtomicWriteHookForTests(std::function<void(const std::string& tmp)> fn) {
    std::lock_guard<std::mutex> lock(hookMutex());
    hook() = std::move(fn);
}

}  // namespace tl
