/*
 * Drives a text field with the calls an input method and the editing keys would make, and checks
 * its text, composition and caret. feedEditing replaces the provisional composition, feedCommit
 * inserts real text at the caret, and textForSubmit gives both joined. Both kinds of input are
 * filtered and held to the length limit, which counts UTF-16 units, while the caret counts code
 * points.
 */
#include <gtest/gtest.h>

#include "engine/native/TextInputField.h"
#include "engine/native/Utf8.h"

namespace {

using engine::TextInputField;

TEST(TextInputField, KoreanCompositionThenCommit) {
    TextInputField field(12);
    field.feedCommit("홍");
    for (const char* step : {"ㄱ", "가", "각"}) {
        field.feedEditing(step);
        EXPECT_EQ(field.preedit(), step);
        EXPECT_EQ(field.text(), "홍");
        EXPECT_EQ(field.textForSubmit(), std::string("홍") + step);
    }
    // A commit ends the composition and takes its place, so 각 appears once and not twice.
    field.feedCommit("각");
    EXPECT_FALSE(field.composing());
    EXPECT_EQ(field.text(), "홍각");
    EXPECT_EQ(field.caret(), 2u);
    // The next syllable: the input method commits 가 and composes 나 from the moved consonant.
    field.feedEditing("간");
    field.feedCommit("가");
    field.feedEditing("나");
    EXPECT_EQ(field.textForSubmit(), "홍각가나");
}

TEST(TextInputField, SubmitDuringALiveCompositionCountsIt) {
    TextInputField field(8);
    field.feedCommit("abc");
    // The caret now stands between b and c, at 2. The composition's own cursor offset of 1 is
    // added to it, which gives the display caret 3.
    field.left();
    field.feedEditing("한", 1);
    EXPECT_EQ(field.textForSubmit(), "ab한c");
    auto d = field.display();
    EXPECT_EQ(d.text, U"ab한c");
    EXPECT_EQ(d.preeditBegin, 2u);
    EXPECT_EQ(d.preeditEnd, 3u);
    EXPECT_EQ(d.caret, 3u);
    // Losing focus keeps it as well.
    field.blur();
    EXPECT_FALSE(field.composing());
    EXPECT_EQ(field.text(), "ab한c");
    EXPECT_EQ(field.caret(), 3u);
}

TEST(TextInputField, LimitCountsUtf16UnitsAndNeverSplitsACodePoint) {
    struct Case {
        std::size_t max;
        const char* before;
        const char* commit;
        const char* after;
    };
    const Case cases[] = {
        {3, "", "abcd", "abc"},
        {3, "ab", "😀", "ab"},  // an emoji counts 2 and does not fit in 1
        {4, "ab", "😀x", "ab😀"},
        {3, "", "홍길동전", "홍길동"},  // a syllable is one unit
        {0, "", "no limit at all", "no limit at all"},
        {8, "abcd1234", "x", "abcd1234"},
    };
    // Input is cut where the limit is reached: with a limit of 4, ab and the emoji use all 4 units
    // and x is dropped. A limit of 0 means none, so 100 is just a bound above these short texts.
    for (const Case& c : cases) {
        TextInputField field(c.max);
        field.feedCommit(c.before);
        field.feedCommit(c.commit);
        EXPECT_EQ(field.text(), c.after) << c.commit;
        EXPECT_LE(field.lengthUtf16(), c.max == 0 ? 100u : c.max);
    }
    // A composition obeys the limit too: the emoji needs 2 units and only 1 is left, so neither
    // submit nor blur adds it.
    TextInputField field(3);
    field.feedCommit("ab");
    field.feedEditing("😀");
    EXPECT_EQ(field.textForSubmit(), "ab");
    field.blur();
    EXPECT_EQ(field.text(), "ab");
}

TEST(TextInputField, ControlCharactersNeverEnter) {
    TextInputField field;
    // The literal is split because a hex escape swallows every hex digit after it, such as the e
    // after \x7f. The NUL ends a plain C string, so the i never arrives.
    field.feedCommit(
        "a\tb\nc\rd\x7f"
        "e\x01"
        "f\u0085g\u2028h\u0000i");
    EXPECT_EQ(field.text(), "abcdefgh");
    field.setText("x\ny");
    EXPECT_EQ(field.text(), "xy");
    field.feedEditing("\t가\n");
    EXPECT_EQ(field.preedit(), "가");
    field.clear();
    field.feedCommit("\xff\xfe\xc0\xaf ok");  // malformed and overlong bytes
    EXPECT_EQ(field.text(), " ok");
}

TEST(TextInputField, EditingKeysMoveAndRemoveOneCodePoint) {
    TextInputField field;
    field.feedCommit("a😀홍");
    field.backspace();
    EXPECT_EQ(field.text(), "a😀");
    field.backspace();
    EXPECT_EQ(field.text(), "a");
    field.feedCommit("bcd");
    field.home();
    field.deleteForward();
    EXPECT_EQ(field.text(), "bcd");
    field.right();
    field.feedCommit("X");
    EXPECT_EQ(field.text(), "bXcd");
    field.end();
    field.feedCommit("!");
    // At position 0 both left and backspace do nothing.
    field.home();
    field.left();
    field.backspace();
    EXPECT_EQ(field.text(), "bXcd!");
    EXPECT_EQ(field.caret(), 0u);
    // While the input method composes, the keys are its own.
    field.end();
    field.feedEditing("ㄱ");
    field.backspace();
    field.left();
    EXPECT_EQ(field.textForSubmit(), "bXcd!ㄱ");
    field.clear();
    EXPECT_EQ(field.textForSubmit(), "");
}

TEST(Utf8, RoundTripAndUtf16Length) {
    // The first three characters take one UTF-16 unit each and the emoji takes a surrogate pair,
    // so the length is 3 + 2 = 5.
    std::string text = "aé홍😀";
    EXPECT_EQ(engine::toUtf8(engine::toCodePoints(text)), text);
    EXPECT_EQ(engine::utf16Length(engine::toCodePoints(text)), 5u);
    EXPECT_EQ(engine::toCodePoints("\xed\xa0\x80").size(), 0u);  // a surrogate
    EXPECT_EQ(engine::toCodePoints("a\xff\xc0\xaf"
                                   "b\xe2\x82"),
              U"ab");  // stray, overlong, cut short
}

}  // namespace
