#pragma once

// A gateway on an ephemeral loopback port for tests, served from its own thread. The client under test
// stays on the test's thread and polls.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/net/Remoting.h"

namespace amftest {

class LoopbackServer {
public:
    LoopbackServer() : http_(std::make_unique<httplib::Server>()) { start(); }
    // Serves HTTPS with the certificate and key in these PEM files.
    LoopbackServer(const std::string& certFile, const std::string& keyFile)
        : http_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())), https_(true) {
        start();
    }
    ~LoopbackServer() {
        stopping_ = true;
        http_->stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& http() { return *http_; }
    int port() const { return port_; }
    std::string url(const std::string& path = "/php/service.php") const {
        return (https_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
    }
    // Slow handlers wait in small steps and give up once the server shuts down, so shutdown is quick.
    void sleepUnlessStopping(int ms) const {
        for (int i = 0; i < ms / 5 && !stopping_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // Serves AMF at the path: the handler gets the decoded request and returns the reply packet,
    // answered in the encoding of the request.
    using AmfHandler =
        std::function<engine::amf::Packet(const engine::amf::Packet&, const httplib::Request&)>;
    void serveAmf(const std::string& path, AmfHandler handler) {
        http_->Post(path, [handler](const httplib::Request& req, httplib::Response& res) {
            auto bytes = std::as_bytes(std::span(req.body.data(), req.body.size()));
            auto request = engine::amf::decodePacket(bytes);
            if (!request.ok() || req.get_header_value("Content-Type") != "application/x-amf") {
                res.status = 400;
                return;
            }
            engine::amf::Packet reply = handler(request.value, req);
            reply.encoding = request.value.encoding;
            auto out = engine::amf::encodePacket(reply);
            res.set_content(std::string(reinterpret_cast<const char*>(out.data()), out.size()),
                            "application/x-amf");
        });
    }

private:
    void start() {
        if (!http_->is_valid()) throw std::runtime_error("cannot set up the loopback server");
        port_ = http_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
        thread_ = std::thread([this] { http_->listen_after_bind(); });
        while (!http_->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::unique_ptr<httplib::Server> http_;
    bool https_ = false;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace amftest
