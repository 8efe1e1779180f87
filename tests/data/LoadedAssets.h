/*
 * Gives tests a headless runtime with the real pictures loaded. The constructor clears the
 * singletons, sets the stage height, attaches the asset store to the runtime and runs frames until
 * loading is done; the destructor undoes this.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "data/Config.h"
#include "data/GameAsset.h"
#include "engine/display/AssetSource.h"
#include "engine/runtime/Harness.h"
#include "pages/PageView.h"
#include "pages/alertWin/AlertText.h"

namespace assettest {

inline std::shared_ptr<engine::FolderAssetSource> assetFolder() {
    return std::make_shared<engine::FolderAssetSource>(MB_ASSETS_DIR);
}

// The game's pictures loaded from the build's assets into a headless runtime of a chosen stage height,
// with fresh singletons; torn down again at the end.
class LoadedAssets {
public:
    explicit LoadedAssets(int stageHeight = 800)
        : h_(engine::HarnessOptions{.width = 480, .height = stageHeight}) {
        Config::_destroy();
        GameAsset::_destroy();
        AlertText::_destroy();
        Config::mStageHeight = stageHeight;
        h_.stage().setStageHeight(stageHeight);
        PageView::setTweens(&h_.tweens());
        auto& assets = GameAsset::_ins();
        assets.attach(h_.renderer(), h_.runtime(), h_.host().fonts(), assetFolder());
        assets.inits();
        // A constructor cannot use the fatal ASSERT macros, so a failed load is reported here and
        // the test still goes on.
        EXPECT_TRUE(h_.runUntil([&] { return assets.ready(); }, 20));
    }
    LoadedAssets(const LoadedAssets&) = delete;
    LoadedAssets& operator=(const LoadedAssets&) = delete;
    ~LoadedAssets() {
        // The harness member outlives this body, so display objects and singletons are released
        // while its renderer and runtime still exist.
        h_.stage().removeChildren();
        PageView::setTweens(nullptr);
        GameAsset::_destroy();
        AlertText::_destroy();
        Config::_destroy();
    }

    engine::Harness& h() { return h_; }
    GameAsset& assets() { return GameAsset::_ins(); }

private:
    engine::Harness h_;
};

}  // namespace assettest
