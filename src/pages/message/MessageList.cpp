#include "pages/message/MessageList.h"

#include <algorithm>

#include "DataDB/LM_UserDB.h"
#include "DataDB/PlayerReads.h"
#include "DataDB/amf/CachedField.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/UserLocalDataManager.h"
#include "pages/Neighbours.h"
#include "pages/PageView.h"
#include "pages/ScreenParts.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/message/MessageTextData.h"
#include "utils/UTIL.h"

namespace {

UserLocalDataManager* local() {
    return Config::_ins().localDB;
}

// These three fields stand for a record's identity, because its index shifts when an earlier
// record is removed. Records equal in all three can't be told apart.
bool sameRecord(const GiftData& a, const GiftData& b) {
    return a.type == b.type && a.sender == b.sender && a.senderUID == b.senderUID;
}

}  // namespace

MessageList::MessageList(engine::Container& layer, const MessageTextData& texts, engine::Runtime& runtime)
    : texts_(texts), list_(runtime, LIST, [this](int cell, int record) {
          cells_[static_cast<std::size_t>(cell)]->update(record);
      }) {
    background_ = parts::picture(layer, GameAsset::BG, "monWoodBg", LIST.clip.x - 1, LIST.clip.y - 1,
                                 PageView::UI_SCALE, true);
    background_->setVisible(false);
    dragListener_ = background_->addTouchListener([run = lifetime_.run(), this](const engine::TouchEvent& e) {
        if (run.current() && armed_) list_.drag(e);
    });

    const std::shared_ptr<engine::Container>& rows = list_.layer();
    rows->setName("messageRows");
    rows->setVisible(false);
    layer.addChild(rows);
    for (int k = 0; k < cellNum; ++k) {
        auto cell = std::make_shared<MessageCell>(
            texts_, [this](MessageCell& row, bool accept) { act(row, accept); });
        list_.addRow(cell);
        cells_[static_cast<std::size_t>(k)] = cell;
    }
}

MessageList::~MessageList() {
    list_.stop();
    background_->removeTouchListener(dragListener_);
    background_->removeFromParent();
    list_.layer()->removeFromParent();
}

void MessageList::resetPageData() {
    const int n = local() ? static_cast<int>(local()->getGiftData().size()) : 0;
    // The list keeps its place in a shorter range, or goes back to the top when it now fits.
    list_.scroll().reset(n, list_.scroll().rate());
    for (auto& cell : cells_)
        cell->init();
}

void MessageList::viewOn(double rate) {
    resetPageData();
    list_.scroll().reset(list_.scroll().rowCount(), rate);
    armed_ = true;
    list_.placeRows();
    background_->setVisible(true);
    background_->setTouchable(true);
    list_.layer()->setVisible(true);
}

void MessageList::viewOff() {
    armed_ = false;
    list_.stop();
    background_->setTouchable(false);
    list_.layer()->setVisible(false);
    for (auto& cell : cells_)
        cell->update(-1);
}

void MessageList::refresh() {
    resetPageData();
    list_.placeRows();
}

// Actions

void MessageList::act(MessageCell& cell, bool accept) {
    if (!armed_ || !local()) return;
    // The row gives only an index. The record is copied out here, since the index may name
    // something else by the time the server answers.
    const std::optional<GiftData> record = local()->getGiftData(cell.indexCell);
    if (!record) return;
    if (!accept) {
        // Life gifts and invitation bonuses can't be put away. Any other type is removed without a
        // server call, even while another action is pending.
        if (record->type == "LF" || record->type == "NF") return;
        remove(*record);
        refresh();
        return;
    }
    // One action at a time, also after its waiting box has been put away.
    if (pending_) return;
    // A type outside these four starts nothing and leaves pending_ empty, so later actions aren't
    // blocked.
    if (record->type == "LF") {
        acceptLife(*record);
    } else if (record->type == "FR") {
        acceptFriend(*record);
    } else if (record->type == "RF") {
        acceptRecommended(*record);
    } else if (record->type == "NF") {
        acceptInvitation(*record);
    }
}

// Walks the box until getGiftData returns nothing, which marks its end. It takes out the first
// match only and redraws nothing.
bool MessageList::remove(const GiftData& record) {
    if (!local()) return false;
    for (int i = 0;; ++i) {
        const std::optional<GiftData> at = local()->getGiftData(i);
        if (!at) return false;
        if (sameRecord(*at, record)) {
            local()->useGiftData(i);
            return true;
        }
    }
}

// Once pending_ is set, every outcome has to come through here; otherwise act would turn away all
// later accepts.
void MessageList::finish(const std::string& alertKind, bool closeButton) {
    pending_.reset();
    AlertPop::open(alertKind, closeButton);
}

// On false the caller must stop: the record is already gone, the alert is open and pending_ was
// never set.
bool MessageList::begin(const GiftData& record, bool senderValid) {
    if (!senderValid) {
        remove(record);
        refresh();
        AlertPop::open(AlertPop::NOTFIND_FRIEND, false);
        return false;
    }
    pending_ = record;
    AlertPop::open(AlertPop::WAITING, false);
    return true;
}

void MessageList::acceptLife(const GiftData& record) {
    pending_ = record;
    AlertPop::open(AlertPop::WAITING, false, {}, "", false);
    LM_UserDB::getInstance().itemAddLife(1, [run = lifetime_.run(), this, record](bool ok) {
        if (!run.current()) return;
        if (!ok) {
            finish(AlertPop::SERVERCONNECTERROR);
            return;
        }
        // The gift leaves the box once its life is stored.
        remove(record);
        finish(AlertPop::RECIEVED_LIFE, true);
        refresh();
        if (onLifeTaken) onLifeTaken();
    });
}

void MessageList::acceptFriend(const GiftData& record) {
    if (!begin(record, UTIL::isUid(record.senderUID))) return;
    CachedField::write(
        FieldData::FIELD_FRIEND_LIST, record.senderUID,
        [run = lifetime_.run(), this, record](bool ok) {
            if (!run.current()) return;
            if (!ok) {
                finish(AlertPop::SERVERCONNECTERROR);
                return;
            }
            finish(AlertPop::RECIEVED_FRIEND, true);
            remove(record);
            refresh();
        },
        '-');
}

void MessageList::acceptRecommended(const GiftData& record) {
    const std::string name = record.sender.value_or("");
    if (!begin(record, UserLocalDataManager::validUserID(name))) return;
    const std::string message = "FR:" + player::name() + ":" + player::cached(FieldData::FIELD_uid);
    UserDB::getInstance().sendGiftFriend(
        name, message,
        [run = lifetime_.run(), this, record](const ServerValue& reply) {
            if (!run.current()) return;
            remove(record);
            refresh();
            const ServerValue* errorCode = reply.get("error_code");
            const ServerValue* uid = reply.get("uid");
            if (!errorCode || errorCode->asText() != "0" || !uid || !UTIL::isUid(uid->asText())) {
                finish(AlertPop::NOTFIND_FRIEND);
                return;
            }
            finish(AlertPop::SENDED_FRIEND);
            CachedField::write(
                FieldData::FIELD_FRIEND_LIST, uid->asText(),
                [run](bool ok) {
                    if (run.current() && !ok) AlertPop::open(AlertPop::SERVERCONNECTERROR, false);
                },
                '-');
        },
        [run = lifetime_.run(), this](const ServerValue&, const ServerValue&) {
            if (run.current()) finish(AlertPop::SERVERCONNECTERROR);
        });
}

void MessageList::acceptInvitation(const GiftData& record) {
    if (!begin(record, UTIL::isUid(record.senderUID))) return;
    const std::string uid = record.senderUID;
    const std::string invited = player::cached(FieldData::FIELD_RQ_FRIENDS);
    // A bonus tried again after a later step failed counts its player once.
    const std::vector<std::string> listed = UTIL::split(invited, ',');
    if (std::find(listed.begin(), listed.end(), uid) != listed.end()) {
        acceptInvitationFriend(record);
        return;
    }
    CachedField::write(FieldData::FIELD_RQ_FRIENDS, invited.empty() ? uid : invited + "," + uid,
                       [run = lifetime_.run(), this, record](bool ok) {
                           if (!run.current()) return;
                           if (ok) {
                               acceptInvitationFriend(record);
                           } else {
                               finish(AlertPop::SERVERCONNECTERROR);
                           }
                       });
}

void MessageList::acceptInvitationFriend(const GiftData& record) {
    auto run = lifetime_.run();
    CachedField::write(
        FieldData::FIELD_FRIEND_LIST, record.senderUID,
        [run, this, record](bool ok) {
            if (!run.current()) return;
            if (!ok) {
                finish(AlertPop::SERVERCONNECTERROR);
                return;
            }
            LM_UserDB::getInstance().saveCoinXP(
                NF_COINS,
                [run, this, record](bool coinsOk) {
                    if (!run.current()) return;
                    if (!coinsOk) {
                        finish(AlertPop::SERVERCONNECTERROR);
                        return;
                    }
                    finish(AlertPop::RECIEVED_RQFRIEND, true);
                    remove(record);
                    refresh();
                    neighbours::refreshTopBar();
                },
                true);
        },
        '-');
}
