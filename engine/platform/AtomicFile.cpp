// Temp file, fsync, rename, fsync of the folder: the crash-safe replacement of a whole file.
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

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

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The rename already made the new file the current one; this only makes it survive power loss.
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

bool writeFileAtomically(const std::string& path, std::string_view data) {
    // Several threads may write at once (settings, a capture, a download): the counter keeps names apart.
    static std::atomic<unsigned> counter{0};
    std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    const char* step = "create";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    if (ok) {
        step = "write";
        ok = writeAll(fd, data);
        if (ok) {
            step = "sync";
            ok = ::fsync(fd) == 0;
        }
        int saved = errno;
        if (::close(fd) != 0 && ok) {
            step = "close";
            ok = false;
        } else {
            errno = saved;
        }
    }
    if (ok) {
        std::function<void(const std::string&)> h;
        {
            std::lock_guard<std::mutex> lock(hookMutex());
            h = hook();
        }
        if (h) h(tmp);
        step = "rename";
        ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    }
    if (!ok) {
        int saved = errno;
        if (fd >= 0) ::unlink(tmp.c_str());
        logTagged("files", "cannot write %s (%s failed: %s)", path.c_str(), step, std::strerror(saved));
        return false;
    }
    if (!syncFolder(folderOf(path))) {
        logTagged("files", "cannot write %s (folder sync failed: %s)", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

void setAtomicWriteHookForTests(std::function<void(const std::string& tmp)> fn) {
    std::lock_guard<std::mutex> lock(hookMutex());
    hook() = std::move(fn);
}

}  // namespace tl
