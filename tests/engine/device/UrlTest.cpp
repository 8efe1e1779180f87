/*
 * Checks how text is escaped for addresses, how JSON is written as text, and how addresses are
 * handed to the system. The encoding and JSON tests compare exact bytes, so the source must stay
 * UTF-8. RecordingUrlOpener shows which addresses are accepted without starting anything, while
 * the last test lets SdlUrlOpener start a real child process and reads back what that process
 * received.
 */
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "engine/device/UrlEncoding.h"
#include "engine/device/UrlOpener.h"
#include "tests/engine/support/TempFolder.h"

namespace {

TEST(UrlEncoding, TableOfCases) {
    struct Case {
        std::string in, uri, component;
    };
    // The two encoders part ways only on the row of reserved characters: encodeURI keeps them,
    // since they give an address its structure, and encodeURIComponent escapes them. Other escapes
    // work on UTF-8 bytes, so the three bytes of "홍" become three %XX groups. The last row passes
    // its length, 2, because a plain literal would end at the NUL.
    const Case cases[] = {
        {"", "", ""},
        {"AZaz09-_.!~*'()", "AZaz09-_.!~*'()", "AZaz09-_.!~*'()"},
        {";,/?:@&=+$#", ";,/?:@&=+$#", "%3B%2C%2F%3F%3A%40%26%3D%2B%24%23"},
        {"홍", "%ED%99%8D", "%ED%99%8D"},
        {"a b\n", "a%20b%0A", "a%20b%0A"},
        {"%", "%25", "%25"},
        {"\"<>[]{}|\\^`", "%22%3C%3E%5B%5D%7B%7D%7C%5C%5E%60", "%22%3C%3E%5B%5D%7B%7D%7C%5C%5E%60"},
        {"😀", "%F0%9F%98%80", "%F0%9F%98%80"},
        {std::string("\0\x7f", 2), "%00%7F", "%00%7F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::encodeURI(c.in), c.uri) << c.in;
        EXPECT_EQ(engine::encodeURIComponent(c.in), c.component) << c.in;
    }
}

TEST(JsonText, KeepsInsertionOrderAndWritesUtf8AsIs) {
    nlohmann::ordered_json value = {
        {"title", "쿠밍"}, {"desc", "a\nb"}, {"imageurl", {"http://x/lv2.png"}}, {"type", "website"}};
    EXPECT_EQ(
        engine::jsonText(value),
        "{\"title\":\"쿠밍\",\"desc\":\"a\\nb\",\"imageurl\":[\"http://x/lv2.png\"],\"type\":\"website\"}");
}

TEST(UrlOpener, RecordsAcceptedAddressesAndRefusesBadOnes) {
    engine::RecordingUrlOpener opener;
    EXPECT_TRUE(opener.openUrl("kakaolink://sendurl?msg='홍'님"));
    EXPECT_TRUE(opener.openUrl("market://details?id=x"));
    for (const std::string& bad :
         {std::string(), std::string("http://a\0b", 10), std::string("--help"), std::string("/etc/passwd"),
          std::string("no scheme here"), std::string("1http://x")}) {
        EXPECT_FALSE(opener.openUrl(bad)) << bad;
    }
    // Refused addresses leave no trace in the record, and the accepted ones stay in call order,
    // unescaped.
    EXPECT_EQ(opener.opened,
              (std::vector<std::string>{"kakaolink://sendurl?msg='홍'님", "market://details?id=x"}));
}

// The real opener with a stand-in xdg-open first on PATH: the address arrives as one argument,
// byte for byte, and shell syntax in it is never run.
TEST(UrlOpener, SdlOpenerPassesTheAddressAsOneArgumentWithoutAShell) {
    enginetest::TempFolder tmp;
    auto record = tmp.path() / "argv";
    auto marker = tmp.path() / "pwned";
    auto fake = tmp.path() / "xdg-open";
    // The script writes the argument count and the first argument to a .part file, then renames
    // it. The test waits for the final name, so it cannot read a half-written record.
    enginetest::writeFile(fake, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + (record.string() + ".part") +
                                    "\"\nmv \"" + record.string() + ".part\" \"" + record.string() + "\"\n");
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    // The value is copied before setenv, which may invalidate the pointer getenv returned.
    std::string savedPath = path ? path : "";
    ::setenv("PATH", (tmp.path().string() + ":" + savedPath).c_str(), 1);

    // Three forms of shell syntax each try to create the marker file, and the unbalanced quotes,
    // the space and the non-ASCII letter would show any splitting or re-encoding.
    std::string address = "http://x/?a=$(touch " + marker.string() + ")&b=`touch " + marker.string() +
                          "`;touch " + marker.string() + " 'q\" 홍";
    engine::SdlUrlOpener opener;
    EXPECT_TRUE(opener.openUrl(address));
    ::setenv("PATH", savedPath.c_str(), 1);

    // openUrl may return before the script has finished, so the test polls for up to 500 * 10 ms,
    // about 5 seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(std::filesystem::exists(record));
    // The leading 1 is the script's argument count: the space in the address did not split it.
    EXPECT_EQ(enginetest::readFile(record), "1|" + address);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
