// The control endpoints for tests, beside the gateway. Answered only to peers on this machine.
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "server/GameServer.h"

namespace gameserver {

namespace {

bool isLoopback(const std::string& address) {
    return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}

std::optional<FailureKind> failureKind(const std::string& name) {
    if (name == "fault") return FailureKind::Fault;
    if (name == "http500") return FailureKind::Http500;
    if (name == "delay") return FailureKind::Delay;
    if (name == "drop") return FailureKind::Drop;
    return std::nullopt;
}

void answer(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

}  // namespace

void GameServer::addTestRoutes() {
    using Json = nlohmann::json;
    using Action = std::function<std::pair<int, Json>(const Json&)>;
    auto route = [this](const std::string& path, Action action) {
        http_->Post(path, [action](const httplib::Request& req, httplib::Response& res) {
            if (!isLoopback(req.remote_addr)) return answer(res, 403, {{"error", "loopback only"}});
            Json body = req.body.empty() ? Json::object() : Json::parse(req.body, nullptr, false);
            if (!body.is_object()) return answer(res, 400, {{"error", "body is not a JSON object"}});
            try {
                auto [status, reply] = action(body);
                answer(res, status, reply);
            } catch (const Json::exception& e) {
                answer(res, 400, {{"error", e.what()}});
            } catch (const std::exception& e) {
                answer(res, 500, {{"error", e.what()}});
            }
        });
    };
    route("/test/reset", [this](const Json&) {
        reset();
        return std::pair{200, Json{{"ok", true}}};
    });
    route("/test/clock", [this](const Json& b) {
        setClockOffsetMs(b.at("offsetMs").get<std::int64_t>());
        return std::pair{200, Json{{"nowMs", nowMs()}}};
    });
    route("/test/field", [this](const Json& b) {
        bool ok = setField(b.at("name").get<std::string>(), b.at("field").get<std::string>(),
                           b.at("value").get<std::string>());
        return std::pair{ok ? 200 : 404, Json{{"ok", ok}}};
    });
    route("/test/setting", [this](const Json& b) {
        setSetting(b.at("key").get<std::string>(), b.at("value").get<std::string>());
        return std::pair{200, Json{{"ok", true}}};
    });
    route("/test/coupon", [this](const Json& b) {
        addCoupon(b.at("code").get<std::string>(), b.value("failsToRecord", false));
        return std::pair{200, Json{{"ok", true}}};
    });
    route("/test/fail", [this](const Json& b) {
        auto kind = failureKind(b.at("kind").get<std::string>());
        if (!kind) return std::pair{400, Json{{"error", "kind is fault, http500, delay or drop"}}};
        injectFailure(b.value("method", std::string("*")), Failure{*kind, b.value("delayMs", 0)},
                      b.value("count", 1));
        return std::pair{200, Json{{"ok", true}}};
    });
    route("/test/player", [this](const Json& b) {
        auto row = player(b.at("name").get<std::string>());
        if (!row) return std::pair{404, Json{{"error", "no such player"}}};
        Json out = Json::object();
        for (auto& [key, value] : *row)
            out[key] = value;
        return std::pair{200, out};
    });
}

}  // namespace gameserver
