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

// Text from a request made safe for one log line: control characters (a line break would let a caller
// forge log lines) become "?".
std::string printable(std::string_view text, std::size_t max = 80) {
    std::string out;
    for (char c : text.substr(0, max))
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

constexpr std::int64_t kUnknownWeek = INT64_MIN;

}  // namespace

// What a call brings before it meets the store.
struct CallInput {
    std::int64_t nowMs = 0;
    std::string peer;
    std::vector<std::string> args;
    std::vector<std::string> values;
    std::optional<Session> session;
    std::string token;
    std::int64_t uid = 0;  // the player the call acted for, for the log
    std::string newToken;  // a session the call opened
};

std::int64_t ServerClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + offset_.load();
}

Gateway::Gateway(StorePool& stores, ServerClock& clock, LogSink log)
    : stores_(stores), clock_(clock), log_(std::move(log)), knownWeek_(kUnknownWeek) {}

// Decoder errors and fault descriptions quote what the caller sent.
void Gateway::logLine(const std::string& line) {
    if (log_) log_(printable(line, std::string::npos));
}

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

void Gateway::forget() {
    sessions_.clear();
    signups_.clear();
    knownWeek_ = kUnknownWeek;
}

void Gateway::applyWeeklyReset(Store& store, const Settings& settings, std::int64_t nowMs) {
    std::int64_t week = rankingWeek(nowMs, settings.timezoneMinutes);
    std::string text = std::to_string(week);
    auto stored = store.setting("ranking_week");
    if (stored != text) {
        if (stored) store.resetScores();
        store.setSetting("ranking_week", text);
    }
    knownWeek_ = week;
}

// One attempt of a call in one transaction. A read that turns out to need a write throws
// NeedsWriteTransaction before it has written anything.
Reply Gateway::run(const Method& spec, CallInput& input, TransactionKind kind) {
    StorePool::Lease store = stores_.lease(kind);
    Transaction transaction(store->db(), kind);
    Call call{*store,      sessions_,  signups_,     input.peer,    store->settings(),
              input.nowMs, input.args, input.values, input.session, input.token,
              {},          input.uid};
    if (call.settings.weeklyReset && rankingWeek(call.nowMs, call.settings.timezoneMinutes) != knownWeek_) {
        store->db().requireWrite();
        applyWeeklyReset(*store, call.settings, call.nowMs);
    }
    Reply reply = spec.handler(call);
    if (!reply.fault) transaction.commit();
    input.uid = call.uid;
    input.newToken = reply.fault ? std::string() : call.newToken;
    return reply;
}

GatewayReply Gateway::handle(const GatewayRequest& request) {
    auto started = std::chrono::steady_clock::now();
    auto decoded = amf::decodePacket(request.body, requestLimits());
    if (!decoded.ok()) {
        logLine(request.remote + " bad packet: " + decoded.error);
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
        logLine(request.remote + " " + target + " -> injected HTTP 500");
        return httpError(500, "injected failure");
    }
    if (injected && injected->kind == FailureKind::Drop) {
        logLine(request.remote + " " + target + " -> injected dropped connection");
        GatewayReply r;
        r.drop = true;
        return r;
    }

    const Method* spec = findMethod(method);
    CallInput input;
    if (injected) {
        reply = fault("INJECTED", "injected failure of " + target);
    } else if (!spec) {
        reply = fault("UNKNOWN_METHOD", "no remote method \"" + target + "\"");
    } else {
        input.nowMs = clock_.nowMs();
        input.peer = peerNetwork(request.remote);
        std::string token = request.cookieToken;
        if (const amf::Header* h = packet.header(kSessionHeader); h && h->value.text())
            token = *h->value.text();
        if (!token.empty()) {
            input.session = sessions_.find(token, input.nowMs);
            if (input.session) {
                input.token = token;
                input.uid = input.session->uid;
            }
        }
        loggedUid = input.uid;
        // Bad calls end here, before the store is touched.
        if (auto f = checkArguments(*spec, message.body, input.args, input.values)) {
            reply = Reply{{}, f};
        } else if (spec->needsSession && !input.session) {
            reply = fault("AUTH", "no session: log in first");
        } else {
            try {
                try {
                    reply =
                        run(*spec, input,
                            spec->access == Access::Write ? TransactionKind::Write : TransactionKind::Read);
                } catch (const NeedsWriteTransaction&) {
                    reply = run(*spec, input, TransactionKind::Write);
                }
                newToken = input.newToken;
                loggedUid = input.uid;
            } catch (const DatabaseError& e) {
                logLine("database error in " + target + ": " + e.what());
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
        logLine(request.remote + " " + (spec ? std::string(spec->name) : target) +
                (loggedUid ? " uid " + std::to_string(loggedUid) : std::string()) + " -> " + outcome + ", " +
                took);
    }
    return r;
}

}  // namespace gameserver
