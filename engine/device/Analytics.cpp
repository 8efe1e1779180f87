/*
 * Turns tracker calls into JSON records and posts them in batches to a collector. HttpTracker
 * pushes records into the Queue, which Analytics owns and trackers reference weakly; poll() moves
 * the oldest into a batch and gives it to the poster. The completion callback clears inFlight,
 * which lets a later poll() send the next batch. attach() drives this from the runtime, with
 * poll() as a poller and drain() at shutdown.
 */
#include "engine/device/Analytics.h"

#include <cstdlib>

#include "engine/DebugLog.h"
#include "engine/device/DeviceId.h"
#include "engine/device/UrlEncoding.h"
#include "engine/runtime/Runtime.h"

namespace engine {

// Separate from Analytics so that trackers and completion callbacks can outlive it and find the
// queue gone. dropped counts both records pushed out by newer ones and records lost with a failed
// post.
struct Analytics::Queue {
    std::deque<nlohmann::ordered_json> records;
    std::size_t maxQueued = 0;
    std::size_t dropped = 0;
    bool inFlight = false;
    ClockMs clock;

    void push(nlohmann::ordered_json record) {
        // With a limit of 256, the 257th waiting record pushes out the oldest and the size stays
        // 256. The limit must be at least 1, or this would pop from an empty deque.
        if (records.size() >= maxQueued) {
            records.pop_front();
            ++dropped;
        }
        records.push_back(std::move(record));
    }
};

namespace {

bool httpUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

class HttpTracker final : public Tracker {
public:
    HttpTracker(std::string account, std::weak_ptr<Analytics::Queue> queue)
        : account_(std::move(account)), queue_(std::move(queue)) {}

    void setAppVersion(const std::string& version) override { appVersion_ = version; }
    void startSession() override {
        session_ = randomHex(16);
        push(record("sessionStart"));
    }
    void endSession() override {
        // Recorded before the id is cleared, so the end record still names its session. Later
        // records have an empty session until the next start.
        push(record("sessionEnd"));
        session_.clear();
    }
    void pageView(const std::string& path) override {
        auto r = record("pageView");
        r["path"] = path;
        push(std::move(r));
    }
    void event(const std::string& category, const std::string& action, const std::string& label) override {
        auto r = record("event");
        r["category"] = category;
        r["action"] = action;
        r["label"] = label;
        push(std::move(r));
    }

private:
    // The time is taken when the tracker is called, not when the batch is sent; it is 0 without a
    // clock.
    nlohmann::ordered_json record(const char* kind) const {
        auto queue = queue_.lock();
        return {{"account", account_},
                {"appVersion", appVersion_},
                {"session", session_},
                {"kind", kind},
                {"ms", queue && queue->clock ? queue->clock() : 0}};
    }
    void push(nlohmann::ordered_json record) {
        if (auto queue = queue_.lock()) queue->push(std::move(record));
    }

    std::string account_;
    std::string appVersion_;
    std::string session_;
    std::weak_ptr<Analytics::Queue> queue_;
};

}  // namespace

AnalyticsSettings AnalyticsSettings::resolve(const std::string& settingUrl, const char* environmentName) {
    AnalyticsSettings settings;
    settings.collectorUrl = settingUrl;
    if (settings.collectorUrl.empty() && environmentName) {
        if (const char* value = std::getenv(environmentName)) settings.collectorUrl = value;
    }
    return settings;
}

Analytics::Analytics(AnalyticsSettings settings, std::shared_ptr<HttpPoster> poster, ClockMs clock)
    : settings_(std::move(settings)), poster_(std::move(poster)), queue_(std::make_shared<Queue>()) {
    if (!settings_.collectorUrl.empty() && !httpUrl(settings_.collectorUrl)) {
        debugLog("analytics collector is not an http(s) address; analytics is off");
        // An empty address is what isSupported() reads as off, so clearing it disables tracker(),
        // poll() and drain() together.
        settings_.collectorUrl.clear();
    }
    // Keeps the limit at 1 or more, as Queue::push() needs.
    queue_->maxQueued = settings_.maxQueued > 0 ? settings_.maxQueued : 1;
    queue_->clock = std::move(clock);
}

Analytics::~Analytics() = default;

bool Analytics::isSupported() const {
    return !settings_.collectorUrl.empty() && poster_ != nullptr;
}

std::unique_ptr<Tracker> Analytics::tracker(const std::string& accountId) {
    if (!isSupported()) return std::make_unique<NullTracker>();
    return std::make_unique<HttpTracker>(accountId, queue_);
}

void Analytics::poll() {
    if (!isSupported()) return;
    // Comes first because a completion delivered here clears inFlight, so the next batch can leave
    // in this same call.
    poster_->poll();
    if (queue_->inFlight || queue_->records.empty()) return;
    nlohmann::ordered_json batch = nlohmann::ordered_json::array();
    // With 120 records waiting and a batch size of 50, successive posts carry 50, 50 and 20.
    while (!queue_->records.empty() && batch.size() < settings_.maxBatch) {
        batch.push_back(std::move(queue_->records.front()));
        queue_->records.pop_front();
    }
    // Must be set before post(), which may run the callback before it returns, as CurlPoster does
    // when it gets no handle. Set afterwards, the flag would stay on and block later posts.
    queue_->inFlight = true;
    std::weak_ptr<Queue> weak = queue_;
    std::size_t count = batch.size();
    poster_->post(settings_.collectorUrl, jsonText(batch), "application/json", [weak, count](bool ok) {
        auto queue = weak.lock();
        if (!queue) return;
        queue->inFlight = false;
        // The records have already left the queue, so a failed batch is counted and not sent
        // again.
        if (!ok) {
            queue->dropped += count;
            debugLog("analytics post failed; %zu records dropped", count);
        }
    });
}

void Analytics::drain(int maxMs, const ClockMs& wallClock) {
    if (!isSupported()) return;
    const std::int64_t end = wallClock() + maxMs;
    // Each wait lasts at most 50 ms, so a clock that does not move cannot hold quitting up for ever.
    for (int slices = maxMs / 50 + 2; slices > 0; --slices) {
        poll();
        if (!queue_->inFlight && queue_->records.empty()) return;
        std::int64_t left = end - wallClock();
        if (left <= 0) return;
        // For a maxMs of 1000 the loop has 22 turns, a little more than the 20 full waits that use
        // up the time.
        poster_->waitAndPoll(static_cast<int>(std::min<std::int64_t>(left, 50)));
    }
}

Subscription Analytics::attach(Runtime& runtime, int drainMs) {
    // Analytics holds the only lasting reference to the queue, so this pointer expires with it and
    // the shutdown hook can tell whether `this` still exists.
    std::weak_ptr<Queue> alive = queue_;
    auto clock = runtime.clock();
    runtime.addShutdownHook([this, alive, clock, drainMs] {
        if (alive.lock()) drain(drainMs, [clock] { return clock->nowMs(); });
    });
    return runtime.addPoller([this] { poll(); });
}

std::size_t Analytics::queued() const {
    return queue_->records.size();
}

std::size_t Analytics::dropped() const {
    return queue_->dropped;
}

}  // namespace engine
