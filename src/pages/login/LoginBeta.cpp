#include "pages/login/LoginBeta.h"

#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/UserLocalDataManager.h"
#include "engine/native/NativeClipLibrary.h"
#include "engine/native/NativeLayer.h"
#include "engine/native/Utf8.h"
#include "engine/tween/TweenEngine.h"
#include "utils/UTIL.h"

namespace {

// The children the code below looks up by name; a name changed here must change in those lookups
// too.
const engine::NativeClipLibrary::Requirements kChildren = {
    {"idFld", engine::NativeChildKind::Input},
    {"codeFld", engine::NativeChildKind::Input},
    {"bt", engine::NativeChildKind::Button},
};

}  // namespace

LoginBeta::LoginBeta(Callback callback, engine::NativeClipLibrary& clips, engine::NativeLayer& layer,
                     engine::TweenEngine& tweens)
    : callback_(std::move(callback)),
      layer_(layer),
      tweens_(tweens),
      clip_(clips.instantiate("loginBeta", kChildren)) {
    clip_->input("idFld").clear();
    clip_->input("codeFld").clear();
    engine::NativeButton& bt = clip_->button("bt");
    bt.setAlpha(1);
    bt.setOnClick([run = lifetime_.run(), this] {
        if (run.current()) submit();
    });  // cleared when the form goes
}

LoginBeta::~LoginBeta() {
    // The clip is shared and may outlive the form, while its click handler holds a bare this.
    clip_->button("bt").clearOnClick();
    remove();
}

void LoginBeta::show() {
    // Placed before it is attached, so the form does not appear first at a stale position.
    place(layer_.viewport());
    placing_ = layer_.onViewportChanged([this](const engine::DeviceRect& viewport) { place(viewport); });
    layer_.attach(clip_);
}

void LoginBeta::remove() {
    placing_.reset();
    layer_.detach(clip_);
}

void LoginBeta::place(const engine::DeviceRect& viewport) {
    const engine::DeviceRect r = engine::placeForm(viewport, clip_->width(), clip_->height(), DESIGN_TOP);
    clip_->x = r.x;
    clip_->y = r.y;
    // One factor serves both axes, taken from the width: a clip 300 wide placed at 600 gets a
    // scale of 2.
    clip_->scale = r.width / clip_->width();
}

bool LoginBeta::armed() const {
    return clip_->button("bt").hasOnClick();
}

void LoginBeta::submit() {
    if (!armed()) return;
    nowUserId = UTIL::removeSpecialStr(clip_->input("idFld").textForSubmit());
    nowCodeFld = UTIL::removeSpecialStr(clip_->input("codeFld").textForSubmit());
    if (engine::utf16Length(engine::toCodePoints(nowUserId)) < MIN_NAME_LENGTH) return;
    engine::NativeButton& bt = clip_->button("bt");
    bt.setAlpha(0.25);
    bt.clearOnClick();
    // A reply, a refusal and a failed call all take the same road; the form may be gone by then.
    auto weak = weakSelf(this);
    auto onAnswer = [weak] {
        if (auto self = weak.lock()) self->answered();
    };
    UserDB::getInstance().addCallCreate(
        nowUserId, nowCodeFld, [onAnswer](const ServerValue&) { onAnswer(); },
        [onAnswer](const ServerValue&, const ServerValue&) { onAnswer(); });
}

void LoginBeta::answered() {
    if (answered_) return;
    answered_ = true;
    if (UserLocalDataManager* local = Config::_ins().localDB) local->setUserID(nowUserId);
    clip_->visible = false;
    remove();
    Config::_ins().sendEvent("NEW_USER", nowUserId, nowCodeFld);
    auto weak = weakSelf(this);
    tweens_.delayedCall(
        CALLBACK_DELAY_MS,
        [weak] {
            auto self = weak.lock();
            if (self && self->callback_) self->callback_();
        },
        weak);
}
