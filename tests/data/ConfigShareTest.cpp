#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string_view>
#include <utility>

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

// The address's scheme and path, then each query parameter percent-decoded, in order.
struct Address {
    std::string head;
    std::vector<std::pair<std::string, std::string>> query;
};

std::string percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

Address parsed(const std::string& address) {
    Address a;
    const auto q = address.find('?');
    a.head = address.substr(0, q);
    if (q == std::string::npos) return a;
    std::stringstream rest(address.substr(q + 1));
    std::string item;
    while (std::getline(rest, item, '&')) {
        const auto eq = item.find('=');
        a.query.emplace_back(percentDecoded(item.substr(0, eq)),
                             eq == std::string::npos ? "" : percentDecoded(item.substr(eq + 1)));
    }
    return a;
}

// Nothing of an address but letters, digits, the marks an address keeps and percent escapes.
bool plainAddress(const std::string& address) {
    return std::all_of(address.begin(), address.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::string_view("-_.!~*'()%:/?&=").find(c) != std::string_view::npos;
    });
}

using Query = std::vector<std::pair<std::string, std::string>>;

TEST_F(ConfigShareTest, KakaoTalkInvitationCarriesEveryValueEncoded) {
    config().sendKAKAO();
    ASSERT_EQ(opener.opened.size(), 1u);
    const Address a = parsed(opener.opened[0]);
    EXPECT_EQ(a.head, "kakaolink://sendurl");
    EXPECT_EQ(
        a.query,
        (Query{{"msg",
                "'홍길동kim'님이 새로운 마법전사로 추천하셨네요!\n(스타터코드로 \"탈로우핀치\" 입력하면 "
                "게임캐쉬 3,000원 충전)"},
               {"url", "http://blog.test"},
               {"appid", "kakao.test"},
               {"appver", "1.3"},
               {"type", "app"},
               {"appname", "쿠밍타일몹"},
               {"apiver", "2.0"},
               {"metainfo",
                "{\"metainfo\":[{\"os\":\"android\",\"devicetype\":\"phone\",\"installurl\":"
                "\"market://details?id=t.app\",\"executeurl\":\"tiletest://\"}]}"}}));
}

TEST_F(ConfigShareTest, LineInvitationIsOneEncodedPart) {
    config().sendLine();
    ASSERT_EQ(opener.opened.size(), 1u);
    const std::string& address = opener.opened[0];
    const std::string head = "line://msg/text/";
    ASSERT_EQ(address.rfind(head, 0), 0u);
    const std::string text = address.substr(head.size());
    // The store address inside the text keeps its "?" and ":" as text.
    EXPECT_EQ(text.find_first_of("?:/&=#"), std::string::npos);
    EXPECT_EQ(percentDecoded(text),
              "홍길동kim님이 \n새로운 마법전사로 추천하셨네요!\n귀여운 펫들과 마녀를 물리치는 \n신개념 액션 "
              "퍼즐 쿠밍 타일몹~!! (스타터코드로 \"탈로우핀치\" 입력하면 게임캐쉬 3,000원 충전)\nAndroid "
              "설치\n> https://store.test/app?id=t.app\n게임정보\n> http://info.test/game");
}

TEST_F(ConfigShareTest, StoryLevelUpPostCarriesEveryValueEncoded) {
    config().sendStoryLevelUp("12");
    ASSERT_EQ(opener.opened.size(), 1u);
    const Address a = parsed(opener.opened[0]);
    EXPECT_EQ(a.head, "storylink://posting");
    EXPECT_EQ(a.query,
              (Query{{"post",
                      "쿠밍 타일몹 홍길동kim공주님!\n레벨 12!\n레벨업하고, 다이아몬드와 새싹을 받았어요!\n\n"
                      "https://store.test/app?id=t.app"},
                     {"appid", "story.test"},
                     {"appver", "1.65"},
                     {"apiver", "1.0"},
                     {"appname", "쿠밍타일몹"},
                     {"urlinfo",
                      "{\"title\":\"쿠밍 타일몹!\",\"desc\":\"이벤트 한 줄\\n이벤트 두 줄\\n*추천아이디:"
                      "홍길동kim\",\"imageurl\":[\"http://img.test/lv/lv12.png\"],\"type\":\"website\"}"}}));
}

// No quote, blank, line break, brace or byte above ASCII reaches an address raw.
TEST_F(ConfigShareTest, EveryAddressIsPercentEncoded) {
    Config::YOUTUBE = config().videoPageFor("promo42");
    for (const std::string& address :
         {config().kakaoLinkAddress(), config().lineAddress(), config().storyLevelUpAddress("7"),
          config().marketAddress(), config().youtubeAddress()})
        EXPECT_TRUE(plainAddress(address)) << address;
}

TEST_F(ConfigShareTest, StoryLevelImageIsHeldBetweenTwoAndFifty) {
    const struct {
        std::string level, image, text;
    } cases[] = {
        {"1", "lv2.png", "레벨 1!"},
        {"2", "lv2.png", "레벨 2!"},
        {"50", "lv50.png", "레벨 50!"},
        {"57", "lv50.png", "레벨 57!"},
    };
    for (const auto& c : cases) {
        const Query query = parsed(config().storyLevelUpAddress(c.level)).query;
        ASSERT_EQ(query.size(), 6u);
        EXPECT_NE(query[5].second.find("\"imageurl\":[\"http://img.test/lv/" + c.image + "\"]"),
                  std::string::npos)
            << c.level;
        EXPECT_NE(query[0].second.find(c.text), std::string::npos) << c.level;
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
    userID = "a b&appid=evil#x?y=1%26";
    EXPECT_EQ(config().shareUserID(), "abappidevilxy126");
    const Query kakao = parsed(config().kakaoLinkAddress()).query;
    ASSERT_EQ(kakao.size(), 8u);
    EXPECT_EQ(kakao[0].second.rfind("'abappidevilxy126'님이", 0), 0u);
    EXPECT_EQ(kakao[2], (std::pair<std::string, std::string>{"appid", "kakao.test"}));
    const std::string line = config().lineAddress();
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
