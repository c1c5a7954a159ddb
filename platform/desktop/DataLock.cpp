#include "platform/desktop/DataLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

namespace desktop {

namespace {
// Beside the settings, in the data folder; empty, only its lock matters.
constexpr const char* kLockFile = "tessaloo.lock";
}  // namespace

DataLock::DataLock(DataLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DataLock& DataLock::operator=(DataLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

DataLock::~DataLock() {
    if (fd_ >= 0) ::close(fd_);
}

DataLock::Result DataLock::take(const std::string& folder) {
    if (fd_ >= 0) return Result::Held;
    const std::string path = (std::filesystem::path(folder) / kLockFile).string();
    // O_NOFOLLOW: a link planted in its place is not followed to lock (or create) another file.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return Result::Unlockable;
    // flock belongs to the open file: it goes when the process ends, even by SIGKILL, so a killed
    // game never leaves its folder locked.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? Result::Taken : Result::Unlockable;
    }
    fd_ = fd;
    return Result::Held;
}

}  // namespace desktop
