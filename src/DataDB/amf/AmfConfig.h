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

    // How long the game waits for the server: a call unanswered for this long on the runtime's clock is
    // ended by the transport (AmfManager), and every waiting box and the result screen give up after it.
    static constexpr long WAIT_MS = 10000;
    // The transport's own limits, for a program that runs without the runtime's clock.
    inline static long CONNECT_TIMEOUT_MS = WAIT_MS;
    inline static long TOTAL_TIMEOUT_MS = WAIT_MS;

    // host: "name" or "name:port"; a server reached over a network wants useHttps.
    static void setHost(const std::string& host, bool useHttps);
    // The game's gateway setting: a whole address "http(s)://host[:port]/php/service.php", or a plain
    // "host[:port]" for http. Returns what is wrong with it, and changes nothing then; empty on success.
    static std::string setGateway(const std::string& setting);
};
