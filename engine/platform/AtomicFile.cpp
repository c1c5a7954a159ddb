// Temp file, fsync, rename, fsync of the folder: the crash-safe replacement of a whole file.
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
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

int removeLeftoverTemps(const std::string& folder, const std::string& prefix) {
    // The PID of "NAME.tmp-PID-N", or 0 when the name is not one of our temps.
    auto writerOf = [&prefix](const std::string& name) -> long {
        const size_t tmp = name.rfind(".tmp-");
        if (name.rfind(prefix, 0) != 0 || tmp == std::string::npos || tmp < prefix.size()) return 0;
        const std::string rest = name.substr(tmp + 5);
        const size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size()) return 0;
        for (size_t i = 0; i < rest.size(); ++i)
            if (i != dash && (rest[i] < '0' || rest[i] > '9')) return 0;
        return dash <= 9 ? std::stol(rest.substr(0, dash)) : 0;
    };
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const long pid = writerOf(entry.path().filename().string());
        if (pid <= 0 || pid == ::getpid()) continue;
        // Still running (or someone else's to signal): it may be writing this very file.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
        std::error_code gone;
        if (std::filesystem::remove(entry.path(), gone)) ++removed;
    }
    return removed;
}

void setAtomicWriteHookForTests(std::function<void(const std::string& tmp)> fn) {
    std::lock_guard<std::mutex> lock(hookMutex());
    hook() = std::move(fn);
}

}  // namespace tl
