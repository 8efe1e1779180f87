/*
 * Wraps POSIX file calls so that a failure comes back as a status, false or nullopt, with most
 * failures logged first. Descriptors opened here live in a small owner that closes them on every
 * return path. No state is kept between calls, so the caller sets the order of writing, syncing
 * and renaming.
 */
#include "engine/store/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/DebugLog.h"

namespace engine {

namespace {

// Sole owner of one descriptor. A negative value stands for a failed open and is left alone by the
// destructor. Copying is deleted because two owners would close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closing can report a deferred write error, so writers check it.
    bool close() {
        // Forgetting the number before closing keeps the destructor from closing it again, when it
        // might already belong to another open file.
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Reads errno at the time of the call, so call it before anything else that could overwrite errno.
void logErrno(const char* what, const std::filesystem::path& path) {
    debugLog("%s %s: %s", what, path.c_str(), std::strerror(errno));
}

}  // namespace

// Builds the path part by part: for a/b it tries a, then a/b. Only the last folder has its mode
// corrected; parents that already exist keep theirs.
bool PosixFileSystem::makeFolder(const std::filesystem::path& folder, mode_t mode) {
    std::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) {
            logErrno("cannot create folder", partial);
            return false;
        }
    }
    // EEXIST is also what mkdir reports when a plain file has that name, so the final path still
    // has to prove it is a folder.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        logErrno("not a folder", folder);
        return false;
    }
    // mkdir's mode is cut by the umask (0775 under umask 022 becomes 0755), and an older folder
    // may have any mode.
    if ((st.st_mode & 07777) != mode && ::chmod(folder.c_str(), mode) != 0) {
        logErrno("cannot set the mode of", folder);
        return false;
    }
    return true;
}

FileRead PosixFileSystem::read(const std::filesystem::path& file, std::size_t maxBytes) {
    FileRead result;
    // O_NOFOLLOW makes a symbolic link as the last path part fail to open, which is reported as
    // Failed, not Missing.
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) {
        result.status = errno == ENOENT ? FileRead::Status::Missing : FileRead::Status::Failed;
        if (result.status == FileRead::Status::Failed) logErrno("cannot open", file);
        return result;
    }
    struct stat st {};
    // Checks the opened descriptor, not the path, so the answer concerns the very file that is
    // read below.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.status = FileRead::Status::Failed;
        return result;
    }
    // Read one byte past the limit so a file that grows while we read is still caught.
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            logErrno("cannot read", file);
            result.status = FileRead::Status::Failed;
            return result;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // Exactly maxBytes is accepted: with a limit of 10, 10 bytes pass and 11 give TooBig. The
        // bytes read so far are dropped, so only Ok carries content.
        if (bytes.size() > maxBytes) {
            result.status = FileRead::Status::TooBig;
            return result;
        }
    }
    result.status = FileRead::Status::Ok;
    result.bytes = std::move(bytes);
    return result;
}

// Truncates at open, so a failure further on can leave an empty or partial file under this name.
bool PosixFileSystem::write(const std::filesystem::path& file, std::string_view bytes) {
    Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) {
        logErrno("cannot create", file);
        return false;
    }
    // The mode of an older file, or a umask wider than ours, must not leave it readable by others.
    if (::fchmod(fd.get(), 0600) != 0) {
        logErrno("cannot set the mode of", file);
        return false;
    }
    while (!bytes.empty()) {
        ssize_t n = ::write(fd.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            logErrno("cannot write", file);
            return false;
        }
        // A single write may take fewer bytes than offered; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (!fd.close()) {
        logErrno("cannot close", file);
        return false;
    }
    return true;
}

bool PosixFileSystem::sync(const std::filesystem::path& path) {
    // Opened read-only because a folder cannot be opened for writing, and folders are synced here
    // too.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
        logErrno("cannot sync", path);
        return false;
    }
    return true;
}

bool PosixFileSystem::link(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::link(from.c_str(), to.c_str()) != 0) {
        logErrno("cannot link", to);
        return false;
    }
    return true;
}

// An existing `to` is replaced in one step, whereas link fails on it.
bool PosixFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        logErrno("cannot rename", from);
        return false;
    }
    return true;
}

bool PosixFileSystem::remove(const std::filesystem::path& file) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
        logErrno("cannot remove", file);
        return false;
    }
    return true;
}

// lstat looks at the link itself, so a symbolic link with no target still counts as existing.
bool PosixFileSystem::exists(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::filesystem::file_time_type> PosixFileSystem::modified(const std::filesystem::path& file) {
    std::error_code error;
    // The overload with an error code reports failure without throwing; a missing file gives
    // nullopt.
    auto time = std::filesystem::last_write_time(file, error);
    if (error) return std::nullopt;
    return time;
}

PosixFileSystem& PosixFileSystem::instance() {
    static PosixFileSystem fileSystem;
    return fileSystem;
}

}  // namespace engine
