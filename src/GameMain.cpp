/*
 * Builds the window, sound, device services and analytics, hands them to the entry object as one
 * AppPlatform, and runs the application until it ends. The services are locals of runGame() that
 * the entry object uses by reference or pointer. Their order matters: locals are destroyed in
 * reverse, so the entry object goes first and the window application last.
 */
#include "GameMain.h"

#include <memory>

#include "AppPlatform.h"
#include "data/UserLocalDataManager.h"
#include "engine/audio/BackgroundAudio.h"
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
}  // namespace

int runGame(const std::filesystem::path& assets,
            const std::function<void(engine::WindowApp&, startGame&)>& started) {
    engine::WindowApp app(
        {.window = {.title = "Monster Blocks", .width = 480, .height = 800, .resizable = true}});
    engine::Runtime& runtime = app.runtime();
    auto source = std::make_shared<engine::FolderAssetSource>(assets);
    // The sound device opens on the side while the first frames are drawn.
    engine::BackgroundAudio audio(engine::folderAssetReader(assets.string()));
    // The poller refers to audio, so the subscription is declared after it and is destroyed before
    // it.
    engine::Subscription audioPolling = runtime.addPoller([&audio] { audio.poll(); });
    engine::SystemDeviceId deviceIds(engine::dataFolderFor(UserLocalDataManager::APP_FOLDER));
    engine::SdlUrlOpener urls;
    engine::SdlTextInputControl textInput;
    const engine::AnalyticsSettings settings = engine::AnalyticsSettings::resolve("");
    std::shared_ptr<engine::HttpPoster> poster;
    // With no collector address in the settings the poster stays null, and Analytics is built
    // without one.
    if (!settings.collectorUrl.empty()) poster = std::make_shared<engine::CurlPoster>();
    engine::Analytics analytics(settings, poster, [&runtime] { return runtime.nowMs(); });
    engine::Subscription analyticsPolling = analytics.attach(runtime, ANALYTICS_DRAIN_MS);

    startGame entry(AppPlatform{.runtime = runtime,
                                .host = app.host(),
                                .assets = source,
                                .audio = audio,
                                .deviceIds = deviceIds,
                                .urls = urls,
                                .textInput = textInput,
                                .analytics = &analytics});
    // Calling an empty std::function would throw, hence the test. The hook runs after everything
    // is built and before the loop starts.
    if (started) started(app, entry);
    return app.run();
}
