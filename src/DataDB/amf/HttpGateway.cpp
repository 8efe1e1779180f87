#include "DataDB/amf/HttpGateway.h"

#include "DataDB/amf/AmfConfig.h"

HttpGateway::HttpGateway(const std::string& url, engine::NetSettings settings)
    : connection_(std::move(settings)) {
    connection_.connect(url);
    // The listener captures `this`, so the gateway must not be moved.
    connection_.addEventListener([this](const engine::NetEvent& event) {
        if (handlers_.onEvent) handlers_.onEvent(event);
    });
}

std::unique_ptr<HttpGateway> HttpGateway::toGameServer() {
    engine::NetSettings settings;
    settings.connectTimeoutMs = AmfConfig::CONNECT_TIMEOUT_MS;
    settings.totalTimeoutMs = AmfConfig::TOTAL_TIMEOUT_MS;
    return std::make_unique<HttpGateway>(AmfConfig::AMF_PATH, settings);
}

void HttpGateway::setHandlers(Handlers handlers) {
    handlers_ = std::move(handlers);
}

std::uint64_t HttpGateway::call(const std::string& method, std::vector<engine::amf::Value> arguments) {
    engine::Responder responder{[this](const engine::amf::Value& v) {
                                    if (handlers_.onResult) handlers_.onResult(v);
                                },
                                [this](const engine::amf::Value& v) {
                                    if (handlers_.onFault) handlers_.onFault(v);
                                }};
    return connection_.call(method, std::move(arguments), std::move(responder));
}
