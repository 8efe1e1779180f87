#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppPlatform.h"
#include "engine/native/NativeClipDescription.h"
#include "engine/runtime/SubscriptionList.h"
#include "utils/LateAnswers.h"

namespace engine {
class KeyEvent;
class NativeClip;
class NativeClipLibrary;
class NativeLayer;
}  // namespace engine

class CouponWindow;
class FriendAddWindow;
class Game;
class GameTimeManger;
class LoginBeta;
class NativeForm;
class ServerValue;
class UserLocalDataManager;

// The entry object: prepares the stage, shows the logo, starts the analytics session, builds the root
// `Game` when the display exists, fits the stage to the screen, loads the textures, lets a new player
// create an account, loads all player data bound to this device, sets the clock and the streak, loads
// the friend ranking, the top 100 and the gifts, and hands over to `Game`. For the app's whole life it
// also handles the back key, deactivation and activation. It is the native layer's host: the logo and
// the login form are drawn above the stage.
class startGame {
public:
    // The salt of the device id: a setting of the app.
    inline static const std::string DEVICE_SALT = "monsterblocks-device-v1";

    // Starts the chain (initStage, startAct); the rest follows the runtime's events.
    explicit startGame(AppPlatform platform);
    ~startGame();
    startGame(const startGame&) = delete;
    startGame& operator=(const startGame&) = delete;

    // Where a screen of w x h device pixels shows the 480-unit-wide stage.
    struct Fit {
        double viewportX = 0;
        double viewportWidth = 0;
        double stageHeight = 0;  // logical units
        double boardStartY = 0;
        bool operator==(const Fit&) const = default;
    };
    static Fit fitStage(double w, double h);
    // Fits the stage to the screen now: run when the display exists and on every resize.
    void checkResolution();

    engine::NativeLayer& nativeLayer() { return *native_; }
    engine::NativeClipLibrary& clips() { return *clips_; }
    const std::shared_ptr<Game>& game() const { return game_; }
    const std::shared_ptr<engine::NativeClip>& logo() const { return logo_; }
    const std::shared_ptr<LoginBeta>& login() const { return login_; }
    const std::shared_ptr<FriendAddWindow>& friendAddWindow() const { return friendAdd_; }
    const std::shared_ptr<CouponWindow>& couponWindow() const { return coupon_; }
    UserLocalDataManager& localDB() { return *localDB_; }

    bool isNew = false;
    bool isGameStart = false;
    // How many times start-up has shown the server-error alert and tried a read again.
    int retries = 0;

private:
    using Step = void (startGame::*)();

    void initStage();
    void startAct();
    void contextCreated();
    void contextRestored();
    void loadedGameAssets();
    void showLogin();
    void loadedUserData();
    void startLoadDB();
    void userDataLoaded(const ServerValue& reply);
    void startLoadSocialData();
    void loadedFriendData();
    void loadedTop100Data();
    void serverFailed();
    void buildForms();
    // The add-friend or coupon form while it is open, or null.
    NativeForm* openForm() const;
    void hideFormsUnderOverlay();
    void actBack(engine::KeyEvent& event);
    void actDeActiveApp();
    void actActiveApp();
    void viewLogo();
    void placeLogo();
    void viewOffLogo();

    // A callback that runs `step` only while this object lives.
    std::function<void()> later(Step step);

    AppPlatform platform_;
    RunGuard lifetime_;  // its one run, as long as this object: late callbacks check it
    std::unique_ptr<engine::NativeLayer> native_;
    std::unique_ptr<engine::NativeClipLibrary> clips_;
    std::unique_ptr<UserLocalDataManager> localDB_;
    std::unique_ptr<GameTimeManger> gameTimeManger_;
    std::shared_ptr<Game> game_;
    std::shared_ptr<engine::NativeClip> logo_;
    engine::NativeRect logoSize_;  // the logo's drawn size, in units of the 480-unit stage
    std::shared_ptr<LoginBeta> login_;
    std::shared_ptr<FriendAddWindow> friendAdd_;
    std::shared_ptr<CouponWindow> coupon_;
    Step retryStep_ = nullptr;  // the read that start-up tries again after a failure
    std::vector<engine::Subscription> subscriptions_;
};
