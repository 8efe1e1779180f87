#include <gtest/gtest.h>

#include <string>

#include "engine/native/NativeLayer.h"
#include "pages/alertWin/AlertBackAct.h"
#include "pages/shop/ShopLM.h"
#include "tests/e2e/SocialRun.h"

namespace {

// The back key, the loss of focus and hurried taps while a form of the native layer is open.
class FormsBackKey : public e2e::SocialRun {
protected:
    void SetUp() override { bob = addPlayer("bob"); }
    void logInAlice() { logIn("alice", {{"cash", "30"}, {"rq_name", "0"}}); }
    FriendAddWindow& addForm() { return *entry->friendAddWindow(); }
    CouponWindow& couponForm() { return *entry->couponWindow(); }
    AlertBackAct& overlay() { return *game().popBack; }
    bool formShows(const NativeForm& form) {
        return form.isOpen() && form.clip()->visible && entry->nativeLayer().contains(form.clip());
    }
    void back() {
        h->backKey();
        h->step();
    }

    std::string bob;
};

// The back key closes either form as its close button does, and opens no overlay under it: the shop
// comes back from the coupon form, the lobby and its menu from the add-friend form.
TEST_F(FormsBackKey, TheBackKeyClosesAnOpenForm) {
    logInAlice();
    h->tap(*game().subUI->btRef[GameSubUI::SHOP]);
    h->advance(400);
    h->tap(*game().shopWindow->couponBt);
    ASSERT_TRUE(formShows(couponForm()));
    back();
    EXPECT_FALSE(couponForm().isOpen());
    EXPECT_FALSE(overlay().isOpen());
    h->advance(400);
    EXPECT_TRUE(game().shopWindow->shown());
    EXPECT_EQ(game().shopWindow->shownTab(), 0);
    h->tap(*game().shopWindow->closeBt);
    h->advance(700);

    h->tap(*game().subUI->btRef[GameSubUI::ADD_FRIEND]);
    ASSERT_TRUE(formShows(addForm()));
    back();
    EXPECT_FALSE(addForm().isOpen());
    EXPECT_FALSE(overlay().isOpen());
    h->advance(700);
    EXPECT_TRUE(game().subUI->added);
    EXPECT_TRUE(game().mainPage->shown());

    // With no form open the back key pauses as before.
    back();
    EXPECT_TRUE(overlay().isOpen());
    EXPECT_EQ(overlay().winType, "back");
}

// A form closed by the back key while its request is under way: the answer's alert opens with nothing
// over it.
TEST_F(FormsBackKey, TheAnswerToAFormClosedByTheBackKeyShowsAboveEverything) {
    logInAlice();
    h->tap(*game().subUI->btRef[GameSubUI::ADD_FRIEND]);
    typeInto(*addForm().clip(), "idFld", "bob");
    server->injectFailure("sendGiftFriend", e2e::heldAnswer());
    tapNative(*addForm().clip(), "bt");
    ASSERT_TRUE(waitingBox());
    back();
    EXPECT_FALSE(addForm().isOpen());
    server->releaseDelays();
    ASSERT_TRUE(answeredWith(AlertPop::SENDED_NEWFRIEND, false, true));
    EXPECT_FALSE(overlay().isOpen());
    EXPECT_FALSE(entry->nativeLayer().contains(addForm().clip()));
}

// Losing focus with a form open: the overlay shows with the form put away and its text kept; the back
// key then switches the overlay's mode, and Resume brings the form back as it was.
TEST_F(FormsBackKey, TheOverlayOfALostFocusPutsTheFormAwayUntilResume) {
    logInAlice();
    h->tap(*game().subUI->btRef[GameSubUI::ADD_FRIEND]);
    typeInto(*addForm().clip(), "idFld", "bo");
    h->deactivate();
    h->step(2);
    ASSERT_TRUE(overlay().isOpen());
    EXPECT_TRUE(addForm().isOpen());
    EXPECT_FALSE(addForm().clip()->visible);
    back();
    EXPECT_TRUE(addForm().isOpen());
    EXPECT_EQ(overlay().winType, "back");
    h->activate();
    h->tap(*overlay().views.at("pauseWinResume"));
    h->step();
    EXPECT_FALSE(overlay().isOpen());
    EXPECT_TRUE(formShows(addForm()));
    EXPECT_EQ(addForm().clip()->input("idFld").text(), "bo");
}

// A double tap on a form's close button closes it once: the second tap does not reach the shop coming
// back beneath, where it would ask to buy a diamond pack.
TEST_F(FormsBackKey, ADoubleTapOnTheCloseButtonReachesNothingBeneath) {
    logInAlice();
    h->tap(*game().subUI->btRef[GameSubUI::SHOP]);
    h->advance(400);
    h->tap(*game().shopWindow->couponBt);
    h->advance(400);
    const engine::Point at = nativeCentre(*couponForm().clip(), "closeBt");
    h->tap(at);
    EXPECT_FALSE(couponForm().isOpen());
    EXPECT_TRUE(h->host().touches().holdsRepeatAt(at));
    for (int i = 0; i < 2; ++i) {
        h->advance(100);
        h->tap(at);
    }
    h->advance(600);
    EXPECT_FALSE(alert().isOpen());
    EXPECT_TRUE(game().shopWindow->shown());
    // Later, the stage takes a tap there as usual.
    EXPECT_FALSE(h->host().touches().holdsRepeatAt(at));
}

}  // namespace
