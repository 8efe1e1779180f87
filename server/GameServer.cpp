#include "server/GameServer.h"

#include <memory>
#include <mutex>
#include <stdexcept>

namespace gameserver {

namespace {

// The prefix includes "=", so a cookie whose name merely begins with the session cookie's name
// doesn't match. The first match wins, and the result is empty when there is none.
std::string sessionCookie(const std::string& cookies) {
    std::string prefix = std::string(Gateway::kSessionCookie) + "=";
    for (auto part : split(cookies, ';')) {
        while (part.starts_with(' '))
            part.remove_prefix(1);
        if (part.starts_with(prefix)) return std::string(part.substr(prefix.size()));
    }
    return {};
}

HttpReply toHttp(GatewayReply reply) {
    HttpReply r;
    r.status = reply.status;
    r.contentType = std::move(reply.contentType);
    r.body = std::move(reply.body);
    r.drop = reply.drop;
    if (!reply.sessionToken.empty()) {
        r.headers.emplace_back("Set-Cookie", std::string(Gateway::kSessionCookie) + "=" + reply.sessionToken +
                                                 "; Path=/php/; HttpOnly; SameSite=Strict");
    }
    return r;
}

}  // namespace

// The other members read options_, not the parameter, which has been moved from; options_ must
// therefore be declared before them. The handler captures this, so the object must stay where it
// was built.
GameServer::GameServer(ServerOptions options)
    : options_(std::move(options)),
      stores_(options_.dbPath, options_.durability),
      gateway_(stores_, clock_, options_.log),
      http_(
          options_.http, [this](const HttpRequest& r) { return route(r); }, options_.log) {}

GameServer::~GameServer() {
    stop();
}

HttpReply GameServer::route(const HttpRequest& request) {
    if (request.path == kGatewayPath) {
        if (request.method != "POST") {
            HttpReply r = textReply(405, "the gateway takes POST");
            r.headers.emplace_back("Allow", "POST");
            return r;
        }
        // The call holds a view of the request's body, not a copy.
        GatewayRequest call{std::as_bytes(std::span(request.body.data(), request.body.size())),
                            sessionCookie(request.cookie), request.peer};
        // Reads are answered before handle returns; a write is answered by the writer thread later.
        struct Answer {
            // Shared by route and the callback, whichever finishes last; the mutex guards both now
            // and later.
            std::mutex mutex;
            std::optional<GatewayReply> now;
            HttpResponder later;
        };
        auto answer = std::make_shared<Answer>();
        gateway_.handle(call, [answer](GatewayReply reply) {
            std::unique_lock lock(answer->mutex);
            // No responder yet means route is still running, so the reply is left for it to
            // return.
            if (!answer->later) {
                answer->now = std::move(reply);
                return;
            }
            // Copied so that the lock can be released before the reply is sent.
            HttpResponder later = answer->later;
            lock.unlock();
            later(toHttp(std::move(reply)));
        });
        // Checking now and setting later under one lock keeps a reply from arriving between the
        // two steps, where it would be stored and never sent.
        std::lock_guard lock(answer->mutex);
        if (answer->now) return toHttp(std::move(*answer->now));
        answer->later = request.answerLater();
        return {};
    }
    if (options_.testInterface && request.path.starts_with("/test/")) return testRoute(request);
    return textReply(404, "not found");
}

void GameServer::start() {
    http_.start(options_.bindAddress, options_.port);
}

void GameServer::stop() {
    // Calls held by an injected delay or hold must not hold up the stop.
    gateway_.releaseDelays();
    gateway_.releaseHeld(true);
    http_.stop();
}

std::string GameServer::gatewayUrl() const {
    std::string host = options_.bindAddress == "0.0.0.0" ? "127.0.0.1"
                       : options_.bindAddress == "::"    ? "::1"
                                                         : options_.bindAddress;
    // An IPv6 address needs brackets to keep its colons apart from the port's: "::" becomes
    // "[::1]".
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return "http://" + host + ":" + std::to_string(port()) + kGatewayPath;
}

void GameServer::reset() {
    {
        // The inner block ends the lease before the gateway is called.
        auto store = stores_.lease(TransactionKind::Write);
        store->reset();
    }
    gateway_.forget();
    gateway_.clearFailures();
    clock_.setOffsetMs(0);
}

bool GameServer::setField(const std::string& name, const std::string& key, const std::string& value) {
    const Field* field = findField(key);
    // Refuses keys with no column, and uid, because that is what the row is addressed by.
    if (!field || field->column.empty() || field->key == "uid") return false;
    auto store = stores_.lease(TransactionKind::Write);
    auto uid = store->uidByName(name);
    if (!uid) return false;
    store->write(*uid, *field, value);
    return true;
}

void GameServer::setSetting(const std::string& key, const std::string& value) {
    {
        auto store = stores_.lease(TransactionKind::Write);
        store->setSetting(key, value);
    }
    gateway_.forgetSettings();
}

void GameServer::addCoupon(const std::string& code, bool failsToRecord) {
    auto store = stores_.lease(TransactionKind::Write);
    store->addCoupon(code, failsToRecord);
}

std::optional<std::int64_t> GameServer::couponUser(const std::string& code) {
    auto store = stores_.lease(TransactionKind::Read);
    return store->couponUser(code);
}

void GameServer::injectFailure(const std::string& method, Failure failure, int count) {
    gateway_.injectFailure(method, failure, count);
}

// Both lookups use the same read lease; an unknown name gives nullopt.
std::optional<PlayerRow> GameServer::player(const std::string& name) {
    auto store = stores_.lease(TransactionKind::Read);
    auto uid = store->uidByName(name);
    if (!uid) return std::nullopt;
    return store->player(*uid);
}

}  // namespace gameserver
