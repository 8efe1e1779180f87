#pragma once

#include <string>

#include "DataDB/amf/ServerValue.h"
#include "pages/NativeForm.h"

// The coupon form: the player types a code of 8 characters, the server checks it, and a valid unused
// code gives 50 diamonds. Only the shop opens it; whatever the outcome, closing calls the shop's
// callback, which brings the shop back on its diamond tab. Built once at the end of start-up.
class CouponWindow : public NativeForm {
public:
    static constexpr int CODE_LENGTH = 8;  // UTF-16 units
    static constexpr double REWARD = 50;
    inline static const std::string SOURCE = "CouponAdd";
    inline static const std::string NO_CODE = "input coupon code";
    inline static const std::string WRONG_LENGTH = "input 8 character";

    CouponWindow(engine::NativeClipLibrary& clips, engine::NativeLayer& layer);

    // Clears the entry and the error line and opens the form; `callback` runs with true on every close.
    void show(CloseCallback callback);

    // What an answer of the server leads to: its alert, with or without the close button, the analytics
    // category, and whether the reward is credited first.
    struct Outcome {
        std::string alertKind;
        bool closeButton = true;
        std::string category;
        bool credit = false;
        bool operator==(const Outcome&) const = default;
    };
    static Outcome outcomeOf(const ServerValue& reply);

    // The cleaned code of the last submit.
    std::string code;

protected:
    void submit() override;
    void cleared() override { setError(""); }

private:
    void setError(const std::string& text);
    void reInput();
    void answered(const ServerValue& reply);
    void rewarded(bool ok);
    std::string record_;  // the redemption's operation in the outbox
    // Closes the form, then opens the alert above the shop and sends the event.
    void finish(const std::string& alertKind, bool closeButton, const std::string& category);
};
