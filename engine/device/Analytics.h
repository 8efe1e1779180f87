#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/device/HttpPoster.h"
#include "engine/runtime/SubscriptionList.h"

namespace engine {

class Runtime;

// A tracker for one account. Every call returns at once and reports nothing back.
class Tracker {
public:
    virtual ~Tracker() = default;
    virtual void setAppVersion(const std::string& version) = 0;
    virtual void startSession() = 0;
    virtual void endSession() = 0;
    virtual void pageView(const std::string& path) = 0;
    virtual void event(const std::string& category, const std::string& action, const std::string& label) = 0;
};

class NullTracker final : public Tracker {
public:
    void setAppVersion(const std::string&) override {}
    void startSession() override {}
    void endSession() override {}
    void pageView(const std::string&) override {}
    void event(const std::string&, const std::string&, const std::string&) override {}
};

// For tests: every call in order with its arguments.
class RecordingTracker final : public Tracker {
public:
    struct Call {
        std::string kind;
        std::vector<std::string> args;
        bool operator==(const Call&) const = default;
    };

    void setAppVersion(const std::string& version) override { calls.push_back({"setAppVersion", {version}}); }
    void startSession() override { calls.push_back({"startSession", {}}); }
    void endSession() override { calls.push_back({"endSession", {}}); }
    void pageView(const std::string& path) override { calls.push_back({"pageView", {path}}); }
    void event(const std::string& category, const std::string& action, const std::string& label) override {
        calls.push_back({"event", {category, action, label}});
    }

    std::vector<Call> calls;
};

struct AnalyticsSettings {
    // http:// or https:// address of the collector; empty: analytics is unsupported.
    std::string collectorUrl;
    std::size_t maxQueued = 256;
    std::size_t maxBatch = 50;

    // The setting when it is given, else the environment variable.
    static AnalyticsSettings resolve(const std::string& settingUrl,
                                     const char* environmentName = kEnvironmentName);
    static constexpr const char* kEnvironmentName = "ANALYTICS_COLLECTOR_URL";
};

// Sends the trackers' calls to a collector. Each post is a JSON array of records, oldest first:
//   {"account": "...", "appVersion": "...", "session": "<32 hex>", "kind": "sessionStart" | "sessionEnd" |
//    "pageView" | "event", "path": "..." (page views), "category", "action", "label" (events),
//    "ms": <milliseconds since program start>}
// Records wait in a bounded queue (the oldest is dropped when it is full); one post is in flight at
// a time; a failed post is dropped with a debug print. The records carry the account id, so nothing
// of them is printed outside debug builds.
class Analytics {
public:
    using ClockMs = std::function<std::int64_t()>;

    // `poster` may be null when the settings name no collector.
    Analytics(AnalyticsSettings settings, std::shared_ptr<HttpPoster> poster, ClockMs clock);
    ~Analytics();

    bool isSupported() const;
    // A tracker that does nothing when unsupported. It may outlive this object; it then does nothing.
    std::unique_ptr<Tracker> tracker(const std::string& accountId);

    // Called once per frame step: starts the next post and collects answers.
    void poll();
    // At quit: gives the last posts (the session end) at most `maxMs` to go out.
    void drain(int maxMs, const ClockMs& wallClock);
    // Polls once per frame step and drains for at most `drainMs` at quit; the analytics object
    // must outlive the runtime's shutdown, or the returned subscription be dropped first.
    [[nodiscard]] Subscription attach(Runtime& runtime, int drainMs);

    std::size_t queued() const;
    std::size_t dropped() const;

    struct Queue;

private:
    AnalyticsSettings settings_;
    std::shared_ptr<HttpPoster> poster_;
    std::shared_ptr<Queue> queue_;
};

}  // namespace engine
