#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/native/NativeLayer.h"
#include "pages/shop/ShopCell.h"
#include "pages/shop/ShopLM.h"
#include "tests/e2e/SocialRun.h"

namespace {

using gameserver::Failure;
using gameserver::FailureKind;

class Forms : public e2e::SocialRun {
protected:
    void SetUp() override {
        for (const char* name : {"bob", "carol", "dave", "erin", "gina", "hank", "tallowfinch", "모카범"})
            uid[name] = addPlayer(name);
        ASSERT_TRUE(server->setField("bob", "highscore", "15000"));
        ASSERT_TRUE(server->setField("carol", "highscore", "8000"));
        ASSERT_TRUE(server->setField("dave", "friendlist",
                                     "0-" + uid["carol"] + "-" + uid["gina"] + "-" + uid["hank"]));
        ASSERT_TRUE(server->setField("erin", "friendlist", "0"));
    }
    void logInAlice() {
        logIn("alice", {{"highscore", "25000"},
                        {"cash", "30"},
                        {"friendlist", "0-" + uid["bob"] + "-" + uid["carol"]},
                        {"rq_name", "0"},
                        {"add_cash", "0"}});
        uid["alice"] = server.stored("alice", "uid");
    }

    FriendAddWindow& addForm() { return *entry->friendAddWindow(); }
    CouponWindow& couponForm() { return *entry->couponWindow(); }
    ShopLM& shop() { return *game().shopWindow; }
    bool onLayer(const NativeForm& form) { return entry->nativeLayer().contains(form.clip()); }
    // The bottom menu's add-friend button, as the player presses it.
    void openAddFriend() {
        h->tap(*game().subUI->btRef[GameSubUI::ADD_FRIEND]);
        ASSERT_TRUE(addForm().isOpen());
    }
    void submit(const NativeForm& form) { tapNative(*form.clip(), "bt"); }
    // The bottom menu's shop, then its coupon button.
    void openCoupon() {
        h->tap(*game().subUI->btRef[GameSubUI::SHOP]);
        h->advance(400);
        h->tap(*shop().couponBt);
        ASSERT_TRUE(couponForm().isOpen());
        h->advance(400);
    }
    std::string errorLine() { return couponForm().clip()->label("errorFld").text(); }
    std::string entryText(const NativeForm& form) { return form.clip()->input("idFld").text(); }
    bool shopBackOnDiamonds() {
        return shop().visible() && shop().parent() && shop().y() == 0 && shop().shownTab() == 0;
    }

    std::map<std::string, std::string> uid;
};

// A first recommender named in the form: the recommender gets the invitation bonus message and
// becomes a friend, the player gets 10 diamonds (20 for a promoter id, here typed in Korean through the
// input method and submitted with its last syllable still in composition), the recommender's friends
// who are not friends yet are recommended in the message box, and the next opening sends requests.
TEST_F(Forms, AFirstRecommenderThenAFriendRequest) {
    logInAlice();
    // Start-up built both forms and registered them.
    EXPECT_EQ(Config::_ins().friendAddWindow, entry->friendAddWindow().get());
    EXPECT_EQ(Config::_ins().couponWindow, entry->couponWindow().get());
    EXPECT_EQ(game().subUI->btRef[GameSubUI::ADD_FRIEND]->textureName(), "uiBT_way0");
    openAddFriend();
    EXPECT_TRUE(addForm().clip()->label("infoRQText").visible());
    EXPECT_FALSE(addForm().clip()->label("infoText").visible());
    EXPECT_EQ(entryText(addForm()), "");
    typeInto(*addForm().clip(), "idFld", "da ve");
    submit(addForm());
    EXPECT_FALSE(addForm().submitArmed());
    EXPECT_DOUBLE_EQ(addForm().clip()->button("bt").alpha(), 0.25);
    EXPECT_EQ(addForm().nowUserId, "dave");
    ASSERT_TRUE(answeredWith(AlertPop::SENDED_NEWFRIEND, false, true));
    EXPECT_FALSE(addForm().isOpen());
    EXPECT_FALSE(onLayer(addForm()));
    ASSERT_TRUE(settled());
    const std::string friends = "0-" + uid["bob"] + "-" + uid["carol"] + "-" + uid["dave"];
    EXPECT_EQ(*calls, (std::vector<std::string>{
                          "sendGiftFriend dave NF:alice:" + uid["alice"],
                          "updateQuery updateFriendList " + friends,
                          "updateQuery updateRqName dave",
                          "updateQuery updateCash 40",
                          "updateQuery updateAddCash 0:NewfriendAdd-10",
                          // The "0" that marks dave's list as once empty is not sent.
                          "searchFriendNameList " + uid["carol"] + "," + uid["gina"] + "," + uid["hank"],
                      }));
    EXPECT_EQ(server.stored("dave", "gift"), "0-NF:alice:" + uid["alice"]);
    EXPECT_EQ(server.stored("alice", "friendlist"), friends);
    EXPECT_EQ(server.stored("alice", "rq_name"), "dave");
    EXPECT_EQ(server.stored("alice", "cash"), "40");
    EXPECT_EQ(server.stored("alice", "add_cash"), "0:NewfriendAdd-10");
    EXPECT_EQ(topBar.shown.back().substr(0, 3), "40/");
    EXPECT_EQ(lobby->reloads, 1);
    EXPECT_EQ(eventLines("INPUT_FRIEND"), std::vector<std::string>{"INPUT_FRIEND alice dave"});
    std::vector<std::string> box;
    for (const GiftData& g : Config::_ins().localDB->getGiftData())
        box.push_back(g.type + " " + g.sender.value_or("") + " " + g.senderUID);
    EXPECT_EQ(box, (std::vector<std::string>{"RF gina dave", "RF hank dave"}));
    pressOk();
    h->advance(400);
    EXPECT_TRUE(game().subUI->added);  // the form's close brought the bar and the lobby back
    EXPECT_TRUE(game().mainPage->shown());
    EXPECT_EQ(game().subUI->btRef[GameSubUI::ADD_FRIEND]->textureName(), "uiBT_way");
    EXPECT_EQ(game().subUI->messageBadgeNum->text(), "2");

    // Named already: the next opening sends a friend request.
    calls->clear();
    openAddFriend();
    EXPECT_FALSE(addForm().clip()->label("infoRQText").visible());
    EXPECT_TRUE(addForm().clip()->label("infoText").visible());
    typeInto(*addForm().clip(), "idFld", "erin");
    submit(addForm());
    ASSERT_TRUE(answeredWith(AlertPop::SENDED_FRIEND, false, true));
    ASSERT_TRUE(settled());
    EXPECT_EQ(*calls,
              (std::vector<std::string>{"sendGiftFriend erin FR:alice:" + uid["alice"],
                                        "updateQuery updateFriendList " + friends + "-" + uid["erin"]}));
    EXPECT_EQ(server.stored("erin", "gift"), "0-FR:alice:" + uid["alice"]);
    EXPECT_EQ(server.stored("alice", "cash"), "40");
    EXPECT_EQ(eventLines("RECOMMEND_FRIEND"), std::vector<std::string>{"RECOMMEND_FRIEND alice erin"});
    EXPECT_EQ(lobby->reloads, 2);
    pressOk();
}

// The promoter ids give 20 diamonds; one of them typed in Korean, its last syllable still composing.
// A player names one first recommender ever, so each case is a player of its own.
TEST_F(Forms, APromoterAsFirstRecommender) {
    struct Case {
        std::string player;
        std::vector<std::vector<std::string>> typed;
        bool composing;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"alice", {{"tallowfinch"}}, false, "tallowfinch"},
        {"amber", {{"ㅁ", "모"}, {"ㅋ", "카"}, {"ㅂ", "버", "범"}}, true, "모카범"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logIn(c.player, {{"cash", "30"}, {"rq_name", "0"}, {"add_cash", "0"}});
        const std::string playerUid = server.stored(c.player, "uid");
        openAddFriend();
        typeInto(*addForm().clip(), "idFld", c.typed, c.composing);
        if (c.composing) {
            EXPECT_EQ(addForm().clip()->input("idFld").text(), "모카");
            h->screenshot(shotPath("friend-add-korean.png"));
        }
        submit(addForm());
        EXPECT_EQ(addForm().nowUserId, c.name);
        ASSERT_TRUE(answeredWith(AlertPop::SENDED_NEWFRIEND, false, true));
        ASSERT_TRUE(settled());
        EXPECT_EQ(server.stored(c.player, "cash"), "50");
        EXPECT_EQ(server.stored(c.player, "add_cash"), "0:NewfriendAdd-20");
        EXPECT_EQ(server.stored(c.player, "rq_name"), c.name);
        EXPECT_EQ(server.stored(c.name, "gift"), "0-NF:" + c.player + ":" + playerUid);
        pressOk();
        h->advance(400);
    }
}

TEST_F(Forms, EntriesThatSendNothing) {
    logInAlice();
    struct Case {
        std::string rqName, typed, alert;  // no alert: back to input
    };
    const std::vector<Case> cases = {
        {"0", "", ""},
        {"0", " .-,", ""},
        {"0", "alice", ""},  // the player's own name
        {"dave", "", ""},
        {"dave", "bo b!", AlertText::EXIST_FRIEND},  // a friend, cleaned to "bob"
        {"dave", "alice", AlertText::EXIST_FRIEND},  // the player is in the ranking too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rqName + " [" + c.typed + "]");
        setCached("rq_name", c.rqName);
        openAddFriend();
        typeInto(*addForm().clip(), "idFld", c.typed);
        submit(addForm());
        h->step(10);
        EXPECT_TRUE(calls->empty());
        if (c.alert.empty()) {
            EXPECT_TRUE(addForm().isOpen());
            EXPECT_TRUE(addForm().submitArmed());
            EXPECT_DOUBLE_EQ(addForm().clip()->button("bt").alpha(), 1);
            EXPECT_EQ(entryText(addForm()), "");
            tapNative(*addForm().clip(), "closeBt");
        } else {
            EXPECT_FALSE(addForm().isOpen());
            EXPECT_TRUE(alertShows(c.alert, true, true));
            pressOk();
        }
        h->advance(400);
        EXPECT_FALSE(addForm().isOpen());
        EXPECT_TRUE(game().subUI->added);
    }

    // The menu's caller may hand over a name to start with.
    addForm().show([](bool) {}, "carol");
    EXPECT_EQ(entryText(addForm()), "carol");
    addForm().close();

    // A name the server does not know: the form closes and nothing is written.
    setCached("rq_name", "0");
    openAddFriend();
    typeInto(*addForm().clip(), "idFld", "nobody");
    submit(addForm());
    ASSERT_TRUE(answeredWith(AlertPop::NOTFIND_FRIEND, false, true));
    EXPECT_FALSE(addForm().isOpen());
    ASSERT_TRUE(settled());
    EXPECT_EQ(*calls, std::vector<std::string>{"sendGiftFriend nobody NF:alice:" + uid["alice"]});
    EXPECT_EQ(server.stored("alice", "rq_name"), "0");
    EXPECT_EQ(server.stored("alice", "cash"), "30");
}

// Each step of a first recommender's entry that can fail: the form closes before the error shows, so
// the error is not hidden under it, and the player's data stays as the server has it.
TEST_F(Forms, AFailedStepClosesTheFormBeforeTheError) {
    logInAlice();
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, Failure>> failures;
        std::string friendlist, rqName, cash;
        std::string credits = "0";
    };
    const std::string friends = "0-" + uid["bob"] + "-" + uid["carol"];
    const std::string withDave = friends + "-" + uid["dave"];
    const Failure pass{FailureKind::Delay, 0};
    const std::vector<Case> cases = {
        {"the message", {{"sendGiftFriend", {FailureKind::Fault}}}, friends, "0", "30"},
        {"the friend list", {{"updateQuery", {FailureKind::Http500}}}, friends, "0", "30"},
        {"the recommender's name",
         {{"updateQuery", pass}, {"updateQuery", {FailureKind::Fault}}},
         withDave,
         "0",
         "30"},
        // Lost in transport, the diamonds are owed: the next contact brings them with their log entry.
        {"the diamonds",
         {{"updateQuery", pass}, {"updateQuery", pass}, {"updateQuery", {FailureKind::Drop}}},
         withDave,
         "dave",
         "40",
         "0:NewfriendAdd-10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server->setField("alice", "friendlist", friends));
        ASSERT_TRUE(server->setField("alice", "rq_name", "0"));
        setCached("friendlist", friends);
        setCached("rq_name", "0");
        openAddFriend();
        typeInto(*addForm().clip(), "idFld", "dave");
        for (const auto& [method, failure] : c.failures)
            server->injectFailure(method, failure);
        submit(addForm());
        ASSERT_TRUE(answeredWith(AlertPop::SERVERCONNECTERROR, false, true));
        EXPECT_FALSE(addForm().isOpen());
        ASSERT_TRUE(settled());
        h->advance(AmfManager::RETRY_MS);  // what is owed goes out while nothing else is asked
        ASSERT_TRUE(settled());
        for (const char* key : {"friendlist", "rq_name", "cash"})
            EXPECT_EQ(cached(key), server.stored("alice", key)) << key;
        EXPECT_EQ(server.stored("alice", "friendlist"), c.friendlist);
        EXPECT_EQ(server.stored("alice", "rq_name"), c.rqName);
        EXPECT_EQ(server.stored("alice", "cash"), c.cash);
        EXPECT_EQ(server.stored("alice", "add_cash"), c.credits);
        pressOk();
        h->advance(400);
        EXPECT_TRUE(game().subUI->added);
    }
    // The name was not stored, so the next opening asks for a first recommender again.
    setCached("rq_name", "0");
    openAddFriend();
    EXPECT_TRUE(addForm().clip()->label("infoRQText").visible());
    tapNative(*addForm().clip(), "closeBt");
}

// An answer that comes after the player closed the form is carried out in full, and the form's close
// callback runs only once.
TEST_F(Forms, ALateAnswerAfterTheFormClosed) {
    logInAlice();
    int closes = 0;
    addForm().show([&](bool) { ++closes; });
    typeInto(*addForm().clip(), "idFld", "dave");
    server->injectFailure("sendGiftFriend", e2e::heldAnswer());
    submit(addForm());
    tapNative(*addForm().clip(), "closeBt");  // the close button works while the server answers
    EXPECT_EQ(closes, 1);
    server->releaseDelays();
    ASSERT_TRUE(answeredWith(AlertPop::SENDED_NEWFRIEND, false, true));
    ASSERT_TRUE(settled());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(server.stored("alice", "cash"), "40");
    EXPECT_EQ(server.stored("alice", "rq_name"), "dave");
}

// On a tablet the viewport is narrower than the screen: the forms scale by the viewport's width and
// stand centred in it, 150 of its 480ths from the top.
TEST_F(Forms, TheFormsScaleByTheViewport) {
    logIn("alice", {}, 1024, 768);
    const engine::DeviceRect viewport = entry->nativeLayer().viewport();
    ASSERT_NEAR(viewport.width, 480 * 768 / 800.0, 1);
    for (NativeForm* form : std::initializer_list<NativeForm*>{&addForm(), &couponForm()}) {
        if (form == &addForm()) {
            addForm().show([](bool) {});
        } else {
            couponForm().show([](bool) {});
        }
        const engine::NativeClip& clip = *form->clip();
        const double unit = viewport.width / 480;
        EXPECT_NEAR(clip.scale, unit, 0.01);
        EXPECT_NEAR(clip.x + clip.width() * clip.scale / 2, viewport.x + viewport.width / 2, 1);
        EXPECT_NEAR(clip.y, 150 * unit, 1);
        h->screenshot(shotPath(form == &addForm() ? "friend-add-tablet.png" : "coupon-tablet.png"));
        form->close();
    }
}

// A code redeemed from the shop: 50 diamonds, the form closed, the shop back on its diamonds with the
// alert over it; the same code again, an unknown one and one the server fails to record say so; the
// form's own errors come before anything is sent.
TEST_F(Forms, CouponsFromTheShop) {
    server->addCoupon("ABCD1234");
    server->addCoupon("FAIL0003", true);
    logInAlice();
    openCoupon();
    EXPECT_EQ(entryText(couponForm()), "");
    EXPECT_EQ(errorLine(), "");
    events().clear();
    typeInto(*couponForm().clip(), "idFld", "ABCD-1234");
    submit(couponForm());
    EXPECT_EQ(couponForm().code, "ABCD1234");
    ASSERT_TRUE(answeredWith(AlertPop::YES_COUPON, true, true));
    EXPECT_FALSE(onLayer(couponForm()));
    ASSERT_TRUE(settled());
    h->advance(400);
    EXPECT_TRUE(shopBackOnDiamonds());
    EXPECT_EQ(*calls, (std::vector<std::string>{"getCouponData alice ABCD1234", "updateQuery updateCash 80",
                                                "updateQuery updateAddCash 0:CouponAdd-50"}));
    EXPECT_EQ(server.stored("alice", "cash"), "80");
    EXPECT_EQ(server.stored("alice", "add_cash"), "0:CouponAdd-50");
    EXPECT_EQ(topBar.shown.back().substr(0, 3), "80/");
    EXPECT_EQ(eventLines(), (std::vector<std::string>{"SHOP_OPEN CASH alice", "COUPON alice "}));
    pressOk();

    struct Case {
        std::string typed, sent, alert, category;
    };
    const std::vector<Case> answers = {
        {"abcd1234", "abcd1234", AlertPop::NO_COUPON, "NO_COUPON"},  // codes are told apart by case
        {"ABCD1234", "ABCD1234", AlertPop::USED_COUPON, "USED_COUPON"},
        {"FAIL 0003", "FAIL0003", AlertPop::ERROR_COUPON, "ERROR_COUPON"},
    };
    for (const Case& c : answers) {
        SCOPED_TRACE(c.typed);
        h->tap(*shop().couponBt);
        h->advance(400);
        calls->clear();
        events().clear();
        typeInto(*couponForm().clip(), "idFld", c.typed);
        submit(couponForm());
        ASSERT_TRUE(answeredWith(c.alert, true, true));
        ASSERT_TRUE(settled());
        EXPECT_EQ(*calls, std::vector<std::string>{"getCouponData alice " + c.sent});
        EXPECT_EQ(eventLines(c.category), std::vector<std::string>{c.category + " alice "});
        EXPECT_EQ(server.stored("alice", "cash"), "80");
        h->advance(400);
        EXPECT_TRUE(shopBackOnDiamonds());
        pressOk();
    }

    struct Entry {
        std::vector<std::vector<std::string>> typed;
        std::string error;
    };
    const std::vector<Entry> entries = {
        {{{"abc"}}, CouponWindow::WRONG_LENGTH},
        {{{" .-"}}, CouponWindow::NO_CODE},
        {{{"ABCD12345"}}, CouponWindow::WRONG_LENGTH},
        // Seven letters and one character outside the 16-bit range: nine units.
        {{{"ABCDEFG\xF0\x9F\x98\x80"}}, CouponWindow::WRONG_LENGTH},
    };
    h->tap(*shop().couponBt);
    h->advance(400);
    calls->clear();
    for (const Entry& e : entries) {
        typeInto(*couponForm().clip(), "idFld", e.typed);
        submit(couponForm());
        EXPECT_EQ(errorLine(), e.error);
        EXPECT_EQ(entryText(couponForm()), "");
        EXPECT_TRUE(couponForm().submitArmed());
        EXPECT_DOUBLE_EQ(couponForm().clip()->button("bt").alpha(), 1);
    }
    h->screenshot(shotPath("coupon-error.png"));
    EXPECT_TRUE(calls->empty());
    // Eight Korean syllables typed through the input method count eight units; the old error goes.
    typeInto(*couponForm().clip(), "idFld",
             {{"ㄱ", "가"},
              {"ㄴ", "나"},
              {"ㄷ", "다"},
              {"ㄹ", "라"},
              {"ㅁ", "마"},
              {"ㅂ", "바"},
              {"ㅅ", "사"},
              {"ㅇ", "아"}});
    h->screenshot(shotPath("coupon-korean.png"));
    submit(couponForm());
    EXPECT_EQ(errorLine(), "");
    EXPECT_EQ(couponForm().code, "가나다라마바사아");
    ASSERT_TRUE(answeredWith(AlertPop::NO_COUPON, true, true));
    pressOk();
    h->advance(400);

    // Closed and opened again: empty, and back on the diamonds each time.
    h->tap(*shop().couponBt);
    h->advance(400);
    typeInto(*couponForm().clip(), "idFld", "abc");
    submit(couponForm());
    events().clear();
    tapNative(*couponForm().clip(), "closeBt");
    h->advance(400);
    EXPECT_TRUE(shopBackOnDiamonds());
    EXPECT_EQ(eventLines(), std::vector<std::string>{"SHOP_OPEN CASH alice"});
    h->tap(*shop().couponBt);
    EXPECT_EQ(entryText(couponForm()), "");
    EXPECT_EQ(errorLine(), "");
}

// The coupon call fails, or its diamonds are not stored, or its answer comes after the form was closed.
TEST_F(Forms, CouponFailuresAndALateAnswer) {
    server->addCoupon("LOST0001");
    server->addCoupon("CRED0002");
    server->addCoupon("LATE0003");
    logInAlice();
    openCoupon();
    // The call gets no answer: the form closes so the error shows over the shop. The code is asked
    // again at the next contact, and redeemed then it brings its diamonds.
    server->injectFailure("getCouponData", Failure{FailureKind::Http500});
    typeInto(*couponForm().clip(), "idFld", "LOST0001");
    submit(couponForm());
    ASSERT_TRUE(answeredWith(AlertPop::SERVERCONNECTERROR, false, true));
    EXPECT_FALSE(couponForm().isOpen());
    h->advance(400);
    EXPECT_TRUE(shopBackOnDiamonds());
    EXPECT_EQ(server.stored("alice", "cash"), "30");
    pressOk();
    h->advance(AmfManager::RETRY_MS);
    ASSERT_TRUE(settled());
    EXPECT_EQ(server.stored("alice", "cash"), "80");
    EXPECT_EQ(cached("cash"), "80");
    EXPECT_EQ(server.stored("alice", "add_cash"), "0:CouponAdd-50");

    // The code is taken but the diamonds are not stored: the error in place of the waiting box.
    h->tap(*shop().couponBt);
    h->advance(400);
    server->injectFailure("updateQuery", Failure{FailureKind::Fault});
    typeInto(*couponForm().clip(), "idFld", "CRED0002");
    submit(couponForm());
    ASSERT_TRUE(answeredWith(AlertPop::SERVERCONNECTERROR, false, true));
    ASSERT_TRUE(settled());
    EXPECT_EQ(server.stored("alice", "cash"), "80");
    EXPECT_EQ(cached("cash"), "80");
    EXPECT_EQ(server.stored("alice", "add_cash"), "0:CouponAdd-50");
    pressOk();
    h->advance(400);

    // Closed while the server answers: the shop comes back once; the answer is still carried out.
    h->tap(*shop().couponBt);
    h->advance(400);
    server->injectFailure("getCouponData", e2e::heldAnswer());
    typeInto(*couponForm().clip(), "idFld", "LATE0003");
    submit(couponForm());
    events().clear();
    tapNative(*couponForm().clip(), "closeBt");
    server->releaseDelays();
    ASSERT_TRUE(answeredWith(AlertPop::YES_COUPON, true, true));
    ASSERT_TRUE(settled());
    h->advance(400);
    EXPECT_TRUE(shopBackOnDiamonds());
    EXPECT_EQ(eventLines("SHOP_OPEN"), std::vector<std::string>{"SHOP_OPEN CASH alice"});
    EXPECT_EQ(server.stored("alice", "cash"), "130");
}

}  // namespace
