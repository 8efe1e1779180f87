#pragma once

// The game headless from the title to the lobby, with the ways into the collection, the story, the
// tutorial and the settings as a player takes them.

#include <string>

#include "data/GamePlayData.h"
#include "data/UserLocalDataManager.h"
#include "pages/help/HelpWindow.h"
#include "pages/resultGame/ResultWindow.h"
#include "pages/setup/SetupWindow.h"
#include "pages/story/StoryView.h"
#include "pages/uiGame/GameSubUI.h"
#include "pages/uiGame/GameTopUI.h"
#include "pages/viewCollection/ColectionView.h"
#include "tests/e2e/GameRun.h"

namespace e2e {

class SideWindowsRun : public GameRun {
protected:
    // Every slide and its delay are over.
    void settle() { h->advance(1000); }
    // A new player on this device through the login form, the title and the story's Skip.
    void newPlayerInLobby(const std::string& device, const std::string& name) {
        createAccount(device, name);
        touchTitle();
        ASSERT_TRUE(story().shown());
        tapButton("story", story().image("stopStory"));
        settle();
        ASSERT_TRUE(game().mainPage->shown());
    }
    // A returning player on the same device, after the launch before it.
    void returnToLobby(const std::string& device) {
        launch(device);
        ASSERT_TRUE(until([&] { return entry->isGameStart; }));
        touchTitle();
        settle();
        ASSERT_TRUE(game().mainPage->shown());
    }
    // A button of the bottom menu (GameSubUI::COLLECTION, SETUP, ...), then the window's drop.
    void pressMenu(int button) {
        tapButton("bottom menu", game().subUI->btRef.at(static_cast<std::size_t>(button)));
    }
    void openFromMenu(int button) {
        pressMenu(button);
        settle();
    }
    void tapAndSettle(const std::string& what, const std::shared_ptr<engine::DisplayObject>& button) {
        tapButton(what, button);
        settle();
    }
    // The lobby with both bars, as a window's close or the story's end leaves it.
    void expectLobby() {
        EXPECT_TRUE(game().nowMain);
        EXPECT_TRUE(game().mainPage->shown());
        EXPECT_TRUE(menuShown());
        EXPECT_TRUE(game().topUI->shown());
    }
    // The bottom menu attached and where it stands once it has slid in.
    bool menuShown() {
        const GameSubUI& menu = *game().subUI;
        return menu.added && menu.parent() && menu.visible() && menu.y() == Config::mStageHeight - 70;
    }
    // What the device stores under a key, as text ("<absent>" when nothing).
    std::string storedLocally(const std::string& key) {
        auto value = store->get(key);
        return value ? value->dump() : "<absent>";
    }

    ColectionView& collection() { return *game().collectionView; }
    StoryView& story() { return *game().storyView; }
    HelpWindow& help() { return *game().helpWindow; }
    SetupWindow& setup() { return *game().setupWindow; }
    std::shared_ptr<engine::Button> setupButton(const std::string& name) { return setup().buttons.at(name); }
    UserLocalDataManager& local() { return *Config::_ins().localDB; }
};

}  // namespace e2e
