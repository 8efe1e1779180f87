// Identity from the session, gifts, friend requests, coupons and the inbox.
#include <thread>

#include "ServerTestSupport.h"

namespace gameserver::test {
namespace {

// A uid in the arguments proves nothing: kim's session is refused for lee's uid on a read and on a
// write, and a client that never logged in is refused even with the right uid for kim.
TEST_F(ServerTest, ReadsAndWritesOfAnotherUidAreRefused) {
    TestClient kim = player("kim");
    player("lee");
    std::string lee = uidOf("lee");
    Answer read = kim.call("selectQuery", {"getCoin", lee});
    EXPECT_TRUE(read.fault);
    EXPECT_EQ(read.faultCode(), "AUTH");
    EXPECT_EQ(read.get("description"), "session does not own uid " + lee);
    EXPECT_EQ(read.get("level"), "error");
    Answer write = kim.call("updateQuery", {"updateCoin", lee, texts({"999999"})});
    EXPECT_EQ(write.faultCode(), "AUTH");
    // 3000 is what a new account starts with, so a write that was refused in the answer but stored
    // anyway would show up here as 999999.
    EXPECT_EQ(field("lee", "coin"), "3000");
    TestClient anonymous = client();
    EXPECT_EQ(anonymous.call("updateQuery", {"updateCoin", uidOf("kim"), texts({"1"})}).faultCode(), "AUTH");
    EXPECT_EQ(anonymous.call("getTop100", {"kim"}).faultCode(), "AUTH");
    EXPECT_EQ(anonymous.call("sendGift", {lee, "LF:kim:"}).faultCode(), "AUTH");
}

TEST_F(ServerTest, ForgedGiftSendersAreRewrittenFromTheSession) {
    TestClient kim = player("kim");
    player("lee");
    player("park");
    std::string kimUid = uidOf("kim"), lee = uidOf("lee");
    // The message claims park as its sender. The server replaces the part between the colons with
    // the session's own name and keeps the list after it, so "LF:park:park,lee" is stored as
    // "LF:kim:park,lee".
    Answer life = kim.call("sendGift", {lee, "LF:park:park,lee"});
    ASSERT_FALSE(life.fault) << life.get("description");
    EXPECT_EQ(life.get("error_code"), "0");
    // In a friend request both the name and the uid identify the sender, so both are replaced:
    // lee's name and uid go in, kim's come out.
    Answer request = kim.call("sendGiftFriend", {"park", "FR:lee:" + lee});
    ASSERT_FALSE(request.fault) << request.get("description");
    EXPECT_EQ(request.get("error_code"), "0");
    EXPECT_EQ(request.get("uid"), uidOf("park"));
    EXPECT_EQ(request.get("request_friendlist"), "0");
    // An inbox is one text that starts with "0"; a new message is appended to it after a "-".
    EXPECT_EQ(field("lee", "gift"), "0-LF:kim:park,lee");
    EXPECT_EQ(field("park", "gift"), "0-FR:kim:" + kimUid);
}

TEST_F(ServerTest, LifeGiftsAreCheckedAndLimitedToOnePerHourPerFriend) {
    TestClient kim = player("kim");
    player("lee");
    std::string lee = uidOf("lee");
    // The name list may start with a comma. It is stored as sent, which the inbox checks further
    // down rely on.
    ASSERT_FALSE(kim.call("sendGift", {lee, "LF:kim:,kim"}).fault);
    Answer again = kim.call("sendGift", {lee, "LF:kim:"});
    EXPECT_EQ(again.faultCode(), "COOLDOWN");
    // One millisecond past the hour is enough to end the cooldown. The offset moves the server's
    // clock, so the test does not wait.
    server_->setClockOffsetMs(60LL * 60 * 1000 + 1);
    EXPECT_FALSE(kim.call("sendGift", {lee, "LF:kim:"}).fault);
    // Two items, not three: the send refused with COOLDOWN left nothing behind.
    EXPECT_EQ(field("lee", "gift"), "0-LF:kim:,kim-LF:kim:");
    EXPECT_EQ(kim.call("sendGift", {uidOf("kim"), "LF:kim:"}).faultCode(), "VALUE") << "to oneself";
    EXPECT_EQ(kim.call("sendGift", {"99999", "LF:kim:"}).faultCode(), "NOT_FOUND");
    // sendGift takes LF messages and refuses FR. In the next call the "-" in the name is refused;
    // it is the character that separates inbox items, so a stored one would split the message in
    // two.
    EXPECT_EQ(kim.call("sendGift", {lee, "FR:kim:1001"}).faultCode(), "VALUE");
    EXPECT_EQ(kim.call("sendGift", {lee, "LF:kim:bad-name"}).faultCode(), "VALUE");
    // The second gift was stored at one hour, so three hours is past its cooldown too. The refusal
    // below can then come from the unknown name alone.
    server_->setClockOffsetMs(3 * 60LL * 60 * 1000);
    EXPECT_EQ(kim.call("sendGift", {lee, "LF:kim:,nobody"}).faultCode(), "VALUE") << "names must be players";
    EXPECT_EQ(field("lee", "gift"), "0-LF:kim:,kim-LF:kim:");
}

TEST_F(ServerTest, AFriendRequestWaitsOnceAndAFirstRecommenderIsNamedOnce) {
    TestClient kim = player("kim");
    TestClient park = player("park");
    std::string kimUid = uidOf("kim"), parkUid = uidOf("park");
    // Three asks get the same successful answer, but the inbox check after the loop finds a single
    // request: a waiting duplicate is answered without being added.
    for (int i = 0; i < 3; ++i) {
        Answer asked = kim.call("sendGiftFriend", {"park", "FR:kim:" + kimUid});
        EXPECT_EQ(asked.get("error_code"), "0") << "asking again is answered as the first ask was";
        EXPECT_EQ(asked.get("uid"), parkUid);
    }
    EXPECT_EQ(field("park", "gift"), "0-FR:kim:" + kimUid);
    // Once park has taken it, kim may ask again.
    ASSERT_EQ(park.call("selectQuery", {"getGift", parkUid}).get("gift"), "0-FR:kim:" + kimUid);
    // This write removes what the session last read, so the getGift before it is needed. Without
    // it the old request would stay in the inbox and the next ask would count as a repeat.
    ASSERT_FALSE(park.call("updateQuery", {"updateGift", parkUid, texts({"0"})}).fault);
    EXPECT_EQ(kim.call("sendGiftFriend", {"park", "FR:kim:" + kimUid}).get("error_code"), "0");
    EXPECT_EQ(field("park", "gift"), "0-FR:kim:" + kimUid);

    EXPECT_EQ(kim.call("sendGiftFriend", {"park", "NF:kim:" + kimUid}).get("error_code"), "0");
    // A retry after a later step failed names the same player: the same answer, nothing added.
    EXPECT_EQ(kim.call("sendGiftFriend", {"park", "NF:kim:" + kimUid}).get("error_code"), "0");
    // The FR and the NF from the same sender wait side by side, and the repeated NF is there once.
    EXPECT_EQ(field("park", "gift"), "0-FR:kim:" + kimUid + "-NF:kim:" + kimUid);
    // Setting rq_name back to "0" does not make a second first recommender possible.
    ASSERT_FALSE(kim.call("updateQuery", {"updateRqName", kimUid, texts({"0"})}).fault);
    player("lee");
    // The field rq_name is "0" again at this point, so a check of that field alone would let this
    // call through. The server has to remember that kim already named park.
    EXPECT_EQ(kim.call("sendGiftFriend", {"lee", "NF:kim:" + kimUid}).faultCode(), "VALUE");
    EXPECT_EQ(field("lee", "gift"), "0");
}

TEST_F(ServerTest, FriendRequestsByName) {
    TestClient kim = player("kim");
    player("park");
    // The target's friend list travels back to the sender in request_friendlist, so it is set to
    // something other than the default "0" to be recognisable.
    server_->setField("park", "friendlist", "0-1004-1005");
    Answer found = kim.call("sendGiftFriend", {"park", "FR:kim:" + uidOf("kim")});
    EXPECT_EQ(found.get("request_friendlist"), "0-1004-1005");
    // Here an unknown name or one's own is a normal answer with error_code 1, whereas sendGift
    // reports such recipients as NOT_FOUND and VALUE faults.
    EXPECT_EQ(kim.call("sendGiftFriend", {"nobody", "FR:kim:1001"}).get("error_code"), "1");
    EXPECT_EQ(kim.call("sendGiftFriend", {"kim", "FR:kim:1001"}).get("error_code"), "1") << "oneself";
    EXPECT_EQ(kim.call("sendGiftFriend", {"park", "LF:kim:"}).faultCode(), "VALUE");
    // A first recommender is named once.
    EXPECT_EQ(kim.call("sendGiftFriend", {"park", "NF:kim:1001"}).get("error_code"), "0");
    ASSERT_FALSE(kim.call("updateQuery", {"updateRqName", uidOf("kim"), texts({"park"})}).fault);
    // The same message was accepted two calls earlier. Once rq_name holds a name, even a repeat
    // for the same player is refused; the retry that is answered with "0" works while rq_name is
    // still "0".
    EXPECT_EQ(kim.call("sendGiftFriend", {"park", "NF:kim:1001"}).faultCode(), "VALUE");
}

// The codes are 0 for a coupon accepted now, 1 for an unknown code, 2 for one already used and 3
// for one added with the second argument true.
TEST_F(ServerTest, CouponIsUsedOnceAndAnswersAllFourWays) {
    TestClient kim = player("kim");
    TestClient lee = player("lee");
    server_->addCoupon("ABCD1234");
    server_->addCoupon("FAIL0003", true);
    EXPECT_EQ(kim.call("getCouponData", {"kim", "ABCD1234"}).get("error_code"), "0");
    EXPECT_EQ(kim.call("getCouponData", {"kim", "ABCD1234"}).get("error_code"), "2");
    // The use counts across players: lee gets 2 for the coupon kim used, although lee never tried
    // it before.
    EXPECT_EQ(lee.call("getCouponData", {"lee", "ABCD1234"}).get("error_code"), "2");
    EXPECT_EQ(lee.call("getCouponData", {"lee", "ZZZZ9999"}).get("error_code"), "1");
    EXPECT_EQ(lee.call("getCouponData", {"lee", "FAIL0003"}).get("error_code"), "3");
    EXPECT_EQ(lee.call("getCouponData", {"lee", "FAIL0003"}).get("error_code"), "3")
        << "its use was never recorded";
    EXPECT_EQ(client().call("getCouponData", {"kim", "ABCD1234"}).faultCode(), "AUTH");
}

TEST_F(ServerTest, EmptyingTheInboxKeepsAGiftThatArrivedAfterTheRead) {
    TestClient kim = player("kim");
    TestClient lee = player("이민수");  // the inbox is cut by characters, not bytes
    TestClient park = player("park");
    std::string kimUid = uidOf("kim");
    // The sender "x" is replaced by the session's name, so the stored text holds the Korean name
    // twice.
    ASSERT_FALSE(lee.call("sendGift", {kimUid, "LF:x:이민수"}).fault);
    Answer read = kim.call("selectQuery", {"getGift", kimUid});
    // This text is 12 characters but 24 bytes in UTF-8, since each of the six syllables takes
    // three bytes. Mixing the two counts would cut the inbox at the wrong place.
    EXPECT_EQ(read.get("gift"), "0-LF:이민수:이민수");
    // The request has to arrive between kim's read and kim's write; that gap is what the test is
    // about.
    ASSERT_EQ(park.call("sendGiftFriend", {"kim", "FR:park:0"}).get("error_code"), "0");
    // Writing "0" means that the messages of the last read are dealt with. It does not blindly set
    // the field to "0".
    Answer empty = kim.call("updateQuery", {"updateGift", kimUid, texts({"0"})});
    ASSERT_FALSE(empty.fault) << empty.get("description");
    EXPECT_EQ(field("kim", "gift"), "0-FR:park:" + uidOf("park"));
    // Without a fresh read, a second "0" removes nothing.
    ASSERT_FALSE(kim.call("updateQuery", {"updateGift", kimUid, texts({"0"})}).fault);
    EXPECT_EQ(field("kim", "gift"), "0-FR:park:" + uidOf("park"));
    EXPECT_EQ(kim.call("selectQuery", {"getGift", kimUid}).get("gift"), "0-FR:park:" + uidOf("park"));
    ASSERT_FALSE(kim.call("updateQuery", {"updateGift", kimUid, texts({"0"})}).fault);
    EXPECT_EQ(field("kim", "gift"), "0");
    // A value that carries a message is refused, so a player cannot write gifts into their own
    // inbox with this command.
    EXPECT_EQ(kim.call("updateQuery", {"updateGift", kimUid, texts({"0-LF:x:"})}).faultCode(), "VALUE");
}

// A session whose read is out of date (another login emptied the inbox since) must not cut a newer
// message that only begins like the one it read.
TEST_F(ServerTest, AStaleReadNeverCutsANewerMessage) {
    TestClient lee = player("lee");
    TestClient kim = player("kim");
    std::string kimUid = uidOf("kim");
    ASSERT_FALSE(lee.call("sendGift", {kimUid, "LF:lee:kim"}).fault);
    EXPECT_EQ(kim.call("selectQuery", {"getGift", kimUid}).get("gift"), "0-LF:lee:kim");
    // This second login leaves kim's first session usable, and that session still holds its older
    // read of the inbox.
    TestClient again = client();
    ASSERT_EQ(again.call("getUserAllData2", {"kim", "dev-kim"}).get("uniqidSame"), "yes");
    ASSERT_FALSE(again.call("updateQuery", {"updateGift", kimUid, texts({"0"})}).fault);
    server_->setClockOffsetMs(2LL * 60 * 60 * 1000);  // past the one-hour cooldown of lives
    // The new message starts with the whole text of the old one. Cutting "0-LF:lee:kim" as a plain
    // prefix would leave ",lee" behind, so the match has to end where a message ends.
    ASSERT_FALSE(lee.call("sendGift", {kimUid, "LF:lee:kim,lee"}).fault);
    ASSERT_FALSE(kim.call("updateQuery", {"updateGift", kimUid, texts({"0"})}).fault);
    EXPECT_EQ(field("kim", "gift"), "0-LF:lee:kim,lee");
}

TEST_F(ServerTest, TheLoginReadCountsAsTheLastReadOfTheInbox) {
    TestClient lee = player("lee");
    player("kim");
    ASSERT_FALSE(lee.call("sendGift", {uidOf("kim"), "LF:lee:"}).fault);
    // This client never calls getGift. The gift field in its login answer is the one read the
    // later "0" can refer to, so the LF goes and the FR that came after it stays.
    TestClient kim = client();
    EXPECT_EQ(kim.call("getUserAllData2", {"kim", "dev-kim"}).get("gift"), "0-LF:lee:");
    ASSERT_FALSE(lee.call("sendGiftFriend", {"kim", "FR:lee:1"}).fault);
    ASSERT_FALSE(kim.call("updateQuery", {"updateGift", uidOf("kim"), texts({"0"})}).fault);
    EXPECT_EQ(field("kim", "gift"), "0-FR:lee:" + uidOf("lee"));
}

TEST_F(ServerTest, ConcurrentSendersAllReachTheInbox) {
    player("kim");
    std::vector<TestClient> senders;
    // All senders are created before the first thread starts. The threads hold references into
    // this vector, and growing it later could move the clients away under them.
    for (int i = 0; i < 8; ++i)
        senders.push_back(player("sender" + std::to_string(i)));
    std::vector<std::thread> threads;
    for (auto& s : senders) {
        threads.emplace_back([&s, this] {
            // Eight threads append to the same field at once. If the server read and wrote the
            // inbox in separate unguarded steps, one message could overwrite another.
            s.call("sendGiftFriend", {"kim", "FR:x:1"});
            s.call("sendGift", {uidOf("kim"), "LF:x:"});
        });
    }
    for (auto& t : threads)
        t.join();
    std::string gift = field("kim", "gift");
    // Eight senders with two messages each make 16 items, plus the leading "0". The sender names
    // hold no "-", so the split does not count too many.
    EXPECT_EQ(split(gift, '-').size(), 17u) << gift;
    for (int i = 0; i < 8; ++i) {
        std::string name = "sender" + std::to_string(i);
        EXPECT_NE(gift.find("LF:" + name + ":"), std::string::npos) << name;
        EXPECT_NE(gift.find("FR:" + name + ":"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace gameserver::test
