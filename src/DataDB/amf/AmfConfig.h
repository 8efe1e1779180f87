#pragma once

#include <string>

// Where the game server is. The gateway path is fixed; the host is a deployment setting that the game
// takes from its own settings (setHost) before the first server call.
class AmfConfig {
public:
    inline static const std::string GATEWAY_PATH = "/php/service.php";
    inline static const std::string DEFAULT_HOST = "127.0.0.1:8765";

    // The gateway address: the local game server until the game's setting (MB_GATEWAY, which
    // scripts/play points at the server it started) is applied through setGateway.
    inline static std::string AMF_PATH = "http://" + DEFAULT_HOST + GATEWAY_PATH;

    // Time limits of one call: a server that never answers fails the call instead of holding the queue.
    inline static long CONNECT_TIMEOUT_MS = 10000;
    inline static long TOTAL_TIMEOUT_MS = 30000;

    // host: "name" or "name:port"; a server reached over a network wants useHttps.
    static void setHost(const std::string& host, bool useHttps);
    // The game's gateway setting: a whole address "http(s)://host[:port]/php/service.php", or a plain
    // "host[:port]" for http. Returns what is wrong with it, and changes nothing then; empty on success.
    static std::string setGateway(const std::string& setting);
};
