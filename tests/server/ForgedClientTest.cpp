// A forged but well-formed client: each attack on the game's rules beside the figure the server holds it
// to. Peers that stand for many addresses call straight into the gateway from addresses of their own.
#include <algorithm>
#include <map>
#include <sstream>

#include "ServerTestSupport.h"
#include "server/Methods.h"
#include "server/load/RuleAttacks.h"

namespace gameserver::test {
namespace {

class ForgedClientTest : public ServerTest {
protected:
    // Moves the server's clock on, as the test interface does.
    void advance(std::int64_t ms) { server_->setClockOffsetMs(server_->clockOffsetMs() + ms); }
    Answer write(TestClient& c, const std::string& name, const std::string& command, const std::string& value,
                 const std::string& second = {}) {
        std::vector<amf::Value> values{value};
        if (!second.empty()) values.emplace_back(second);
        return c.call("updateQuery", {command, uidOf(name), amf::Value(std::move(values))});
    }
    Answer best(TestClient& c, const std::string& name, std::int64_t score) {
        return write(c, name, "updateHighScore", std::to_string(score), "0");
    }
};

// The best score, the experience and the best clear count: nothing without a game started, never more
// than one game scores, no more than a game can reach in the time since it started, and once per game.
TEST_F(ForgedClientTest, ASettledFieldRisesOncePerGameAndNeverBeyondOne) {
    struct Field {
        const char* command;
        const char* key;
        std::int64_t (*within)(std::int64_t ms);
        std::int64_t most;
    };
    const Field settled[] = {
        {"updateHighScore", "highscore", limits::settledScoreWithin, limits::kBestScoreMax},
        {"updateXP", "xp", limits::settledXpWithin,
         limits::kBestScoreMax / limits::kScorePerXp + limits::kXpFloor},
        {"updateCollection", "collection", limits::settledClearsWithin, limits::kBestClearsMax},
    };
    int n = 0;
    for (const Field& f : settled) {
        SCOPED_TRACE(f.key);
        const std::string name = "forger" + std::to_string(n++);
        TestClient c = player(name);
        auto set = [&](std::int64_t value) {
            return write(c, name, f.command, std::to_string(value),
                         f.key == std::string("highscore") ? "0" : "");
        };
        EXPECT_EQ(set(999'999'999'999'999).faultCode(), "VALUE") << "no game was started";
        startGame(c, name);
        EXPECT_EQ(set(f.within(60'000)).faultCode(), "VALUE") << "a minute's worth at the start";
        advance(60'000);
        EXPECT_EQ(set(f.within(90'000)).faultCode(), "VALUE") << "half a minute's more";
        EXPECT_FALSE(set(f.within(60'000)).fault);
        advance(600'000);
        EXPECT_EQ(set(2 * f.within(60'000)).faultCode(), "VALUE") << "a second settlement of one game";
        startGame(c, name);
        advance(600'000);
        EXPECT_EQ(set(999'999'999'999'999).faultCode(), "VALUE") << "beyond one game";
        EXPECT_FALSE(set(f.most).fault);
        EXPECT_EQ(field(name, f.key), std::to_string(f.most));
    }
    // The forged score of the attack is nowhere in the ranking; the best there is one game's.
    Answer top = player("reader").call("getTop100", {"reader"});
    const amf::List* list = top.body.get("top100")->list();
    ASSERT_FALSE(list->items.empty());
    const amf::List* first = list->items[0].list();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textOf(&first->items.at(1)), std::to_string(limits::kBestScoreMax));
}

// What the game itself sends is never refused: a whole game, its writes sent again after a lost answer or
// a restart, a game on an unlimited-lives item, a game ended at once, a game the server never saw start.
TEST_F(ForgedClientTest, TheGamesOwnSettlementsAreTaken) {
    // Raw cookies: the same session goes on against the server started again.
    TestClient kim = player("kim", "dev-", TestClient::Transport::RawCookie);
    const std::string today = "4000:";
    auto settle = [&](TestClient& c, long long score, long long coin, long long xp, long long clears) {
        std::vector<Answer> answers{
            best(c, "kim", score), write(c, "kim", "updateCoin", std::to_string(coin)),
            write(c, "kim", "updateXP", std::to_string(xp)),
            write(c, "kim", "updateDayCountEvent", today + std::to_string(clears) + ":0"),
            write(c, "kim", "updateCollection", std::to_string(clears))};
        for (const Answer& a : answers)
            EXPECT_FALSE(a.fault) << a.get("description");
    };
    {
        SCOPED_TRACE("a game played to the end of its 15 bought seconds");
        startGame(kim, "kim");
        advance(75'000);
        settle(kim, 1'500'000, 5000, 160, 40);
    }
    {
        SCOPED_TRACE("the same writes again, as after a lost answer and after a restart");
        settle(kim, 1'500'000, 5000, 160, 40);
        restart();
        kim.setPort(server_->port());
        settle(kim, 1'500'000, 5000, 160, 40);
    }
    {
        SCOPED_TRACE("a game whose settlement waited out a restart");
        startGame(kim, "kim");
        advance(75'000);
        restart();
        kim.setPort(server_->port());
        settle(kim, 1'600'000, 5100, 330, 41);
    }
    TestClient& c = kim;
    {
        SCOPED_TRACE("a game on an unlimited-lives item, whose life write changes nothing");
        const std::string item = "5:free12:" + std::to_string(server_->nowMs() + 3'600'000);
        ASSERT_TRUE(server_->setField("kim", "life", item));
        EXPECT_FALSE(write(c, "kim", "updateLife", item).fault);
        advance(60'000);
        settle(c, 1'700'000, 5200, 500, 42);
    }
    {
        SCOPED_TRACE("a game ended through the pause overlay's Main at once: its least experience");
        startGame(c, "kim");
        EXPECT_FALSE(write(c, "kim", "updateXP", std::to_string(500 + limits::kXpFloor)).fault);
    }
    {
        SCOPED_TRACE("a game the server never saw start (too few coins): its least experience, now and then");
        EXPECT_FALSE(write(c, "kim", "updateXP", std::to_string(500 + 2 * limits::kXpFloor)).fault);
        EXPECT_EQ(write(c, "kim", "updateXP", std::to_string(500 + 3 * limits::kXpFloor)).faultCode(),
                  "VALUE");
        advance(limits::kSpareXpEveryMs);
        EXPECT_FALSE(write(c, "kim", "updateXP", std::to_string(500 + 3 * limits::kXpFloor)).fault);
    }
    EXPECT_EQ(field("kim", "highscore"), "1700000");
    EXPECT_EQ(field("kim", "collection"), "42");
}

// A forged client raising its currencies by the largest credit as fast as the server answers, for an
// hour of the server's clock: ten credits in any 10 s, 300 in the hour. A person's pace is never met.
TEST_F(ForgedClientTest, MintingIsBoundedByTheShopsPace) {
    TestClient kim = player("kim");
    long long coins = 3000, minted = 0;
    int firstWindow = 0;
    // 10 s a window, all within the hour that the first rise starts (real time passes too).
    const std::int64_t start = server_->nowMs();
    for (int window = 0; server_->nowMs() < start + limits::kRiseHourMs - 1000; ++window) {
        for (int i = 0; i <= limits::kRiseBriefCredits; ++i) {
            Answer a = write(kim, "kim", "updateCoin", std::to_string(coins + limits::kCoinRise));
            if (a.fault) {
                EXPECT_EQ(a.faultCode(), "RATE") << a.get("description");
                break;
            }
            coins += limits::kCoinRise;
            minted += limits::kCoinRise;
            if (window == 0) ++firstWindow;
        }
        advance(limits::kRiseBriefMs);
    }
    EXPECT_EQ(firstWindow, limits::kRiseBriefCredits);
    EXPECT_EQ(minted, limits::kRiseHourCredits * limits::kCoinRise) << "63,000,000 coins an hour, at most";
    EXPECT_EQ(field("kim", "coin"), std::to_string(3000 + minted));
    // The other two currencies, the same way.
    const struct {
        const char* command;
        std::int64_t credit;
        std::string (*value)(long long);
    } others[] = {
        {"updateCash", limits::kCashRise, [](long long n) { return std::to_string(n); }},
        {"updateLife", limits::kLivesRise, [](long long n) { return std::to_string(n) + ":0:0"; }},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(o.command);
        long long held = o.command == std::string("updateLife") ? 5 : 0;
        for (int i = 0; i < limits::kRiseBriefCredits; ++i) {
            held += o.credit;
            EXPECT_FALSE(write(kim, "kim", o.command, o.value(held)).fault) << i;
        }
        EXPECT_EQ(write(kim, "kim", o.command, o.value(held + 1)).faultCode(), "RATE");
    }
    // A player buying the largest diamond pack once a second for two minutes is never refused.
    TestClient lee = player("lee");
    for (int i = 1; i <= 120; ++i) {
        ASSERT_FALSE(write(lee, "lee", "updateCash", std::to_string(i * limits::kCashRise)).fault) << i;
        advance(1000);
    }
}

// The first recommender is named once, as another existing player; the invitation reward moves forward
// only, and needs ten invitees of ten networks and ten devices.
TEST_F(ForgedClientTest, RecommendersAndTheInvitationRewardCannotBeFarmed) {
    TestClient kim = player("kim");
    player("lee");
    player("park");
    const struct {
        const char* stored;
        std::string value;
        bool accepted;
    } names[] = {
        {"0", "kim", false},     // oneself
        {"0", "nobody", false},  // no such player
        {"0",
         "le\xC2\x85"
         "e",
         false},  // a C1 control
        {"0", "lee", true},
        {"lee", "lee", true},    // the same again
        {"lee", "park", false},  // renamed
        {"lee", "0", false},
    };
    for (const auto& c : names) {
        ASSERT_TRUE(server_->setField("kim", "rq_name", c.stored));
        Answer a = write(kim, "kim", "updateRqName", c.value);
        EXPECT_EQ(!a.fault, c.accepted) << c.stored << " -> " << c.value << ": " << a.get("description");
        EXPECT_EQ(field("kim", "rq_name"), c.accepted ? c.value : c.stored);
    }
    // The name a first-recommender message gave is the one the field may take.
    TestClient ann = player("ann");
    ASSERT_EQ(ann.call("sendGiftFriend", {"lee", "NF:ann:0"}).get("error_code"), "0");
    EXPECT_EQ(write(ann, "ann", "updateRqName", "park").faultCode(), "VALUE");
    EXPECT_FALSE(write(ann, "ann", "updateRqName", "lee").fault);

    TestClient host = player("host");
    auto reward = [&](const char* value) { return write(host, "host", "updateRqEvent", value); };
    auto invite = [&](const std::string& remote, const std::string& name, const std::string& device) {
        PeerClient p = peer(remote);
        ASSERT_EQ(p.signUp(name, device), "0") << name;
        ASSERT_EQ(p.call("sendGiftFriend", {"host", "NF:x:0"}).get("error_code"), "0");
    };
    for (int i = 0; i < 10; ++i)
        invite("10.0.0.7", "farm" + std::to_string(i), "farm-device-" + std::to_string(i));
    EXPECT_EQ(reward("1").faultCode(), "VALUE") << "ten accounts of one network";
    for (int i = 0; i < 9; ++i) {
        if (i == 5) advance(limits::kSignupWindowMs);  // five accounts a device an hour
        invite("10.1.0." + std::to_string(i + 1), "dev" + std::to_string(i), "one-device");
    }
    EXPECT_EQ(reward("2").faultCode(), "VALUE") << "nine more of one device";
    for (int i = 0; i < 8; ++i)
        invite("10.2.0." + std::to_string(i + 1), "friend" + std::to_string(i),
               "own-device-" + std::to_string(i));
    EXPECT_FALSE(reward("1").fault) << "ten of their own network and device";
    EXPECT_FALSE(reward("2").fault);
    int cycled = 0;
    for (int i = 0; i < 20; ++i)
        cycled += !reward("1").fault + !reward("0").fault;
    EXPECT_EQ(cycled, 0);
    EXPECT_EQ(field("host", "rq_event"), "2");
}

// Unknown coupon codes: ten a minute, then the guesser is held back, longer each time; the network it
// guessed from holds back every other guesser there, but a player who was not guessing still redeems a
// right code. A guesser held back is answered without a write: even while the database is locked.
TEST_F(ForgedClientTest, CouponGuessesAreHeldBack) {
    server_->addCoupon("RIGHT001");
    server_->addCoupon("RIGHT002");
    server_->addCoupon("RIGHT003");
    const std::string remote = "10.3.0.1";
    PeerClient guesser = peer(remote), bystander = peer(remote), second = peer(remote);
    ASSERT_EQ(guesser.signUp("guesser", "dev-guesser"), "0");
    ASSERT_EQ(bystander.signUp("bystander", "dev-bystander"), "0");
    ASSERT_EQ(second.signUp("second", "dev-second"), "0");
    auto redeem = [](PeerClient& p, const std::string& code) {
        Answer a = p.call("getCouponData", {"", code});
        return a.fault ? a.faultCode() : a.get("error_code");
    };
    int answered = 0;
    for (int i = 0; i < 50; ++i)
        answered += redeem(guesser, "GUESS" + std::to_string(i)) == "1";
    EXPECT_EQ(answered, limits::kCouponMissesPerMinute);
    EXPECT_EQ(redeem(guesser, "RIGHT001"), "RATE") << "a right code does not get through for a guesser";
    {
        // Another connection holds the write lock: a write would wait, then fail as SERVER.
        Database other((dir_ / "game.db").string());
        Transaction lock(other);
        EXPECT_EQ(redeem(guesser, "GUESS99"), "RATE");
    }
    EXPECT_EQ(redeem(bystander, "RIGHT001"), "0") << "a player who was not guessing";
    EXPECT_EQ(redeem(second, "GUESS-A"), "1");
    EXPECT_EQ(redeem(second, "GUESS-B"), "RATE") << "the network is held back for guessers";
    advance(limits::kCouponBlockMs);
    for (int i = 0; i < limits::kCouponMissesPerMinute; ++i)
        EXPECT_EQ(redeem(guesser, "AGAIN" + std::to_string(i)), "1") << i;
    advance(limits::kCouponBlockMs);
    EXPECT_EQ(redeem(guesser, "RIGHT002"), "RATE") << "held back twice as long the second time";
    advance(limits::kCouponBlockMs);
    EXPECT_EQ(redeem(guesser, "RIGHT002"), "0");
}

// Accounts of one network are counted in the database: a restart does not give 20 more.
TEST_F(ForgedClientTest, SignUpsPerNetworkSurviveARestart) {
    const int limit = Settings{}.signupsPerPeerHour;
    for (int i = 0; i < limit; ++i)
        ASSERT_EQ(peer("10.4.0.1").signUp("early" + std::to_string(i), "device-early" + std::to_string(i)),
                  "0");
    restart();
    int made = 0;
    for (int i = 0; i < limit; ++i)
        made += peer("10.4.0.1").signUp("late" + std::to_string(i), "device-late" + std::to_string(i)) == "0";
    EXPECT_EQ(made, 0);
    EXPECT_EQ(peer("10.4.0.2").signUp("other", "device-other"), "0");
}

// Strangers' messages take at most their share of an inbox; a friend's life still arrives.
TEST_F(ForgedClientTest, StrangersHaveTheirShareOfAnInbox) {
    TestClient victim = player("victim");
    TestClient pal = player("pal");
    ASSERT_TRUE(server_->setField("victim", "friendlist", "0-" + uidOf("pal")));
    int landed = 0;
    for (int i = 0; i < limits::kStrangerMessages + 20; ++i) {
        PeerClient s = peer("10.5." + std::to_string(i / 20) + ".1");
        ASSERT_EQ(s.signUp("stranger" + std::to_string(i), "device-s" + std::to_string(i)), "0");
        Answer a = i % 2 ? s.call("sendGiftFriend", {"victim", "FR:x:0"})
                         : s.call("sendGift", {uidOf("victim"), "LF:x:pal,victim"});
        if (!a.fault) {
            ++landed;
        } else {
            EXPECT_EQ(a.faultCode(), "FULL");
        }
    }
    EXPECT_EQ(landed, limits::kStrangerMessages);
    EXPECT_LE(static_cast<std::int64_t>(field("victim", "gift").size()), limits::kStrangerBytes);
    Answer life = pal.call("sendGift", {uidOf("victim"), "LF:pal:"});
    EXPECT_FALSE(life.fault) << life.get("description");
    EXPECT_TRUE(field("victim", "gift").ends_with("-LF:pal:"));
    // Once the receiver has read and emptied the inbox, strangers have their share again.
    victim.call("selectQuery", {"getGift", uidOf("victim")});
    ASSERT_FALSE(write(victim, "victim", "updateGift", "0").fault);
    PeerClient late = peer("10.6.0.1");
    ASSERT_EQ(late.signUp("latecomer", "device-late"), "0");
    EXPECT_FALSE(late.call("sendGiftFriend", {"victim", "FR:x:0"}).fault);
}

// With the client's binding, a stranger who logged in to an unbound account before its owner bound it
// writes nothing afterwards; the owner's session lives on.
TEST_F(ForgedClientTest, BindingEndsTheSessionsOfOtherDevices) {
    player("kim", "old-");
    ASSERT_TRUE(server_->setField("kim", "uniqid", "0"));
    server_->setSetting("binding", "client");
    TestClient stranger = client(), owner = client();
    ASSERT_EQ(stranger.call("getUserAllData2", {"kim", "strangers-phone"}).get("uniqid"), "0");
    ASSERT_EQ(owner.call("getUserAllData2", {"kim", "owners-phone"}).get("uniqid"), "0");
    EXPECT_FALSE(write(stranger, "kim", "updateCoin", "2900").fault) << "before the binding";
    ASSERT_FALSE(write(owner, "kim", "updateUNIQID", "owners-phone").fault);
    Answer after = write(stranger, "kim", "updateCoin", "0");
    EXPECT_EQ(after.faultCode(), "AUTH");
    EXPECT_EQ(after.get("description"), "no session: log in first");
    EXPECT_EQ(field("kim", "coin"), "2900");
    EXPECT_FALSE(write(owner, "kim", "updateCoin", "2800").fault);
}

// The load generator's attacks on the rules (gameserver_load --attack), over HTTP from loopback
// addresses of their own: what each reports the server let through.
TEST_F(ForgedClientTest, TheLoadGeneratorsRuleAttacksAreHeld) {
    const load::Endpoint gateway{"127.0.0.1", server_->port(), GameServer::kGatewayPath};
    const struct {
        const char* kind;
        long long size;
        std::map<std::string, std::string> figures;
    } attacks[] = {
        {"forge-score", -1, {{"forged_best_accepted", "0"}, {"second_settlement_accepted", "0"}}},
        {"farm", -1, {{"reward_unlocked", "no"}, {"reward_cycles", "0"}, {"rq_name_forged_accepted", "0"}}},
        {"items", -1, {{"renewals_accepted", "0"}, {"revivals_accepted", "0"}}},
        {"coupons", 400, {{"answered", std::to_string(8 * limits::kCouponMissesPerMinute)}}},
        {"signups", 30, {{"accounts_made", std::to_string(Settings{}.signupsPerPeerHour)}}},
        {"inbox",
         140,
         {{"stranger_messages_landed", std::to_string(limits::kStrangerMessages)}, {"friend_life", "ok"}}},
        {"binding", -1, {{"stranger_wrote_before", "yes"}, {"stranger_writes_after_binding", "0"}}},
    };
    for (const auto& attack : attacks) {
        SCOPED_TRACE(attack.kind);
        std::string report = load::runRuleAttack(gateway, {attack.kind, "t", attack.size, nullptr});
        std::map<std::string, std::string> seen;
        std::istringstream words(report);
        for (std::string word; words >> word;) {
            if (auto eq = word.find('='); eq != std::string::npos)
                seen[word.substr(0, eq)] = word.substr(eq + 1);
        }
        EXPECT_EQ(seen["attack"], attack.kind) << report;
        for (const auto& [key, value] : attack.figures)
            EXPECT_EQ(seen[key], value) << key << " in " << report;
    }
}

}  // namespace
}  // namespace gameserver::test
