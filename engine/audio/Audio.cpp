/*
 * Supplies the parts of the sound layer that need no audio device: a reader of asset files, a
 * silent backend and one that logs its calls. Neither backend reads a file; a sound they load
 * carries a dummy integer as payload, which is enough to make it non-empty. After that they only
 * track whether music would be playing.
 */
#include "engine/audio/Audio.h"

#include <fstream>
#include <iterator>

#include "engine/DebugLog.h"

namespace engine {

namespace {

// Checks the name part by part between slashes: "a/../b" is refused, while "a..b" passes because
// no whole part equals "..".
bool safeAssetName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    // The system call would stop at a NUL and open a shorter path than the one checked here.
    if (name.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

AssetReader folderAssetReader(std::string folder) {
    return [folder = std::move(folder)](std::string_view name) -> std::optional<std::string> {
        if (!safeAssetName(name)) {
            debugLog("refused asset name %.*s", static_cast<int>(name.size()), name.data());
            return std::nullopt;
        }
        std::ifstream in(folder + "/" + std::string(name), std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
}

Sound NullAudio::load(const std::string& name, SoundKind kind) {
    return Sound(name, kind, std::make_shared<int>(0));
}

void NullAudio::playMusic(const Sound& music) {
    playing_ = !music.empty();
}

Sound RecordingAudio::load(const std::string& name, SoundKind kind) {
    // Logged before the lookup, so a load that fails shows up in the log too.
    log_.push_back("load " + name);
    for (const auto& m : missing) {
        if (m == name) return Sound(name, kind, nullptr);
    }
    return Sound(name, kind, std::make_shared<int>(0));
}

void RecordingAudio::playMusic(const Sound& music) {
    if (music.empty()) return;
    log_.push_back("playMusic " + music.name());
    playing_ = true;
}

void RecordingAudio::stopMusic() {
    log_.push_back("stopMusic");
    playing_ = false;
}

void RecordingAudio::playEffect(const Sound& effect) {
    if (effect.empty()) return;
    log_.push_back("playEffect " + effect.name());
}

}  // namespace engine
