/*
 * Encodes remoting calls as AMF3 packets, posts them over one HTTP connection and turns the
 * answers into results. call() decodes the whole reply, while prepare() and send() split the work
 * so that one encoded request can be sent many times and judged by a text search alone. Both ways
 * share the session cookie: a reply may replace it, and requests built afterwards carry the new
 * one. Prepared bytes keep the cookie they were built with, so they must be prepared again after a
 * change.
 */
#include "server/load/GatewayClient.h"

#include <cmath>

#include "engine/net/Remoting.h"

namespace gameserver::load {

namespace amf = engine::amf;

// Numbers are rounded to the nearest whole, so 2.6 becomes "3". A value that is neither text nor a
// number gives "", just like an absent key.
std::string CallResult::text(const char* key) const {
    const amf::Value* v = body.get(key);
    if (!v) return {};
    if (const std::string* s = v->text()) return *s;
    if (auto n = v->number()) return std::to_string(static_cast<long long>(std::llround(*n)));
    return {};
}

std::string encodeCall(const std::string& method, int index, std::vector<amf::Value> args) {
    amf::Packet p;
    p.encoding = amf::Encoding::Amf3;
    p.messages.push_back(amf::makeRequest("ServiceManager." + method, index, std::move(args)));
    auto bytes = amf::encodePacket(p);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

GatewayClient::GatewayClient(Endpoint gateway, std::string source)
    : gateway_(gateway), http_(gateway, std::move(source)) {}

CallResult GatewayClient::call(const std::string& method, std::vector<amf::Value> args) {
    CallResult result;
    std::vector<std::pair<std::string, std::string>> headers;
    if (!cookie_.empty()) headers.emplace_back("Cookie", cookie_);
    auto response = http_.post(gateway_.path, encodeCall(method, next_++, std::move(args)), headers);
    if (!response) {
        result.error = http_.error();
        return result;
    }
    result.status = response->status;
    // Only the part before the first semicolon goes back to the server: "a=b; Path=/" is kept as
    // "a=b". Without a semicolon, find() returns npos and the whole text is kept. This comes
    // before the status check, so an error answer can renew the session too.
    if (std::string set = response->header("set-cookie"); !set.empty())
        cookie_ = set.substr(0, set.find(';'));
    if (response->status != 200) {
        result.error = "HTTP " + std::to_string(response->status);
        return result;
    }
    auto decoded = amf::decodePacket(std::as_bytes(std::span(response->body.data(), response->body.size())));
    if (!decoded.ok() || decoded.value.messages.size() != 1) {
        // The HTTP status was 200 here, so it is set back to 0 to make ok() false.
        result.status = 0;
        result.error = "not a remoting reply";
        return result;
    }
    auto target = amf::parseReplyTarget(decoded.value.messages[0].targetUri);
    // A target that can't be parsed counts as a fault. The body has to be moved into the result
    // before the error is built, because text() reads from it.
    result.fault = !target || !target->isResult;
    result.body = std::move(decoded.value.messages[0].body);
    if (result.fault) result.error = result.text("code") + ": " + result.text("description");
    return result;
}

// The call index is fixed at 1 and next_ stays as it is, since the same bytes may be sent
// repeatedly. Copying the cookie to prepared_ is what lets sessionChanged() notice a later
// replacement.
std::string GatewayClient::prepare(const std::string& method, std::vector<amf::Value> args) {
    std::vector<std::pair<std::string, std::string>> headers;
    if (!cookie_.empty()) headers.emplace_back("Cookie", cookie_);
    prepared_ = cookie_;
    return http_.postRequest(gateway_.path, encodeCall(method, 1, std::move(args)), headers);
}

bool GatewayClient::send(std::string_view request) {
    auto response = http_.send(request);
    if (!response || response->status != 200) return false;
    if (std::string set = response->header("set-cookie"); !set.empty())
        cookie_ = set.substr(0, set.find(';'));
    // The reply's target says result or fault; no need to decode the rest.
    return response->body.find("/onResult") != std::string::npos;
}

// Both calls must succeed before uid_ is set, so a failed sign-in leaves the former value in
// place. Creation may report "0" or "1" and still go on to the login; another code, or a missing
// one, stops here. `why` is written only on failure.
bool GatewayClient::signIn(const std::string& name, const std::string& device, std::string* why) {
    CallResult created = call("createUserID3", {name, device, ""});
    std::string code = created.text("error_code");
    if (!created.ok() || (code != "0" && code != "1")) {
        if (why) *why = "creating " + name + ": " + (created.ok() ? "error_code " + code : created.error);
        return false;
    }
    CallResult login = call("getUserAllData2", {name, device});
    if (!login.ok() || login.text("uniqidSame") != "yes") {
        if (why) *why = "logging in " + name + ": " + (login.ok() ? "refused on this device" : login.error);
        return false;
    }
    uid_ = login.text("uid");
    return true;
}

}  // namespace gameserver::load
