#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the game's pictures, fonts and sounds come from: files by fixed relative names.
class AssetSource {
public:
    virtual ~AssetSource() = default;
    // The bytes of a named asset; throws AssetError for a refused name or a missing asset.
    virtual std::vector<std::uint8_t> read(std::string_view name) const = 0;
    virtual bool exists(std::string_view name) const = 0;

    // Relative names of plain parts only: no absolute name, no "." or ".." part, no empty part,
    // no backslash, no NUL.
    static bool isSafeName(std::string_view name);
};

// The file a picture loads from: "<stem>.pixels", the art tool's packed pixels that decode fastest, where
// the source holds it, else "<stem>.png".
std::string pictureFile(const AssetSource& source, std::string_view stem);

// Files under one folder (the build's asset folder).
class FolderAssetSource : public AssetSource {
public:
    explicit FolderAssetSource(std::filesystem::path root) : root_(std::move(root)) {}

    std::vector<std::uint8_t> read(std::string_view name) const override;
    bool exists(std::string_view name) const override;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// Assets held in memory, for tests.
class MemoryAssetSource : public AssetSource {
public:
    void put(std::string name, std::vector<std::uint8_t> bytes);

    std::vector<std::uint8_t> read(std::string_view name) const override;
    bool exists(std::string_view name) const override;

private:
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> files_;
};

}  // namespace engine
