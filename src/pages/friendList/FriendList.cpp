#include "pages/friendList/FriendList.h"

#include "DataDB/LM_UserDB.h"
#include "DataDB/PlayerReads.h"
#include "DataDB/amf/CachedField.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/GameAsset.h"
#include "engine/runtime/Runtime.h"
#include "pages/Neighbours.h"
#include "pages/ScreenParts.h"
#include "pages/alertWin/AlertPop.h"
#include "utils/LateAnswers.h"
#include "utils/UTIL.h"

namespace {

using F = FieldData;
constexpr double BG_SCALE = 0.68;
constexpr engine::Rect CLIP{13, 140, 427, 362};

UserDB& db() {
    return UserDB::getInstance();
}

}  // namespace

FriendList::FriendList(engine::Runtime& runtime) : runtime_(runtime) {
    setName("FriendList");
    bg = parts::picture(*this, GameAsset::BG, "mainbgBase", 0, 0, BG_SCALE, true);

    cellMy = std::make_shared<FriendCell>(FriendCell::TYPE_MY);
    cellMy->setPosition(ROW_X, OWN_ROW_Y);
    addChild(cellMy);

    listClip = std::make_shared<engine::Container>();
    listClip->setName("listClip");
    listClip->setClipRect(CLIP);
    addChild(listClip);
    for (int k = 0; k < CELLS; ++k) {
        auto cell = std::make_shared<FriendCell>(FriendCell::TYPE_FRIEND);
        cell->setPosition(ROW_X, SHAPE.homeY + SHAPE.pitch * k);
        listClip->addChild(cell);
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
    scroll.reset(db().getFriendRankNum() + 2);
    for (auto& cell : cells)
        cell->inits();
    cellMy->updateRanking();
    if (!armed) {
        touch_ = addTouchListener([self = weakSelf(this)](const engine::TouchEvent& e) {
            if (auto list = self.lock()) list->onTouch(e);
        });
        armed = true;
    }
    dragging_ = false;
    stopFrames();
    placeRows();
}

void FriendList::viewOff() {
    if (armed) removeTouchListener(touch_);
    armed = false;
    dragging_ = false;
    stopFrames();
}

void FriendList::updateRemainTime() {
    for (auto& cell : cells)
        cell->updateSendEnergy();
}

void FriendList::placeRows() {
    for (int k = 0; k < CELLS; ++k) {
        const ListScroll::Placement at = scroll.place(k);
        FriendCell& cell = *cells[static_cast<std::size_t>(k)];
        cell.setY(at.y);
        if (at.row < scroll.rowCount())
            cell.setRankingIndex(at.row);
        else
            cell.offRanking();
    }
}

void FriendList::startFrames() {
    if (frames_.active()) return;
    frames_ = runtime_.onFrame([this] {
        const bool more = scroll.frame();
        placeRows();
        if (!more) stopFrames();
    });
}

void FriendList::stopFrames() {
    frames_.reset();
}

int FriendList::cellOf(const engine::DisplayObject* target) const {
    for (int k = 0; k < CELLS; ++k)
        if (target && target == cells[static_cast<std::size_t>(k)]->enrgyBt.get()) return k;
    return -1;
}

void FriendList::onTouch(const engine::TouchEvent& e) {
    const engine::DisplayObject* target = e.target.get();
    const bool onBackground = target == bg.get();
    switch (e.phase) {
        case engine::TouchPhase::Began:
            if (!onBackground) return;
            dragging_ = true;
            scroll.touchBegan(e.stagePoint.y);
            startFrames();
            return;
        case engine::TouchPhase::Moved:
            if (dragging_) scroll.touchMoved(e.stagePoint.y);
            return;
        case engine::TouchPhase::Cancelled:
        case engine::TouchPhase::Ended:
            if (dragging_) {
                dragging_ = false;
                scroll.touchEnded();
                return;
            }
            if (e.phase == engine::TouchPhase::Cancelled) return;
            break;
    }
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
