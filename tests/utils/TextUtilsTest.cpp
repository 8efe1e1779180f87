#include <gtest/gtest.h>

#include <string>

#include "site/utils/Comma.h"
#include "utils/UTIL.h"

TEST(Comma, GroupsByThreeFromTheRight) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"0", "0"},
        {"7", "7"},
        {"123", "123"},
        {"1000", "1,000"},
        {"123456", "123,456"},
        {"1500000", "1,500,000"},
        {"1234567", "1,234,567"},
        {"999999999", "999,999,999"},
        {"1000000000", "1,000,000,000"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Comma::getComma(in), out) << in;
    EXPECT_EQ(Comma::getComma(12345LL), "12,345");
}

TEST(Comma, CountsCharactersNotBytes) {
    // A Hangul syllable takes three bytes in UTF-8, so grouping by bytes would put a comma after
    // each of the first three.
    EXPECT_EQ(Comma::getComma("가나다라"), "가,나다라");
}

TEST(RemoveSpecialStr, TakesOutExactlyTheThirtyThreeAsciiPunctuationCharacters) {
    std::string all;
    // The range holds 95 characters: 62 letters and digits, 32 punctuation marks and the space, so
    // 33 must go.
    for (int c = 0x20; c <= 0x7E; ++c)
        all += static_cast<char>(c);
    const std::string kept = UTIL::removeSpecialStr(all);
    EXPECT_EQ(kept, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(all.size() - kept.size(), 33u);
}

TEST(RemoveSpecialStr, Table) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", ""},
        {"a\tb", "a\tb"},
        {"a b", "ab"},
        {"a\nb\r", "a\nb\r"},
        {"홍_길.동", "홍길동"},
        {"a.b.c", "abc"},
        {"id&x=1#y?z%41", "idx1yz41"},
        {"ＡＢ！、。「」", "ＡＢ！、。「」"},  // full-width letters and punctuation are not ASCII
        {"é ñ", "éñ"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(UTIL::removeSpecialStr(in), out) << in;
}

TEST(UtilSplit, KeepsEmptyPieces) {
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        V parts;
    };
    // n separators give n + 1 pieces, so an empty text still gives one empty piece.
    for (const Case& c : {Case{"", {""}},
                          {"0", {"0"}},
                          {"0-", {"0", ""}},
                          {"a--b", {"a", "", "b"}},
                          {"-LF:kim:lee", {"", "LF:kim:lee"}}}) {
        EXPECT_EQ(UTIL::split(c.text, '-'), c.parts) << c.text;
    }
}

TEST(UtilIsUid, OnlyTheDigitsOfAPlayer) {
    for (const char* yes : {"1", "42", "00017", "12345678901234567890"})
        EXPECT_TRUE(UTIL::isUid(yes)) << yes;
    // "0" is refused although leading zeros pass above, and twenty digits pass while twenty-one do
    // not.
    for (const char* no : {"", "0", "-1", "12a", " 12", "1 ", "123456789012345678901", "１２"})
        EXPECT_FALSE(UTIL::isUid(no)) << no;
}

// The whole part, as the countdowns and the lacking-coins prefix show it.
TEST(UtilWhole, TheWholePartAsText) {
    for (const auto& [n, text] :
         {std::pair{0.0, "0"}, {7.0, "7"}, {2.9, "2"}, {59.0, "59"}, {12345.0, "12345"}})
        EXPECT_EQ(UTIL::whole(n), text) << n;
}
