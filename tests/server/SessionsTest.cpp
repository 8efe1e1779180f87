// Sessions live in the database as hashes of their tokens: a restart, a SIGTERM or a kill loses none
// that was answered, and the files hold no token.
#include <fstream>
#include <iterator>

#include "ServerProgram.h"
#include "ServerTestSupport.h"

namespace gameserver::test {
namespace {

// The real program, stopped by a signal and started again on its database, answers a token from before;
// a token it never gave out is still told to log in, apart from a session of another player's uid.
class ProgramSessionsTest : public ::testing::TestWithParam<int> {};

TEST_P(ProgramSessionsTest, ATokenFromBeforeAnswersAfterTheProgramWasStopped) {
    std::string folder = tempFolder();
    std::string db = folder + "/game.db";
    std::optional<TestClient> kim;
    std::string uid;
    {
        Program server(db);
        ASSERT_GT(server.port(), 0) << server.output();
        kim.emplace(server.port(), amf::Encoding::Amf3, TestClient::Transport::RawCookie);
        Answer created = kim->call("createUserID3", {"kim", "dev-kim", ""});
        ASSERT_EQ(created.get("error_code"), "0");
        uid = created.get("uid");
        ASSERT_EQ(kim->call("getUserAllData2", {"kim", "dev-kim"}).get("uniqidSame"), "yes");
        ASSERT_FALSE(kim->call("updateQuery", {"updateCoin", uid, texts({"2950"})}).fault);
        server.stop(GetParam());
    }
    {
        Program server(db);
        ASSERT_GT(server.port(), 0) << server.output();
        kim->setPort(server.port());
        Answer read = kim->call("selectQuery", {"getCoin", uid});
        EXPECT_FALSE(read.fault) << read.get("description");
        EXPECT_EQ(read.get("coin"), "2950");
        EXPECT_FALSE(kim->call("updateQuery", {"updateCoin", uid, texts({"2900"})}).fault);
        Answer other = kim->call("selectQuery", {"getCoin", "1999"});
        EXPECT_EQ(other.faultCode(), "AUTH");
        EXPECT_EQ(other.get("description"), "session does not own uid 1999");
        TestClient stranger(server.port(), amf::Encoding::Amf3, TestClient::Transport::RawCookie);
        Answer unknown = stranger.call("selectQuery", {"getCoin", uid});
        EXPECT_EQ(unknown.faultCode(), "AUTH");
        EXPECT_EQ(unknown.get("description"), "no session: log in first");
    }
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSessionsTest, ::testing::Values(SIGTERM, SIGKILL),
                         [](const auto& info) { return info.param == SIGTERM ? "Sigterm" : "Sigkill"; });

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ServerTest, TheDatabaseHoldsNoTokenInTheClear) {
    TestClient kim = player("kim", "dev-", TestClient::Transport::RawCookie);
    TestClient lee = player("lee", "dev-", TestClient::Transport::RawHeader);
    const std::string tokens[] = {kim.sessionToken(), lee.sessionToken()};
    std::string files;
    for (const char* name : {"game.db", "game.db-wal"})
        files += bytesOf(dir_ / name);
    ASSERT_FALSE(files.empty());
    Database db((dir_ / "game.db").string());
    for (const std::string& token : tokens) {
        ASSERT_EQ(token.size(), 32u) << token;
        EXPECT_EQ(files.find(token), std::string::npos) << "a token in the database's files";
        Statement s(db, "SELECT COUNT(*) FROM sessions WHERE token_hash = ?1");
        s.bind(1, tokenHash(token));
        ASSERT_TRUE(s.step());
        EXPECT_EQ(s.integer(0), 1) << "its hash is what is kept";
    }
}

// Idle expiry counts from the last call, a day, across a restart too.
TEST_F(ServerTest, IdleExpiryCountsFromTheLastCallAcrossARestart) {
    TestClient kim = player("kim", "dev-", TestClient::Transport::RawCookie);
    auto reads = [&] { return !kim.call("selectQuery", {"getCoin", uidOf("kim")}).fault; };
    constexpr std::int64_t kHour = 60LL * 60 * 1000;
    server_->setClockOffsetMs(23 * kHour);
    EXPECT_TRUE(reads());
    restart();
    kim.setPort(server_->port());
    server_->setClockOffsetMs(46 * kHour);
    EXPECT_TRUE(reads()) << "23 hours after its last call";
    server_->setClockOffsetMs(46 * kHour + Sessions::kIdleMs + 1000);
    EXPECT_FALSE(reads()) << "a day after";
}

}  // namespace
}  // namespace gameserver::test
