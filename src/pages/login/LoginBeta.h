#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/native/FormPlacement.h"
#include "engine/runtime/SubscriptionList.h"
#include "utils/LateAnswers.h"

namespace engine {
class NativeClip;
class NativeClipLibrary;
class NativeLayer;
class TweenEngine;
}  // namespace engine

// The form in which a player without a usable account types a user name and, optionally, a code: it
// asks the server to create the account, stores the name as the user id, reports the new user and hands
// back to start-up, whatever the server answered (start-up's device-binding check decides what follows).
// One form serves one attempt. Make it with std::make_shared.
class LoginBeta : public std::enable_shared_from_this<LoginBeta> {
public:
    using Callback = std::function<void()>;

    static constexpr double DESIGN_TOP = 100;  // the form's top edge, in 480ths of the viewport's width
    static constexpr int MIN_NAME_LENGTH = 3;  // UTF-16 units
    static constexpr std::int64_t CALLBACK_DELAY_MS = 200;

    // Builds the clip "loginBeta" with both fields empty and the button armed. The callback runs once,
    // 0.2 s after the account call has answered.
    LoginBeta(Callback callback, engine::NativeClipLibrary& clips, engine::NativeLayer& layer,
              engine::TweenEngine& tweens);
    ~LoginBeta();
    LoginBeta(const LoginBeta&) = delete;
    LoginBeta& operator=(const LoginBeta&) = delete;

    // Puts the form on the native layer, placed for its viewport, and keeps it placed when that changes.
    void show();
    // Takes it off the layer.
    void remove();
    // Scaled by the viewport's width over 480 and centred across it, DESIGN_TOP units from the top.
    void place(const engine::DeviceRect& viewport);

    // The button's press.
    void submit();

    const std::shared_ptr<engine::NativeClip>& clip() const { return clip_; }
    bool armed() const;

    std::string nowUserId;
    std::string nowCodeFld;

private:
    void answered();

    Callback callback_;
    engine::NativeLayer& layer_;
    engine::TweenEngine& tweens_;
    std::shared_ptr<engine::NativeClip> clip_;
    engine::Subscription placing_;
    bool answered_ = false;
    RunGuard lifetime_;  // its one run, as long as this object: the listeners set in its constructor check it
};
