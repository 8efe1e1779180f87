/*
 * Pins down the AMF0 and AMF3 wire formats byte by byte, and checks that bad input ends in an
 * error message and not in a value. Expected bytes are written as hex text; expectExact runs them
 * through both encode and decode, while other hand-built inputs are only decoded. Both directions
 * must number objects, strings and traits alike, because a reference is just an index into what
 * came earlier. The later tests round-trip shared samples, cut them short and push past the
 * decoder's limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AmfSamples.h"
#include "AmfTestUtil.h"
#include "engine/net/Amf.h"

using namespace engine::amf;
using amftest::hex;
using amftest::toHex;

namespace {

struct Vector_ {
    const char* name;
    Value value;
    const char* bytes;
};

// Checks both directions against the written bytes, so a mistake shared by encoder and decoder
// still shows. The ASSERT leaves the whole helper at the first sample that doesn't decode, and
// later samples are then not tried.
void expectExact(const std::vector<Vector_>& cases, Encoding enc) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toHex(encode(c.value, enc)), toHex(hex(c.bytes)));
        auto d = decode(hex(c.bytes), enc);
        ASSERT_TRUE(d.ok()) << d.error;
        EXPECT_EQ(d.value, c.value) << describe(d.value);
    }
}

// The 1 counts the sealed members, and false means there are no dynamic ones. Two calls give
// separate objects with equal traits, so the encoder can write a traits reference for the second
// but not an object reference.
Value typedP(std::int32_t x) {
    return TypedObject{"P", {{"x", x}}, 1, false};
}

}  // namespace

TEST(Amf3, IntegersAtTheU29Boundaries) {
    // A U29 byte holds 7 bits, and its high bit means more follow, so 0x80 becomes 81 00. A fourth
    // byte holds 8 bits: 0x200000 splits into 0, 0x40, 0 and 0, giving 80 C0 80 00. Negative
    // integers are the low 29 bits of their two's complement form.
    expectExact(
        {
            {"0", 0, "04 00"},
            {"0x7F", 0x7F, "04 7F"},
            {"0x80", 0x80, "04 81 00"},
            {"0x3FFF", 0x3FFF, "04 FF 7F"},
            {"0x4000", 0x4000, "04 81 80 00"},
            {"0x1FFFFF", 0x1FFFFF, "04 FF FF 7F"},
            {"0x200000", 0x200000, "04 80 C0 80 00"},
            {"largest int", kAmf3IntMax, "04 BF FF FF FF"},
            {"-1", -1, "04 FF FF FF FF"},
            {"-0x80", -0x80, "04 FF FF FF 80"},
            {"smallest int", kAmf3IntMin, "04 C0 80 80 00"},
        },
        Encoding::Amf3);
    // Outside the 29-bit range an integer goes out as a double.
    EXPECT_EQ(toHex(encode(Value(kAmf3IntMax + 1), Encoding::Amf3)), "05 41 B0 00 00 00 00 00 00");
    EXPECT_EQ(toHex(encode(Value(kAmf3IntMin - 1), Encoding::Amf3)), "05 C1 B0 00 00 01 00 00 00");
    // The fourth byte of a U29 carries eight bits: the largest U29 is FF FF FF FF.
    auto d = decode(hex("0C FF FF FF FF"), Encoding::Amf3);  // byte array of 0x0FFFFFFF bytes
    // The low bit marks inline data, so 0x1FFFFFFF >> 1 gives the length 0x0FFFFFFF, and none of
    // those bytes follow.
    EXPECT_FALSE(d.ok());
}

TEST(Amf3, ScalarsStringsAndReferences) {
    // Copies of this value share one payload, which lets the encoder write the second copy as a
    // reference.
    Value shared = Value::record({{"a", 1}});
    // AMF3 doubles a length or count and sets the low bit for inline data: hi has 2 bytes, so 2 *
    // 2 + 1 = 05. With the low bit clear it is an index, as in 0A 02 for object 1. Traits add more
    // flags: 0B is dynamic without sealed members, 13 has one sealed member, and 1B has one and is
    // dynamic as well.
    expectExact(
        {
            {"undefined", Value(), "00"},
            {"null", Value::null(), "01"},
            {"false", false, "02"},
            {"true", true, "03"},
            {"double", 1.5, "05 3F F8 00 00 00 00 00 00"},
            {"empty string", "", "06 01"},
            {"string", "hi", "06 05 68 69"},
            {"repeated string is a reference, the empty string never", Value::list({"a", "a", "", ""}),
             "09 09 01 06 03 61 06 00 06 01 06 01"},
            {"date", Date{1.0}, "08 01 3F F0 00 00 00 00 00 00"},
            {"xml document", Xml{"<a/>", false}, "07 09 3C 61 2F 3E"},
            {"e4x xml", Xml{"<a/>", true}, "0B 09 3C 61 2F 3E"},
            {"byte array", ByteArray{std::byte{1}, std::byte{2}}, "0C 05 01 02"},
            {"anonymous object", shared, "0A 0B 01 03 61 04 01 01"},
            {"shared payload is an object reference", Value::list({shared, shared}),
             "09 05 01 0A 0B 01 03 61 04 01 01 0A 02"},
            {"typed objects share traits", Value::list({typedP(1), typedP(2)}),
             "09 05 01 0A 13 03 50 03 78 04 01 0A 01 04 02"},
            {"dynamic typed object", TypedObject{"Q", {{"s", 1}, {"d", 2}}, 1, true},
             "0A 1B 03 51 03 73 04 01 03 64 04 02 01"},
            {"associative array", Record{{{"k", true}}, Record::Form::Array}, "09 01 03 6B 03 01"},
            {"int vector", IntVector{{1, -1}, true}, "0D 05 01 00 00 00 01 FF FF FF FF"},
            {"uint vector", UintVector{{0xFFFFFFFFu}, false}, "0E 03 00 FF FF FF FF"},
            {"double vector", DoubleVector{{0.0}, false}, "0F 03 00 00 00 00 00 00 00 00 00"},
            {"object vector", ObjectVector{"P", {Value::null()}, false}, "10 03 00 03 50 01"},
            {"dictionary", Dictionary{{{Value("k"), Value(1)}}, true}, "11 03 01 06 03 6B 04 01"},
        },
        Encoding::Amf3);
}

TEST(Amf3, MixedArrayGivesDenseItemsAsNumberedKeys) {
    // {"k": true} followed by the dense items 7 and 8.
    auto d = decode(hex("09 05 03 6B 03 01 04 07 04 08"), Encoding::Amf3);
    ASSERT_TRUE(d.ok()) << d.error;
    const Record* r = d.value.record();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->form, Record::Form::Array);
    // The byte 05 announces two dense items. They follow the named keys and are stored under 0 and
    // 1, which makes three entries.
    ASSERT_EQ(r->entries.size(), 3u);
    EXPECT_EQ(*r->find("k"), Value(true));
    EXPECT_EQ(*r->find("0"), Value(7));
    EXPECT_EQ(*r->find("1"), Value(8));
}

// Objects, strings and traits are numbered apart. The array is object 0 and the date object 1, so
// 08 02 repeats the date. In the last object 01 reuses traits 0, 00 is the key a, and 06 02 is the
// string x.
TEST(Amf3, ReferencesToDatesAndStringsInsideObjects) {
    // [date, ref to date, {"a": "x"}, {"a": ref "x"} via traits ref]
    auto d = decode(
        hex("09 09 01 08 01 00 00 00 00 00 00 00 00 08 02 0A 0B 01 03 61 06 03 78 01 0A 01 00 06 02 01"),
        Encoding::Amf3);
    ASSERT_TRUE(d.ok()) << d.error;
    const List* l = d.value.list();
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->items.size(), 4u);
    EXPECT_EQ(l->items[0], l->items[1]);
    EXPECT_EQ(*l->items[3].get("a"), Value("x"));
}

TEST(Amf0, ByteExactVectors) {
    // AMF0 lengths are plain big-endian numbers, two bytes for keys and short strings, four for
    // arrays and XML. Objects and ECMA arrays end with an empty key and the marker 09.
    expectExact(
        {
            {"number", 1.5, "00 3F F8 00 00 00 00 00 00"},
            {"boolean", true, "01 01"},
            {"string", "hi", "02 00 02 68 69"},
            {"null", Value::null(), "05"},
            {"undefined", Value(), "06"},
            {"object", Value::record({{"a", "b"}}), "03 00 01 61 02 00 01 62 00 00 09"},
            {"ecma array", Record{{{"0", true}}, Record::Form::Array},
             "08 00 00 00 01 00 01 30 01 01 00 00 09"},
            {"strict array", Value::list({1.0}), "0A 00 00 00 01 00 3F F0 00 00 00 00 00 00"},
            {"date", Date{0}, "0B 00 00 00 00 00 00 00 00 00 00"},
            {"xml document", Xml{"<a/>"}, "0F 00 00 00 04 3C 61 2F 3E"},
            {"typed object", TypedObject{"P", {{"x", 1.0}}, 1, false},
             "10 00 01 50 00 01 78 00 3F F0 00 00 00 00 00 00 00 00 09"},
            {"no AMF0 form: switch to AMF3", ByteArray{std::byte{9}}, "11 0C 03 09"},
        },
        Encoding::Amf0);
    // A two-byte length stops at 65535, so 70000 bytes need the long string marker 0C and the
    // four-byte length 0x00011170.
    std::string longText(70000, 'x');
    auto bytes = encode(Value(longText), Encoding::Amf0);
    EXPECT_EQ(toHex({bytes.begin(), bytes.begin() + 5}), "0C 00 01 11 70");
    EXPECT_EQ(decode(bytes, Encoding::Amf0).value, Value(longText));
}

TEST(Amf0, ReferencesUnsupportedAndSwitch) {
    // [ {a: null}, ref 1 ]: the strict array is object 0, the object is object 1.
    auto d = decode(hex("0A 00 00 00 02 03 00 01 61 05 00 00 09 07 00 01"), Encoding::Amf0);
    ASSERT_TRUE(d.ok()) << d.error;
    ASSERT_EQ(d.value.list()->items.size(), 2u);
    EXPECT_EQ(d.value.list()->items[1], Value::record({{"a", Value::null()}}));
    EXPECT_EQ(decode(hex("0D"), Encoding::Amf0).value, Value());
    EXPECT_EQ(decode(hex("11 04 05"), Encoding::Amf0).value, Value(5));
    // Undefined stays apart from the empty text.
    EXPECT_NE(decode(hex("06"), Encoding::Amf0).value, decode(hex("02 00 00"), Encoding::Amf0).value);
}

TEST(AmfCodec, RoundTripsEveryKindInBothEncodings) {
    auto values = amftest::samples();
    values.push_back(Value(kAmf3IntMax));
    values.push_back(Value(-7));
    values.push_back(TypedObject{"T", {{"s", 1}, {"d1", 2}, {"d2", Value::list({})}}, 1, true});
    values.push_back(Record{{{"k", 1}}, Record::Form::Array});
    for (const auto& v : values) {
        SCOPED_TRACE(describe(v).substr(0, 200));
        auto d3 = decode(encode(v, Encoding::Amf3), Encoding::Amf3);
        ASSERT_TRUE(d3.ok()) << d3.error;
        EXPECT_EQ(d3.value, v);
    }
    // AMF0 has numbers only, and dynamic traits go through the switch; the AMF0-only samples suffice.
    for (const auto& v : amftest::samples()) {
        SCOPED_TRACE(describe(v).substr(0, 200));
        auto d0 = decode(encode(v, Encoding::Amf0), Encoding::Amf0);
        ASSERT_TRUE(d0.ok()) << d0.error;
        EXPECT_EQ(d0.value, v);
    }
    EXPECT_EQ(decode(encode(Value(3), Encoding::Amf0), Encoding::Amf0).value, Value(3.0));
}

TEST(AmfCodec, EveryTruncationFailsCleanlyAndTrailingBytesAreRefused) {
    for (Encoding enc : {Encoding::Amf0, Encoding::Amf3}) {
        for (const auto& v : amftest::samples()) {
            auto bytes = encode(v, enc);
            if (bytes.size() > 4096) bytes.resize(4096);  // truncations of the long text are all alike
            // Every proper prefix must fail, the empty one included, and the reported offset may
            // not lie beyond the bytes given.
            for (std::size_t n = 0; n < bytes.size(); ++n) {
                auto d = decode(std::span(bytes).first(n), enc);
                ASSERT_FALSE(d.ok()) << describe(v).substr(0, 100) << " decoded from " << n << " bytes";
                EXPECT_LE(d.errorOffset, n);
            }
            // Encoded again because bytes may have been cut to 4096. The value is complete here,
            // so it must be the extra byte that is refused.
            auto full = encode(v, enc);
            full.push_back(std::byte{0x05});
            auto d = decode(full, enc);
            EXPECT_FALSE(d.ok());
            EXPECT_NE(d.error.find("after the value"), std::string::npos) << d.error;
        }
    }
}

TEST(AmfCodec, MalformedInputsGiveClearErrors) {
    struct Case {
        const char* name;
        Encoding enc;
        std::vector<std::byte> bytes;
        const char* expected;  // a piece of the error message
    };
    std::vector<std::byte> deep;
    // Each round opens an array of one item with no named keys, so 1000 levels take just 3000
    // bytes. The depth limit has to trip long before the closing null.
    for (int i = 0; i < 1000; ++i) {
        for (auto b : hex("09 03 01"))
            deep.push_back(b);
    }
    deep.push_back(std::byte{0x01});
    std::vector<std::byte> deep0;
    for (int i = 0; i < 1000; ++i) {
        for (auto b : hex("0A 00 00 00 01"))
            deep0.push_back(b);
    }
    deep0.push_back(std::byte{0x05});
    // Each array holds two references to the one before, so the tree doubles per level.
    std::vector<std::byte> laughs = hex("09 51 01 09 05 01 04 01 04 01");
    // The outer array is object 0 and the pair of ones is object 1, so round i adds object i + 1,
    // which refers twice to object i. Object 40 unfolds to 2^40 numbers from 283 bytes of input.
    // The largest index, 39, is written as 78 and still fits a single U29 byte.
    for (int i = 1; i < 40; ++i) {
        for (auto b : hex("09 05 01"))
            laughs.push_back(b);
        laughs.push_back(std::byte{0x09});
        laughs.push_back(static_cast<std::byte>(i << 1));
        laughs.push_back(std::byte{0x09});
        laughs.push_back(static_cast<std::byte>(i << 1));
    }
    // One object with a long text, then many references to it: little input, a lot of text.
    std::vector<std::byte> textBomb0 = hex("0A 00 00 04 B1 03 00 01 61 02 EA 60");
    // EA 60 is the length 60000 and 04 B1 the count 1201: the object and 1200 references to it.
    // Counted each time it is reached, the text comes to about 72 million bytes from an input of
    // some 64 thousand.
    textBomb0.resize(textBomb0.size() + 60000, std::byte{'x'});
    for (auto b : hex("00 00 09"))
        textBomb0.push_back(b);
    for (int i = 0; i < 1200; ++i) {
        for (auto b : hex("07 00 01"))
            textBomb0.push_back(b);
    }
    std::vector<std::byte> textBomb3 = hex("09 92 63 01 0A 0B 01 03 61 06 87 A9 41");
    // The same shape in AMF3, where sizes are doubled plus one: 92 63 is 2403 for 1201 items, and
    // 87 A9 41 is 120001 for 60000 bytes.
    textBomb3.resize(textBomb3.size() + 60000, std::byte{'x'});
    textBomb3.push_back(std::byte{0x01});
    for (int i = 0; i < 1200; ++i) {
        for (auto b : hex("0A 02"))
            textBomb3.push_back(b);
    }
    // Sizes meet two checks: FF FF FF FF breaks a fixed limit, while 81 01 asks for just 64 items
    // but more than the remaining bytes can hold. A reference fails if its index isn't assigned
    // yet, or if it names an array still being read, which would form a cycle. 0A 05 is an inline
    // object with traits reference 1, and 0A 07 sets the externalizable flag.
    std::vector<Case> cases = {
        {"empty input", Encoding::Amf3, {}, "truncated"},
        {"truncated marker operand", Encoding::Amf3, hex("04 81"), "truncated"},
        {"unknown AMF3 marker", Encoding::Amf3, hex("12"), "unknown AMF3 marker 0x12"},
        {"string reference ahead", Encoding::Amf3, hex("06 00"), "string reference 0 ahead"},
        {"object reference ahead", Encoding::Amf3, hex("09 05 01 04 01 09 04"), "object reference 2 ahead"},
        {"reference to itself", Encoding::Amf3, hex("09 03 01 09 00"), "cycle"},
        {"traits reference ahead", Encoding::Amf3, hex("0A 05"), "traits reference 1 ahead"},
        {"externalizable", Encoding::Amf3, hex("0A 07 07 46 6F 6F"),
         "externalizable object of class \"Foo\""},
        {"huge string", Encoding::Amf3, hex("06 FF FF FF FF"), "exceeds the limit"},
        {"huge array", Encoding::Amf3, hex("09 FF FF FF FF 01"), "exceeds the limit"},
        {"array longer than input", Encoding::Amf3, hex("09 81 01 01 04 01"), "longer than the input"},
        {"huge vector", Encoding::Amf3, hex("0D 81 01 00 00"), "longer than the input"},
        {"huge byte array", Encoding::Amf3, hex("0C FF FF FF FF"), "exceeds the limit"},
        {"depth bomb", Encoding::Amf3, deep, "nesting deeper than 64"},
        {"reference bomb", Encoding::Amf3, laughs, "too many values"},
        {"text reached by reference", Encoding::Amf3, textBomb3, "too much text"},
        {"AMF0 text reached by reference", Encoding::Amf0, textBomb0, "too much text"},
        {"AMF0 truncated object", Encoding::Amf0, hex("03 00 01 61"), "truncated"},
        {"AMF0 missing end marker", Encoding::Amf0, hex("03 00 00 05"), "object end marker expected"},
        {"AMF0 end marker outside", Encoding::Amf0, hex("09"), "outside an object"},
        {"AMF0 reserved marker", Encoding::Amf0, hex("04"), "reserved AMF0 marker 0x04"},
        {"AMF0 unknown marker", Encoding::Amf0, hex("12"), "unknown AMF0 marker"},
        {"AMF0 reference ahead", Encoding::Amf0, hex("07 00 00"), "object reference 0 ahead"},
        {"AMF0 reference to enclosing", Encoding::Amf0, hex("0A 00 00 00 01 07 00 00"), "cycle"},
        {"AMF0 huge strict array", Encoding::Amf0, hex("0A FF FF FF FF"), "exceeds the limit"},
        {"AMF0 huge long string", Encoding::Amf0, hex("0C FF FF FF FF"), "exceeds the limit"},
        {"AMF0 depth bomb", Encoding::Amf0, deep0, "nesting deeper"},
        {"AMF0 externalizable via switch", Encoding::Amf0, hex("11 0A 07 01"), "externalizable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = decode(c.bytes, c.enc);
        ASSERT_FALSE(d.ok());
        EXPECT_NE(d.error.find(c.expected), std::string::npos) << d.error;
        // A failed decode leaves no partial result, so the value stays undefined beside the error.
        EXPECT_TRUE(d.value.isUndefined());
    }
}

TEST(AmfCodec, LimitsAreSettings) {
    // The string and collection limits are inclusive: three bytes pass and four fail, two items
    // pass and three fail. The sizes appear doubled plus one, so 07 is 3 and 09 is 4.
    Limits tight;
    tight.maxStringBytes = 3;
    tight.maxCollection = 2;
    tight.maxBodyBytes = 16;
    EXPECT_TRUE(decode(hex("06 07 61 62 63"), Encoding::Amf3, tight).ok());
    EXPECT_FALSE(decode(hex("06 09 61 62 63 64"), Encoding::Amf3, tight).ok());
    EXPECT_TRUE(decode(hex("09 05 01 01 01"), Encoding::Amf3, tight).ok());
    EXPECT_FALSE(decode(hex("09 07 01 01 01 01"), Encoding::Amf3, tight).ok());
    EXPECT_FALSE(decode(std::vector<std::byte>(17, std::byte{0x01}), Encoding::Amf3, tight).ok());
}
