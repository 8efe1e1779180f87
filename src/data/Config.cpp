#include "data/Config.h"

#include <charconv>

#include "data/GamePlayData.h"
#include "data/LevelXP.h"
#include "data/Score.h"
#include "data/Top100.h"
#include "pages/PageView.h"

namespace {

// A function-local pointer, so the instance is built on demand and can be dropped and built again.
std::unique_ptr<Config>& instance() {
    static std::unique_ptr<Config> config;
    return config;
}

std::array<std::string, Config::EBLOCK_NUM> monsterCodes() {
    std::array<std::string, Config::EBLOCK_NUM> codes;
    for (int k = 0; k < Config::EBLOCK_NUM; ++k)
        codes[k] = "em_" + std::to_string(k + 1) + "_1";
    return codes;
}

std::map<std::string, int> monsterFrames() {
    std::map<std::string, int> frames;
    for (int k = 0; k < Config::EBLOCK_NUM; ++k)
        frames[Config::EBLOCK_TYPE[k]] = k + 1;
    return frames;
}

// A whole number and nothing else; false for anything else, so a damaged field reads as no streak.
bool parseWhole(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The end check refuses trailing characters, such as "3x"; a number too large for int fails
    // through ec.
    return ec == std::errc{} && ptr == end && !text.empty();
}

}  // namespace

const std::array<std::string, Config::EBLOCK_NUM> Config::EBLOCK_TYPE = monsterCodes();
// Must stay below EBLOCK_TYPE: monsterFrames reads that array, and statics of one source file are
// initialised in the order of their definitions.
const std::map<std::string, int> Config::EBLOCK_FRAME = monsterFrames();

Config& Config::_ins() {
    auto& config = instance();
    if (!config) config.reset(new Config());
    return *config;
}

void Config::_destroy() {
    instance().reset();
    WAITING = false;
    BOARD_START_Y = 250;
    mStageHeight = 0;
    GAME_START_TIME = 0;
    deviceId.clear();
    SERVER_VERSION = 0;
    UPDATE = false;
    YOUTUBE.clear();
    gameTarget = nullptr;
    boardCheck = nullptr;
}

Config::Config()
    : scoreRef(std::make_unique<Score>()),
      rivalData(std::make_unique<RivalData>()),
      top100Data(std::make_unique<Top100>()) {}

// Defined here because the header only declares Score, Top100, GamePlayData and LevelXP, and
// unique_ptr needs the complete types to delete them.
Config::~Config() = default;

void Config::registerGamePlayData(GamePlayData* data, PlayDataGlue* glue) {
    gamePlayData = data;
    playGlue_ = glue;
}

// A second call destroys the earlier objects, so gamePlayData, the glue and levelRef are all
// pointed at the new ones; copies of the old pointers held elsewhere become invalid.
void Config::createUserData() {
    ownedPlayData_ = std::make_unique<GamePlayData>();
    registerGamePlayData(ownedPlayData_.get(), ownedPlayData_.get());
    ownedLevel_ = std::make_unique<LevelXP>();
    levelRef = ownedLevel_.get();
}

void Config::setStartItems(const std::array<bool, START_ITEM_NUM>& toggles) {
    const bool pack = toggles[6];
    // The pack counts as every single item being chosen.
    auto chosen = [&](int item) { return toggles[item] || pack; };
    defenceNum = chosen(0) ? 10 : 3;
    defenceBoomNum = defenceNum;
    defenceType = 3;  // every shield clears the same-colour area
    startFireNum = 0;
    powerRate = chosen(2) ? 0.25 : 0;
    startAddTime = chosen(3) ? 5 : 0;
    xpRate = chosen(4) ? 2 : 0;
    fireLightItem = chosen(5) ? 1 : 0;
    // Records the toggles as they were set, not the effects: the pack alone gives "
    // 0,0,0,0,0,0,1", with a leading space.
    useItemData = " ";
    for (int i = 0; i < START_ITEM_NUM; ++i) {
        if (i > 0) useItemData += ",";
        useItemData += toggles[i] ? "1" : "0";
    }
}

void Config::playSound(const std::string& name) {
    if (snd) snd->playSound(name);
}

void Config::playNextComboSnd() {
    if (snd && playGlue_) snd->playNextComboSnd(playGlue_->getComboCount());
}

void Config::pauseGame() {
    if (snd) snd->pauseBg();
}

void Config::resumeGame() {
    if (snd) snd->playBg();
}

void Config::updateClearScore(double points) {
    if (!playGlue_) return;
    playGlue_->addClearScore(points);
    if (scoreView) scoreView->update(playGlue_->getScore());
}

// Without play data the rate is 1, which leaves a multiplied score unchanged.
double Config::getComboRate() const {
    return playGlue_ ? playGlue_->getComboRate() : 1;
}

void Config::addCombo() {
    if (playGlue_) {
        playGlue_->addCombo();
        if (comboView) {
            comboView->updateScore(playGlue_->getComboScore(), playGlue_->getComboRateNext(),
                                   playGlue_->getComboCount());
        }
    }
    // Comes after the count has gone up, so the sound is picked for the new combo.
    playNextComboSnd();
}

void Config::clearCombo() {
    if (clearWin) clearWin->missed();
    if (playGlue_) {
        playGlue_->clearCombo();
        if (comboView) {
            comboView->updateScore(playGlue_->getComboScore(), playGlue_->getComboRateNext(),
                                   playGlue_->getComboCount());
        }
    }
    playSound("snBad");
}

void Config::updateNowGameCombo() {
    if (!playGlue_) return;
    // The count becomes the start value from the items, and the rate is worked out from it before
    // the gauge reads both.
    playGlue_->setComboCount(startFireNum);
    playGlue_->calcComboRate();
    if (comboView) {
        comboView->updateScore(playGlue_->getComboScore(), playGlue_->getComboRateNext(),
                               playGlue_->getComboCount());
    }
}

void Config::startComboMode(int fireLevel) {
    isComboMode = true;
    if (comboView) comboView->startFireView(fireLevel);
    if (nowScoreView) nowScoreView->startFireView();
    if (gameTarget) gameTarget->startFireView();
}

void Config::endComboMode() {
    // Cleared before the views are told, since NowScoreView redraws its count in endFireView and
    // stays hidden while the flag is set.
    isComboMode = false;
    if (comboView) comboView->endFireView();
    if (nowScoreView) nowScoreView->endFireView();
    if (gameTarget) gameTarget->endFireView();
}

int Config::dayIndex() const {
    return readDayIndex ? readDayIndex() : 0;
}

void Config::setDayEvent() {
    // The starting value for every early return: a field without a colon, such as "0", or with a
    // damaged number leaves a streak of 1.
    dayRelayCount = 1;
    const std::string day = readDayField ? readDayField() : "0";
    const auto colon = day.find(':');
    if (colon == std::string::npos) return;
    int lastDay = 0;
    int count = 0;
    const std::string_view text = day;
    if (!parseWhole(text.substr(0, colon), lastDay) || !parseWhole(text.substr(colon + 1), count)) return;
    // Only a visit on the day just before continues the streak. On day 120 the field "119:4" gives
    // 5, while "117:4" leaves 1.
    if (lastDay == dayIndex() - 1) dayRelayCount = count + 1;
}

// Writes the form that setDayEvent reads back, such as "120:5" for a streak of 5 on day 120; call
// it after setDayEvent has set the streak.
std::string Config::getDayEventString() const {
    return std::to_string(dayIndex()) + ":" + std::to_string(dayRelayCount);
}

void Config::openShop(int tab) {
    // Set before the shop starts, which opens on this tab.
    shopIndex = tab;
    if (shopWindow) shopWindow->startEvent();
}
