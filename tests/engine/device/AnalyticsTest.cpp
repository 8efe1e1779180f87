/*
 * Follows analytics records from a tracker's calls, through a bounded queue, to JSON posts at a
 * collector. Tracker calls only queue; poll() hands a batch to the poster, and drain() keeps
 * sending until the queue is done or its time is up. HeldPoster leaves posts unanswered so that a
 * test decides when one completes, while LoopbackCollector takes them over real HTTP. Records are
 * stamped by the clock given to Analytics, but the tests that measure a drain in real time pass it
 * steadyMs.
 */
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "engine/device/Analytics.h"
#include "engine/runtime/Runtime.h"

namespace {

using engine::Analytics;
using engine::AnalyticsSettings;
using nlohmann::json;

// Drains need a clock that really moves: several tests stamp records with a constant, and a time
// limit measured on that would not run out.
std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Holds posts until the test answers them.
class HeldPoster final : public engine::HttpPoster {
public:
    // `done` is kept with its post so that a test can report the result whenever it likes; until
    // then the post counts as in flight.
    struct Post {
        std::string url, body;
        Done done;
    };
    void post(const std::string& url, std::string body, std::string, Done done) override {
        posts.push_back({url, std::move(body), std::move(done)});
    }
    void poll() override {}
    void waitAndPoll(int) override {}
    // True even while posts are held, so the limit of one post in flight has to come from
    // Analytics itself.
    bool idle() const override { return true; }
    std::vector<Post> posts;
};

// A collector on an ephemeral loopback port that keeps every record it receives.
class LoopbackCollector {
public:
    LoopbackCollector() {
        // The handler runs on the server's side, not on the test's thread, so what it shares with
        // records() and failNext() is guarded by the mutex.
        server_.Post("/collect", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            // Each body is a JSON array. Its records are added one by one, so the tests see their
            // order but not where one batch ended.
            for (auto& record : json::parse(request.body))
                records_.push_back(record);
            contentTypes_.push_back(request.get_header_value("Content-Type"));
            // The records are already stored when the status is chosen, so a post answered with
            // 500 still shows up in records(). The flag then clears itself: one call to failNext()
            // fails one post.
            response.status = failNext_ ? 500 : 204;
            failNext_ = false;
        });
        // Binding comes before the thread starts, so the port is known by the time a test asks for
        // url().
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LoopbackCollector() {
        // stop() makes listen_after_bind() return, without which the join would wait forever. The
        // join comes before the members the handler uses are destroyed.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect"; }
    // Returns a copy made under the lock, so a test can read it while the server goes on
    // receiving.
    std::vector<json> records() {
        std::lock_guard lock(mutex_);
        return records_;
    }
    void failNext() {
        std::lock_guard lock(mutex_);
        failNext_ = true;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<json> records_;
    std::vector<std::string> contentTypes_;
    bool failNext_ = false;
};

TEST(Analytics, UnsupportedWithoutACollectorAndEveryCallDoesNothing) {
    ::unsetenv(AnalyticsSettings::kEnvironmentName);
    auto poster = std::make_shared<HeldPoster>();
    // No URL at all, and two whose scheme is not HTTP: each must leave analytics switched off.
    for (std::string url : {"", "ftp://x/collect", "file:///etc/passwd"}) {
        Analytics analytics(AnalyticsSettings{.collectorUrl = url}, poster, [] { return 0; });
        EXPECT_FALSE(analytics.isSupported()) << url;
        auto tracker = analytics.tracker("UA-1");
        tracker->setAppVersion("1646");
        tracker->startSession();
        tracker->pageView("/android/start");
        tracker->event("GAME_START", "user", "1646-15:30:17");
        tracker->endSession();
        analytics.poll();
        analytics.drain(100, steadyMs);
        EXPECT_EQ(analytics.queued(), 0u);
    }
    EXPECT_TRUE(poster->posts.empty());
    // The variable was unset at the top, so resolve("") finds no collector; being unsupported must
    // also cope with a null poster and an empty clock.
    EXPECT_FALSE(Analytics(AnalyticsSettings::resolve(""), nullptr, {}).isSupported());
}

TEST(Analytics, CollectorComesFromTheSettingElseTheEnvironment) {
    ::setenv(AnalyticsSettings::kEnvironmentName, "http://127.0.0.1:9/env", 1);
    EXPECT_EQ(AnalyticsSettings::resolve("").collectorUrl, "http://127.0.0.1:9/env");
    // The variable is still set here, which shows that an explicit setting wins over it.
    EXPECT_EQ(AnalyticsSettings::resolve("https://c/x").collectorUrl, "https://c/x");
    ::unsetenv(AnalyticsSettings::kEnvironmentName);
    EXPECT_EQ(AnalyticsSettings::resolve("").collectorUrl, "");
}

TEST(Analytics, EventsReachALoopbackCollectorInOrder) {
    LoopbackCollector collector;
    std::int64_t now = 1000;
    // With at most 2 records a batch, five records need at least three posts, so order is checked
    // across batches too. The clock reads `now` by reference and follows the change below.
    Analytics analytics(AnalyticsSettings{.collectorUrl = collector.url(), .maxBatch = 2},
                        std::make_shared<engine::CurlPoster>(), [&] { return now; });
    ASSERT_TRUE(analytics.isSupported());
    auto tracker = analytics.tracker("UA-1");
    tracker->setAppVersion("1646");
    tracker->startSession();
    // The session start was queued at 1000 and is sent only by the drain, when the clock says
    // 1500. Its record must still say 1000: the time is taken at the call, not at the sending.
    now = 1500;
    tracker->pageView("/android/start");
    tracker->event("NEW_USER", "홍길동", "");
    tracker->event("GAME_START", "홍길동", "1646-15:30:17");
    tracker->endSession();
    analytics.drain(5000, steadyMs);

    auto records = collector.records();
    ASSERT_EQ(records.size(), 5u);
    std::vector<std::string> kinds;
    for (auto& r : records)
        kinds.push_back(r["kind"]);
    EXPECT_EQ(kinds, (std::vector<std::string>{"sessionStart", "pageView", "event", "event", "sessionEnd"}));
    EXPECT_EQ(records[0]["account"], "UA-1");
    EXPECT_EQ(records[0]["appVersion"], "1646");
    EXPECT_EQ(records[0]["ms"], 1000);
    EXPECT_EQ(records[1]["path"], "/android/start");
    EXPECT_EQ(records[2]["category"], "NEW_USER");
    // Text outside ASCII must come through JSON and HTTP unchanged.
    EXPECT_EQ(records[2]["action"], "홍길동");
    EXPECT_EQ(records[3]["label"], "1646-15:30:17");
    EXPECT_EQ(records[3]["ms"], 1500);
    EXPECT_EQ(records[0]["session"].get<std::string>().size(), 32u);
    // The first and last records carry the same session id although they travel in different
    // posts.
    EXPECT_EQ(records[4]["session"], records[0]["session"]);
}

TEST(Analytics, AFailedPostIsDroppedAndLaterOnesStillArrive) {
    LoopbackCollector collector;
    Analytics analytics(AnalyticsSettings{.collectorUrl = collector.url()},
                        std::make_shared<engine::CurlPoster>(), [] { return 0; });
    auto tracker = analytics.tracker("UA-1");
    collector.failNext();
    tracker->event("A", "", "");
    // Draining here puts A in a post of its own; queued together, A and B could share the post
    // that fails.
    analytics.drain(5000, steadyMs);
    tracker->event("B", "", "");
    analytics.drain(5000, steadyMs);
    EXPECT_EQ(analytics.dropped(), 1u);
    auto records = collector.records();
    // A counts as dropped and is still among the two, because the collector stored it before
    // answering 500. A retry would have made a third record.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]["category"], "B");

    // Nobody listening: the drain at quit gives up within its bound.
    Analytics nobody(AnalyticsSettings{.collectorUrl = "http://127.0.0.1:9/collect"},
                     std::make_shared<engine::CurlPoster>(), [] { return 0; });
    nobody.tracker("UA-1")->endSession();
    auto start = steadyMs();
    nobody.drain(300, steadyMs);
    // The bound is 300 ms; the wider limit leaves room for a slow machine.
    EXPECT_LT(steadyMs() - start, 2000);
}

TEST(Analytics, TheQueueIsBoundedAndDropsTheOldest) {
    auto poster = std::make_shared<HeldPoster>();
    Analytics analytics(AnalyticsSettings{.collectorUrl = "http://c/x", .maxQueued = 3}, poster,
                        [] { return 0; });
    auto tracker = analytics.tracker("UA-1");
    tracker->event("in flight", "", "");
    analytics.poll();
    ASSERT_EQ(poster->posts.size(), 1u);
    // Five records for three places: 1 and 2 are pushed out and 3, 4 and 5 stay. The record in
    // flight takes no place, or a third would have been dropped.
    for (const char* c : {"1", "2", "3", "4", "5"})
        tracker->event(c, "", "");
    analytics.poll();
    EXPECT_EQ(poster->posts.size(), 1u) << "one post in flight at a time";
    EXPECT_EQ(analytics.dropped(), 2u);
    // The answer frees the way for the next post, and the poll after it sends all three waiting
    // records as one batch.
    poster->posts[0].done(true);
    analytics.poll();
    ASSERT_EQ(poster->posts.size(), 2u);
    auto batch = json::parse(poster->posts[1].body);
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[0]["category"], "3");
    EXPECT_EQ(batch[2]["category"], "5");

    // A tracker that outlives its analytics does nothing.
    auto late = std::make_unique<Analytics>(AnalyticsSettings{.collectorUrl = "http://c/x"}, poster,
                                            [] { return 0; });
    auto orphan = late->tracker("UA-1");
    late.reset();
    orphan->event("x", "y", "z");
}

TEST(Analytics, PollsEachStepAndDrainsBoundedAtQuit) {
    auto poster = std::make_shared<HeldPoster>();
    auto clock = std::make_shared<engine::ManualClock>();
    engine::Runtime runtime(clock);
    Analytics analytics(AnalyticsSettings{.collectorUrl = "http://c/x"}, poster,
                        [&] { return clock->nowMs(); });
    auto polling = analytics.attach(runtime, 1000);
    auto tracker = analytics.tracker("UA-1");
    tracker->startSession();
    // Neither attaching nor a tracker call sends anything; the first post goes out with the
    // runtime's step.
    EXPECT_TRUE(poster->posts.empty());
    runtime.step();
    ASSERT_EQ(poster->posts.size(), 1u);
    // Queued behind the unanswered session start, so it cannot be sent.
    tracker->endSession();
    runtime.quit(0);
    // The post in flight never answers and the manual clock never moves: quitting still ends.
    runtime.shutdown();
    EXPECT_EQ(poster->posts.size(), 1u);
    // The session end is still waiting: shutdown gave up on it rather than start a second post.
    EXPECT_EQ(analytics.queued(), 1u);
}

TEST(Analytics, RecordingTrackerKeepsCallsInOrder) {
    engine::RecordingTracker tracker;
    tracker.setAppVersion("1646");
    tracker.startSession();
    tracker.event("KAKAO", "u", "");
    using Call = engine::RecordingTracker::Call;
    // Calls are compared whole: an empty label is kept as an argument, and a call without
    // arguments has an empty list.
    EXPECT_EQ(tracker.calls,
              (std::vector<Call>{
                  {"setAppVersion", {"1646"}}, {"startSession", {}}, {"event", {"KAKAO", "u", ""}}}));
}

}  // namespace
