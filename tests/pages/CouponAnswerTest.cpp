#include <gtest/gtest.h>

#include <vector>

#include "pages/alertWin/AlertPop.h"
#include "pages/coupon/CouponWindow.h"

// The coupon call's answer by its error code, as a number or as a text; nothing that is not a number
// counts as a success.
TEST(CouponAnswer, TheErrorCodeDecides) {
    using O = CouponWindow::Outcome;
    const O error{AlertPop::SERVERCONNECTERROR, false, "COUPON_SERVERCONNECTERROR"};
    struct Case {
        ServerValue code;  // absent: no error_code at all
        O outcome;
    };
    const std::vector<Case> cases = {
        {0, {AlertPop::YES_COUPON, true, "COUPON", true}},
        {"0", {AlertPop::YES_COUPON, true, "COUPON", true}},
        {1, {AlertPop::NO_COUPON, true, "NO_COUPON"}},
        {"2", {AlertPop::USED_COUPON, true, "USED_COUPON"}},
        {3, {AlertPop::ERROR_COUPON, true, "ERROR_COUPON"}},
        {7, error},
        {"", error},
        {"ok", error},
        {ServerValue(), error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.asText());
        const ServerValue reply =
            c.code.isAbsent() ? ServerValue::record({}) : ServerValue::record({{"error_code", c.code}});
        EXPECT_EQ(CouponWindow::outcomeOf(reply), c.outcome);
    }
    EXPECT_EQ(CouponWindow::outcomeOf(ServerValue("0")), error);  // not a record
}
