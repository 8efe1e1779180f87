/*
 * Turns the gateway setting into the address the server calls use. setGateway strips the scheme,
 * checks the path and has validHost check the rest, and only then lets setHost replace AMF_PATH,
 * so a refused setting leaves the old address in force.
 */
#include "DataDB/amf/AmfConfig.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// "name" or "name:port": letters, digits, dots and hyphens, or a bracketed IPv6 address, then an
// optional port of 1 to 65535.
bool validHost(std::string_view host) {
    std::string_view name = host;
    std::string_view port;
    if (host.starts_with('[')) {
        const auto close = host.find(']');
        // close is 1 for "[]", an empty address. For "[::1]:80" it is 4, which gives the name
        // "::1" and the rest ":80".
        if (close == std::string_view::npos || close < 2) return false;
        name = host.substr(1, close - 1);
        if (!std::all_of(name.begin(), name.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
            }))
            return false;
        std::string_view rest = host.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            port = rest.substr(1);
            if (port.empty()) return false;
        }
    } else {
        // Splits at the first colon, so an IPv6 address without brackets fails: "::1" leaves an
        // empty name.
        const auto colon = host.find(':');
        if (colon != std::string_view::npos) {
            name = host.substr(0, colon);
            port = host.substr(colon + 1);
            // Refused here because an empty port further down means that none was given.
            if (port.empty()) return false;
        }
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
            }))
            return false;
    }
    if (port.empty()) return true;
    // Five digits at most, so stoi cannot throw: 99999 still fits an int and fails the range test.
    if (port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int number = std::stoi(std::string(port));
    return number >= 1 && number <= 65535;
}

}  // namespace

void AmfConfig::setHost(const std::string& host, bool useHttps) {
    AMF_PATH = (useHttps ? "https://" : "http://") + host + GATEWAY_PATH;
}

std::string AmfConfig::setGateway(const std::string& setting) {
    std::string_view rest = setting;
    bool https = false;
    // Only a setting with a scheme may carry a path. Without one, a slash stays in the host and
    // validHost refuses it.
    bool whole = false;
    if (rest.starts_with("https://")) {
        https = whole = true;
        rest.remove_prefix(8);
    } else if (rest.starts_with("http://")) {
        whole = true;
        rest.remove_prefix(7);
    } else if (rest.find("://") != std::string_view::npos) {
        return "the gateway must be an http:// or https:// address";
    }
    std::string_view host = rest;
    if (whole) {
        const auto slash = rest.find('/');
        host = rest.substr(0, slash);
        const std::string_view path =
            slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
        // No path at all is accepted, but a lone "/" is not.
        if (!path.empty() && path != GATEWAY_PATH) return "the gateway's path must be " + GATEWAY_PATH;
    }
    if (!validHost(host))
        return "the gateway host \"" + std::string(host) + "\" is not a host name with an optional port";
    setHost(std::string(host), https);
    return {};
}
