#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "AppPlatform.h"
#include "DataDB/amf/AmfConfig.h"
#include "data/UserLocalDataManager.h"
#include "engine/audio/Audio.h"
#include "engine/device/Analytics.h"
#include "engine/device/DeviceId.h"
#include "engine/device/HttpPoster.h"
#include "engine/device/UrlOpener.h"
#include "engine/display/AssetSource.h"
#include "engine/native/TextInputControl.h"
#include "engine/runtime/WindowApp.h"
#include "engine/store/DataFolder.h"
#include "startGame.h"

namespace {

constexpr int ANALYTICS_DRAIN_MS = 1000;

// The generated pictures and sounds: MB_ASSETS when set, else the build's own asset folder.
std::filesystem::path assetFolder() {
    const char* set = std::getenv("MB_ASSETS");
    return set && *set ? std::filesystem::path(set) : std::filesystem::path(MB_ASSETS_DIR);
}

}  // namespace

int main() {
    if (const char* gateway = std::getenv("MB_GATEWAY"); gateway && *gateway) {
        const std::string wrong = AmfConfig::setGateway(gateway);
        if (!wrong.empty()) {
            std::fprintf(stderr, "monsterblocks: MB_GATEWAY=%s: %s\n", gateway, wrong.c_str());
            return 2;
        }
    }
    const std::filesystem::path assets = assetFolder();
    if (!std::filesystem::exists(assets / "assets.stamp")) {
        std::fprintf(stderr, "monsterblocks: no game assets in %s (build the project, or set MB_ASSETS)\n",
                     assets.string().c_str());
        return 2;
    }
    try {
        engine::WindowApp app(
            {.window = {.title = "Monster Blocks", .width = 480, .height = 800, .resizable = true}});
        engine::Runtime& runtime = app.runtime();
        auto source = std::make_shared<engine::FolderAssetSource>(assets);
        std::unique_ptr<engine::Audio> audio = engine::openAudio(engine::folderAssetReader(assets.string()));
        engine::SystemDeviceId deviceIds(engine::dataFolderFor(UserLocalDataManager::APP_FOLDER));
        engine::SdlUrlOpener urls;
        engine::SdlTextInputControl textInput;
        const engine::AnalyticsSettings settings = engine::AnalyticsSettings::resolve("");
        std::shared_ptr<engine::HttpPoster> poster;
        if (!settings.collectorUrl.empty()) poster = std::make_shared<engine::CurlPoster>();
        engine::Analytics analytics(settings, poster, [&runtime] { return runtime.nowMs(); });
        engine::Subscription analyticsPolling = analytics.attach(runtime, ANALYTICS_DRAIN_MS);

        startGame entry(AppPlatform{.runtime = runtime,
                                    .host = app.host(),
                                    .assets = source,
                                    .audio = *audio,
                                    .deviceIds = deviceIds,
                                    .urls = urls,
                                    .textInput = textInput,
                                    .analytics = &analytics});
        return app.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "monsterblocks: %s\n", e.what());
        return 1;
    }
}
