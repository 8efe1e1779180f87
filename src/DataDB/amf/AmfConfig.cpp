#include "DataDB/amf/AmfConfig.h"

#include <algorithm>
#include <string_view>

std::string AmfConfig::gatewayFrom(const char* launcherValue) {
    std::string_view url = launcherValue ? launcherValue : "";
    auto startsWith = [&](std::string_view prefix) { return url.substr(0, prefix.size()) == prefix; };
    bool web = startsWith("http://") || startsWith("https://");
    bool oneLine =
        std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
    if (web && oneLine) return std::string(url);
    return "http://" + DEFAULT_HOST + GATEWAY_PATH;
}

void AmfConfig::setHost(const std::string& host, bool useHttps) {
    AMF_PATH = (useHttps ? "https://" : "http://") + host + GATEWAY_PATH;
}
