#include "data/GameAsset.h"

#include <stdexcept>

#include "engine/DebugLog.h"
#include "engine/display/AssetSource.h"
#include "engine/display/BitmapFont.h"
#include "engine/display/Fonts.h"
#include "engine/display/Texture.h"
#include "engine/display/TextureAtlas.h"
#include "engine/display/TextureLoader.h"

namespace {

// Returned by reference so that _ins can fill the slot and _destroy can empty it.
std::unique_ptr<GameAsset>& instance() {
    static std::unique_ptr<GameAsset> asset;
    return asset;
}

// One shared empty list lets a caller get a non-null answer without anything being filed in the
// cache.
const std::shared_ptr<const GameAsset::FrameList>& noFrames() {
    static const auto none = std::make_shared<const GameAsset::FrameList>();
    return none;
}

}  // namespace

const std::vector<std::string>& GameAsset::textureNames() {
    static const std::vector<std::string> names = {
        BG, BG0, ATLAS_GAME, ATLAS_GAME0, ATLAS_SELECT_MONSTER, ATLAS_UI, FONT_ASSET, STORY, ATLAS_HELP};
    return names;
}

GameAsset& GameAsset::_ins() {
    auto& asset = instance();
    // The constructor is private, so make_unique cannot be used here.
    if (!asset) asset.reset(new GameAsset());
    return *asset;
}

void GameAsset::_destroy() {
    // References taken from _ins earlier dangle after this; the next _ins call makes a new object
    // that needs attach and inits again.
    instance().reset();
}

GameAsset::GameAsset() = default;

// Defined here because the header only forward-declares the atlas and loader types, and unique_ptr
// needs them complete to delete them.
GameAsset::~GameAsset() = default;

void GameAsset::attach(engine::Renderer& renderer, engine::TaskPoster& poster, engine::Fonts& fonts,
                       std::shared_ptr<const engine::AssetSource> source) {
    // The renderer, poster and fonts are kept as plain pointers; only the source is kept alive by
    // this object.
    renderer_ = &renderer;
    poster_ = &poster;
    fonts_ = &fonts;
    source_ = std::move(source);
    loader_ = std::make_unique<engine::TextureLoader>(renderer, poster);
}

void GameAsset::inits() {
    if (!loader_ || !source_) throw std::logic_error("GameAsset::inits before attach");
    // Everything is read before anything changes, so a missing file leaves the last pass intact.
    auto xml = std::make_unique<XMLData>(*source_);
    std::vector<std::vector<std::uint8_t>> pictures;
    std::vector<std::string> files;
    for (const auto& name : textureNames()) {
        files.push_back(engine::pictureFile(*source_, name));
        pictures.push_back(source_->read(files.back()));
    }
    auto fontBytes = source_->read(FONT_ASSET + ".xml");

    xml_ = std::move(xml);
    fontAssetXML.assign(fontBytes.begin(), fontBytes.end());
    dataTextures.clear();
    dataAtlas.clear();
    dataAtlasTextures.clear();
    loaded_ = 0;
    pass_.next();
    const RunGuard::Run pass = pass_.run();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::string& name = textureNames()[i];
        dataTextures[name] = nullptr;
        // A lost context reads the picture again from the asset folder: no texture keeps its bytes.
        engine::Texture::Reread reread = [source = source_, file = files[i]] { return source->read(file); };
        loader_->loadTextureAsync(
            std::move(pictures[i]),
            [pass, this, name](std::shared_ptr<engine::Texture> t) {
                if (pass.current()) onUploaded(name, std::move(t));
            },
            std::move(reread));
    }
}

void GameAsset::onUploaded(const std::string& name, std::shared_ptr<engine::Texture> texture) {
    dataTextures[name] = std::move(texture);
    if (++loaded_ == static_cast<int>(textureNames().size())) allUploaded();
}

void GameAsset::allUploaded() {
    try {
        auto glyphs = engine::SubTexture::whole(dataTextures[FONT_ASSET], FONT_ASSET);
        bitmapFont_ = std::make_shared<engine::BitmapFont>(glyphs, fontAssetXML);
        fonts_->registerBitmapFont(FONT_NAME, bitmapFont_);
    } catch (const engine::FontError& e) {
        // The texts in "ExtraBold" then fall back to the default family; start-up goes on.
        engine::debugLog("bitmap font %s not registered: %s", FONT_NAME.c_str(), e.what());
    }
    // A listener may register another or start a new pass: walk a copy, and stop if a pass began.
    const RunGuard::Run pass = pass_.run();
    const auto listeners = loadedTarget;
    for (const auto& l : listeners) {
        if (!pass.current()) break;
        if (!l.owner.expired()) l.fn();
    }
    std::erase_if(loadedTarget, [](const Listener& l) { return l.owner.expired(); });
}

void GameAsset::addLoadedNotice(const std::weak_ptr<const void>& owner, std::function<void()> listener) {
    std::erase_if(loadedTarget, [](const Listener& l) { return l.owner.expired(); });
    for (const auto& l : loadedTarget) {
        // Weak pointers have no equality test; when neither orders before the other, both share
        // one owner. The first function registered stays in force.
        if (!l.owner.owner_before(owner) && !owner.owner_before(l.owner)) return;
    }
    // Registering after the uploads are done does not call the listener; it waits for the next
    // pass.
    loadedTarget.push_back({owner, std::move(listener)});
}

const engine::TextureAtlas* GameAsset::atlas(std::string_view atlasName) {
    // The pointer stays owned by dataAtlas and is good until the next inits or _destroy.
    if (auto it = dataAtlas.find(atlasName); it != dataAtlas.end()) return it->second.get();
    const XMLData::Description* table = xml_ ? xml_->getData(atlasName) : nullptr;
    auto texture = getEmbedTexture(atlasName);
    // Nothing is filed on failure, so a request made before the upload is done can succeed later.
    if (!table || !texture) return nullptr;
    try {
        auto made = std::make_unique<engine::TextureAtlas>(texture, table->regions);
        return dataAtlas.emplace(std::string(atlasName), std::move(made)).first->second.get();
    } catch (const engine::AtlasError& e) {
        // A string_view need not end in a zero byte, so its length is passed along.
        engine::debugLog("atlas %.*s does not fit its texture: %s", static_cast<int>(atlasName.size()),
                         atlasName.data(), e.what());
        return nullptr;
    }
}

std::shared_ptr<engine::SubTexture> GameAsset::getTextureFromAtlas(std::string_view atlasName,
                                                                   std::string_view regionName) {
    const engine::TextureAtlas* a = atlas(atlasName);
    auto it = dataAtlasTextures.find(regionName);
    if (it == dataAtlasTextures.end() || it->second.empty()) {
        auto region = a ? a->texture(regionName) : nullptr;
        if (!region) return nullptr;
        it = dataAtlasTextures.insert_or_assign(std::string(regionName), Entry{region, nullptr}).first;
    }
    return it->second.texture;
}

std::shared_ptr<const GameAsset::FrameList> GameAsset::getMovieTexturesFromAtlas(std::string_view atlasName,
                                                                                 std::string_view prefix) {
    const engine::TextureAtlas* a = atlas(atlasName);
    auto it = dataAtlasTextures.find(prefix);
    if (it == dataAtlasTextures.end() || it->second.empty()) {
        // Returned without filing it: an atlas that is not ready must not fix an empty list for
        // this prefix. Once the atlas exists, an empty result is filed.
        if (!a) return noFrames();
        auto frames = std::make_shared<const FrameList>(a->textures(prefix));
        it = dataAtlasTextures.insert_or_assign(std::string(prefix), Entry{nullptr, frames}).first;
    }
    return it->second.frames ? it->second.frames : noFrames();
}

std::shared_ptr<engine::Texture> GameAsset::getEmbedTexture(std::string_view storedName) const {
    auto it = dataTextures.find(storedName);
    // An unknown name and an upload still under way both give null.
    return it == dataTextures.end() ? nullptr : it->second;
}

void GameAsset::disposeStoryAtlas(const std::vector<std::string>&) {}

void GameAsset::removeTextureFromAtlas(std::string_view) {}
