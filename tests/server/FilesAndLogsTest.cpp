// The server's files are its user's alone, and what players write reaches a log line or a terminal only
// escaped.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ServerProgram.h"
#include "ServerTestSupport.h"
#include "server/Admin.h"
#include "server/Printable.h"

namespace gameserver::test {
namespace {

namespace fs = std::filesystem;

TEST(PrintableTest, EscapesWhatATerminalWouldActOnOrAReaderCouldNotSee) {
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text", "kim 42 -> ok", "kim 42 -> ok"},
        {"Korean, accents and emoji", "김민수 é \xF0\x9F\x98\x80", "김민수 é \xF0\x9F\x98\x80"},
        {"a line break", "a\nb", "a\\u000Ab"},
        {"escape and DEL", "\x1B[2J\x7F", "\\u001B[2J\\u007F"},
        {"C1 CSI",
         "\xC2\x9B"
         "2J",
         "\\u009B2J"},
        {"line and paragraph separators",
         "a\xE2\x80\xA8"
         "b\xE2\x80\xA9",
         "a\\u2028b\\u2029"},
        {"bidi override and isolate",
         "\xE2\x80\xAE"
         "abc\xE2\x81\xA6",
         "\\u202Eabc\\u2066"},
        {"zero width joiner and BOM",
         "a\xE2\x80\x8D"
         "b\xEF\xBB\xBF",
         "a\\u200Db\\uFEFF"},
        {"a tag character", "\xF3\xA0\x80\x81", "\\U000E0001"},
        {"private use", "\xEE\x80\x80", "\\uE000"},
        {"a byte that starts nothing",
         "a\xFF"
         "b",
         "a\\xFFb"},
        {"a cut sequence", "a\xE2\x80", "a\\xE2\\x80"},
        {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"an encoded surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"a backslash cannot pass for an escape", "\\u000A", "\\\\u000A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printable(c.text), c.shown) << c.what;
    EXPECT_EQ(printable("ab김", 4), "ab") << "cut before a character, not inside it";
    EXPECT_EQ(printable("ab김", 5), "ab김");
}

TEST_F(ServerTest, ControlsAndFormatCharactersInACallReachTheLogEscaped) {
    TestClient kim = player("kim");
    std::size_t before = logLines().size();
    EXPECT_EQ(kim.call("selectQuery", {"getCoin\xC2\x9B"
                                       "2J\xE2\x80\xAE\xE2\x80\xA8x\xFF",
                                       uidOf("kim")})
                  .faultCode(),
              "COMMAND");
    auto lines = logLines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_NE(lines.back().find("getCoin\\u009B2J\\u202E\\u2028x\\xFF"), std::string::npos) << lines.back();
    for (const char* raw : {"\xC2\x9B", "\xE2\x80\xAE", "\xE2\x80\xA8", "\xFF"})
        EXPECT_EQ(lines.back().find(raw), std::string::npos) << lines.back();
}

TEST_F(ServerTest, ShowPlayerPrintsStoredTextEscaped) {
    player("kim");
    ASSERT_TRUE(server_->setField("kim", "rq_name",
                                  "\xC2\x9B"
                                  "2J\x1B]0;owned\x07"));
    Store store((dir_ / "game.db").string());
    std::ostringstream out, err;
    EXPECT_EQ(runAdmin(store, "show-player", {"kim"}, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("rq_name: \\u009B2J\\u001B]0;owned\\u0007\n"), std::string::npos) << out.str();
    for (char c : out.str())
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << out.str();
    EXPECT_EQ(runAdmin(store, "show-player", {"\x1B[2Jnobody"}, out, err), 1);
    EXPECT_NE(err.str().find("no player named \\u001B[2Jnobody"), std::string::npos) << err.str();
}

unsigned modeOf(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class FileModesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "gameserver-modes-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        folder_ = home_ / "monsterblocks";
    }
    void TearDown() override { fs::remove_all(home_); }
    // The database, its write-ahead log and its shared memory, each as 0600.
    void expectPrivate(const fs::path& db) {
        for (const char* suffix : {"", "-wal", "-shm"})
            EXPECT_EQ(modeOf(db.string() + suffix), 0600u) << db << suffix;
    }
    fs::path home_, folder_;
};

TEST_F(FileModesTest, ANewDatabaseAndItsFolderAreTheUsersAloneWhateverTheUmask) {
    Program server({}, home_, 022);
    ASSERT_NE(server.output().find("listening on"), std::string::npos) << server.output();
    EXPECT_EQ(modeOf(folder_), 0700u);
    expectPrivate(folder_ / "gameserver.db");
}

TEST_F(FileModesTest, AnExistingDatabaseMadeReadableByOthersIsNarrowedAtStart) {
    fs::create_directories(folder_);
    fs::permissions(folder_, fs::perms(0755));
    fs::path db = folder_ / "gameserver.db";
    {
        Program first({"--db", db.string()}, home_, 022);
        first.stop(SIGTERM);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::ofstream(db.string() + suffix, std::ios::app).flush();
        fs::permissions(db.string() + suffix, fs::perms(0644));
    }
    fs::permissions(folder_, fs::perms(0755));
    {
        Program again({"--db", db.string()}, home_, 022);
        ASSERT_NE(again.output().find("listening on"), std::string::npos) << again.output();
        EXPECT_EQ(modeOf(folder_), 0700u) << "the server's own data folder";
        expectPrivate(db);
    }
    // A database elsewhere is narrowed too, but its folder is not the server's to change.
    fs::path elsewhere = home_ / "shared";
    fs::create_directories(elsewhere);
    fs::permissions(elsewhere, fs::perms(0755));
    {
        Program other({"--db", (elsewhere / "game.db").string()}, home_, 022);
        ASSERT_NE(other.output().find("listening on"), std::string::npos) << other.output();
        expectPrivate(elsewhere / "game.db");
    }
    EXPECT_EQ(modeOf(elsewhere), 0755u);
}

}  // namespace
}  // namespace gameserver::test
