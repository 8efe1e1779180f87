// A player's start-up against the real server: account creation, the all-data read with its device
// binding, the friends' data and the top 100.
#include <chrono>

#include "ServerTestSupport.h"

namespace gameserver::test {
namespace {

// Adding the encoding as a parameter to the ServerTest fixture runs the same start-up once in AMF0
// and once in AMF3.
class StartUpTest : public ServerTest, public ::testing::WithParamInterface<amf::Encoding> {};

TEST_P(StartUpTest, NewPlayerRunsTheWholeStartUpSequence) {
    TestClient c = client(GetParam());
    Answer created = c.call("createUserID3", {"kim", "d41d8c", ""});
    ASSERT_FALSE(created.fault) << created.faultCode();
    EXPECT_EQ(created.get("error_code"), "0");
    // The first account of a fresh server gets uid 1001. The inbox read at the end of this test
    // uses that number directly.
    EXPECT_EQ(created.get("uid"), "1001");

    // The device id must be the one given at creation; with another one the answer would be a
    // refusal, not the full data.
    Answer all = c.call("getUserAllData2", {"kim", "d41d8c"});
    ASSERT_FALSE(all.fault);
    // Both the presence and the type are asserted first, because the comparison below dereferences
    // the pointer. The time is a number in seconds, not milliseconds, and may differ from the
    // local clock by five seconds.
    ASSERT_TRUE(all.body.get("time") && all.body.get("time")->number());
    double now = static_cast<double>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    EXPECT_NEAR(*all.body.get("time")->number(), now, 5.0);
    // An unset video id leaves the key out altogether; it is not sent as an empty text.
    EXPECT_EQ(all.body.get("youtube"), nullptr) << "no video id is set";
    // These are the starting values of an account as the client receives them. Numbers come as
    // text too, and rq_friends starts empty where the other lists start as "0".
    const std::pair<const char*, const char*> expected[] = {
        {"uniqidSame", "yes"}, {"uuid", "kim"},    {"uid", "1001"},   {"highscore", "0"}, {"petType", "0"},
        {"uniqid", "d41d8c"},  {"coin", "3000"},   {"xp", "0"},       {"cash", "0"},      {"collection", "0"},
        {"pet", "1000000"},    {"day", "0"},       {"daycount", "0"}, {"lvtime", "0"},    {"lvflower", "0"},
        {"life", "5:0:0"},     {"gift", "0"},      {"add_cash", "0"}, {"buy_items", "0"}, {"friendlist", "0"},
        {"friendnum", "0"},    {"rq_friends", ""}, {"rq_event", "0"}, {"rq_name", "0"},   {"version", "1646"},
        {"event", "0"},        {"event2", "0"},    {"event3", "0"},
    };
    for (auto [key, value] : expected)
        EXPECT_EQ(all.get(key), value) << key;
    // This walks through what the server really sent, not through the table above, so a key that
    // was added with a wrong type is caught as well.
    for (const auto& [key, value] : all.body.record()->entries) {
        if (key != "time") {
            EXPECT_TRUE(value.text()) << key << " must be text";
        }
    }

    // A player without friends sends an empty list, which must give a normal answer with a total
    // of 0 and not an argument fault.
    Answer friends = c.call("searchFriendDataList", {""});
    ASSERT_FALSE(friends.fault) << friends.get("description");
    EXPECT_EQ(friends.get("error_code"), "0");
    EXPECT_EQ(friends.get("total1"), "0");
    ASSERT_TRUE(friends.body.get("time") && friends.body.get("time")->number());

    Answer top = c.call("getTop100", {"kim"});
    ASSERT_FALSE(top.fault);
    // The list itself must be there even when nobody is ranked; a missing key would fail here and
    // not pass as an empty ranking.
    ASSERT_TRUE(top.body.get("top100") && top.body.get("top100")->list());
    EXPECT_TRUE(top.body.get("top100")->list()->items.empty()) << "a score of 0 is not ranked";

    Answer gifts = c.call("selectQuery", {"getGift", "1001"});
    EXPECT_EQ(gifts.get("gift"), "0");
}

INSTANTIATE_TEST_SUITE_P(BothEncodings, StartUpTest,
                         ::testing::Values(amf::Encoding::Amf0, amf::Encoding::Amf3), [](const auto& info) {
                             // Without this name function the two runs would be listed by their
                             // index, and a failure would not say which encoding broke.
                             return info.param == amf::Encoding::Amf0 ? "Amf0" : "Amf3";
                         });

// Our own packets, to see the wire: the reply's encoding and targets, and the fault record.
TEST_F(ServerTest, RepliesFollowTheRequestsEncodingAndCallIndex) {
    for (auto encoding : {amf::Encoding::Amf0, amf::Encoding::Amf3}) {
        TestClient c = client(encoding, TestClient::Transport::RawCookie);
        // Both rounds run against the same server, so each needs its own player name; the second
        // creation would otherwise be answered as a taken name.
        std::string name = encoding == amf::Encoding::Amf0 ? "zero" : "three";
        Answer created = c.call("createUserID3", {name, "dev", ""});
        // The number in the target is the index of the call on this client: the first call gets
        // /1/, the second /2/. It starts again at 1 with the new client of the next round.
        EXPECT_EQ(created.packet.messages[0].targetUri, "/1/onResult");
        EXPECT_EQ(created.packet.encoding, encoding);
        // Uid 1 does not belong to this session, which makes the call a sure way to get a fault.
        // Faults go to onStatus, results to onResult.
        Answer refused = c.call("selectQuery", {"getCoin", "1"});
        EXPECT_EQ(refused.packet.messages[0].targetUri, "/2/onStatus");
        EXPECT_EQ(refused.packet.encoding, encoding);
        for (const char* key : {"code", "level", "description", "details"})
            EXPECT_TRUE(refused.body.get(key) && refused.body.get(key)->text()) << key;
        EXPECT_EQ(refused.get("level"), "error");
    }
}

TEST_F(ServerTest, CreationAnswersTakenAndInvalidNames) {
    TestClient c = client();
    // A text in the third argument does not get in the way of the creation. The next call shows
    // that the name is then taken for other devices too.
    EXPECT_EQ(c.call("createUserID3", {"kim", "dev1", "PROMO"}).get("error_code"), "0");
    EXPECT_EQ(c.call("createUserID3", {"kim", "dev2", ""}).get("error_code"), "1");
    // The names fail on length (2 and 25 letters) or on a character such as a space, "-", ":" or
    // ",", the last three of which separate parts of stored values. All seven tries share one
    // device and still get 2, not the RATE fault.
    for (const char* bad : {"ab", "a b c", "ki-m", "ki:m", "ki,m", "kim!", "abcdefghijklmnopqrstuvwxy"})
        EXPECT_EQ(c.call("createUserID3", {bad, "dev3", ""}).get("error_code"), "2") << bad;
    EXPECT_EQ(c.call("createUserID3", {"김민수", "dev4", ""}).get("error_code"), "0")
        << "three Korean syllables";
    // A bad name gets an error code the client can show, but a missing device id is a fault that
    // names the argument.
    Answer noDevice = c.call("createUserID3", {"lee", "", ""});
    EXPECT_TRUE(noDevice.fault);
    EXPECT_NE(noDevice.get("description").find("argument 2 (device id)"), std::string::npos)
        << noDevice.get("description");
}

TEST_F(ServerTest, CreationIsRateLimitedPerDevice) {
    TestClient c = client();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(c.call("createUserID3", {"name" + std::to_string(i), "dev", ""}).get("error_code"), "0");
    // The limit is five accounts per device within an hour, so the sixth is refused although its
    // name is free.
    Answer sixth = c.call("createUserID3", {"name9", "dev", ""});
    EXPECT_TRUE(sixth.fault);
    EXPECT_EQ(sixth.faultCode(), "RATE");
    server_->setClockOffsetMs(61LL * 60 * 1000);
    // The answer 0 also shows that the refused try did not reserve the name; otherwise this would
    // be a taken name.
    EXPECT_EQ(c.call("createUserID3", {"name9", "dev", ""}).get("error_code"), "0");
}

TEST_F(ServerTest, BindingIsRefusedOnAnotherDeviceWithoutRevealingTheAccount) {
    // The second argument is put in front of the name to form the device id, so kim is bound to
    // "phone-kim" and not to "tablet".
    player("kim", "phone-");
    TestClient other = client();
    Answer refused = other.call("getUserAllData2", {"kim", "tablet"});
    Answer unknown = other.call("getUserAllData2", {"nobody", "tablet"});
    // A wrong device and an unknown player must look alike. Both get "no" and "1", and the entry
    // count fails if either answer carries something extra that would show that the account
    // exists.
    for (const Answer* a : {&refused, &unknown}) {
        ASSERT_FALSE(a->fault);
        EXPECT_EQ(a->get("uniqidSame"), "no");
        EXPECT_EQ(a->get("uniqid"), "1");
        EXPECT_EQ(a->body.record()->entries.size(), 3u) << amf::describe(a->body);
    }
    // The refused login must not leave a session behind that owns kim's uid.
    Answer read = other.call("selectQuery", {"getCoin", uidOf("kim")});
    EXPECT_TRUE(read.fault);
    EXPECT_EQ(read.faultCode(), "AUTH");
}

TEST_F(ServerTest, UnboundAccountIsBoundByTheServerByDefault) {
    player("kim", "old-");
    // A uniqid of "0" marks an account that is bound to no device.
    server_->setField("kim", "uniqid", "0");
    TestClient c = client();
    Answer all = c.call("getUserAllData2", {"kim", "new-phone"});
    EXPECT_EQ(all.get("uniqidSame"), "yes");
    EXPECT_EQ(all.get("uniqid"), "new-phone");
    // The binding has to be stored, not just reported in the answer, or the next device to log in
    // could take the account.
    EXPECT_EQ(field("kim", "uniqid"), "new-phone");
}

TEST_F(ServerTest, UnboundAccountCanBeLeftToTheClientsBindingWrite) {
    player("kim", "old-");
    std::string uid = uidOf("kim");
    server_->setField("kim", "uniqid", "0");
    // With this setting the login no longer binds the account itself; it reports "no" together
    // with "0" and the uid, and waits for the client's updateUNIQID.
    server_->setSetting("binding", "client");
    TestClient c = client();
    Answer all = c.call("getUserAllData2", {"kim", "new-phone"});
    EXPECT_EQ(all.get("uniqidSame"), "no");
    EXPECT_EQ(all.get("uniqid"), "0");
    EXPECT_EQ(all.get("uid"), uid) << "the client writes the binding with this uid";
    // The session may bind the account just to the device id it logged in with, so another id is
    // refused even though the account is still unbound.
    Answer otherDevice = c.call("updateQuery", {"updateUNIQID", uid, texts({"someone-else"})});
    EXPECT_EQ(otherDevice.faultCode(), "AUTH");
    Answer bind = c.call("updateQuery", {"updateUNIQID", uid, texts({"new-phone"})});
    EXPECT_FALSE(bind.fault) << bind.get("description");
    EXPECT_EQ(bind.get("error_code"), "0");
    // The value is the same as the stored one, and it is still refused: what matters is that the
    // account is already bound.
    Answer again = c.call("updateQuery", {"updateUNIQID", uid, texts({"new-phone"})});
    EXPECT_EQ(again.faultCode(), "AUTH") << "a bound account is never re-bound by a write";
    EXPECT_EQ(client().call("getUserAllData2", {"kim", "new-phone"}).get("uniqidSame"), "yes");
    // The device from before the unbinding is now a stranger; the binding moved to new-phone.
    EXPECT_EQ(client().call("getUserAllData2", {"kim", "old-kim"}).get("uniqidSame"), "no");
}

TEST_F(ServerTest, LoginCarriesTheServerSettings) {
    player("kim");
    // The settings are changed after the account was created, so the login must read them at the
    // time of the call. Without them the version is 1646 and there is no youtube key.
    server_->setSetting("version", "1700");
    server_->setSetting("youtube", "vid0001");
    Answer all = client().call("getUserAllData2", {"kim", "dev-kim"});
    EXPECT_EQ(all.get("version"), "1700");
    EXPECT_EQ(all.get("youtube"), "vid0001");
}

TEST_F(ServerTest, FriendsDataAndNamesListExistingPlayersOnly) {
    TestClient kim = player("kim");
    player("lee");
    player("park");
    std::string lee = uidOf("lee"), park = uidOf("park");
    server_->setField("park", "highscore", "15000");
    server_->setField("park", "petType", "2");
    // The list mixes two real players with "0", an empty item, an unknown uid and a repeat of
    // park. What remains is park and lee, in the order of their first appearance, which gives a
    // total of 2.
    Answer rows = kim.call("searchFriendDataList", {park + "," + lee + ",0,,9999," + park});
    ASSERT_FALSE(rows.fault) << rows.get("description");
    EXPECT_EQ(rows.get("total1"), "2");
    // Rows are keyed by position, and each holds uid, name, best score and pet type.
    EXPECT_EQ(amf::describe(*rows.body.get("0")),
              amf::describe(amf::Value::list({park, "park", "15000", "2"})));
    EXPECT_EQ(amf::describe(*rows.body.get("1")), amf::describe(amf::Value::list({lee, "lee", "0", "0"})));
    Answer names = kim.call("searchFriendNameList", {lee + "," + park + ",12345"});
    EXPECT_EQ(names.get("0"), "lee");
    EXPECT_EQ(names.get("1"), "park");
    EXPECT_EQ(names.body.record()->entries.size(), 3u);
    // An unknown uid is skipped, but an item that is not a number refuses the whole call.
    Answer bad = kim.call("searchFriendDataList", {lee + ",x1"});
    EXPECT_EQ(bad.faultCode(), "ARGS");
    std::string many;
    // The 201 uids run from 2000 to 2200. Unknown uids alone would be skipped, so the refusal is
    // about the length of the list.
    for (int i = 0; i < 201; ++i)
        many += (i ? "," : "") + std::to_string(2000 + i);
    EXPECT_EQ(kim.call("searchFriendNameList", {many}).faultCode(), "ARGS");
}

TEST_F(ServerTest, SessionTravelsAsAPersistentHeaderToo) {
    // This client sends its session in a packet header in place of a cookie. The read below works
    // only if the server accepts it from there.
    TestClient c = client(amf::Encoding::Amf3, TestClient::Transport::RawHeader);
    ASSERT_EQ(c.call("createUserID3", {"kim", "dev", ""}).get("error_code"), "0");
    Answer read = c.call("selectQuery", {"getCoin", uidOf("kim")});
    EXPECT_FALSE(read.fault) << read.get("description");
    EXPECT_EQ(read.get("coin"), "3000");
}

TEST_F(ServerTest, SessionsExpireAfterADayIdle) {
    TestClient kim = player("kim");
    // The 25 hours leave one hour beyond the allowed day, so the result does not hang on the exact
    // edge.
    server_->setClockOffsetMs(25LL * 60 * 60 * 1000);
    EXPECT_EQ(kim.call("getTop100", {"kim"}).faultCode(), "AUTH");
}

TEST_F(ServerTest, TopHundredIsBestFirstWithEarlierScoresAheadOnTies) {
    std::vector<TestClient> players;
    server_->setSetting("signups_per_peer_hour", "200");  // all from one address
    for (int i = 0; i < 103; ++i) {
        std::string name = "p" + std::to_string(100 + i);
        // One connection per call: a hundred kept-alive connections from one address pass the per-peer limit.
        players.push_back(player(name, "d" + std::to_string(i) + "-", TestClient::Transport::RawCookie));
    }
    for (int i = 0; i < 103; ++i) {
        // p100 and p101 tie at the top; p101 scored first.
        std::string score = i < 2 ? "90000" : std::to_string(1000 + i);
        if (i == 0) server_->setClockOffsetMs(1000);
        std::string name = "p" + std::to_string(100 + i);
        startGame(players[i], name);
        Answer w =
            players[i].call("updateQuery", {"updateHighScore", uidOf(name), texts({score.c_str(), "3"})});
        ASSERT_FALSE(w.fault) << w.get("description");
        server_->setClockOffsetMs(0);
    }
    Answer top = players[0].call("getTop100", {"p100"});
    const amf::List* list = top.body.get("top100")->list();
    ASSERT_EQ(list->items.size(), 100u);
    EXPECT_EQ(amf::describe(list->items[0]), amf::describe(amf::Value::list({"p101", "90000"})));
    EXPECT_EQ(amf::describe(list->items[1]), amf::describe(amf::Value::list({"p100", "90000"})));
    EXPECT_EQ(amf::describe(list->items[2]), amf::describe(amf::Value::list({"p202", "1102"})));
    EXPECT_EQ(amf::describe(list->items[99]), amf::describe(amf::Value::list({"p105", "1005"})));
}

TEST_F(ServerTest, WeeklyResetClearsBestScoresAtTheWeekEndWhenEnabled) {
    TestClient kim = player("kim");
    startGame(kim, "kim");
    ASSERT_FALSE(kim.call("updateQuery", {"updateHighScore", uidOf("kim"), texts({"500", "1"})}).fault);
    server_->setSetting("weekly_reset", "1");
    EXPECT_EQ(kim.call("getTop100", {"kim"}).body.get("top100")->list()->items.size(), 1u);
    server_->setClockOffsetMs(7LL * 24 * 60 * 60 * 1000);
    EXPECT_EQ(kim.call("getUserAllData2", {"kim", "dev-kim"}).get("highscore"), "0");
    Answer top = kim.call("getTop100", {"kim"});
    ASSERT_TRUE(top.body.get("top100")) << amf::describe(top.body);
    EXPECT_TRUE(top.body.get("top100")->list()->items.empty());
    EXPECT_EQ(field("kim", "highscore"), "0");
}

TEST_F(ServerTest, LogsNameCallsButNeverDeviceIdsOrTokens) {
    TestClient c = client(amf::Encoding::Amf3, TestClient::Transport::RawCookie);
    c.call("createUserID3", {"kim", "secret-device-42", ""});
    Answer all = c.call("getUserAllData2", {"kim", "secret-device-42"});
    c.call("selectQuery", {"getCoin", "1001"});
    std::string token;
    for (const auto& h : all.packet.headers)
        if (h.name == amf::kRequestPersistentHeader) token = textOf(h.value.get("data"));
    // The token has 32 characters of four bits each. The check must come before the search below,
    // because an empty token would be found in every line.
    ASSERT_EQ(token.size(), 32u) << "128 random bits";
    auto lines = logLines();
    ASSERT_GE(lines.size(), 3u);
    bool sawSelect = false;
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("secret-device-42"), std::string::npos) << line;
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        // The successful read has to appear by name and uid; a server that logged nothing useful
        // would otherwise pass.
        sawSelect = sawSelect || line.find("selectQuery uid 1001 -> ok") != std::string::npos;
    }
    EXPECT_TRUE(sawSelect);
}

TEST_F(ServerTest, WhatACallerSendsCannotForgeALogLine) {
    TestClient kim = player("kim");
    std::size_t before = logLines().size();
    EXPECT_EQ(
        kim.call("selectQuery", {"getCoin\n127.0.0.1 getUserAllData2 uid 1 -> ok", uidOf("kim")}).faultCode(),
        "COMMAND");
    auto lines = logLines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back().find('\n'), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("getCoin\\u000A127.0.0.1"), std::string::npos) << lines.back();
}

}  // namespace
}  // namespace gameserver::test
