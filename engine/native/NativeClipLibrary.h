#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/native/NativeClip.h"
#include "engine/native/NativeClipDescription.h"

namespace engine {

class AssetSource;
class Renderer;
class Texture;

// Builds native clips from their descriptions, "native/<name>.json" in the assets, with their pictures.
class NativeClipLibrary {
public:
    using Requirements = std::vector<std::pair<std::string, NativeChildKind>>;

    NativeClipLibrary(const AssetSource& assets, Renderer& renderer) : assets_(assets), renderer_(renderer) {}

    // Throws NativeClipError for a missing or malformed description, a missing picture, or a
    // required child that is absent or of another kind.
    std::shared_ptr<NativeClip> instantiate(std::string_view name, const Requirements& required = {});
    NativeClipDescription description(std::string_view name) const;

    static std::string descriptionFile(std::string_view name) {
        return "native/" + std::string(name) + ".json";
    }

private:
    std::shared_ptr<Texture> picture(const std::string& clip, const std::string& name);

    const AssetSource& assets_;
    Renderer& renderer_;
    std::map<std::string, std::shared_ptr<Texture>> pictures_;
};

}  // namespace engine
