#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct FileRead {
    enum class Status { Ok, Missing, TooBig, Failed };
    Status status = Status::Missing;
    std::string bytes;
};

// The few file operations the store needs, one call per step of an atomic write, so a test can stop
// the sequence after any step and look at what a crash there would leave behind.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Creates the folder and missing parents with `mode`, and sets `mode` on the folder itself.
    virtual bool makeFolder(const std::filesystem::path& folder, mode_t mode) = 0;
    virtual FileRead read(const std::filesystem::path& file, std::size_t maxBytes) = 0;
    // Creates or truncates `file` with mode 0600 and writes all of `bytes`.
    virtual bool write(const std::filesystem::path& file, std::string_view bytes) = 0;
    // fsync of a file or of a folder (which makes a rename in it durable).
    virtual bool sync(const std::filesystem::path& path) = 0;
    // A hard link `to` for `from`; `to` must not exist.
    virtual bool link(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual bool rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // True when the file is gone afterwards (also when it never existed).
    virtual bool remove(const std::filesystem::path& file) = 0;
    virtual bool exists(const std::filesystem::path& path) = 0;
    virtual std::optional<std::filesystem::file_time_type> modified(const std::filesystem::path& file) = 0;
};

class PosixFileSystem final : public FileSystem {
public:
    bool makeFolder(const std::filesystem::path& folder, mode_t mode) override;
    FileRead read(const std::filesystem::path& file, std::size_t maxBytes) override;
    bool write(const std::filesystem::path& file, std::string_view bytes) override;
    bool sync(const std::filesystem::path& path) override;
    bool link(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool remove(const std::filesystem::path& file) override;
    bool exists(const std::filesystem::path& path) override;
    std::optional<std::filesystem::file_time_type> modified(const std::filesystem::path& file) override;

    static PosixFileSystem& instance();
};

}  // namespace engine
