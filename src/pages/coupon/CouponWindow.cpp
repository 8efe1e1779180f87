#include "pages/coupon/CouponWindow.h"

#include "DataDB/LM_UserDB.h"
#include "DataDB/PlayerReads.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "engine/native/NativeClip.h"
#include "engine/native/Utf8.h"
#include "pages/Neighbours.h"
#include "pages/alertWin/AlertPop.h"
#include "utils/LateAnswers.h"
#include "utils/UTIL.h"

namespace {

// The methods below look the children up by these names, so a renamed child must be changed in
// both places.
const engine::NativeClipLibrary::Requirements kChildren = {
    {"idFld", engine::NativeChildKind::Input},
    {"errorFld", engine::NativeChildKind::Text},
    {"bt", engine::NativeChildKind::Button},
    {"closeBt", engine::NativeChildKind::Button},
};

}  // namespace

CouponWindow::CouponWindow(engine::NativeClipLibrary& clips, engine::NativeLayer& layer)
    : NativeForm(clips, layer, "couponWindow", kChildren) {
    setError("");
}

void CouponWindow::setError(const std::string& text) {
    clip()->label("errorFld").setText(text);
}

void CouponWindow::show(CloseCallback callback) {
    code.clear();
    clip()->input("idFld").clear();
    setError("");
    open(std::move(callback));
}

// submit disarms the button before it checks the entry; without arming it again here, a rejected
// code would leave the player unable to retry.
void CouponWindow::reInput() {
    clip()->input("idFld").clear();
    armSubmit(true);
}

void CouponWindow::submit() {
    setError("");
    armSubmit(false);
    code = UTIL::removeSpecialStr(clip()->input("idFld").textForSubmit());
    if (code.empty()) {
        setError(NO_CODE);
        reInput();
        return;
    }
    if (engine::utf16Length(engine::toCodePoints(code)) != CODE_LENGTH) {
        setError(WRONG_LENGTH);
        reInput();
        return;
    }
    AlertPop::open(AlertPop::WAITING, false, {}, "", false);
    // A code the server may redeem is recorded with its credit before it is sent: should its answer be
    // lost, the outbox asks again, and a redeemed code always brings its diamonds.
    Outbox& outbox = UserDB::getInstance().outbox();
    const std::string op = outbox.open(
        "coupon",
        {Outbox::add(FieldData::FIELD_cash, REWARD), Outbox::log(FieldData::FIELD_add_cash, SOURCE + "-50")},
        false, code);
    record_ = op;
    auto onReply = [weak = weakSelf(this), op](const ServerValue& reply) {
        UserDB::getInstance().outbox().couponAnswered(op, outcomeOf(reply).credit);
        if (auto self = weak.lock()) self->answered(reply);
    };
    // The request failed: the form closes first, so the error shows over the shop, not under the form.
    auto onFailure = [weak = weakSelf(this), op](const ServerValue&, const ServerValue&) {
        Outbox& owed = UserDB::getInstance().outbox();
        if (UserDB::getInstance().amf->lastFailure().transport()) {
            owed.couponLost(op);
        } else {
            owed.couponAnswered(op, false);
        }
        auto self = weak.lock();
        if (!self) return;
        self->close();
        AlertPop::open(AlertPop::SERVERCONNECTERROR, false);
    };
    UserDB::getInstance().getCouponData(code, player::name(), onReply, onFailure);
}

CouponWindow::Outcome CouponWindow::outcomeOf(const ServerValue& reply) {
    const ServerValue* errorCode = reply.get("error_code");
    // Only a number, or a text that is one, counts; an empty or missing answer is a server error.
    const std::optional<double> answer = errorCode ? errorCode->toNumber() : std::nullopt;
    // An empty optional equals none of these numbers, so it falls through to the server error, as
    // does a number such as 7. Only answer 0 sets credit.
    if (answer == 0) return {AlertPop::YES_COUPON, true, "COUPON", true};
    if (answer == 1) return {AlertPop::NO_COUPON, true, "NO_COUPON"};
    if (answer == 2) return {AlertPop::USED_COUPON, true, "USED_COUPON"};
    if (answer == 3) return {AlertPop::ERROR_COUPON, true, "ERROR_COUPON"};
    return {AlertPop::SERVERCONNECTERROR, false, "COUPON_SERVERCONNECTERROR"};
}

void CouponWindow::answered(const ServerValue& reply) {
    const Outcome outcome = outcomeOf(reply);
    if (!outcome.credit) {
        finish(outcome.alertKind, outcome.closeButton, outcome.category);
        return;
    }
    LM_UserDB::getInstance().buyAddCash(
        REWARD,
        [weak = weakSelf(this)](bool ok) {
            if (auto self = weak.lock()) self->rewarded(ok);
        },
        SOURCE, "50");
}

void CouponWindow::rewarded(bool ok) {
    UserDB::getInstance().outbox().end(record_);
    if (!ok) {
        // The code is used up on the server, but the diamonds were not stored.
        close();
        AlertPop::open(AlertPop::SERVERCONNECTERROR, false);
        return;
    }
    neighbours::refreshTopBar();
    finish(AlertPop::YES_COUPON, true, "COUPON");
}

void CouponWindow::finish(const std::string& alertKind, bool closeButton, const std::string& category) {
    close();
    AlertPop::open(alertKind, closeButton);
    Config::_ins().sendEvent(category, player::name());
}
