// What a new login name may hold, and which names count as taken because they look like another.
#include "ServerTestSupport.h"
#include "server/Names.h"

namespace gameserver::test {
namespace {

// Every row runs even after one fails, and only acceptance or refusal is compared; the problem's
// wording merely goes into the failure message. Apart from "too short", the refused rows hold at
// least three characters, so that their length is not what gets them refused.
TEST(NameRulesTest, LettersDigitsAndTheirMarksOnly) {
    // Some literals are split in two because a \x escape takes all the hex digits that follow it:
    // "\x01c" would be the single byte 1C, not the byte 01 and then a c.
    const struct {
        const char* what;
        std::string name;
        bool valid;
    } cases[] = {
        {"ASCII letters and digits", "kim123", true},
        {"Korean syllables", "김민수", true},
        {"Korean jamo", "ㄱㄴㄷ", true},
        {"Cyrillic", "Дима", true},
        {"Han", "山田太郎", true},
        {"full-width letters", "ｋｉｍ", true},
        {"a precomposed accent", "José", true},
        {"a combining accent on a letter", "Jose\xCC\x81", true},
        {"Thai with its vowel and tone marks", "\xE0\xB8\x97\xE0\xB9\x88\xE0\xB8\xB2\xE0\xB8\x99", true},
        {"Arabic-Indic digits", "\xD9\xA1\xD9\xA2\xD9\xA3", true},
        {"too short", "ab", false},
        {"too long", std::string(25, 'a'), false},
        {"not UTF-8", "ab\xC0\xAF", false},
        {"a C0 control",
         "ab\x01"
         "c",
         false},
        {"a C1 control",
         "ab\xC2\x85"
         "c",
         false},
        {"DEL",
         "ab\x7F"
         "c",
         false},
        {"a zero-width space",
         "ab\xE2\x80\x8B"
         "c",
         false},
        {"a zero-width joiner",
         "ab\xE2\x80\x8D"
         "c",
         false},
        {"a left-to-right mark",
         "ab\xE2\x80\x8E"
         "c",
         false},
        {"a right-to-left override",
         "ab\xE2\x80\xAE"
         "c",
         false},
        {"a byte order mark",
         "\xEF\xBB\xBF"
         "abc",
         false},
        {"a space", "ab c", false},
        {"a no-break space",
         "ab\xC2\xA0"
         "c",
         false},
        {"an ideographic space",
         "\xE3\x80\x80"
         "abc",
         false},
        {"a line separator",
         "ab\xE2\x80\xA8"
         "c",
         false},
        {"an unassigned character", "ab\xCD\xB8", false},
        {"a private-use character", "ab\xEE\x80\x80", false},
        {"Hangul fillers that look blank", "\xE3\x85\xA4\xE3\x85\xA4\xE3\x85\xA4", false},
        {"a half-width Hangul filler", "ab\xEF\xBE\xA0", false},
        {"a combining mark with nothing under it",
         "\xCC\x81"
         "abc",
         false},
        {"an emoji", "ab\xF0\x9F\x98\x80", false},
        {"a symbol", "ab\xC2\xA9", false},
        {"punctuation beyond ASCII",
         "ab\xE3\x83\xBB"
         "c",
         false},
        {"a separator of the stored formats", "ki-m", false},
    };
    for (const auto& c : cases) {
        // The result is empty for an acceptable name and otherwise holds the reason for the
        // refusal.
        auto problem = newNameProblem(c.name);
        EXPECT_EQ(!problem, c.valid) << c.what << (problem ? ": " + *problem : std::string());
    }
}

// The answers checked here are "0" for a created account, "1" for a name that is taken and "2" for
// a name the rules refuse.
TEST_F(ServerTest, ANameThatLooksLikeAnotherIsTaken) {
    TestClient c = client();
    // The device id is derived from the name, so each name brings its own device, and the same
    // name gives the same device again for the login at the end.
    auto create = [&](const std::string& name) {
        return c.call("createUserID3", {name, "device-" + std::to_string(std::hash<std::string>{}(name)), ""})
            .get("error_code");
    };
    // These must exist before the table runs, since its rows are compared with them: "kiml" with
    // "kim1", "kirn" with "kim". ASSERT stops the test if one is not created.
    for (const char* name : {"kim", "José", "김민수", "paypal", "kim1"})
        ASSERT_EQ(create(name), "0") << name;
    const struct {
        const char* what;
        std::string name;
        const char* answer;
    } cases[] = {
        {"the same name", "kim", "1"},
        {"a Cyrillic i in it", "k\xD1\x96m", "1"},
        {"Cyrillic letters that draw the Latin ones", "\xD1\x80\xD0\xB0\xD1\x83\xD1\x80\xD0\xB0l", "1"},
        {"rn that draws m", "kirn", "1"},
        {"l for the digit 1", "kiml", "1"},
        {"the decomposed accent", "Jose\xCC\x81", "1"},
        {"the Korean name in decomposed jamo", "\xE1\x84\x80\xE1\x85\xB5\xE1\x86\xB7민수", "1"},
        {"another Korean name", "이민수", "0"},
        {"another case", "Kim", "0"},
        {"an invisible character in it", "ki\xE2\x80\x8Bm", "2"},
    };
    // The rows share one database, so names answered "0" stay as accounts for the rows after them.
    // The last row gets "2" and not "1": the invisible character is reported ahead of any likeness
    // to "kim".
    for (const auto& k : cases)
        EXPECT_EQ(create(k.name), k.answer) << k.what;
    // std::hash gives equal results for equal strings within one run, so this is the device the
    // account was created with.
    EXPECT_EQ(
        c.call("getUserAllData2", {"김민수", "device-" + std::to_string(std::hash<std::string>{}("김민수"))})
            .get("uniqidSame"),
        "yes")
        << "Korean names keep working";
}

}  // namespace
}  // namespace gameserver::test
