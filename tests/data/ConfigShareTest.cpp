/*
 * Checks the addresses that Config opens for invitations, story posts, the store and videos, the
 * analytics calls it forwards, and the time and coin labels it builds. The fixture supplies share
 * settings and a user ID, and a recording opener keeps the addresses instead of opening them, so
 * they can be compared as strings. Analytics calls are followed either through an Analytics object
 * whose poster keeps the bodies, or through a recording tracker. The label test also needs a clock
 * moved by hand and a fixed time zone, which it puts back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <memory>
#include <string>
#include <vector>

#include "data/Config.h"
#include "data/GameTimeManger.h"
#include "engine/device/Analytics.h"
#include "engine/device/UrlOpener.h"
#include "engine/runtime/Clock.h"

namespace {

using Call = engine::RecordingTracker::Call;

// Keeps every post; answers none.
class KeptPoster final : public engine::HttpPoster {
public:
    // The Done callback is dropped without being called, so a sender waiting for an answer gets
    // none. The tests only look at what would have been sent.
    void post(const std::string&, std::string body, std::string, Done) override { bodies.push_back(body); }
    void poll() override {}
    void waitAndPoll(int) override {}
    bool idle() const override { return true; }
    std::vector<std::string> bodies;
};

class ConfigShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        Config::_destroy();
        Config& c = Config::_ins();
        c.share.kakaoLinkAppId = "kakao.test";
        c.share.kakaoStoryAppId = "story.test";
        c.share.appScheme = "tiletest";
        c.share.blogUrl = "http://blog.test";
        c.share.storeId = "t.app";
        c.share.webStoreUrl = "https://store.test/app?id=t.app";
        c.share.gameInfoUrl = "http://info.test/game";
        c.share.levelImageFolder = "http://img.test/lv/";
        // The line break matters: inside the JSON of the story link it has to appear as a
        // backslash and an n, not as a raw break.
        c.share.storyEventLines = "이벤트 한 줄\n이벤트 두 줄";
        c.share.videoPageUrl = "https://video.test/watch?v=";
        c.share.defaultVideoId = "default1";
        // Reads the member at the time of the call, so a test can change userID after SetUp and
        // the next address uses the new value.
        c.readUserID = [this] { return userID; };
        c.urlOpener = &opener;
    }
    void TearDown() override { Config::_destroy(); }

    Config& config() { return Config::_ins(); }

    // A space and a punctuation character the login form would have taken out.
    std::string userID = "홍길 동&kim";
    engine::RecordingUrlOpener opener;
};

// The whole address stays raw, with its spaces, quotes, line break and Hangul. Since nothing is
// encoded, the user ID has to lose its separators beforehand: the space and the "&" are gone from
// the expected text.
TEST_F(ConfigShareTest, KakaoTalkInvitationCarriesTheUserIdUnencoded) {
    config().sendKAKAO();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0],
              "kakaolink://sendurl?msg='홍길동kim'님이 새로운 마법전사로 추천하셨네요!\n(스타터코드로 "
              "\"탈로우핀치\" 입력하면 게임캐쉬 3,000원 충전)&url=http://blog.test&appid=kakao.test"
              "&appver=1.3&type=app&appname=쿠밍타일몹&apiver=2.0&metainfo={\"metainfo\":[{\"os\":"
              "\"android\",\"devicetype\":\"phone\",\"installurl\":\"market://details?id=t.app\","
              "\"executeurl\":\"tiletest://\"}]}");
}

// Whole-address encoding: a space becomes %20, a line break %0A, a quote %22 and Hangul its UTF-8
// bytes, while ":", "/", "?", "=" and "," stay as they are. The store address inside the text thus
// remains readable.
TEST_F(ConfigShareTest, LineInvitationIsUriEncoded) {
    config().sendLine();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0],
              "line://msg/text/%ED%99%8D%EA%B8%B8%EB%8F%99kim%EB%8B%98%EC%9D%B4%20%0A%EC%83%88%EB%A1%9C%E"
              "C%9A%B4%20%EB%A7%88%EB%B2%95%EC%A0%84%EC%82%AC%EB%A1%9C%20%EC%B6%94%EC%B2%9C%ED%95%98%EC%8"
              "5%A8%EB%84%A4%EC%9A%94!%0A%EA%B7%80%EC%97%AC%EC%9A%B4%20%ED%8E%AB%EB%93%A4%EA%B3%BC%20%EB%"
              "A7%88%EB%85%80%EB%A5%BC%20%EB%AC%BC%EB%A6%AC%EC%B9%98%EB%8A%94%20%0A%EC%8B%A0%EA%B0%9C%EB%"
              "85%90%20%EC%95%A1%EC%85%98%20%ED%8D%BC%EC%A6%90%20%EC%BF%A0%EB%B0%8D%20%ED%83%80%EC%9D%BC%"
              "EB%AA%B9~!!%20(%EC%8A%A4%ED%83%80%ED%84%B0%EC%BD%94%EB%93%9C%EB%A1%9C%20%22%ED%83%88%EB%A1"
              "%9C%EC%9A%B0%ED%95%80%EC%B9%98%22%20%EC%9E%85%EB%A0%A5%ED%95%98%EB%A9%B4%20%EA%B2%8C%EC%9E"
              "%84%EC%BA%90%EC%89%AC%203,000%EC%9B%90%20%EC%B6%A9%EC%A0%84)%0AAndroid%20%EC%84%A4%EC%B9%9"
              "8%0A%3E%20https://store.test/app?id=t.app%0A%EA%B2%8C%EC%9E%84%EC%A0%95%EB%B3%B4%0A%3E%20h"
              "ttp://info.test/game");
}

// Only the post text is encoded, and more strictly than in the line message: "," becomes %2C and
// "://" becomes %3A%2F%2F, so the store address cannot be taken for part of the outer query. The
// appname and urlinfo values after it stay raw.
TEST_F(ConfigShareTest, StoryLevelUpPostIsEncodedAsAComponent) {
    config().sendStoryLevelUp("12");
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0],
              "storylink://posting?post=%EC%BF%A0%EB%B0%8D%20%ED%83%80%EC%9D%BC%EB%AA%B9%20%ED%99%8D%EA%B"
              "8%B8%EB%8F%99kim%EA%B3%B5%EC%A3%BC%EB%8B%98!%0A%EB%A0%88%EB%B2%A8%2012!%0A%EB%A0%88%EB%B2%"
              "A8%EC%97%85%ED%95%98%EA%B3%A0%2C%20%EB%8B%A4%EC%9D%B4%EC%95%84%EB%AA%AC%EB%93%9C%EC%99%80%"
              "20%EC%83%88%EC%8B%B9%EC%9D%84%20%EB%B0%9B%EC%95%98%EC%96%B4%EC%9A%94!%0A%0Ahttps%3A%2F%2Fs"
              "tore.test%2Fapp%3Fid%3Dt.app&appid=story.test&appver=1.65&apiver=1.0&appname=쿠밍타일"
              "몹&urlinfo={\"title\":\"쿠밍 타일몹!\",\"desc\":\"이벤트 한 줄\\n이벤트 두 "
              "줄\\n*추천아이디:홍길동kim\",\"imageurl\":[\"http://img.test/lv/lv12.png\"],\"typ"
              "e\":\"website\"}");
}

// The limits apply to the picture number alone. Level 1 shows lv2.png and level 57 shows lv50.png,
// while the text still names the real level.
TEST_F(ConfigShareTest, StoryLevelImageIsHeldBetweenTwoAndFifty) {
    const struct {
        std::string level, image, text;
    } cases[] = {
        {"1", "lv2.png", "%EB%A0%88%EB%B2%A8%201!"},  // 레벨 1!
        {"2", "lv2.png", "%EB%A0%88%EB%B2%A8%202!"},
        {"50", "lv50.png", "%EB%A0%88%EB%B2%A8%2050!"},
        {"57", "lv50.png", "%EB%A0%88%EB%B2%A8%2057!"},
    };
    for (const auto& c : cases) {
        const std::string address = config().storyLevelUpAddress(c.level);
        // The closing quote and bracket belong to the search, so the entry must match whole and be
        // the only picture in the list.
        EXPECT_NE(address.find("\"imageurl\":[\"http://img.test/lv/" + c.image + "\"]"), std::string::npos)
            << c.level;
        EXPECT_NE(address.find(c.text), std::string::npos) << c.level;
    }
}

TEST_F(ConfigShareTest, StoreAndVideoPages) {
    config().goMaket();
    config().goYoutube();  // before start-up sets the video: the default one
    // This static holds a complete page address, not just a video id, and goYoutube opens it
    // unchanged.
    Config::YOUTUBE = "https://video.test/watch?v=fromServer";
    config().goYoutube();
    EXPECT_EQ(opener.opened,
              (std::vector<std::string>{"market://details?id=t.app", "https://video.test/watch?v=default1",
                                        "https://video.test/watch?v=fromServer"}));
}

// The server's video id ends the address only when it is a plain video id.
TEST_F(ConfigShareTest, AVideoIdThatIsNoPlainIdGivesTheDefaultPage) {
    // Letters, digits, "-" and "_" pass. Five characters are too few, six are enough and 21 are
    // too many. The other rejected ids hold characters that would change the address, such as "&"
    // adding a parameter or "#" starting a fragment.
    const std::pair<std::string, std::string> cases[] = {
        {"promo42", "promo42"},      {"a-B_c9", "a-B_c9"},        {"", "default1"},
        {"short", "default1"},       {"x&list=evil", "default1"}, {"id#frag1", "default1"},
        {"abc/../../x", "default1"}, {"vid 1234", "default1"},    {std::string(21, 'a'), "default1"},
    };
    for (const auto& [id, shown] : cases)
        EXPECT_EQ(config().videoPageFor(id), "https://video.test/watch?v=" + shown) << id;
}

TEST_F(ConfigShareTest, UserIdCannotAddAParameter) {
    // Every separator that could end the value or start another one is included, and the "%26"
    // would decode to "&". Taking out the space and "&", "=", "#", "?", "%" leaves
    // "abappidevilxy126".
    userID = "a b&appid=evil#x?y=1%26";
    EXPECT_EQ(config().shareUserID(), "abappidevilxy126");
    const std::string kakao = config().kakaoLinkAddress();
    EXPECT_NE(kakao.find("msg='abappidevilxy126'님이"), std::string::npos);
    // The first and the last match are at the same position, so the address has no second appid
    // parameter.
    EXPECT_EQ(kakao.find("&appid="), kakao.rfind("&appid="));
    const std::string line = config().lineAddress();
    // With a start position of 0, rfind can only match at the beginning, so this checks the
    // prefix.
    EXPECT_EQ(line.rfind("line://msg/text/abappidevilxy126", 0), 0u);
}

TEST_F(ConfigShareTest, LinksWithoutAnOpenerDoNothing) {
    // A null opener is a permitted state: the calls return without opening anything, and the
    // recorder, no longer attached, stays empty.
    config().urlOpener = nullptr;
    config().sendKAKAO();
    config().goMaket();
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(ConfigShareTest, AnalyticsUnsupportedWithoutACollector) {
    auto poster = std::make_shared<KeptPoster>();
    // Default settings name no collector, which is what makes isSupported false. The calls below
    // must then be dropped at once, not queued until a collector appears, hence the check of
    // queued() after the poll.
    engine::Analytics analytics(engine::AnalyticsSettings{}, poster, [] { return std::int64_t{0}; });
    ASSERT_FALSE(analytics.isSupported());
    config().useAnalytics(analytics);
    EXPECT_FALSE(config().analyticsSupported());
    config().startNewSession();
    config().sendPage("/android/start");
    config().sendEvent("KAKAO", "someone");
    config().stopSession();
    analytics.poll();
    EXPECT_TRUE(poster->bodies.empty());
    EXPECT_EQ(analytics.queued(), 0u);
}

TEST_F(ConfigShareTest, AnalyticsWithACollectorPostsTheCalls) {
    auto poster = std::make_shared<KeptPoster>();
    engine::AnalyticsSettings settings;
    // Nothing is sent to this address, because the poster only keeps the body. It just has to be
    // set for analytics to count as supported.
    settings.collectorUrl = "http://127.0.0.1:9/collect";
    engine::Analytics analytics(settings, poster, [] { return std::int64_t{0}; });
    config().share.analyticsAccount = "ACC-1";
    config().useAnalytics(analytics);
    ASSERT_TRUE(config().analyticsSupported());
    config().startNewSession();
    config().sendEvent("LINE", "홍길동", "");
    // Both records wait in the queue until this poll, which posts them together as one JSON array
    // in the order of the calls.
    analytics.poll();
    ASSERT_EQ(poster->bodies.size(), 1u);
    const auto records = nlohmann::json::parse(poster->bodies[0]);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["kind"], "sessionStart");
    EXPECT_EQ(records[0]["account"], "ACC-1");
    EXPECT_EQ(records[0]["appVersion"], "1646");
    EXPECT_EQ(records[1]["kind"], "event");
    EXPECT_EQ(records[1]["category"], "LINE");
    EXPECT_EQ(records[1]["action"], "홍길동");
}

TEST_F(ConfigShareTest, AnalyticsCallsReachTheTrackerInOrder) {
    // The test keeps its own share of the tracker, so the recorded calls can still be read after
    // Config has let go of it.
    auto tracker = std::make_shared<engine::RecordingTracker>();
    config().useTracker(tracker);
    config().startNewSession();
    config().sendPage("/ios/start");
    // Left-out arguments arrive as empty strings, here the page and further down the label of the
    // SHOP_OPEN event.
    config().sendPage();
    config().sendEvent("GAME_START", "홍길동", "1646-15:30:17");
    config().sendEvent("SHOP_OPEN", "CASH");
    config().stopSession();
    config().sendEvent("AFTER", "quit");  // the tracker is gone
    EXPECT_FALSE(config().analyticsSupported());
    // The version has to come before the session start. The AFTER event is absent because
    // stopSession also drops the tracker.
    EXPECT_EQ(tracker->calls, (std::vector<Call>{{"setAppVersion", {"1646"}},
                                                 {"startSession", {}},
                                                 {"pageView", {"/ios/start"}},
                                                 {"pageView", {""}},
                                                 {"event", {"GAME_START", "홍길동", "1646-15:30:17"}},
                                                 {"event", {"SHOP_OPEN", "CASH", ""}},
                                                 {"endSession", {}}}));
}

}  // namespace

// The labels read the game clock in the local zone, whatever the device's calendar says.
TEST_F(ConfigShareTest, EventLabelsCarryTheGameClocksLocalTimeOfDay) {
    const char* old = std::getenv("TZ");
    // Copied at once, since the setenv call below may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("TZ", "Asia/Seoul", 1);
    // Makes the C library read the new TZ value; local time conversion might otherwise go on using
    // the previous zone.
    tzset();

    auto ms = std::make_shared<engine::ManualClock>(5000);
    {
        GameTimeManger clock(ms, [](std::int64_t) { return std::shared_ptr<engine::Timer>(); });
        // The clock stands at 5000 ms, so that amount is taken off the start time: start plus
        // clock then gives 15:30:17.25. The extra 250 ms show that the label cuts fractions off.
        Config::GAME_START_TIME = 1718001017000.0 + 250 - 5000;  // 10 June 2024, 15:30:17.25 in Seoul
        config().gameTimeManger = &clock;
        config().setStartItems({true, false, false, false, false, false, false});

        EXPECT_EQ(config().analyticsTimeOfDay(), "15:30:17");
        EXPECT_EQ(config().gameStartLabel(), "1646-15:30:17");
        // The 230 coins appear as 200 because they pass through the rounding tested below. The
        // item text brings its own leading space, which is why one follows "item:".
        EXPECT_EQ(config().gameSummaryLabel(3, 230, 980, config().useItemData),
                  "15:30:17-clear:3-coin:200-item: 1,0,0,0,0,0,0-score:980");
        // 17.25 s plus 0.75 s is exactly 18 s, so the label must change at the full second.
        ms->advance(750);
        EXPECT_EQ(config().analyticsTimeOfDay(), "15:30:18");
    }

    // The steps get coarser as amounts grow, with halves going up. The cases up to 174 fit
    // rounding to the nearest 50, so 25 gives 50 and 174 gives 150; those from 249 on fit the
    // nearest 100, so 249 gives 200 and 250 gives 300.
    const std::pair<double, double> coins[] = {{0, 0},     {24, 0},    {25, 50},   {174, 150}, {175, 200},
                                               {199, 200}, {200, 200}, {249, 200}, {250, 300}, {1049, 1000}};
    for (const auto& [won, shown] : coins)
        EXPECT_EQ(Config::summaryCoins(won), shown) << won;

    // TZ is removed again if it was absent before, since an empty value is not the same as no
    // variable.
    if (old) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    // Needed once more so that tests running later in this process use the restored zone.
    tzset();
}
