#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/native/NativeClipLibrary.h"
#include "engine/runtime/SubscriptionList.h"

namespace engine {
class NativeClip;
class NativeLayer;
}  // namespace engine

// A form of the native layer that opens and closes many times: an editor-drawn clip with an entry
// field `idFld`, a submit button `bt` and a close button `closeBt`, drawn above everything on the GPU
// stage (the alert box included), so a form closes before any alert of its own opens. It is scaled by
// the viewport's width over 480 and keeps its place when the viewport changes. Make the forms with
// std::make_shared.
class NativeForm : public std::enable_shared_from_this<NativeForm> {
public:
    using CloseCallback = std::function<void(bool)>;

    static constexpr double DESIGN_TOP = 150;  // the form's top edge, in 480ths of the viewport's width
    static constexpr double DIMMED = 0.25;

    NativeForm(engine::NativeClipLibrary& clips, engine::NativeLayer& layer, const std::string& clipName,
               const engine::NativeClipLibrary::Requirements& children);
    virtual ~NativeForm();
    NativeForm(const NativeForm&) = delete;
    NativeForm& operator=(const NativeForm&) = delete;

    // Hides the form, takes it off the layer and calls the close callback with true; nothing when it
    // is closed already, so a late answer never calls it twice.
    void close();
    bool isOpen() const { return open_; }
    const std::shared_ptr<engine::NativeClip>& clip() const { return clip_; }
    bool submitArmed() const;
    // The submit button's press; nothing while it is disarmed.
    void pressSubmit();

protected:
    // Keeps the callback, arms both buttons, and puts the form on top of the layer.
    void open(CloseCallback callback);
    // Submit at full opacity and armed, or dimmed and inert.
    void armSubmit(bool armed);
    virtual void submit() = 0;
    // What a form clears of its own when it closes, before the close callback.
    virtual void cleared() {}

private:
    void place();

    engine::NativeLayer& layer_;
    std::shared_ptr<engine::NativeClip> clip_;
    engine::Subscription placing_;
    CloseCallback callback_;
    bool open_ = false;
};
