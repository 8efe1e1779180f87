#include "server/Gateway.h"

#include <pthread.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <future>
#include <iterator>
#include <thread>

#include "engine/net/Remoting.h"
#include "server/Methods.h"
#include "server/Printable.h"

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
    std::string tokenHash;  // of the session the call names, if any
    std::optional<Session> session;
    std::int64_t uid = 0;  // the player the call acted for, for the log
    std::string newToken;  // a session the call opened
};

namespace {

constexpr const char* kNoSession = "no session: log in first";

// Finds the call's session in the store it runs on. A session whose stored last call has grown old is
// touched, which turns a read into a write (NeedsWriteTransaction) about once a minute per session.
bool attachSession(Store& store, CallInput& input) {
    input.session = store.session(input.tokenHash, input.nowMs);
    if (!input.session) return false;
    if (input.nowMs - input.session->lastSeenMs >= Sessions::kTouchEveryMs) {
        store.touchSession(input.tokenHash, input.nowMs);
        input.session->lastSeenMs = input.nowMs;
    }
    input.uid = input.session->uid;
    return true;
}

}  // namespace

std::int64_t ServerClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + offset_.load();
}

Gateway::Gateway(StorePool& stores, ServerClock& clock, LogSink log)
    : stores_(stores), clock_(clock), log_(std::move(log)), knownWeek_(kUnknownWeek) {
    writer_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "gs-writer");
        writes();
    });
    answerer_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "gs-answers");
        answers();
    });
}

Gateway::~Gateway() {
    releaseHeld(true);
    {
        std::lock_guard lock(writesMutex_);
        stopping_ = true;
    }
    writesWaiting_.notify_one();
    writer_.join();
    answerer_.join();
}

// Decoder errors and fault descriptions quote what the caller sent: a line break would let a caller
// forge log lines, a terminal control act on the terminal of whoever reads them.
void Gateway::logLine(const std::string& line) {
    if (log_) log_(printable(line));
}

void Gateway::injectFailure(const std::string& method, Failure failure, int count) {
    std::lock_guard lock(failuresMutex_);
    for (int i = 0; i < count; ++i)
        failures_[method].emplace_back(failure, delayReleases_);
}

void Gateway::clearFailures() {
    std::lock_guard lock(failuresMutex_);
    failures_.clear();
}

void Gateway::releaseDelays() {
    {
        std::lock_guard lock(failuresMutex_);
        ++delayReleases_;
    }
    delaysReleased_.notify_all();
}

int Gateway::releaseHeld(bool forGood) {
    std::unique_lock lock(holdMutex_);
    const int released = held_;
    holding_ = false;
    if (forGood) neverHold_ = true;
    holdReleased_.notify_all();
    if (!forGood) holdReleased_.wait(lock, [&] { return nowServing_ == nextTicket_; });
    return released;
}

int Gateway::heldCalls() {
    std::lock_guard lock(holdMutex_);
    return held_;
}

std::optional<Failure> Gateway::takeFailure(const std::string& method, std::uint64_t& releasesBefore) {
    std::lock_guard lock(failuresMutex_);
    for (const std::string& key : {method, std::string("*")}) {
        auto it = failures_.find(key);
        if (it == failures_.end() || it->second.empty()) continue;
        const auto [f, releases] = it->second.front();
        it->second.pop_front();
        releasesBefore = releases;
        return f;
    }
    return std::nullopt;
}

void Gateway::forget() {
    knownWeek_ = kUnknownWeek;
    forgetSettings();
}

void Gateway::forgetSettings() {
    std::lock_guard lock(settingsMutex_);
    settings_.reset();
}

std::shared_ptr<const Settings> Gateway::currentSettings(Store& store) {
    auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(settingsMutex_);
        if (settings_ && now - settingsRead_ < kSettingsFor) return settings_;
    }
    auto fresh = std::make_shared<const Settings>(store.settings());
    std::lock_guard lock(settingsMutex_);
    settings_ = fresh;
    settingsRead_ = now;
    return fresh;
}

std::int64_t Gateway::applyWeeklyReset(Store& store, const Settings& settings, std::int64_t nowMs) {
    std::int64_t week = rankingWeek(nowMs, settings.timezoneMinutes);
    std::string text = std::to_string(week);
    auto stored = store.setting("ranking_week");
    if (stored != text) {
        if (stored) store.resetScores();
        store.setSetting("ranking_week", text);
    }
    return week;
}

// A read in a transaction of its own. One that turns out to need a write throws NeedsWriteTransaction
// before it has written anything.
Reply Gateway::read(const Method& spec, CallInput& input) {
    StorePool::Lease store = stores_.lease(TransactionKind::Read);
    Transaction transaction(store->db(), TransactionKind::Read);
    std::shared_ptr<const Settings> settings = currentSettings(*store);
    if (settings->weeklyReset && rankingWeek(input.nowMs, settings->timezoneMinutes) != knownWeek_)
        throw NeedsWriteTransaction();
    if (spec.needsSession && !attachSession(*store, input)) return fault("AUTH", kNoSession);
    Call call{*store,       input.peer,    *settings, input.nowMs, input.args,
              input.values, input.session, {},        input.uid};
    Reply reply = spec.handler(call);
    transaction.commit();
    input.uid = call.uid;
    input.newToken = reply.fault ? std::string() : call.newToken;
    return reply;
}

// A call that got past its checks, and what its answer needs.
struct Gateway::Prepared {
    std::chrono::steady_clock::time_point started;
    std::string remote;
    std::uint16_t version = 3;
    amf::Encoding encoding = amf::Encoding::Amf0;
    int index = 0;
    std::string target;
    const Method* spec = nullptr;
    CallInput input;
};

struct Gateway::PendingWrite {
    Prepared call;
    GatewayAnswer answer;
    Reply reply;
};

void Gateway::writes() {
    std::unique_lock lock(writesMutex_);
    while (true) {
        writesWaiting_.wait(lock, [this] { return stopping_ || !pendingWrites_.empty(); });
        if (pendingWrites_.empty()) break;  // stopping, and nothing left to write
        std::vector<std::unique_ptr<PendingWrite>> batch;
        std::size_t n = std::min(pendingWrites_.size(), kMaxBatch);
        std::move(pendingWrites_.begin(), pendingWrites_.begin() + static_cast<std::ptrdiff_t>(n),
                  std::back_inserter(batch));
        pendingWrites_.erase(pendingWrites_.begin(), pendingWrites_.begin() + static_cast<std::ptrdiff_t>(n));
        lock.unlock();
        writeBatch(batch);
        {
            std::lock_guard answers(answersMutex_);
            for (auto& w : batch)
                written_.push_back(std::move(w));
        }
        answersWaiting_.notify_one();
        lock.lock();
    }
    std::lock_guard answers(answersMutex_);
    writerDone_ = true;
    answersWaiting_.notify_one();
}

// Answering a write (its reply written out, its connection woken) costs about as much as writing
// it: a thread of its own does it while the writer goes on with the next batch.
void Gateway::answers() {
    std::unique_lock lock(answersMutex_);
    while (true) {
        answersWaiting_.wait(lock, [this] { return writerDone_ || !written_.empty(); });
        if (written_.empty()) return;
        std::vector<std::unique_ptr<PendingWrite>> done;
        done.swap(written_);
        lock.unlock();
        for (auto& w : done)
            w->answer(finish(w->call, w->reply));
        lock.lock();
    }
}

// The writes of a batch in one transaction, each with a savepoint of its own, so that a refused or
// failed call leaves the others as they are.
void Gateway::writeBatch(std::vector<std::unique_ptr<PendingWrite>>& batch) {
    try {
        StorePool::Lease store = stores_.lease(TransactionKind::Write);
        Database& db = store->db();
        Transaction transaction(db, TransactionKind::Write);
        std::shared_ptr<const Settings> current = currentSettings(*store);
        const Settings& settings = *current;
        std::int64_t now = batch.front()->call.input.nowMs;
        std::optional<std::int64_t> week;
        if (settings.weeklyReset && rankingWeek(now, settings.timezoneMinutes) != knownWeek_)
            week = applyWeeklyReset(*store, settings, now);
        for (auto& w : batch) {
            CallInput& input = w->call.input;
            Statement(db, "SAVEPOINT call").run();
            try {
                // Looked up again: a binding or a newer login may have ended it since the call came.
                if (w->call.spec->needsSession && !attachSession(*store, input)) {
                    w->reply = fault("AUTH", kNoSession);
                } else {
                    Call call{*store,       input.peer,    settings, input.nowMs, input.args,
                              input.values, input.session, {},       input.uid};
                    w->reply = w->call.spec->handler(call);
                    input.uid = call.uid;
                    input.newToken = w->reply.fault ? std::string() : call.newToken;
                }
                if (w->reply.fault) Statement(db, "ROLLBACK TO call").run();
                Statement(db, "RELEASE call").run();
            } catch (const std::exception& e) {
                // Some failures end the whole transaction; then every call of the batch is lost with it.
                if (db.inAutocommit()) throw;
                Statement(db, "ROLLBACK TO call").run();
                Statement(db, "RELEASE call").run();
                w->reply = serverFault(w->call.target, e);
                input.newToken.clear();
            }
        }
        transaction.commit();
        if (week) knownWeek_ = *week;  // only once the new week is stored
    } catch (const std::exception& e) {
        // Nothing of the batch was committed: no call of it may be answered as done.
        for (auto& w : batch) {
            w->reply = serverFault(w->call.target, e);
            w->call.input.newToken.clear();
        }
    }
}

GatewayReply Gateway::handle(const GatewayRequest& request) {
    std::promise<GatewayReply> answered;
    auto reply = answered.get_future();
    handle(request, [&answered](GatewayReply r) { answered.set_value(std::move(r)); });
    return reply.get();
}

void Gateway::handle(const GatewayRequest& request, GatewayAnswer answer) {
    auto started = std::chrono::steady_clock::now();
    auto decoded = amf::decodePacket(request.body, requestLimits());
    if (!decoded.ok()) {
        logLine(request.remote + " bad packet: " + decoded.error);
        return answer(httpError(400, "not an AMF remoting packet: " + decoded.error));
    }
    const amf::Packet& packet = decoded.value;
    if (packet.messages.size() != 1) return answer(httpError(400, "one call per request"));
    const amf::Message& message = packet.messages.front();
    auto index = callIndex(message.responseUri);
    if (!index) return answer(httpError(400, "the response URI is not /N"));

    std::string method =
        message.targetUri.starts_with(kService) ? message.targetUri.substr(kService.size()) : "";
    Prepared call{started,        request.remote,
                  packet.version, packet.encoding,
                  *index,         printable(message.targetUri, 80),
                  nullptr,        {}};

    std::uint64_t releasesBefore = 0;
    std::optional<Failure> injected = takeFailure(method, releasesBefore);
    if (injected && injected->kind == FailureKind::Delay) {
        std::unique_lock lock(failuresMutex_);
        delaysReleased_.wait_for(lock, std::chrono::milliseconds(injected->delayMs),
                                 [&] { return delayReleases_ != releasesBefore; });
        injected.reset();
    }
    // Held calls go on one at a time in the order they came, each once the one before was handed on.
    std::shared_ptr<void> handedOn;
    {
        std::unique_lock lock(holdMutex_);
        if (injected && injected->kind == FailureKind::Hold) {
            logLine(request.remote + " " + call.target + " -> injected hold");
            holding_ = !neverHold_;
            injected.reset();
        }
        if (holding_ || nowServing_ != nextTicket_) {
            const std::uint64_t ticket = nextTicket_++;
            ++held_;
            holdReleased_.wait(lock, [&] { return neverHold_ || (!holding_ && nowServing_ == ticket); });
            --held_;
            handedOn = std::shared_ptr<void>(nullptr, [this](void*) {
                std::lock_guard done(holdMutex_);
                ++nowServing_;
                holdReleased_.notify_all();
            });
        }
    }
    if (injected && injected->kind == FailureKind::StoredDrop) {
        logLine(request.remote + " " + call.target + " -> injected: done, then the connection dropped");
        answer = [answer](GatewayReply) {
            GatewayReply r;
            r.drop = true;
            answer(r);
        };
        injected.reset();
    }
    if (injected && injected->kind == FailureKind::Http500) {
        logLine(request.remote + " " + call.target + " -> injected HTTP 500");
        return answer(httpError(500, "injected failure"));
    }
    if (injected && injected->kind == FailureKind::Drop) {
        logLine(request.remote + " " + call.target + " -> injected dropped connection");
        GatewayReply r;
        r.drop = true;
        return answer(r);
    }
    call.spec = findMethod(method);
    if (injected) return answer(finish(call, fault("INJECTED", "injected failure of " + call.target)));
    if (!call.spec)
        return answer(finish(call, fault("UNKNOWN_METHOD", "no remote method \"" + call.target + "\"")));

    CallInput& input = call.input;
    input.nowMs = clock_.nowMs();
    input.peer = peerNetwork(request.remote);
    std::string token = request.cookieToken;
    if (const amf::Header* h = packet.header(kSessionHeader); h && h->value.text()) token = *h->value.text();
    // Bad calls end here, before the store is touched.
    if (auto f = checkArguments(*call.spec, message.body, input.args, input.values))
        return answer(finish(call, Reply{{}, f}));
    if (call.spec->needsSession) {
        if (token.empty()) return answer(finish(call, fault("AUTH", kNoSession)));
        input.tokenHash = tokenHash(token);
    }
    // A write without a live session is answered here, and never waits for the writer.
    if (call.spec->needsSession && call.spec->access == Access::Write) {
        try {
            StorePool::Lease store = stores_.lease(TransactionKind::Read);
            Transaction transaction(store->db(), TransactionKind::Read);
            if (!store->session(input.tokenHash, input.nowMs))
                return answer(finish(call, fault("AUTH", kNoSession)));
        } catch (const DatabaseError& e) {
            return answer(finish(call, serverFault(call.target, e)));
        }
    }
    if (call.spec->access != Access::Write) {
        try {
            Reply reply = read(*call.spec, input);
            return answer(finish(call, reply));
        } catch (const NeedsWriteTransaction&) {
            input.newToken.clear();
        } catch (const DatabaseError& e) {
            return answer(finish(call, serverFault(call.target, e)));
        }
    }
    auto pending = std::make_unique<PendingWrite>(PendingWrite{std::move(call), std::move(answer), {}});
    std::lock_guard lock(writesMutex_);
    pendingWrites_.push_back(std::move(pending));
    writesWaiting_.notify_one();
}

Reply Gateway::serverFault(const std::string& target, const std::exception& e) {
    logLine("database error in " + target + ": " + e.what());
    return fault("SERVER", "the server could not complete the call");
}

GatewayReply Gateway::finish(const Prepared& call, const Reply& reply) {
    const std::string& newToken = call.input.newToken;
    amf::Packet out;
    out.version = call.version;
    out.encoding = call.encoding;
    if (!newToken.empty()) {
        out.headers.push_back(
            {std::string(amf::kRequestPersistentHeader), false,
             amf::Value::record({{"name", kSessionHeader}, {"mustUnderstand", false}, {"data", newToken}})});
    }
    std::string outcome;
    if (reply.fault) {
        out.messages.push_back(
            amf::makeStatus(call.index, amf::makeFault(reply.fault->code, reply.fault->description)));
        outcome = "fault " + reply.fault->code + " (" + reply.fault->description + ")";
    } else {
        out.messages.push_back(amf::makeResult(call.index, reply.result));
        outcome = "ok";
    }
    auto bytes = amf::encodePacket(out);
    GatewayReply r;
    r.body.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    r.sessionToken = newToken;
    if (log_) {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - call.started)
                        .count();
        char took[32];
        std::snprintf(took, sizeof took, "%.1f ms", ms);
        std::int64_t uid = call.input.uid;
        logLine(call.remote + " " + (call.spec ? std::string(call.spec->name) : call.target) +
                (uid ? " uid " + std::to_string(uid) : std::string()) + " -> " + outcome + ", " + took);
    }
    return r;
}

}  // namespace gameserver
