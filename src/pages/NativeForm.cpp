#include "pages/NativeForm.h"

#include "engine/native/FormPlacement.h"
#include "engine/native/NativeClip.h"
#include "engine/native/NativeLayer.h"
#include "utils/LateAnswers.h"

NativeForm::NativeForm(engine::NativeClipLibrary& clips, engine::NativeLayer& layer,
                       const std::string& clipName, const engine::NativeClipLibrary::Requirements& children)
    : layer_(layer), clip_(clips.instantiate(clipName, children)) {
    clip_->visible = false;
    clip_->input("idFld").clear();
}

NativeForm::~NativeForm() {
    clip_->button("bt").clearOnClick();
    clip_->button("closeBt").clearOnClick();
    layer_.detach(clip_);
}

void NativeForm::place() {
    const engine::DeviceRect r =
        engine::placeForm(layer_.viewport(), clip_->width(), clip_->height(), DESIGN_TOP);
    clip_->x = r.x;
    clip_->y = r.y;
    // A clip 300 units wide given a rectangle 600 wide is drawn at scale 2.
    clip_->scale = r.width / clip_->width();
}

void NativeForm::open(CloseCallback callback) {
    callback_ = std::move(callback);
    open_ = true;
    armSubmit(true);
    // The close button works while the form is open, also while the server answers a submit.
    clip_->button("closeBt").setOnClick([weak = weakSelf(this)] {
        if (auto self = weak.lock()) self->close();
    });
    place();
    placing_ = layer_.onViewportChanged([this](const engine::DeviceRect&) { place(); });
    clip_->visible = true;
    layer_.attach(clip_);
}

void NativeForm::armSubmit(bool armed) {
    engine::NativeButton& bt = clip_->button("bt");
    bt.setAlpha(armed ? 1 : DIMMED);
    if (armed) {
        bt.setOnClick([weak = weakSelf(this)] {
            if (auto self = weak.lock()) self->pressSubmit();
        });
    } else {
        bt.clearOnClick();
    }
}

bool NativeForm::submitArmed() const {
    // The button's own handler is the armed state; there is no separate flag to keep in step.
    return clip_->button("bt").hasOnClick();
}

void NativeForm::pressSubmit() {
    if (open_ && submitArmed()) submit();
}

void NativeForm::close() {
    if (!open_) return;
    open_ = false;
    clip_->button("bt").clearOnClick();
    clip_->button("closeBt").clearOnClick();
    clip_->input("idFld").clear();
    cleared();
    clip_->visible = false;
    placing_.reset();
    layer_.detach(clip_);
    // Taken out first: the callback may open the form again.
    CloseCallback callback = std::move(callback_);
    callback_ = nullptr;
    if (callback) callback(true);
}
