#include "engine/display/AssetSource.h"

#include <fstream>
#include <iterator>

namespace engine {

bool AssetSource::isSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The <= lets the loop see the empty part after a trailing slash: for "a/" start becomes 2,
    // equal to the size, and the empty part is refused. For "a/b" start ends at 4, past the size
    // of 3.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

namespace {
void checkName(std::string_view name) {
    if (!AssetSource::isSafeName(name)) {
        throw AssetError("asset name refused (must be relative, without \"..\" or backslashes): \"" +
                         std::string(name) + "\"");
    }
}
}  // namespace

std::string pictureFile(const AssetSource& source, std::string_view stem) {
    std::string packed = std::string(stem) + ".pixels";
    return source.exists(packed) ? packed : std::string(stem) + ".png";
}

std::vector<std::uint8_t> FolderAssetSource::read(std::string_view name) const {
    checkName(name);
    std::filesystem::path path = root_ / std::filesystem::path(std::string(name));
    // Opened at the end so that tellg gives the size; the read below therefore has to seek back to
    // the start.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw AssetError("asset not found: " + path.string());
    // One read of the whole file: the atlases are megabytes, too many for a character at a time.
    const std::streamoff size = in.tellg();
    if (size < 0) throw AssetError("asset cannot be read: " + path.string());
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    // A file that yields fewer bytes than measured throws here instead of returning a partly
    // filled vector.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        throw AssetError("asset cannot be read: " + path.string());
    return bytes;
}

bool FolderAssetSource::exists(std::string_view name) const {
    if (!isSafeName(name)) return false;
    std::error_code ec;
    // With the error code passed in, a file system error gives false rather than an exception.
    return std::filesystem::is_regular_file(root_ / std::filesystem::path(std::string(name)), ec);
}

void MemoryAssetSource::put(std::string name, std::vector<std::uint8_t> bytes) {
    checkName(name);
    // A second put under the same name replaces the first.
    files_[std::move(name)] = std::move(bytes);
}

std::vector<std::uint8_t> MemoryAssetSource::read(std::string_view name) const {
    checkName(name);
    auto it = files_.find(name);
    if (it == files_.end()) throw AssetError("asset not found: " + std::string(name));
    // Returns a copy, so a caller may change the bytes without touching the stored asset.
    return it->second;
}

bool MemoryAssetSource::exists(std::string_view name) const {
    return isSafeName(name) && files_.find(name) != files_.end();
}

}  // namespace engine
