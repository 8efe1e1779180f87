#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/XMLData.h"
#include "engine/display/SubTexture.h"
#include "utils/LateAnswers.h"

namespace engine {
class AssetSource;
class BitmapFont;
class Fonts;
class Renderer;
class TaskPoster;
class TextureAtlas;
class TextureLoader;
}  // namespace engine

// Every picture the game draws: the nine textures loaded at start, the eight atlases over them, the
// bitmap font "ExtraBold", and one cache of region textures and frame lists for the app's life.
// Cache entries are filed under the region name or the prefix alone, whatever atlas a request names:
// the first request for a name fixes what every later request for it gets.
class GameAsset {
public:
    inline static const std::string BG = "bgAsset";
    inline static const std::string BG0 = "bgAsset0";
    inline static const std::string ATLAS_GAME = "gameAssets";
    inline static const std::string ATLAS_GAME0 = "gameAssets0";
    inline static const std::string ATLAS_SELECT_MONSTER = "monsterView";
    inline static const std::string ATLAS_UI = "uiAsset";
    inline static const std::string STORY = "story";
    inline static const std::string ATLAS_HELP = "help";
    inline static const std::string FONT_ASSET = "fontAsset";  // the glyphs of "ExtraBold"; no atlas
    inline static const std::string FONT_NAME = "ExtraBold";

    // The stored names of the nine textures in upload order; each is loaded from "<name>.pixels" where
    // the assets hold it, else from "<name>.png".
    static const std::vector<std::string>& textureNames();

    using FrameList = std::vector<std::shared_ptr<engine::SubTexture>>;
    // One cache entry: a region texture, or a frame list (possibly empty) when `frames` is set.
    struct Entry {
        std::shared_ptr<engine::SubTexture> texture;
        std::shared_ptr<const FrameList> frames;
        bool empty() const { return !texture && !frames; }
    };

    static GameAsset& _ins();
    // Drops the instance, so that a test starts afresh; uploads still on their way are ignored.
    static void _destroy();

    GameAsset(const GameAsset&) = delete;
    GameAsset& operator=(const GameAsset&) = delete;
    ~GameAsset();

    // Where the textures come from and go: all must outlive the loads that inits starts.
    void attach(engine::Renderer& renderer, engine::TaskPoster& poster, engine::Fonts& fonts,
                std::shared_ptr<const engine::AssetSource> source);

    // New region tables and empty tables, then the nine uploads, all started now and completed in later
    // frame steps. Throws engine::AssetError when a file is missing, and std::logic_error before attach.
    // Completions of an earlier pass that arrive after a new inits are ignored.
    void inits();

    // Runs once all nine textures of a pass are in and "ExtraBold" is registered, in registration
    // order. One listener per owner: a second registration of the same owner is ignored, and a listener
    // whose owner is gone is dropped.
    void addLoadedNotice(const std::weak_ptr<const void>& owner, std::function<void()> listener);

    // Null when the atlas or the region (exact, case-sensitive name) does not exist; nothing is cached
    // then, so the next request asks the atlas again. A name already filed as a frame list gives null.
    std::shared_ptr<engine::SubTexture> getTextureFromAtlas(std::string_view atlasName,
                                                            std::string_view regionName);
    // Every region whose name begins with the prefix, ordered by name with case ignored; an empty list
    // is cached like any other. Never null. A name already filed as a single region gives an empty list.
    std::shared_ptr<const FrameList> getMovieTexturesFromAtlas(std::string_view atlasName,
                                                               std::string_view prefix);
    // Null until that upload has completed.
    std::shared_ptr<engine::Texture> getEmbedTexture(std::string_view storedName) const;

    // Nothing is released while the app runs: the story and the title take the same cached textures
    // again when they show again.
    void disposeStoryAtlas(const std::vector<std::string>& regionNames);
    void removeTextureFromAtlas(std::string_view regionName);

    int loadedCount() const { return loaded_; }
    bool ready() const { return loaded_ == static_cast<int>(textureNames().size()); }
    const std::shared_ptr<engine::BitmapFont>& bitmapFont() const { return bitmapFont_; }
    const XMLData* xml() const { return xml_.get(); }

private:
    GameAsset();
    void onUploaded(const std::string& name, std::shared_ptr<engine::Texture> texture);
    void allUploaded();
    const engine::TextureAtlas* atlas(std::string_view atlasName);

    engine::Renderer* renderer_ = nullptr;
    engine::TaskPoster* poster_ = nullptr;
    engine::Fonts* fonts_ = nullptr;
    std::shared_ptr<const engine::AssetSource> source_;
    std::unique_ptr<engine::TextureLoader> loader_;

    std::unique_ptr<XMLData> xml_;
    std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> dataTextures;
    std::map<std::string, std::unique_ptr<engine::TextureAtlas>, std::less<>> dataAtlas;
    std::map<std::string, Entry, std::less<>> dataAtlasTextures;
    std::string fontAssetXML;
    std::shared_ptr<engine::BitmapFont> bitmapFont_;
    int loaded_ = 0;
    // Each init is a pass: a completion of an earlier pass, or one after this instance, does nothing.
    RunGuard pass_;

    struct Listener {
        std::weak_ptr<const void> owner;
        std::function<void()> fn;
    };
    std::vector<Listener> loadedTarget;
};
