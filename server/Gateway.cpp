#include "server/Gateway.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/net/Remoting.h"
#include "server/Methods.h"

namespace gameserver {

namespace amf = engine::amf;

namespace {

constexpr std::string_view kService = "ServiceManager.";

// Tight limits: a remoting call of this game is a handful of short texts.
amf::Limits requestLimits() {
    amf::Limits l;
    l.maxBodyBytes = Gateway::kMaxBodyBytes;
    l.maxDepth = 8;
    l.maxStringBytes = 64 * 1024;
    l.maxCollection = 1024;
    l.maxReferences = 1024;
    l.maxNodes = 4096;
    l.maxTextBytes = Gateway::kMaxBodyBytes;
    return l;
}

std::optional<int> callIndex(std::string_view responseUri) {
    if (responseUri.size() < 2 || responseUri[0] != '/') return std::nullopt;
    int n = 0;
    auto digits = responseUri.substr(1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size() || n < 0) return std::nullopt;
    return n;
}

// Text from a request made safe for one log line.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 80))
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return out;
}

GatewayReply httpError(int status, std::string text) {
    GatewayReply r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    r.body = std::move(text) + "\n";
    return r;
}

// Seven days from Monday 18 March 2013, 12:00 in the configured time zone.
std::int64_t rankingWeek(std::int64_t nowMs, int timezoneMinutes) {
    using namespace std::chrono;
    constexpr std::int64_t kWeekMs = 7LL * 24 * 60 * 60 * 1000;
    std::int64_t base =
        duration_cast<milliseconds>((sys_days{2013y / March / 18} + 12h).time_since_epoch()).count() -
        std::int64_t{timezoneMinutes} * 60 * 1000;
    std::int64_t d = nowMs - base;
    return d >= 0 ? d / kWeekMs : -((-d + kWeekMs - 1) / kWeekMs);
}

}  // namespace

std::int64_t ServerClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + offset_.load();
}

Gateway::Gateway(Store& store, ServerClock& clock, LogSink log)
    : store_(store), clock_(clock), log_(std::move(log)) {}

void Gateway::injectFailure(const std::string& method, Failure failure, int count) {
    std::lock_guard lock(failuresMutex_);
    for (int i = 0; i < count; ++i)
        failures_[method].push_back(failure);
}

void Gateway::clearFailures() {
    std::lock_guard lock(failuresMutex_);
    failures_.clear();
}

std::optional<Failure> Gateway::takeFailure(const std::string& method) {
    std::lock_guard lock(failuresMutex_);
    for (const std::string& key : {method, std::string("*")}) {
        auto it = failures_.find(key);
        if (it == failures_.end() || it->second.empty()) continue;
        Failure f = it->second.front();
        it->second.pop_front();
        return f;
    }
    return std::nullopt;
}

void Gateway::applyWeeklyReset(const Settings& settings, std::int64_t nowMs) {
    if (!settings.weeklyReset) return;
    std::string week = std::to_string(rankingWeek(nowMs, settings.timezoneMinutes));
    auto stored = store_.setting("ranking_week");
    if (stored == week) return;
    if (stored) store_.resetScores();
    store_.setSetting("ranking_week", week);
}

GatewayReply Gateway::handle(const GatewayRequest& request) {
    auto started = std::chrono::steady_clock::now();
    auto decoded = amf::decodePacket(request.body, requestLimits());
    if (!decoded.ok()) {
        if (log_) log_(request.remote + " bad packet: " + decoded.error);
        return httpError(400, "not an AMF remoting packet: " + decoded.error);
    }
    const amf::Packet& packet = decoded.value;
    if (packet.messages.size() != 1) return httpError(400, "one call per request");
    const amf::Message& message = packet.messages.front();
    auto index = callIndex(message.responseUri);
    if (!index) return httpError(400, "the response URI is not /N");

    std::string method =
        message.targetUri.starts_with(kService) ? message.targetUri.substr(kService.size()) : "";
    const std::string target = printable(message.targetUri);
    std::string outcome;
    std::int64_t loggedUid = 0;
    Reply reply;
    std::string newToken;

    std::optional<Failure> injected = takeFailure(method);
    if (injected && injected->kind == FailureKind::Delay) {
        std::this_thread::sleep_for(std::chrono::milliseconds(injected->delayMs));
        injected.reset();
    }
    if (injected && injected->kind == FailureKind::Http500) {
        if (log_) log_(request.remote + " " + target + " -> injected HTTP 500");
        return httpError(500, "injected failure");
    }
    if (injected && injected->kind == FailureKind::Drop) {
        if (log_) log_(request.remote + " " + target + " -> injected dropped connection");
        GatewayReply r;
        r.drop = true;
        return r;
    }

    const Method* spec = findMethod(method);
    if (injected) {
        reply = fault("INJECTED", "injected failure of " + target);
    } else if (!spec) {
        reply = fault("UNKNOWN_METHOD", "no remote method \"" + target + "\"");
    } else {
        std::int64_t now = clock_.nowMs();
        Call call{store_, sessions_, {}, now, {}, {}, std::nullopt, {}, {}, 0};
        std::string token = request.cookieToken;
        if (const amf::Header* h = packet.header(kSessionHeader); h && h->value.text())
            token = *h->value.text();
        if (!token.empty()) {
            call.session = sessions_.find(token, now);
            if (call.session) {
                call.token = token;
                call.uid = call.session->uid;
            }
        }
        loggedUid = call.uid;
        // Bad calls end here, before the store is touched.
        if (auto f = checkArguments(*spec, message.body, call)) {
            reply = Reply{{}, f};
        } else if (spec->needsSession && !call.session) {
            reply = fault("AUTH", "no session: log in first");
        } else {
            try {
                std::lock_guard lock(storeMutex_);
                Transaction transaction(store_.db());
                call.settings = store_.settings();
                applyWeeklyReset(call.settings, now);
                reply = spec->handler(call);
                if (!reply.fault) transaction.commit();
                newToken = reply.fault ? std::string() : call.newToken;
                loggedUid = call.uid;
            } catch (const DatabaseError& e) {
                if (log_) log_("database error in " + target + ": " + e.what());
                reply = fault("SERVER", "the server could not complete the call");
                newToken.clear();
            }
        }
    }

    amf::Packet out;
    out.version = packet.version;
    out.encoding = packet.encoding;
    if (!newToken.empty()) {
        out.headers.push_back(
            {std::string(amf::kRequestPersistentHeader), false,
             amf::Value::record({{"name", kSessionHeader}, {"mustUnderstand", false}, {"data", newToken}})});
    }
    if (reply.fault) {
        out.messages.push_back(
            amf::makeStatus(*index, amf::makeFault(reply.fault->code, reply.fault->description)));
        outcome = "fault " + reply.fault->code + " (" + reply.fault->description + ")";
    } else {
        out.messages.push_back(amf::makeResult(*index, reply.result));
        outcome = "ok";
    }
    auto bytes = amf::encodePacket(out);
    GatewayReply r;
    r.body.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    r.sessionToken = newToken;
    if (log_) {
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        char took[32];
        std::snprintf(took, sizeof took, "%.1f ms", ms);
        log_(request.remote + " " + (spec ? std::string(spec->name) : target) +
             (loggedUid ? " uid " + std::to_string(loggedUid) : std::string()) + " -> " + outcome + ", " +
             took);
    }
    return r;
}

}  // namespace gameserver
