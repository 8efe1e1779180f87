// Malformed bodies, injected failures, the test interface, the admin commands and the program itself.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "ServerProgram.h"
#include "ServerTestSupport.h"
#include "engine/net/AmfReader.h"
#include "server/Admin.h"
#include "server/load/GatewayClient.h"

namespace gameserver::test {
namespace {

// The size is passed explicitly because packets contain zero bytes, at which a plain C string
// would end.
std::string bytesOf(const amf::Packet& p) {
    auto b = amf::encodePacket(p);
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// Takes ints so that values above 0x7F can stand in a braced list, where a signed char would
// reject them as narrowing.
std::string raw(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes)
        out += static_cast<char>(b);
    return out;
}

// A packet with exactly one message, which the tests then bend out of shape.
amf::Packet request(std::vector<amf::Value> args, std::string method = "ServiceManager.getTop100") {
    amf::Packet p;
    p.messages.push_back(amf::makeRequest(std::move(method), 1, std::move(args)));
    return p;
}

// Damage falls into three groups: packets that can't be read give 400 with a text, an oversized
// body gives 413, and a readable packet with a wrong call gives a fault inside a 200 answer. kim's
// client uses NetConnection, for which post() adds no cookie, so these answers come without a
// session.
TEST_F(ServerTest, MalformedBodiesGetAnHttpErrorOrAFaultAndNeverStopTheServer) {
    TestClient kim = player("kim");
    std::string good = bytesOf(request({"kim"}));
    amf::Packet two = request({"kim"});
    two.messages.push_back(two.messages[0]);
    amf::Packet none = request({});
    none.messages.clear();
    amf::Packet badUri = request({"kim"});
    badUri.messages[0].responseUri = "abc";
    amf::Value deep("x");
    // Each pass wraps the value in one more list, 100 levels in the end, and the argument list
    // adds another.
    for (int i = 0; i < 100; ++i)
        deep = amf::Value::list({deep});
    std::string forwardRef = good.substr(0, good.size() - 7);  // cut inside the argument list
    // "two bytes" gives its length because the literal starts with a zero byte and would otherwise
    // become an empty string.
    const std::pair<const char*, std::string> httpErrors[] = {
        {"empty", ""},
        {"two bytes", std::string("\x00\x03", 2)},
        {"text", "hello world, this is not AMF"},
        {"truncated by one", good.substr(0, good.size() - 1)},
        {"cut inside the body", forwardRef},
        {"trailing byte", good + "x"},
        {"two messages", bytesOf(two)},
        {"no message", bytesOf(none)},
        {"bad response uri", bytesOf(badUri)},
        {"too deep", bytesOf(request({deep}))},
        {"reference ahead of its object",
         raw({0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 'x',  0x00, 0x02, '/', '1',
              0x00, 0x00, 0x00, 0x08, 0x0a, 0x00, 0x00, 0x00, 0x01, 0x11, 0x0a, 0x02})},
    };
    for (const auto& [what, body] : httpErrors) {
        Answer a = kim.post(body);
        EXPECT_EQ(a.status, 400) << what;
        EXPECT_FALSE(a.text.empty()) << what;
    }
    // The text alone is as long as the limit, so the packet around it pushes the body past it.
    Answer huge = kim.post(bytesOf(request({std::string(Gateway::kMaxBodyBytes, 'x')})));
    EXPECT_EQ(huge.status, 413);

    // The arguments normally travel as a list; a record in their place must give the ARGS fault.
    amf::Packet notAList = request({});
    notAList.messages[0].body = amf::Value::record({{"a", "b"}});
    const std::pair<const char*, std::string> faults[] = {
        {"ARGS", bytesOf(notAList)},
        {"UNKNOWN_METHOD", bytesOf(request({"kim"}, "Other.getTop100"))},
        {"UNKNOWN_METHOD", bytesOf(request({"kim"}, "ServiceManager.dropTables"))},
    };
    for (const auto& [code, body] : faults) {
        Answer a = kim.post(body);
        EXPECT_EQ(a.status, 200);
        EXPECT_TRUE(a.fault) << code;
        EXPECT_EQ(a.faultCode(), code);
    }
    // This goes through the NetConnection with kim's session, unlike the raw posts above.
    EXPECT_FALSE(kim.call("getTop100", {"kim"}).fault) << "the server still answers";
}

// The steps depend on order: each injection has to be used up by the calls after it before the
// next one is set, or the failures would mix.
TEST_F(ServerTest, InjectedFailuresHitTheNextCallsOfTheirMethod) {
    TestClient kim = player("kim");
    // The count is 2 and only matching calls use it: the selectQuery in between does not, so the
    // second getTop100 still fails and the third succeeds.
    server_->injectFailure("getTop100", {FailureKind::Fault}, 2);
    EXPECT_EQ(kim.call("getTop100", {"kim"}).faultCode(), "INJECTED");
    EXPECT_FALSE(kim.call("selectQuery", {"getCoin", uidOf("kim")}).fault) << "other methods are untouched";
    EXPECT_EQ(kim.call("getTop100", {"kim"}).faultCode(), "INJECTED");
    EXPECT_FALSE(kim.call("getTop100", {"kim"}).fault);

    // Without a count the failure hits one call; the drop and the delay further down would not
    // show as they do if this one were still active.
    server_->injectFailure("getTop100", {FailureKind::Http500});
    Answer failed = kim.call("getTop100", {"kim"});
    EXPECT_EQ(failed.status, 500);
    ASSERT_TRUE(failed.event);
    // NetConnection reports an HTTP error as an event instead of calling a responder, and callNet
    // reads the 500 out of the event's description.
    EXPECT_EQ(failed.event->kind, engine::NetEventKind::NetStatus);

    // "*" matches whichever method is called next.
    server_->injectFailure("*", {FailureKind::Drop});
    Answer dropped = kim.call("getTop100", {"kim"});
    // No HTTP answer arrived, so the status keeps its initial 0.
    EXPECT_EQ(dropped.status, 0) << "the connection breaks";
    ASSERT_TRUE(dropped.event);
    EXPECT_EQ(dropped.event->kind, engine::NetEventKind::IOError) << dropped.event->description;

    // A delayed call is still carried out and answered normally, at least 300 ms later.
    server_->injectFailure("getTop100", {FailureKind::Delay, 300});
    // The steady clock does not jump when the system time is set, so the measured wait can be
    // relied on.
    auto started = std::chrono::steady_clock::now();
    Answer slow = kim.call("getTop100", {"kim"});
    EXPECT_FALSE(slow.fault);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    EXPECT_FALSE(kim.call("getTop100", {"kim"}).fault);
}

TEST_F(ServerTest, TestInterfaceOverHttp) {
    httplib::Client http("127.0.0.1", server_->port());
    // Parsing runs with exceptions off, so a reply that is not JSON becomes a discarded value and
    // the status can still be checked. A failed exchange gives status 0.
    auto post = [&](const std::string& path, nlohmann::json body) {
        auto res = http.Post(path, body.dump(), "application/json");
        EXPECT_TRUE(res);
        return res ? std::pair{res->status, nlohmann::json::parse(res->body, nullptr, false)}
                   : std::pair{0, nlohmann::json()};
    };
    TestClient kim = player("kim");
    EXPECT_EQ(post("/test/field", {{"name", "kim"}, {"field", "coin"}, {"value", "77"}}).first, 200);
    EXPECT_EQ(post("/test/field", {{"name", "kim"}, {"field", "nonsense"}, {"value", "1"}}).first, 404);
    EXPECT_EQ(post("/test/player", {{"name", "kim"}}).second["coin"], "77");
    EXPECT_EQ(post("/test/coupon", {{"code", "HTTP0001"}}).first, 200);
    EXPECT_EQ(kim.call("getCouponData", {"kim", "HTTP0001"}).get("error_code"), "0");
    EXPECT_EQ(post("/test/fail", {{"method", "getTop100"}, {"kind", "http500"}}).first, 200);
    // Uses up the failure set just before, so that later calls are not hit by it.
    EXPECT_EQ(kim.call("getTop100", {"kim"}).status, 500);
    EXPECT_EQ(post("/test/fail", {{"kind", "explode"}}).first, 400);
    auto clock = post("/test/clock", {{"offsetMs", 3600000}});
    // The server's clock is read a moment after the reply was made, hence the tolerance of 1000 ms
    // instead of equality.
    EXPECT_NEAR(clock.second["nowMs"].get<double>(), static_cast<double>(server_->nowMs()), 1000.0);
    EXPECT_EQ(post("/test/setting", {{"key", "version"}, {"value", "1650"}}).first, 200);
    // The reset comes after the checks that need kim, because it removes both the account and the
    // session.
    EXPECT_EQ(post("/test/reset", nlohmann::json::object()).first, 200);
    EXPECT_EQ(post("/test/player", {{"name", "kim"}}).first, 404);
    // The client still holds its old session, but the server no longer knows it, so the call is
    // refused before any data is read for it.
    EXPECT_EQ(kim.call("getTop100", {"kim"}).faultCode(), "AUTH") << "sessions went with the reset";
    // Sent without the helper, which would turn the text into a valid JSON string.
    auto bad = http.Post("/test/field", "not json", "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
}

// Doesn't use the ServerTest fixture, since that turns the test interface on; here the options
// keep their default.
TEST(GameServerTest, TestInterfaceIsOffUnlessAskedFor) {
    std::string pattern = (std::filesystem::temp_directory_path() / "gameserver-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so from here on pattern holds the real folder name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    {
        // The inner scope destroys the server before its folder is removed.
        ServerOptions options;
        options.dbPath = pattern + "/game.db";
        GameServer server(options);
        server.start();
        httplib::Client http("127.0.0.1", server.port());
        auto res = http.Post("/test/reset", "{}", "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        auto get = http.Get(GameServer::kGatewayPath);
        ASSERT_TRUE(get);
        EXPECT_NE(get->status, 200);
    }
    std::filesystem::remove_all(pattern);
}

// The return values checked are 0 for success, 1 for a player who doesn't exist, 2 for a bad
// argument and -1 for an unknown command. The store is a database of its own beside the server's.
TEST_F(ServerTest, AdminCommands) {
    Store store((dir_ / "admin.db").string());
    std::ostringstream out, err;
    EXPECT_EQ(runAdmin(store, "add-coupon", {"AAAA1111", "BBBB2222"}, out, err), 0);
    EXPECT_EQ(store.coupon("BBBB2222"), CouponState::Free);
    EXPECT_EQ(runAdmin(store, "set-version", {"1650"}, out, err), 0);
    // The refused value must leave the version alone: the settings read below still give 1650.
    EXPECT_EQ(runAdmin(store, "set-version", {"new"}, out, err), 2);
    EXPECT_EQ(runAdmin(store, "set-video", {"vid0002"}, out, err), 0);
    EXPECT_EQ(store.settings().version, "1650");
    EXPECT_EQ(store.settings().youtube, "vid0002");
    store.create("kim", "secret-device", "", "3000", 0);
    // Drops the output of the earlier commands, so that both searches look at show-player's text
    // only.
    out.str("");
    EXPECT_EQ(runAdmin(store, "show-player", {"kim"}, out, err), 0);
    EXPECT_NE(out.str().find("coin: 3000"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("secret-device"), std::string::npos) << "device ids are not shown";
    EXPECT_EQ(runAdmin(store, "show-player", {"nobody"}, out, err), 1);
    EXPECT_EQ(runAdmin(store, "drop-everything", {}, out, err), -1);
}

// A character up to U+FFFF counts as one unit and one above it as two, however many bytes it takes
// in UTF-8: three Korean syllables are 9 bytes but 3 units. Malformed input gives SIZE_MAX instead
// of a length.
TEST(NameTest, LengthCountsUtf16UnitsOfValidUtf8) {
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length("김민수"), 3u);
    EXPECT_EQ(utf16Length("\xF0\x9F\x98\x80"), 2u) << "outside the basic plane: a surrogate pair";
    EXPECT_EQ(utf16Length("\xC0\xAF"), SIZE_MAX) << "overlong";
    EXPECT_EQ(utf16Length("\xED\xA0\x80"), SIZE_MAX) << "a surrogate";
    EXPECT_EQ(utf16Length("ab\xE3\x81"), SIZE_MAX) << "cut short";
    // One letter and one surrogate pair make 3 units. isValidName accepts the emoji that
    // newNameProblem refuses for a new name, so the two checks are not interchangeable.
    EXPECT_TRUE(isValidName("a\xF0\x9F\x98\x80"));
    EXPECT_FALSE(isValidName("ab\x01"));
    EXPECT_TRUE(isValidName("ｋｉｍ")) << "full-width letters stay";
}

// The built program: serves, keeps its data, and ends cleanly on SIGTERM and SIGINT.
class ProgramTest : public ::testing::TestWithParam<int> {};

TEST_P(ProgramTest, ServesAndShutsDownCleanlyOnSignal) {
    std::string folder = tempFolder();
    std::string db = folder + "/game.db";
    {
        Program server(db);
        ASSERT_GT(server.port(), 0) << server.output();
        TestClient c(server.port());
        EXPECT_EQ(c.call("createUserID3", {"kim", "dev", ""}).get("error_code"), "0");
        // The parameter is the signal, so the test runs once for each value of the suite at the
        // end.
        int status = server.stop(GetParam());
        // True only if the program returned by itself; one killed by the signal's default action
        // would fail here.
        EXPECT_TRUE(WIFEXITED(status)) << server.output();
        EXPECT_EQ(WEXITSTATUS(status), 0) << server.output();
    }
    {
        // Opened after the process has ended and closed before the folder goes.
        Store store(db);
        EXPECT_TRUE(store.uidByName("kim").has_value()) << "the account outlives the process";
    }
    std::filesystem::remove_all(folder);
}

// Players write as fast as the server answers; the process is killed at a random moment. Every write
// the server acknowledged is in the database after it, and the database is whole.
TEST(KillTest, NoAcknowledgedWriteIsLostWhenTheProcessIsKilled) {
    std::string folder = tempFolder();
    std::string db = folder + "/game.db";
    constexpr int kPlayers = 8, kKills = 4;
    // The coins each player has in the database when a round starts; 3000 is what the first round
    // expects of a new account.
    std::vector<long long> stored(kPlayers, 3000);
    // The fixed seed repeats the same waiting times in each run, though which write is cut off
    // still depends on the threads.
    std::mt19937 random(7);
    long long acknowledged = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        // Atomics can't be moved, so the vector is built at its full size and never grows. Each
        // writer updates its own slot.
        std::vector<std::atomic<long long>> acked(kPlayers);
        {
            Program server(db);
            ASSERT_GT(server.port(), 0) << server.output();
            load::Endpoint gateway{"127.0.0.1", server.port(), GameServer::kGatewayPath};
            std::atomic<bool> killed{false};
            std::vector<std::thread> writers;
            for (int i = 0; i < kPlayers; ++i) {
                // Set before the thread starts, so a writer that fails to sign in still leaves a
                // correct lower bound.
                acked[static_cast<std::size_t>(i)] = stored[static_cast<std::size_t>(i)];
                // i is copied because the loop goes on changing it; the rest is taken by reference
                // and lives until the threads are joined.
                writers.emplace_back([&, i] {
                    load::GatewayClient c(gateway);
                    std::string name = "writer" + std::to_string(i);
                    if (!c.signIn(name, "device-" + name)) return;
                    auto& mine = acked[static_cast<std::size_t>(i)];
                    while (!killed) {
                        // A writer sends one write at a time, raises its count only after a good
                        // answer and stops at the first failure. So at most one write is
                        // unacknowledged: with 3005 acknowledged and 3006 cut off, the database
                        // may hold 3005 or 3006.
                        long long next = mine + 1;
                        if (!c.call("updateQuery",
                                    {"updateCoin", c.uid(), amf::Value::list({std::to_string(next)})})
                                 .ok())
                            return;
                        mine = next;
                    }
                });
            }
            // Waits between 150 and 499 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(150 + random() % 350));
            // The kill comes before the flag, so that it strikes while the writers are still
            // sending; the flag ends one that has not yet met a failed call.
            server.stop(SIGKILL);
            killed = true;
            for (auto& t : writers)
                t.join();
        }
        Store store(db);
        Statement check(store.db(), "PRAGMA integrity_check");
        ASSERT_TRUE(check.step());
        EXPECT_EQ(check.text(0), "ok");
        for (int i = 0; i < kPlayers; ++i) {
            auto uid = store.uidByName("writer" + std::to_string(i));
            ASSERT_TRUE(uid) << "the account of writer" << i;
            long long coin = std::stoll(store.player(*uid)->at("coin"));
            long long mine = acked[static_cast<std::size_t>(i)];
            EXPECT_GE(coin, mine) << "an acknowledged write of writer" << i << " was lost";
            EXPECT_LE(coin, mine + 1) << "only the write in flight may land unacknowledged";
            // Uses the coins from the start of the round, so it has to run before stored is
            // replaced.
            acknowledged += mine - stored[static_cast<std::size_t>(i)];
            // The next round starts from what is really stored, not from the acknowledged count,
            // because the cut-off write may have landed.
            stored[static_cast<std::size_t>(i)] = coin;
        }
    }
    // Without this the test would also pass if no write had ever got through.
    EXPECT_GT(acknowledged, 0);
    std::filesystem::remove_all(folder);
}

// The lambda names the runs Sigterm and Sigint in place of bare indexes.
INSTANTIATE_TEST_SUITE_P(Signals, ProgramTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "Sigterm" : "Sigint"; });

}  // namespace
}  // namespace gameserver::test

namespace gameserver::test {
namespace {

// The gift is to fail after part of its work is done, which shows that a call's changes are kept
// or dropped together.
TEST_F(ServerTest, AStorageFailureIsAServerFaultAndRollsTheCallBack) {
    TestClient kim = player("kim");
    player("lee");
    {
        // Another connection breaks a table behind the server's back.
        Database other((dir_ / "game.db").string());
        // The server already has the file open, so it meets the missing table only when the gift
        // is stored.
        other.exec("DROP TABLE life_gifts");
    }
    Answer a = kim.call("sendGift", {uidOf("lee"), "LF:kim:"});
    EXPECT_EQ(a.faultCode(), "SERVER");
    EXPECT_EQ(field("lee", "gift"), "0") << "the append went with the rollback";
    EXPECT_FALSE(kim.call("getTop100", {"kim"}).fault) << "the server goes on";
}

}  // namespace
}  // namespace gameserver::test

namespace gameserver::test {
namespace {

// Thousands of damaged packets straight into the gateway: each is answered, none brings it down.
TEST(GatewayMutationTest, DamagedPacketsAreAnsweredWithAnErrorOrAFault) {
    std::string pattern = (std::filesystem::temp_directory_path() / "gameserver-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    {
        // The gateway is called directly, without HTTP, which keeps thousands of rounds quick.
        StorePool stores(pattern + "/game.db");
        ServerClock clock;
        Gateway gateway(stores, clock, nullptr);
        std::vector<std::vector<std::byte>> seeds;
        // Two packets in each encoding make four seeds. One carries a header and nested values, so
        // that damage can also hit those parts of the decoder.
        for (auto encoding : {amf::Encoding::Amf0, amf::Encoding::Amf3}) {
            amf::Packet p =
                request({"updateCoin", "1001", amf::Value::list({"5", amf::Value::record({{"k", 1.5}})})},
                        "ServiceManager.updateQuery");
            p.encoding = encoding;
            p.headers.push_back({"mbSession", false, "0123456789abcdef"});
            seeds.push_back(amf::encodePacket(p));
            amf::Packet create = request({"kim", "dev", ""}, "ServiceManager.createUserID3");
            create.encoding = encoding;
            seeds.push_back(amf::encodePacket(create));
        }
        // The generator's sequence is fixed by the standard, so a failing round can be repeated.
        std::mt19937 random(12345);
        int answered = 0;
        for (int round = 0; round < 4000; ++round) {
            std::vector<std::byte> bytes = seeds[random() % seeds.size()];
            int edits = 1 + static_cast<int>(random() % 4);
            // An earlier cut may have left no bytes, and the modulo below would then divide by
            // zero.
            for (int e = 0; e < edits && !bytes.empty(); ++e) {
                std::size_t at = random() % bytes.size();
                switch (random() % 3) {
                    case 0:
                        bytes[at] = static_cast<std::byte>(random() & 0xFF);
                        break;
                    case 1:
                        // Keeps the bytes before at; with at 0 the gateway gets an empty packet.
                        bytes.resize(at);
                        break;
                    default:
                        bytes.insert(bytes.begin() + static_cast<long>(at),
                                     static_cast<std::byte>(random() & 0xFF));
                }
            }
            GatewayReply reply = gateway.handle({bytes, "", "fuzz"});
            // A damaged packet can still be readable, so 200 is allowed as well; the reply must
            // then decode and hold exactly one message.
            ASSERT_TRUE(reply.status == 200 || reply.status == 400) << reply.status;
            if (reply.status == 200) {
                auto decoded =
                    amf::decodePacket(std::as_bytes(std::span(reply.body.data(), reply.body.size())));
                ASSERT_TRUE(decoded.ok()) << decoded.error;
                ASSERT_EQ(decoded.value.messages.size(), 1u);
            }
            ++answered;
        }
        EXPECT_EQ(answered, 4000);
    }
    std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace gameserver::test

namespace gameserver::test {

// An empty text is stored as the empty text, never as NULL, however the view was made.
TEST(DatabaseTest, AnEmptyViewIsBoundAsEmptyText) {
    const std::string folder = tempFolder();
    {
        Database db(folder + "/bind.db");
        db.exec("CREATE TABLE t (v TEXT)");
        Statement(db, "INSERT INTO t VALUES (?1)").bind(1, std::string_view{}).run();
        Statement s(db, "SELECT v IS NULL, v FROM t");
        ASSERT_TRUE(s.step());
        EXPECT_EQ(s.integer(0), 0);
        EXPECT_EQ(s.text(1), "");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace gameserver::test
