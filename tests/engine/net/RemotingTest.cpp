/*
 * Checks the packet format without a network: exact bytes, round trips, reply addresses and the
 * refusal of malformed input. Packets are built with makeRequest and makeResult, encoded and
 * decoded again, or written out as hex where the encoder wouldn't produce them. A decoding result
 * is checked with ok before its value is read, and on failure its error text is compared by a
 * fragment.
 */
#include <gtest/gtest.h>

#include "AmfTestUtil.h"
#include "engine/net/Remoting.h"

using namespace engine::amf;
using amftest::hex;
using amftest::toHex;

TEST(Remoting, RequestPacketIsByteExact) {
    Packet p;
    p.messages.push_back(makeRequest("S.m", 1, {"a"}));
    EXPECT_EQ(toHex(encodePacket(p)),
              "00 03 00 00 00 01 00 03 53 2E 6D 00 02 2F 31 00 00 00 09 0A 00 00 00 01 02 00 01 61");
    // Only the argument changes with the encoding. The envelope, the array marker 0A and its count
    // of 1 stay as they are, then 11 switches to AMF3 for the string. Both bodies happen to be 9
    // bytes long.
    p.encoding = Encoding::Amf3;
    EXPECT_EQ(toHex(encodePacket(p)),
              "00 03 00 00 00 01 00 03 53 2E 6D 00 02 2F 31 00 00 00 09 0A 00 00 00 01 11 06 03 61");
}

TEST(Remoting, PacketsRoundTripWithHeadersInBothEncodings) {
    for (Encoding enc : {Encoding::Amf0, Encoding::Amf3}) {
        Packet p;
        p.encoding = enc;
        p.headers.push_back({"Credentials", true, Value::record({{"userid", "u"}})});
        // A request and a result travel in one packet, so the checks below also cover the order of
        // messages.
        p.messages.push_back(
            makeRequest("ServiceManager.updateQuery", 7, {"updateCoin", "1001", Value::list({"2950"})}));
        p.messages.push_back(makeResult(3, Value::record({{"error_code", "0"}})));
        auto d = decodePacket(encodePacket(p));
        ASSERT_TRUE(d.ok()) << d.error;
        EXPECT_EQ(d.value.encoding, enc);
        ASSERT_EQ(d.value.headers.size(), 1u);
        EXPECT_TRUE(d.value.headers[0].mustUnderstand);
        EXPECT_EQ(d.value.header("Credentials")->value, p.headers[0].value);
        ASSERT_EQ(d.value.messages.size(), 2u);
        EXPECT_EQ(d.value.messages[0].targetUri, "ServiceManager.updateQuery");
        EXPECT_EQ(d.value.messages[0].responseUri, "/7");
        EXPECT_EQ(d.value.messages[0].body, p.messages[0].body);
        EXPECT_EQ(d.value.messages[1].targetUri, "/3/onResult");
        // A reply expects no answer, so its response address is the word null and not a call
        // number.
        EXPECT_EQ(d.value.messages[1].responseUri, "null");
        EXPECT_EQ(d.value.messages[1].body, p.messages[1].body);
    }
}

TEST(Remoting, UnknownBodyLengthIsRead) {
    // The four FF bytes stand where the body length belongs and mean that it is unknown, so the
    // decoder has to find the end from the value itself.
    auto d =
        decodePacket(hex("00 00 00 00 00 01 00 0B 2F 31 2F 6F 6E 52 65 73 75 6C 74 00 04 6E 75 6C 6C "
                         "FF FF FF FF 02 00 02 6F 6B"));
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.value.version, 0);
    EXPECT_EQ(d.value.messages.at(0).body, Value("ok"));
}

TEST(Remoting, ReplyTargets) {
    struct Case {
        const char* target;
        std::optional<ReplyTarget> expected;
    };
    // A target needs the leading slash, a number without a sign and one of the two known endings:
    // "/12/onStatus" gives call 12 and no result, "/-1/onResult" gives nothing.
    for (const auto& c : std::vector<Case>{{"/1/onResult", ReplyTarget{1, true}},
                                           {"/12/onStatus", ReplyTarget{12, false}},
                                           {"/1/onOther", std::nullopt},
                                           {"/x/onResult", std::nullopt},
                                           {"1/onResult", std::nullopt},
                                           {"/-1/onResult", std::nullopt},
                                           {"", std::nullopt}}) {
        SCOPED_TRACE(c.target);
        auto got = parseReplyTarget(c.target);
        // Compared first, because c.expected may be read only when it holds a target.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->callIndex, c.expected->callIndex);
            EXPECT_EQ(got->isResult, c.expected->isResult);
        }
    }
    Value fault = makeFault("AUTH", "session does not own uid 1002");
    EXPECT_EQ(*fault.get("level"), Value("error"));
    // makeFault is given only a code and a description and fills in level and details by itself.
    EXPECT_EQ(*fault.get("details"), Value(""));
}

TEST(Remoting, MalformedPacketsAreRefused) {
    struct Case {
        const char* name;
        std::vector<std::byte> bytes;
        const char* expected;
    };
    // Each case breaks the layout at a different place. The body that is too long, for instance,
    // announces 16 bytes (00 00 00 10) and then holds one.
    std::vector<Case> cases = {
        {"an HTML page", amftest::bytesOf("<html>"), "not an AMF packet"},
        {"no message count", hex("00 03 00 00"), "truncated"},
        {"body longer than the packet", hex("00 03 00 00 00 01 00 00 00 00 00 00 00 10 05"),
         "longer than the packet"},
        {"bad value inside a body", hex("00 03 00 00 00 01 00 00 00 00 00 00 00 01 12"),
         "unknown AMF0 marker"},
        {"trailing bytes", hex("00 03 00 00 00 00 00"), "after the last message"},
        {"truncated header", hex("00 03 00 01 00 02 41"), "truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = decodePacket(c.bytes);
        ASSERT_FALSE(d.ok());
        EXPECT_NE(d.error.find(c.expected), std::string::npos) << d.error;
    }
    Limits small;
    // The message body is a single byte, but the packet has 15, so it is the size of the whole
    // packet that goes over the limit of 8.
    small.maxBodyBytes = 8;
    EXPECT_FALSE(decodePacket(hex("00 03 00 00 00 01 00 00 00 00 00 00 00 01 05"), small).ok());
}
