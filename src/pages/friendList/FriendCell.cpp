#include "pages/friendList/FriendCell.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "DataDB/PlayerReads.h"
#include "DataDB/amf/UserDB.h"
#include "board/views/gameUI/CommaNumUIPinkUnit.h"
#include "board/views/gameUI/NumUnitRanking.h"
#include "data/Config.h"
#include "data/GameAsset.h"
#include "data/GameTimeManger.h"
#include "pages/PageView.h"
#include "pages/ScreenParts.h"
#include "utils/UTIL.h"

namespace {

using F = FieldData;
constexpr double S = PageView::UI_SCALE;
constexpr double NAME_W = 220;      // up to the send button
constexpr double OWN_NAME_W = 160;  // up to the invitation buttons
constexpr double RANK_HEIGHT = 25;
constexpr double RANK_Y = 24;
// Slots for any rank a row can be handed.
constexpr int RANK_DIGITS = std::numeric_limits<int>::digits10 + 1;

std::shared_ptr<engine::Image> picture(engine::Container& row, const std::string& region, double x, double y,
                                       double scale = S, bool touchable = false) {
    return parts::picture(row, GameAsset::ATLAS_UI, region, x, y, scale, touchable);
}

std::string twoDigits(double n) {
    const long long v = static_cast<long long>(n);
    return (v < 10 ? "0" : "") + std::to_string(v);
}

bool scoreIsZero(const FriendRankingData& entry) {
    return entry.score.value_or(0) == 0;
}

}  // namespace

FriendCell::FriendCell(std::string kind) : kind(std::move(kind)) {
    setName(this->kind);
    const bool own = this->kind == TYPE_MY;
    ownerID = displayName(player::name());

    bg = own ? picture(*this, "main_highlight", 0, 0, 1) : picture(*this, "main_line", 0, 70, 1);
    ranking = picture(*this, "main_NL1", 8, 14);
    ranking2 = std::make_shared<NumUnitRanking>();
    ranking2->createNum(RANK_DIGITS, RANK_HEIGHT);
    ranking2->setPosition(24, RANK_Y);
    ranking2->setTouchable(false);
    addChild(ranking2);
    petView = picture(*this, "petFriend1", 56, 6);

    // A long name ends, marked, where the buttons begin.
    textID = parts::text(*this, {.x = 124,
                                 .y = 8,
                                 .width = own ? OWN_NAME_W : NAME_W,
                                 .height = 28,
                                 .size = 22,
                                 .font = GameAsset::FONT_NAME,
                                 .align = engine::HAlign::Left,
                                 .vAlign = engine::VAlign::Top,
                                 .name = "textID"});
    numPink = std::make_shared<CommaNumUIPinkUnit>();
    numPink->createNum(9, 20);
    numPink->setPosition(124, 42);
    numPink->setTouchable(false);
    addChild(numPink);

    if (own) {
        requestKAKAO = picture(*this, "requestKAKAO", 290, 4, S, true);
        requestLINE = picture(*this, "linebutton", 358, 4, S, true);
        updateRanking();
        return;
    }
    enrgyBt = picture(*this, "main_energyadd1", 352, 14, S, true);
    offSendEnergy = picture(*this, "energyIconGray50", 367, 4, S, true);
    offRemainTimeText = parts::text(*this, {.x = 342,
                                            .y = 40,
                                            .width = 84,
                                            .height = 22,
                                            .size = 15,
                                            .font = GameAsset::FONT_NAME,
                                            .name = "offRemainTimeText"});
    offSendEnergy->setVisible(false);
    offRemainTimeText->setVisible(false);
    friendAddEventText = picture(*this, "friend_event_copy1", 8, 6);
    friendAddIcon1 = picture(*this, "friendNumGamge0", 290, 16);
    friendAddEventText->setVisible(false);
    friendAddIcon1->setVisible(false);
    offRanking();
}

std::string FriendCell::displayName(const std::string& userName) {
    return userName.substr(0, userName.find('@'));
}

std::string FriendCell::cooldownText(const RemainTime& left) {
    // A gap of 45 with s 45 reads "45초", 750 with m 12 reads "12분", and 4000 with h 1 and m 6
    // reads "01:06".
    const double gap = left.gap.value_or(0);
    if (gap <= 60) return twoDigits(left.s) + "초";
    if (gap <= 3600) return twoDigits(left.m) + "분";
    return twoDigits(left.h) + ":" + twoDigits(left.m);
}

int FriendCell::inviteCount(const std::string& rqFriends) {
    // "5,0,7,5" gives 2: the zero and the repeated 5 do not count. The cap keeps the result within
    // the gauge pictures 0 to 10 that showGauge picks by this number.
    if (rqFriends.empty()) return 0;
    std::vector<std::string> distinct;
    for (const std::string& item : UTIL::split(rqFriends, ','))
        if (item != "0" && std::find(distinct.begin(), distinct.end(), item) == distinct.end())
            distinct.push_back(item);
    return std::min(static_cast<int>(distinct.size()), EVENT_FRIENDS);
}

bool FriendCell::isOwnEntry() const {
    // By uid: two players may share the part of their names before an at sign.
    return !cellUserID.empty() && cellUserID == player::cached(F::FIELD_uid);
}

void FriendCell::setPet(int petType) {
    petView->setTexture(parts::uiRegion("petFriend" + std::to_string(std::clamp(petType, 0, 6) + 1)));
}

void FriendCell::showRank(int rank) {
    const bool medal = rank >= 1 && rank <= 3;
    ranking->setVisible(medal);
    ranking2->setVisible(!medal);
    if (medal) {
        ranking->setTexture(parts::uiRegion("main_NL" + std::to_string(rank)));
        return;
    }
    ranking2->setNum(rank);
    // Up to three digits at full height; a longer rank shrinks into the three digits' width, centred on
    // their middle, so that every rank shows whole beside the pet.
    const int digits = static_cast<int>(std::to_string(rank).size());
    const double fit = digits <= 3 ? 1 : 3.0 / digits;
    ranking2->setScale(ranking2->rate() * fit);
    ranking2->setX(digits == 1 ? 24 : digits == 2 ? 14 : 6);
    ranking2->setY(RANK_Y + RANK_HEIGHT * (1 - fit) / 2);
}

void FriendCell::setRankingIndex(int row) {
    cellIndex = row;
    if (row == myRankingIndex && !isOffed) return;
    if (row == 0) {
        offRanking();
        showGauge();
        isOffed = false;  // the gauge is drawn: no redraw while the row stays
        myRankingIndex = 0;
        return;
    }
    myRankingIndex = row;
    isOffed = false;
    const FriendRankingData entry = UserDB::getInstance().getFriendRankingData(row - 1);
    if (entry.uid.empty()) {
        offRanking();
        enrgyBt->setVisible(false);
        numPink->setVisible(false);
        return;
    }
    friendAddEventText->setVisible(false);
    friendAddIcon1->setVisible(false);
    cellUserID = entry.uid;
    cellUserName = displayName(entry.name);
    textID->setPieces({{cellUserName, true}});
    numPink->setVisible(true);
    numPink->setNum(static_cast<long long>(entry.score.value_or(0)));
    setPet(entry.petType);
    petView->setVisible(true);
    showRank(row);
    showSendLife(entry);
}

bool FriendCell::showCooldown(double until) {
    const GameTimeManger* clock = Config::_ins().gameTimeManger;
    const RemainTime left = clock && until > 0 ? clock->getRemainTime(until) : RemainTime{};
    const bool running = until > 0 && left.gap.value_or(0) > 0;
    // While time is left, the grey icon and text stand in for the button; the first call after it
    // runs out brings the button back.
    lifeTime = running ? until : 0;
    offSendEnergy->setVisible(running);
    offRemainTimeText->setVisible(running);
    enrgyBt->setVisible(!running);
    if (running) offRemainTimeText->setText(cooldownText(left));
    return running;
}

void FriendCell::updateSendEnergy() {
    // The flag is off for rows without a running cooldown, including the gauge row, which would
    // otherwise ask for entry -1. Once the time runs out, showSendLife clears it and these updates
    // stop.
    if (!isViewLifeTime || kind != TYPE_FRIEND) return;
    showSendLife(UserDB::getInstance().getFriendRankingData(cellIndex - 1));
}

void FriendCell::showSendLife(const FriendRankingData& entry) {
    // Must run first, as it turns the button on when no cooldown runs; the checks below only take
    // things away.
    isViewLifeTime = showCooldown(entry.life);
    if (isOwnEntry() || entry.uid.empty()) hideSendLife();
    if (scoreIsZero(entry)) {
        enrgyBt->setVisible(false);
        numPink->setVisible(false);
    }
}

void FriendCell::hideSendLife() {
    enrgyBt->setVisible(false);
    offSendEnergy->setVisible(false);
    offRemainTimeText->setVisible(false);
    isViewLifeTime = false;
}

void FriendCell::showGauge() {
    const int n = inviteCount(player::cached(F::FIELD_RQ_FRIENDS));
    const bool taken = player::cached(F::FIELD_RQ_EVENT) == "2";
    friendAddEventText->setVisible(true);
    friendAddIcon1->setVisible(true);
    friendAddIcon1->setTexture(parts::uiRegion("friendNumGamge" + std::to_string(taken ? 11 : n)));
    friendAddIcon1->setTouchable(!taken && n == EVENT_FRIENDS);
    hideSendLife();
}

void FriendCell::offRanking() {
    if (kind != TYPE_FRIEND) return;
    // myRankingIndex keeps its value; this flag alone makes the next setRankingIndex redraw.
    isOffed = true;
    cellUserID.clear();
    cellUserName.clear();
    petView->setVisible(false);
    ranking->setVisible(false);
    ranking2->setVisible(false);
    textID->setText("");
    numPink->setNum(0);
    numPink->setVisible(false);
    // A blank row shows no cooldown left over from the entry it held.
    hideSendLife();
    friendAddEventText->setVisible(false);
    friendAddIcon1->setVisible(false);
    friendAddIcon1->setTouchable(false);
}

void FriendCell::updateRanking() {
    if (kind != TYPE_MY) return;
    ownerID = displayName(player::name());
    cellUserID = player::cached(F::FIELD_uid);
    cellUserName = ownerID;
    textID->setPieces({{ownerID, true}});
    const auto score = UserDB::getInstance().getDataByField(F::FIELD_highscore).toNumber();
    numPink->setNum(static_cast<long long>(score && std::isfinite(*score) ? *score : 0));
    const auto pet = UserDB::getInstance().getDataByField(F::FIELD_petType).toNumber();
    setPet(pet && std::isfinite(*pet) ? static_cast<int>(*pet) : 0);
    const int place = UserDB::getInstance().getFriendData().getMyRankingData();
    if (place < 0) {
        ranking->setVisible(false);
        ranking2->setVisible(false);
        return;
    }
    showRank(place + 1);
}
