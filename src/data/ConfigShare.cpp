#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "DataDB/amf/ServerValue.h"
#include "data/Config.h"
#include "data/GameTimeManger.h"
#include "data/SoundManager.h"
#include "engine/DebugLog.h"
#include "engine/device/Analytics.h"
#include "engine/device/UrlEncoding.h"
#include "engine/device/UrlOpener.h"
#include "pages/alertWin/AlertText.h"
#include "utils/Round.h"
#include "utils/UTIL.h"

namespace {

const std::string STARTER_CODE = "\"탈로우핀치\"";
const std::string APP_NAME = "쿠밍타일몹";

// The LINE invitation after the user id: the alert text "lineMessage", ending with the two store addresses.
std::string lineMessage() {
    return AlertText::getInstance().getText(AlertText::LINEMESSAGE);
}

// The level text as a whole number held between 2 and 50; a text that is not one reads as 2.
int levelImageNumber(const std::string& level) {
    double value = 0;
    const char* end = level.data() + level.size();
    auto [ptr, ec] = std::from_chars(level.data(), end, value);
    // The whole text must parse, so "12a" gives 2, while "12.7" is cut to 12 and "80" is held at
    // 50. NaN parses without an error and would pass through clamp, and casting it to int is
    // undefined, hence its own test.
    if (ec != std::errc{} || ptr != end || std::isnan(value)) value = 2;
    return static_cast<int>(std::clamp(value, 2.0, 50.0));
}

}  // namespace

void Config::createSound(engine::Audio& audio) {
    // A setting without a reader counts as 1.
    const int bg = readBgSound ? readBgSound() : 1;
    const int effect = readEffectSound ? readEffectSound() : 1;
    ownedSound_ = std::make_unique<SoundManager>(audio, bg, effect);
    // snd does not own the manager. A second call destroys the earlier one, so snd has to be set
    // again here, and copies of the old pointer must not be used afterwards.
    snd = ownedSound_.get();
}

std::string Config::shareUserID() const {
    return UTIL::removeSpecialStr(readUserID ? readUserID() : std::string());
}

// Every value of an address is percent-encoded: a quote, a line break or the JSON of a parameter
// written raw would end the address early or change how the app it goes to reads it.
std::string Config::kakaoLinkAddress() const {
    nlohmann::ordered_json app = {{"os", "android"},
                                  {"devicetype", "phone"},
                                  {"installurl", marketAddress()},
                                  {"executeurl", share.appScheme + "://"}};
    nlohmann::ordered_json meta = {{"metainfo", nlohmann::ordered_json::array({app})}};
    const std::string msg = "'" + shareUserID() + "'님이 새로운 마법전사로 추천하셨네요!\n(스타터코드로 " +
                            STARTER_CODE + " 입력하면 게임캐쉬 3,000원 충전)";
    return "kakaolink://sendurl?" + engine::queryString({{"msg", msg},
                                                         {"url", share.blogUrl},
                                                         {"appid", share.kakaoLinkAppId},
                                                         {"appver", "1.3"},
                                                         {"type", "app"},
                                                         {"appname", APP_NAME},
                                                         {"apiver", "2.0"},
                                                         {"metainfo", engine::jsonText(meta)}});
}

std::string Config::lineAddress() const {
    // The whole text is one part of the path: its "?" and "#" are text, not the start of a query.
    return "line://msg/text/" + engine::encodeURIComponent(shareUserID() + lineMessage());
}

std::string Config::storyLevelUpAddress(const std::string& level) const {
    const std::string id = shareUserID();
    const std::string image =
        share.levelImageFolder + "lv" + std::to_string(levelImageNumber(level)) + ".png";
    const std::string post = "쿠밍 타일몹 " + id + "공주님!\n레벨 " + level +
                             "!\n레벨업하고, 다이아몬드와 새싹을 받았어요!\n\n" + share.webStoreUrl;
    nlohmann::ordered_json info = {{"title", "쿠밍 타일몹!"},
                                   {"desc", share.storyEventLines + "\n*추천아이디:" + id},
                                   {"imageurl", nlohmann::ordered_json::array({image})},
                                   {"type", "website"}};
    return "storylink://posting?" + engine::queryString({{"post", post},
                                                         {"appid", share.kakaoStoryAppId},
                                                         {"appver", "1.65"},
                                                         {"apiver", "1.0"},
                                                         {"appname", APP_NAME},
                                                         {"urlinfo", engine::jsonText(info)}});
}

std::string Config::marketAddress() const {
    return "market://details?" + engine::queryString({{"id", share.storeId}});
}

std::string Config::youtubeAddress() const {
    return YOUTUBE.empty() ? share.videoPageUrl + engine::encodeURIComponent(share.defaultVideoId) : YOUTUBE;
}

std::string Config::videoPageFor(std::string_view serverId) const {
    // The id ends an address: only the letters of a video id, so the server cannot add to the address.
    const bool valid = serverId.size() >= 6 && serverId.size() <= 20 &&
                       std::all_of(serverId.begin(), serverId.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
                       });
    return share.videoPageUrl +
           engine::encodeURIComponent(valid ? serverId : std::string_view(share.defaultVideoId));
}

void Config::openAddress(const std::string& address) const {
    if (!urlOpener) {
        // The link is not queued: setting an opener later does not open it.
        engine::debugLog("no address opener yet; a link was dropped");
        return;
    }
    urlOpener->openUrl(address);
}

void Config::sendKAKAO() {
    openAddress(kakaoLinkAddress());
}

void Config::sendLine() {
    openAddress(lineAddress());
}

void Config::sendStoryLevelUp(const std::string& level) {
    openAddress(storyLevelUpAddress(level));
}

void Config::goMaket() {
    openAddress(marketAddress());
}

void Config::goYoutube() {
    openAddress(youtubeAddress());
}

void Config::useAnalytics(engine::Analytics& analytics) {
    // Without analytics support tracker_ stays as it was, so one given through useTracker is kept.
    if (analytics.isSupported()) tracker_ = analytics.tracker(share.analyticsAccount);
}

void Config::useTracker(std::shared_ptr<engine::Tracker> tracker) {
    tracker_ = std::move(tracker);
}

void Config::startNewSession() {
    if (!tracker_) return;
    // The version is set first so that it is in place when the session starts.
    tracker_->setAppVersion(std::to_string(VERSION));
    tracker_->startSession();
}

void Config::stopSession() {
    if (!tracker_) return;
    // Quitting goes on whatever the tracker does at its end.
    try {
        tracker_->endSession();
    } catch (...) {
    }
    // Dropped even when endSession threw. Later reports are then ignored, and startNewSession does
    // nothing until a tracker is set again.
    tracker_.reset();
}

void Config::sendPage(const std::string& path) {
    if (tracker_) tracker_->pageView(path);
}

std::string Config::analyticsTimeOfDay() const {
    const double now = gameTimeManger ? gameTimeManger->getNowTime() : GAME_START_TIME;
    // The clock counts milliseconds: 61,999 becomes second 61. Flooring keeps times before the
    // epoch in the right second, where a plain cast would round them towards zero.
    const auto seconds = static_cast<std::time_t>(std::floor(now / 1000));
    std::tm local{};
    // This gives the time in the device's own zone and writes into our struct, not into the buffer
    // that localtime shares between callers.
    localtime_r(&seconds, &local);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string Config::gameStartLabel() const {
    return std::to_string(VERSION) + "-" + analyticsTimeOfDay();
}

double Config::summaryCoins(double coins) {
    // Coins are coarsened so that similar games share a label: 130 becomes 150, 20 becomes 0 and
    // 1240 becomes 1200. Exactly 200 already uses the step of 100.
    const double step = coins < 200 ? 50 : 100;
    return roundHalfUp(coins / step) * step;
}

std::string Config::gameSummaryLabel(int clearCount, double coins, double score,
                                     const std::string& items) const {
    // Coins go in coarsened, the score is only rounded to a whole number, and the items text is
    // inserted unchanged.
    return analyticsTimeOfDay() + "-clear:" + std::to_string(clearCount) +
           "-coin:" + ServerValue(summaryCoins(coins)).asText() + "-item:" + items +
           "-score:" + ServerValue(roundHalfUp(score)).asText();
}

void Config::sendEvent(const std::string& category, const std::string& action, const std::string& label) {
    if (tracker_) tracker_->event(category, action, label);
}
