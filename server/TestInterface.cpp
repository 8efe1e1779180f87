// The control endpoints for tests, beside the gateway. Answered only to peers on this machine.
#include <arpa/inet.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "server/GameServer.h"

namespace gameserver {

namespace {

using Json = nlohmann::json;
using Action = std::function<std::pair<int, Json>(GameServer&, const Json&)>;

std::optional<FailureKind> failureKind(const std::string& name) {
    if (name == "fault") return FailureKind::Fault;
    if (name == "http500") return FailureKind::Http500;
    if (name == "delay") return FailureKind::Delay;
    if (name == "drop") return FailureKind::Drop;
    if (name == "stored-drop") return FailureKind::StoredDrop;
    if (name == "hold") return FailureKind::Hold;
    return std::nullopt;
}

HttpReply answer(int status, const Json& body) {
    HttpReply r;
    r.status = status;
    r.contentType = "application/json";
    r.body = body.dump();
    return r;
}

const std::map<std::string, Action, std::less<>>& actions() {
    static const std::map<std::string, Action, std::less<>> kActions{
        {"/test/reset",
         [](GameServer& s, const Json&) {
             s.reset();
             return std::pair{200, Json{{"ok", true}}};
         }},
        {"/test/clock",
         [](GameServer& s, const Json& b) {
             s.setClockOffsetMs(b.at("offsetMs").get<std::int64_t>());
             return std::pair{200, Json{{"nowMs", s.nowMs()}}};
         }},
        {"/test/field",
         [](GameServer& s, const Json& b) {
             bool ok = s.setField(b.at("name").get<std::string>(), b.at("field").get<std::string>(),
                                  b.at("value").get<std::string>());
             return std::pair{ok ? 200 : 404, Json{{"ok", ok}}};
         }},
        {"/test/setting",
         [](GameServer& s, const Json& b) {
             s.setSetting(b.at("key").get<std::string>(), b.at("value").get<std::string>());
             return std::pair{200, Json{{"ok", true}}};
         }},
        {"/test/coupon",
         [](GameServer& s, const Json& b) {
             s.addCoupon(b.at("code").get<std::string>(), b.value("failsToRecord", false));
             return std::pair{200, Json{{"ok", true}}};
         }},
        {"/test/fail",
         [](GameServer& s, const Json& b) {
             auto kind = failureKind(b.at("kind").get<std::string>());
             if (!kind)
                 return std::pair{
                     400, Json{{"error", "kind is fault, http500, delay, drop, stored-drop or hold"}}};
             s.injectFailure(b.value("method", std::string("*")), Failure{*kind, b.value("delayMs", 0)},
                             b.value("count", 1));
             return std::pair{200, Json{{"ok", true}}};
         }},
        {"/test/release",
         [](GameServer& s, const Json&) {
             return std::pair{200, Json{{"released", s.releaseHeld()}}};
         }},
        {"/test/player",
         [](GameServer& s, const Json& b) {
             auto row = s.player(b.at("name").get<std::string>());
             if (!row) return std::pair{404, Json{{"error", "no such player"}}};
             Json out = Json::object();
             for (auto& [key, value] : *row)
                 out[key] = value;
             return std::pair{200, out};
         }},
    };
    return kActions;
}

// An Origin of a page served from this machine: http(s)://localhost, 127.x.y.z or [::1], any port.
bool isLoopbackOrigin(std::string_view origin) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (!origin.starts_with(scheme)) continue;
        std::string_view host = origin.substr(scheme.size());
        if (host.starts_with("[::1]")) {
            host.remove_prefix(5);
            return host.empty() || host.starts_with(':');
        }
        host = host.substr(0, host.find(':'));
        if (host == "localhost") return true;
        in_addr v4{};
        return inet_pton(AF_INET, std::string(host).c_str(), &v4) == 1 && isLoopback(std::string(host));
    }
    return false;
}

// The media type of a Content-Type, without its parameters, in lower case.
std::string mediaType(std::string_view contentType) {
    std::string type = asciiLower(contentType.substr(0, contentType.find(';')));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
        type.pop_back();
    return type;
}

}  // namespace

HttpReply GameServer::testRoute(const HttpRequest& request) {
    auto it = actions().find(request.path);
    if (it == actions().end()) return answer(404, {{"error", "no such test endpoint"}});
    if (request.method != "POST") return answer(405, {{"error", "the test interface takes POST"}});
    if (!isLoopback(request.peer)) return answer(403, {{"error", "loopback only"}});
    // Any web page the local user opens may post here: a foreign Origin is refused, and a page cannot
    // send application/json across sites without a preflight, which this interface never answers.
    if (!request.origin.empty() && !isLoopbackOrigin(request.origin))
        return answer(403, {{"error", "cross-site requests are refused"}});
    if (mediaType(request.contentType) != "application/json")
        return answer(415, {{"error", "the test interface takes application/json"}});
    Json body = request.body.empty() ? Json::object() : Json::parse(request.body, nullptr, false);
    if (!body.is_object()) return answer(400, {{"error", "body is not a JSON object"}});
    try {
        auto [status, reply] = it->second(*this, body);
        return answer(status, reply);
    } catch (const Json::exception& e) {
        return answer(400, {{"error", e.what()}});
    } catch (const std::exception& e) {
        return answer(500, {{"error", e.what()}});
    }
}

}  // namespace gameserver
