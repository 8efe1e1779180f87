#include "pages/friendList/FriendList.h"

#include "DataDB/LM_UserDB.h"
#include "DataDB/PlayerReads.h"
#include "DataDB/amf/CachedField.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/GameAsset.h"
#include "pages/Neighbours.h"
#include "pages/ScreenParts.h"
#include "pages/alertWin/AlertPop.h"
#include "utils/LateAnswers.h"
#include "utils/UTIL.h"

namespace {

using F = FieldData;
constexpr double BG_SCALE = 0.68;

UserDB& db() {
    return UserDB::getInstance();
}

}  // namespace

FriendList::FriendList(engine::Runtime& runtime)
    : list_(runtime, LIST, [this](int cell, int row) { showRow(cell, row); }) {
    setName("FriendList");
    bg = parts::picture(*this, GameAsset::BG, "mainbgBase", 0, 0, BG_SCALE, true);

    cellMy = std::make_shared<FriendCell>(FriendCell::TYPE_MY);
    cellMy->setPosition(ROW_X, OWN_ROW_Y);
    addChild(cellMy);

    list_.layer()->setName("listClip");
    addChild(list_.layer());
    for (int k = 0; k < CELLS; ++k) {
        auto cell = std::make_shared<FriendCell>(FriendCell::TYPE_FRIEND);
        list_.addRow(cell);
        cells[static_cast<std::size_t>(k)] = cell;
        cell->setRankingIndex(k);
    }
}

std::string FriendList::lifeMessage() {
    std::string names;
    // Only the names that are there: the receiver takes the first few, and gaps would waste them.
    for (const std::string& name : db().getFriendData().getMyFriendNamesForRequest(2)) {
        if (name.empty()) continue;
        names += (names.empty() ? "" : ",") + name;
    }
    return "LF:" + player::name() + ":" + names;
}

void FriendList::viewOn() {
    list_.scroll().reset(db().getFriendRankNum() + 2);
    for (auto& cell : cells)
        cell->inits();
    cellMy->updateRanking();
    if (!armed) {
        touch_ = addTouchListener([self = weakSelf(this)](const engine::TouchEvent& e) {
            if (auto list = self.lock()) list->onTouch(e);
        });
        armed = true;
    }
    list_.stop();
    list_.placeRows();
}

void FriendList::viewOff() {
    if (armed) removeTouchListener(touch_);
    armed = false;
    list_.stop();
}

void FriendList::updateRemainTime() {
    for (auto& cell : cells)
        cell->updateSendEnergy();
}

void FriendList::showRow(int cell, int row) {
    FriendCell& view = *cells[static_cast<std::size_t>(cell)];
    if (row >= 0)
        view.setRankingIndex(row);
    else
        view.offRanking();
}

int FriendList::cellOf(const engine::DisplayObject* target) const {
    for (int k = 0; k < CELLS; ++k)
        if (target && target == cells[static_cast<std::size_t>(k)]->enrgyBt.get()) return k;
    return -1;
}

void FriendList::onTouch(const engine::TouchEvent& e) {
    const engine::DisplayObject* target = e.target.get();
    if (e.phase == engine::TouchPhase::Began) {
        // Only the background starts a drag: a touch on a button is a tap.
        if (target == bg.get()) list_.drag(e);
        return;
    }
    if (list_.drag(e) || e.phase != engine::TouchPhase::Ended) return;
    if (!target) return;
    if (const int k = cellOf(target); k >= 0) {
        sendLife(k);
    } else if (target == cellMy->requestKAKAO.get()) {
        Config::_ins().sendEvent("KAKAO", player::userID());
        Config::_ins().sendKAKAO();
    } else if (target == cellMy->requestLINE.get()) {
        Config::_ins().sendEvent("LINE", player::userID());
        Config::_ins().sendLine();
    } else {
        for (const auto& cell : cells)
            if (target == cell->friendAddIcon1.get()) takeEventReward();
    }
}

// Sending a life

void FriendList::sendLife(int cell) {
    FriendCell& row = *cells[static_cast<std::size_t>(cell)];
    if (row.getID().empty() || !row.enrgyBt->visible()) return;
    AlertPop::open(AlertPop::WAITING, false, {}, "", false);
    nowRecievedName = row.getName();
    nowRecievedUID = row.getID();
    nowRecievedIndexCell = cell;
    auto self = weakSelf(this);
    db().sendGift(
        nowRecievedUID, lifeMessage(),
        [self](const ServerValue&) {
            if (auto list = self.lock()) list->lifeSent();
        },
        [self](const ServerValue&, const ServerValue&) {
            if (auto list = self.lock()) list->serverError();
        });
}

void FriendList::lifeSent() {
    const std::string friends = db().getFriendData().updateLifeData(nowRecievedUID);
    auto self = weakSelf(this);
    // The server keeps its own cooldown from the gift on: a failed write of the list still leaves the
    // cooldown shown, as the server would refuse a second life within the hour.
    db().updateUserData(
        F::FIELD_FRIEND_LIST, friends,
        [self](const ServerValue&) {
            if (auto list = self.lock()) list->lifeListed();
        },
        [self](const ServerValue&, const ServerValue&) {
            if (auto list = self.lock()) list->serverError();
        });
    // The row that shows the friend now, which is not the one touched if the list moved meanwhile.
    for (auto& row : cells) {
        if (row->getID() != nowRecievedUID) continue;
        row->isViewLifeTime = true;
        row->updateSendEnergy();
    }
}

void FriendList::lifeListed() {
    const std::string name = nowRecievedName;
    LM_UserDB::getInstance().saveCoinXP(
        LIFE_COINS,
        [name](bool ok) {
            neighbours::refreshTopBar();
            if (ok)
                AlertPop::open(AlertPop::SENDED_LIFE, false, {}, name);
            else
                AlertPop::open(AlertPop::SERVERCONNECTERROR, false);
        },
        true);
}

void FriendList::serverError() {
    AlertPop::open(AlertPop::SERVERCONNECTERROR, false);
}

// The invitation-event reward

void FriendList::takeEventReward() {
    const std::string event = player::cached(F::FIELD_RQ_EVENT);
    const std::string invited = player::cached(F::FIELD_RQ_FRIENDS);
    if (event == "2" || UTIL::split(invited, ',').size() < FriendCell::EVENT_FRIENDS) return;
    AlertPop::open(AlertPop::WAITING, false, {}, "", false);
    auto self = weakSelf(this);
    // The event and its pet are recorded before the first write: once the event may be marked taken,
    // the pet is owed. A refused write leaves the event untaken, so the gauge can be touched again.
    const std::string op =
        db().outbox().open("eventPet", {Outbox::set(F::FIELD_RQ_EVENT, "2"), Outbox::eventPet()});
    CachedField::write(F::FIELD_RQ_EVENT, "2", [self, op](bool ok) {
        if (!ok) {
            db().outbox().end(op);
            if (auto list = self.lock()) list->serverError();
            return;
        }
        LM_UserDB::getInstance().saveUpgradeEventPet([self, op](bool rewarded) {
            db().outbox().end(op);
            if (auto list = self.lock()) list->eventRewarded(rewarded);
        });
    });
}

void FriendList::eventRewarded(bool ok) {
    neighbours::refreshTopBar();
    if (armed) viewOn();
    if (!ok) {
        serverError();
        return;
    }
    AlertPop::open("recievedFriendevent", true);
    Config::_ins().sendEvent("EVENT_3FRIEND", player::userID());
}
