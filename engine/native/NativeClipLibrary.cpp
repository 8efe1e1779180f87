#include "engine/native/NativeClipLibrary.h"

#include "engine/display/AssetSource.h"
#include "engine/display/Renderer.h"
#include "engine/display/Texture.h"

namespace engine {

NativeClipDescription NativeClipLibrary::description(std::string_view name) const {
    const std::string file = descriptionFile(name);
    if (!AssetSource::isSafeName(file))
        throw NativeClipError("bad native clip name \"" + std::string(name) + "\"");
    std::vector<std::uint8_t> bytes;
    try {
        bytes = assets_.read(file);
    } catch (const AssetError& e) {
        throw NativeClipError("native clip \"" + std::string(name) + "\": " + e.what());
    }
    auto clip = NativeClipDescription::parse(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The name inside the JSON must equal the requested one, so a description copied to a new file
    // name without being edited is refused.
    if (clip.name != name) throw NativeClipError(file + " describes \"" + clip.name + "\"");
    return clip;
}

std::shared_ptr<Texture> NativeClipLibrary::picture(const std::string& clip, const std::string& name) {
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
    try {
        // The packed pixels beside a PNG decode fastest: the logo is on screen before anything else.
        const bool png = name.ends_with(".png");
        auto texture = renderer_.createTexture(assets_.read(
            png ? pictureFile(assets_, std::string_view(name).substr(0, name.size() - 4)) : name));
        pictures_.emplace(name, texture);
        return texture;
    } catch (const std::exception& e) {
        throw NativeClipError("native clip \"" + clip + "\": picture " + name + ": " + e.what());
    }
}

std::shared_ptr<NativeClip> NativeClipLibrary::instantiate(std::string_view name,
                                                           const Requirements& required) {
    NativeClipDescription d = description(name);
    // Checked before any picture is loaded, so a clip that lacks a required child costs no
    // textures.
    d.require(required);
    std::shared_ptr<Texture> background = d.background.empty() ? nullptr : picture(d.name, d.background);
    std::vector<std::shared_ptr<NativeChild>> children;
    // The order matters: NativeLayer draws children first to last and hit-tests them last to
    // first, so later ones lie on top.
    for (const auto& c : d.children) {
        switch (c.kind) {
            case NativeChildKind::Image:
                children.push_back(std::make_shared<NativeImage>(c, picture(d.name, c.picture)));
                break;
            case NativeChildKind::Text:
                children.push_back(std::make_shared<NativeLabel>(c));
                break;
            case NativeChildKind::Input:
                children.push_back(std::make_shared<NativeInputField>(c));
                break;
            case NativeChildKind::Button:
                children.push_back(std::make_shared<NativeButton>(c, picture(d.name, c.picture)));
                break;
        }
    }
    return std::make_shared<NativeClip>(d.name, d.width, d.height, background, std::move(children));
}

}  // namespace engine
