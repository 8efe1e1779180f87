#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "board/play/GameClock.h"
#include "data/GameServices.h"
#include "data/ShareSettings.h"
#include "data/rival/RivalData.h"

namespace engine {
class Analytics;
class Audio;
class Tracker;
class UrlOpener;
}  // namespace engine

class AlertBackAct;
class AlertPop;
class CouponWindow;
class Game;
class GamePlayData;
class GameTimeManger;
class LevelXP;
class PageView;
class Score;
class Top100;
class UserLocalDataManager;

namespace engine {
class Button;
class SubTexture;
struct DropShadow;
}  // namespace engine

// The one global context: board constants, shared flags and settings, the registry through which
// screens, HUD pieces and managers reach each other, the start-item effects of the next game, and the
// glue between the play data and the HUD. Config owns rivalData and top100Data; every other registry
// pointer is a plain reference to a piece that registers itself and stays null until it does. A glue
// step whose target is not registered is skipped.
class Config {
public:
    // Constants
    static constexpr int BLOCK_WIDTH_NUM = 8;
    static constexpr int BLOCK_HEIGHT_NUM = 10;
    static constexpr int GAP_X = 59;
    static constexpr int GAP_Y = 59;
    static constexpr int BOARD_START_X = (480 - BLOCK_WIDTH_NUM * GAP_X) / 2;
    inline static const std::string TYPE_UNENABLE = "Z";
    inline static const std::array<std::string, 6> BLOCK_TYPE = {"A", "B", "C", "D", "E", "F"};
    static constexpr int BLOCK_TYPE_NUM = 5;  // the fill draws only A to E; "F" serves only in "itemF"
    inline static const std::map<std::string, int> BLOCK_FRAME = {{"A", 1}, {"B", 2}, {"C", 3},
                                                                  {"D", 4}, {"E", 5}, {"F", 6}};
    inline static const std::map<std::string, int> BLOCK_ITEMFRAME = {
        {"itemA", 6}, {"itemB", 7}, {"itemC", 8}, {"itemD", 9}, {"itemE", 10}, {"itemF", 11}};
    static constexpr int EBLOCK_NUM = 18;
    static const std::array<std::string, EBLOCK_NUM> EBLOCK_TYPE;  // "em_1_1" .. "em_18_1", by kind
    static const std::map<std::string, int> EBLOCK_FRAME;          // "em_<k>_1" -> k
    static constexpr int MAX_MAPLEVEL = 17;
    static constexpr int VERSION = 1646;

    // Flags and settings shared by all, set at run time
    // A game's clock runs: the board takes taps. The game clock owns it; everyone else reads it.
    inline static constinit const bool& GAMMING = GameClock::gamming();
    inline static bool WAITING = false;  // the board is resolving a removal
    inline static double BOARD_START_Y = 250;
    inline static double mStageHeight = 0;     // set from the screen at start-up
    inline static double GAME_START_TIME = 0;  // server time in ms at program start
    inline static std::string deviceId;
    inline static double SERVER_VERSION = 0;  // sent by the server at login
    inline static bool UPDATE = false;        // VERSION is below SERVER_VERSION
    inline static std::string YOUTUBE;
    inline static GameScreen* gameTarget = nullptr;
    inline static std::function<void(int column, int row)> boardCheck;  // the board's tap handler

    static Config& _ins();
    // Drops the instance and puts every static flag and setting of its own back to its initial value,
    // so that a test starts from a fresh context; the next _ins() builds a new one. GAMMING is false
    // once no game clock runs.
    static void _destroy();

    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;
    ~Config();

    // Registry
    std::unique_ptr<Score> scoreRef;
    std::unique_ptr<RivalData> rivalData;
    std::unique_ptr<Top100> top100Data;
    GamePlayData* gamePlayData = nullptr;  // set through registerGamePlayData
    LevelXP* levelRef = nullptr;
    GameSound* snd = nullptr;
    UserLocalDataManager* localDB = nullptr;
    Game* game = nullptr;
    GameTimeManger* gameTimeManger = nullptr;
    AlertPop* alert = nullptr;
    AlertBackAct* popBack = nullptr;
    // The screens other screens open and close, reached as screens: startEvent and endEvent.
    PageView* shopWindow = nullptr;     // ShopLM; opens on the tab in shopIndex
    PageView* helpWindow = nullptr;     // HelpWindow
    PageView* setupWindow = nullptr;    // SetupWindow
    PageView* messageWindow = nullptr;  // MessageWindow
    PageView* main = nullptr;           // MainPage
    PageView* collection = nullptr;     // ColectionView
    FriendAddForm* friendAddWindow = nullptr;
    CouponWindow* couponWindow = nullptr;
    TopBar* topUI = nullptr;
    BottomMenu* subUI = nullptr;
    ScoreCounter* scoreView = nullptr;
    ItemGauges* magicViewRef = nullptr;
    TimeView* timeViewRef = nullptr;
    ComboGauge* comboView = nullptr;
    CoinCounter* coinView = nullptr;
    ComboCountView* nowScoreView = nullptr;
    FloatingPoints* nowScore = nullptr;
    BossView* clearWin = nullptr;
    ShieldRow* shieldWin = nullptr;

    // The play data registers as itself and as what the glue drives of it: the same object twice.
    void registerGamePlayData(GamePlayData* data, PlayDataGlue* glue);
    // A new GamePlayData and LevelXP, owned here, registered as gamePlayData and levelRef.
    void createUserData();

    // Per-game state
    int monsterIndex = 0;   // the chosen pet, 0 to 6
    int startMapIndex = 0;  // map level of the first wave
    bool bonusGame = false;
    bool isComboMode = true;  // fire mode
    bool easeViewMode = false;
    double userPointX = 0;
    double userPointY = 0;
    int shopIndex = 0;      // 0 diamonds, 1 coins, 2 lives
    int dayRelayCount = 0;  // the attendance streak, set by setDayEvent
    // Opens the shop, when it is registered, on the tab it sets as shopIndex.
    void openShop(int tab);

    // Start-item effects of the next game
    int defenceNum = 0;
    int defenceBoomNum = 0;
    int defenceType = 0;
    int startFireNum = 0;
    double powerRate = 0;
    double startAddTime = 0;
    double xpRate = 0;
    int fireLightItem = 0;
    std::string useItemData;

    static constexpr int START_ITEM_NUM = 7;  // the seventh is the pack of all effects
    // Writes every effect from the item screen's toggles.
    void setStartItems(const std::array<bool, START_ITEM_NUM>& toggles);

    // Buttons and text shadows of the screens (ConfigDisplay.cpp)

    // A button of the texture at (x, y), scaled in both directions; while pressed its picture is scaled
    // by pressFactor. It is returned disabled: the screen enables it when it shows.
    static std::shared_ptr<engine::Button> getScaleButton(std::shared_ptr<engine::SubTexture> texture,
                                                          double x, double y, double scale,
                                                          double pressFactor = 1);
    // The text shadow of most labels: black at 0.8, 45 degrees, blurred by its distance.
    static std::vector<engine::DropShadow> getBitmapFilter(double distance = 2, bool inner = false);
    // The two shadows of window titles: a dark inner one and a light rim below.
    static std::vector<engine::DropShadow> getBitmapTitleFilter();

    // Sound shortcuts
    void playSound(const std::string& name);
    void playNextComboSnd();
    void pauseGame();
    void resumeGame();

    // Combo and score glue
    void updateClearScore(double points);
    double getComboRate() const;
    void addCombo();
    void clearCombo();
    void updateNowGameCombo();
    void startComboMode(int fireLevel);
    void endComboMode();

    // Attendance streak. The stored field `day` ("0", or "<day index>:<streak>") and the game clock's day
    // index; filled in by the player-data cache and the game clock. Unset, the field reads "0" and the day
    // index 0.
    std::function<std::string()> readDayField;
    std::function<int()> readDayIndex;
    void setDayEvent();
    std::string getDayEventString() const;

    // Sound, share links and analytics (ConfigShare.cpp)

    // Reads of the device-local store; filled in by the store. Unset, the switches read 1 (on) and
    // the user id reads empty.
    std::function<int()> readBgSound;
    std::function<int()> readEffectSound;
    std::function<std::string()> readUserID;

    // snd := a new SoundManager on the audio, which outlives Config; the music starts when switched on.
    void createSound(engine::Audio& audio);

    ShareSettings share;
    engine::UrlOpener* urlOpener = nullptr;  // the runtime's opener; links do nothing while it is unset
    // The tracker of the analytics account, taken only where the analytics object is supported.
    void useAnalytics(engine::Analytics& analytics);
    void useTracker(std::shared_ptr<engine::Tracker> tracker);
    bool analyticsSupported() const { return tracker_ != nullptr; }

    void sendKAKAO();
    void sendLine();
    void sendStoryLevelUp(const std::string& level);
    void goMaket();
    void goYoutube();
    void startNewSession();
    void stopSession();
    void sendPage(const std::string& path = "");
    void sendEvent(const std::string& category, const std::string& action, const std::string& label = "");
    // Labels of the analytics events. The time of day is the game clock's, in local time, as hh:mm:ss;
    // the start label is "1646-15:30:17"; the summary of a saved game reads
    // "15:30:17-clear:3-coin:200-item: 1,0,0,0,0,0,0-score:980", its coins rounded by summaryCoins and
    // its items the start-item text (useItemData) of that game.
    std::string analyticsTimeOfDay() const;
    std::string gameStartLabel() const;
    std::string gameSummaryLabel(int clearCount, double coins, double score, const std::string& items) const;
    // Below 200 to the nearest 50, else to the nearest 100, halves upward.
    static double summaryCoins(double coins);

    // The addresses the links open.
    std::string kakaoLinkAddress() const;
    std::string lineAddress() const;
    std::string storyLevelUpAddress(const std::string& level) const;
    std::string marketAddress() const;
    std::string youtubeAddress() const;
    // The video page of an id the server sent, or of the default id when it is not a plain video id.
    std::string videoPageFor(std::string_view serverId) const;
    // The user id as the share links carry it: cleaned the way the login form cleans a name, so an id
    // that reached the store by another road cannot add a parameter to an address.
    std::string shareUserID() const;

private:
    Config();

    void openAddress(const std::string& address) const;

    std::unique_ptr<GameSound> ownedSound_;
    std::unique_ptr<GamePlayData> ownedPlayData_;
    std::unique_ptr<LevelXP> ownedLevel_;
    std::shared_ptr<engine::Tracker> tracker_;

    int dayIndex() const;

    PlayDataGlue* playGlue_ = nullptr;
};
