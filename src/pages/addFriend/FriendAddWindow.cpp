#include "pages/addFriend/FriendAddWindow.h"

#include <algorithm>

#include "DataDB/LM_UserDB.h"
#include "DataDB/PlayerReads.h"
#include "DataDB/amf/CachedField.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "engine/native/NativeClip.h"
#include "pages/Neighbours.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/alertWin/AlertText.h"
#include "utils/LateAnswers.h"
#include "utils/UTIL.h"

namespace {

const engine::NativeClipLibrary::Requirements kChildren = {
    {"idFld", engine::NativeChildKind::Input},    {"infoRQText", engine::NativeChildKind::Text},
    {"infoText", engine::NativeChildKind::Text},  {"bt", engine::NativeChildKind::Button},
    {"closeBt", engine::NativeChildKind::Button},
};

}  // namespace

FriendAddWindow::FriendAddWindow(engine::NativeClipLibrary& clips, engine::NativeLayer& layer)
    : NativeForm(clips, layer, "friendAddWindow", kChildren) {}

void FriendAddWindow::show(std::function<void(bool)> callback, const std::string& prefillId) {
    isFirst = player::cached(FieldData::FIELD_RQ_NAME) == "0";
    clip()->label("infoRQText").setVisible(isFirst);
    clip()->label("infoText").setVisible(!isFirst);
    clip()->input("idFld").setText(prefillId);
    open(std::move(callback));
}

void FriendAddWindow::reInput() {
    clip()->input("idFld").clear();
    armSubmit(true);
}

void FriendAddWindow::finish(const std::string& alertKind, bool closeButton) {
    close();
    AlertPop::open(alertKind, closeButton);
}

void FriendAddWindow::submit() {
    armSubmit(false);
    nowUserId = UTIL::removeSpecialStr(clip()->input("idFld").textForSubmit());
    typeMessage = isFirst ? "NF" : "FR";
    requestFriendlist.clear();
    if (!isFirst && UserDB::getInstance().getFriendData().checkFriendID(nowUserId)) {
        finish(AlertText::EXIST_FRIEND, true);
        return;
    }
    if (nowUserId.empty() || nowUserId == player::name()) {
        reInput();
        return;
    }
    AlertPop::open(AlertPop::WAITING, false, {}, "", false);
    const std::string message =
        typeMessage + ":" + player::name() + ":" + player::cached(FieldData::FIELD_uid);
    UserDB::getInstance().sendGiftFriend(
        nowUserId, message,
        [weak = weakSelf(this)](const ServerValue& reply) {
            if (auto self = weak.lock()) self->answered(reply);
        },
        [weak = weakSelf(this)](const ServerValue&, const ServerValue&) {
            if (auto self = weak.lock()) self->finish(AlertPop::SERVERCONNECTERROR);
        });
}

void FriendAddWindow::answered(const ServerValue& reply) {
    const ServerValue* errorCode = reply.get("error_code");
    const ServerValue* uid = reply.get("uid");
    if (!errorCode || errorCode->asText() != "0" || !uid || !UTIL::isUid(uid->asText())) {
        finish(AlertPop::NOTFIND_FRIEND);
        return;
    }
    if (const ServerValue* list = reply.get("request_friendlist")) requestFriendlist = list->asText();
    CachedField::write(
        FieldData::FIELD_FRIEND_LIST, uid->asText(),
        [weak = weakSelf(this)](bool ok) {
            auto self = weak.lock();
            if (!self) return;
            auto& form = *self;
            if (ok) {
                form.friendAdded();
            } else {
                form.finish(AlertPop::SERVERCONNECTERROR);
            }
        },
        '-');
}

void FriendAddWindow::friendAdded() {
    const std::string uuid = player::name();
    if (!isFirst) {
        loadRecommendations();
        neighbours::reloadRanking();
        finish(AlertPop::SENDED_FRIEND);
        Config::_ins().sendEvent("RECOMMEND_FRIEND", uuid, nowUserId);
        return;
    }
    // The name and its reward are recorded before the first write: a name that may have reached the
    // server always brings its diamonds.
    const double reward = rewardFor(nowUserId);
    const std::string amount = std::to_string(static_cast<int>(reward));
    record_ = UserDB::getInstance().outbox().open(
        "firstRecommender",
        {Outbox::set(FieldData::FIELD_RQ_NAME, nowUserId), Outbox::add(FieldData::FIELD_cash, reward),
         Outbox::log(FieldData::FIELD_add_cash, SOURCE + "-" + amount)});
    CachedField::write(FieldData::FIELD_RQ_NAME, nowUserId, [weak = weakSelf(this), op = record_](bool ok) {
        auto self = weak.lock();
        if (!self) {
            UserDB::getInstance().outbox().end(op);
            return;
        }
        auto& form = *self;
        if (ok) {
            form.rewardFirstRecommender();
        } else {
            // Lost in transport, the name and its diamonds are owed; refused, neither is kept.
            UserDB::getInstance().outbox().end(op);
            form.finish(AlertPop::SERVERCONNECTERROR);
        }
    });
    Config::_ins().sendEvent("INPUT_FRIEND", uuid, nowUserId);
}

double FriendAddWindow::rewardFor(const std::string& name) {
    const auto& promoters = Config::_ins().share.promoterIds;
    const bool promoter = std::find(promoters.begin(), promoters.end(), name) != promoters.end();
    return promoter ? PROMOTER_REWARD : REWARD;
}

void FriendAddWindow::rewardFirstRecommender() {
    const double reward = rewardFor(nowUserId);
    LM_UserDB::getInstance().buyAddCash(
        reward,
        [weak = weakSelf(this), op = record_](bool ok) {
            UserDB::getInstance().outbox().end(op);
            auto self = weak.lock();
            if (!self) return;
            auto& form = *self;
            if (!ok) {
                form.finish(AlertPop::SERVERCONNECTERROR);
                return;
            }
            neighbours::refreshTopBar();
            form.loadRecommendations();
            neighbours::reloadRanking();
            form.finish(AlertPop::SENDED_NEWFRIEND);
        },
        SOURCE, std::to_string(static_cast<int>(reward)));
}

void FriendAddWindow::loadRecommendations() {
    if (requestFriendlist.empty()) return;
    // nowUserId is the player whose friends are being recommended, not the player who is logged
    // in.
    requests.startLoad(nowUserId, RequestFriendByUIDs::uidsOf(requestFriendlist));
}
