#pragma once

// The whole game headless: the entry object on the harness, with the generated assets, a device-local
// store that outlives one run (so a second run is a returning player on the same device), against the
// real server in process.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DataDB/DBManager.h"
#include "DataDB/LM_UserDB.h"
#include "DataDB/amf/UserDB.h"
#include "Game.h"
#include "board/BoardManager.h"
#include "board/controller/GameLoopManager.h"
#include "data/Config.h"
#include "data/GameAsset.h"
#include "engine/display/AssetSource.h"
#include "engine/native/NativeClip.h"
#include "engine/native/NativeLayer.h"
#include "engine/native/TextInputControl.h"
#include "engine/runtime/Harness.h"
#include "pages/GameLayerView.h"
#include "pages/PageView.h"
#include "pages/bgLayerView.h"
#include "pages/dailyBonus/DayWindow.h"
#include "pages/login/LoginBeta.h"
#include "pages/main/MainPage.h"
#include "pages/resultGame/ResultWindow.h"
#include "pages/selectMap/SelectMapView.h"
#include "pages/selectMonster/viewSelectMonster.h"
#include "pages/story/StoryView.h"
#include "pages/uiGame/GameSubUI.h"
#include "pages/uiGame/GameTopUI.h"
#include "startGame.h"
#include "tests/e2e/LocalServer.h"

namespace e2e {

class GameRun : public ::testing::Test {
protected:
    // One launch of the app on a device, with the store it keeps between launches.
    void launch(const std::string& device, int width = 480, int height = 800) {
        shutDown();
        h = std::make_unique<engine::Harness>(engine::HarnessOptions{
            .width = width, .height = height, .runtime = {.manufacturer = manufacturer}, .deviceId = device});
        serverClock = server.follow(*h);
        beforeEntry();
        entry = std::make_unique<startGame>(AppPlatform{.runtime = h->runtime(),
                                                        .host = h->host(),
                                                        .assets = assets,
                                                        .audio = *h->fakes().audio,
                                                        .deviceIds = *h->fakes().deviceId,
                                                        .urls = *h->fakes().urls,
                                                        .textInput = ime,
                                                        .tracker = h->fakes().tracker,
                                                        .store = store});
    }
    void shutDown() {
        entry.reset();
        GameAsset::_destroy();
        LM_UserDB::_destroy();
        UserDB::_destroy();
        GameLoopManager::destroy();
        BoardManager::destroy();
        DBManager::destroy();
        Config::_destroy();
        PageView::setTweens(nullptr);
        serverClock.reset();
        h.reset();
    }
    // A new device: a fresh store.
    void newDevice() { store = std::make_shared<engine::MemoryKeyValueStore>(); }
    void TearDown() override { shutDown(); }
    // Runs once the harness of a launch exists, before the entry object starts.
    virtual void beforeEntry() {}

    bool until(const std::function<bool()>& done, int seconds = 20) { return stepUntil(*h, done, seconds); }
    Game& game() { return *entry->game(); }

    // The stage point at the centre of a child of a native clip.
    engine::Point nativeCentre(const engine::NativeClip& clip, const std::string& child) {
        const engine::NativeRect r = clip.deviceRect(clip.find(child)->rect());
        return h->host().toStage(engine::Point{r.x + r.width / 2, r.y + r.height / 2});
    }
    // A touch on a child of a native clip, through the device routing.
    void tapNative(const engine::NativeClip& clip, const std::string& child) {
        h->tap(nativeCentre(clip, child));
    }
    // Types the name into the login form as a player does and presses its button.
    void typeName(const std::string& name) {
        const engine::NativeClip& form = *entry->login()->clip();
        tapNative(form, "idFld");
        h->textInput(name);
        h->step();
        tapNative(form, "bt");
    }
    // From the first frame through the login form to the title, for a new player.
    void createAccount(const std::string& device, const std::string& name) {
        newDevice();
        launch(device);
        ASSERT_TRUE(until([&] { return entry->login() != nullptr; }));
        typeName(name);
        ASSERT_TRUE(until([&] { return entry->isGameStart; }));
    }
    void tapButton(const std::string& screenLabel, const std::shared_ptr<engine::DisplayObject>& button) {
        ASSERT_TRUE(button) << screenLabel;
        h->tap(*button);
    }
    // The title's touch, once the heroine has arrived.
    void touchTitle() {
        h->advance(1000);
        h->tap(*game().bgLayer->bgMirel);
        h->advance(400);
    }
    // From the title (the story skipped on a first launch) to the lobby, slid in.
    void toLobby() {
        touchTitle();
        if (game().storyView->shown()) tapButton("story", game().storyView->image("stopStory"));
        h->advance(700);  // the lobby slides in, then takes presses
        ASSERT_TRUE(game().mainPage->shown());
    }

    // A field of the player-data cache, read or set in place (no server call).
    std::string cached(const std::string& key) { return UserDB::getInstance().getDataByField(key).asText(); }
    void setCached(const std::string& key, const std::string& value) {
        UserDB& db = UserDB::getInstance();
        db.setData(db.getTableNameByField(key), key, value);
    }

    // Shown on a layer, as a screen is while it is the current one.
    static bool onScreen(const engine::DisplayObject& screen) { return screen.visible() && screen.parent(); }

    static std::string shotPath(const std::string& name) {
        std::filesystem::create_directories(MB_SCREENSHOT_DIR);
        return (std::filesystem::path(MB_SCREENSHOT_DIR) / name).string();
    }

    LocalServer server;
    engine::Subscription serverClock;    // the server's time follows the harness's (LocalServer::follow)
    std::string manufacturer = "Linux";  // what the device says it is, for the start page view
    std::shared_ptr<engine::FolderAssetSource> assets =
        std::make_shared<engine::FolderAssetSource>(MB_ASSETS_DIR);
    std::shared_ptr<engine::MemoryKeyValueStore> store = std::make_shared<engine::MemoryKeyValueStore>();
    engine::RecordingTextInputControl ime;
    std::unique_ptr<engine::Harness> h;
    std::unique_ptr<startGame> entry;
};

}  // namespace e2e
