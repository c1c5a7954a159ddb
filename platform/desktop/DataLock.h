// One running game per data folder. Two games on one folder would undo each other: the one that exits
// later writes its stale settings over the other's, and a start would clear the other's writes in
// flight. The lock is held as long as the process lives and goes with it, however it ends.
#pragma once

#include <string>

namespace desktop {

class DataLock {
public:
    DataLock() = default;
    DataLock(DataLock&& other) noexcept;
    DataLock& operator=(DataLock&& other) noexcept;
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;
    ~DataLock();

    enum class Result { Held, Taken, Unlockable };
    // Held: this process has the folder. Taken: another running game has it. Unlockable: the folder
    // takes no lock file (read-only, gone, not a folder): nothing can be written there anyway.
    Result take(const std::string& folder);

private:
    int fd_ = -1;
};

}  // namespace desktop
