#pragma once

#include <cstdlib>
#include <string>

// Where the game server is. The gateway path is fixed; the host is a deployment setting that the game
// takes from its own settings (setHost) before the first server call.
class AmfConfig {
public:
    inline static const std::string GATEWAY_PATH = "/php/service.php";
    inline static const std::string DEFAULT_HOST = "127.0.0.1:8765";

    // The gateway a launcher names (an http or https address), or the local game server when it names
    // none or something else.
    static std::string gatewayFrom(const char* launcherValue);

    // The gateway address: MB_GATEWAY from the environment (scripts/play sets it to the server it
    // started), else the local game server.
    inline static std::string AMF_PATH = gatewayFrom(std::getenv("MB_GATEWAY"));

    // Time limits of one call: a server that never answers fails the call instead of holding the queue.
    inline static long CONNECT_TIMEOUT_MS = 10000;
    inline static long TOTAL_TIMEOUT_MS = 30000;

    // host: "name" or "name:port"; a server reached over a network wants useHttps.
    static void setHost(const std::string& host, bool useHttps);
};
