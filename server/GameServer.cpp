#include "server/GameServer.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

namespace gameserver {

namespace {

std::string sessionCookie(const httplib::Request& req) {
    std::string cookies = req.get_header_value("Cookie");
    std::string prefix = std::string(Gateway::kSessionCookie) + "=";
    for (auto part : split(cookies, ';')) {
        while (part.starts_with(' '))
            part.remove_prefix(1);
        if (part.starts_with(prefix)) return std::string(part.substr(prefix.size()));
    }
    return {};
}

}  // namespace

GameServer::GameServer(ServerOptions options)
    : options_(std::move(options)),
      store_(options_.dbPath),
      gateway_(store_, clock_, options_.log),
      http_(std::make_unique<httplib::Server>()) {
    routes();
}

GameServer::~GameServer() {
    stop();
}

void GameServer::routes() {
    http_->set_payload_max_length(Gateway::kMaxBodyBytes);
    http_->set_read_timeout(10);
    http_->set_write_timeout(10);
    // Replies are small and go out in two writes; without this, Nagle and delayed ACKs stall each call.
    http_->set_tcp_nodelay(true);
    // An idle keep-alive connection holds up shutdown for at most this long.
    http_->set_keep_alive_timeout(1);
    http_->Post(kGatewayPath, [this](const httplib::Request& req, httplib::Response& res) {
        GatewayRequest request{std::as_bytes(std::span(req.body.data(), req.body.size())), sessionCookie(req),
                               req.remote_addr};
        GatewayReply reply = gateway_.handle(request);
        if (reply.drop) {
            // Headers promise a body that never comes: the peer sees the connection break mid-answer.
            res.set_content_provider(64, "application/x-amf",
                                     [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            return;
        }
        res.status = reply.status;
        if (!reply.sessionToken.empty()) {
            res.set_header("Set-Cookie", std::string(Gateway::kSessionCookie) + "=" + reply.sessionToken +
                                             "; Path=/php/; HttpOnly; SameSite=Strict");
        }
        res.set_content(reply.body, reply.contentType);
    });
    if (options_.testInterface) addTestRoutes();
}

void GameServer::start() {
    if (thread_.joinable()) return;
    if (options_.port == 0) {
        port_ = http_->bind_to_any_port(options_.bindAddress);
        if (port_ <= 0) throw std::runtime_error("cannot listen on " + options_.bindAddress);
    } else {
        if (!http_->bind_to_port(options_.bindAddress, options_.port))
            throw std::runtime_error("cannot listen on " + options_.bindAddress + ":" +
                                     std::to_string(options_.port));
        port_ = options_.port;
    }
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // stop() only works on a running listener.
    while (!http_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void GameServer::stop() {
    if (!thread_.joinable()) return;
    http_->stop();
    thread_.join();
}

std::string GameServer::gatewayUrl() const {
    std::string host = options_.bindAddress == "0.0.0.0" ? "127.0.0.1" : options_.bindAddress;
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return "http://" + host + ":" + std::to_string(port_) + kGatewayPath;
}

void GameServer::reset() {
    std::lock_guard lock(gateway_.storeMutex());
    store_.reset();
    gateway_.sessions().clear();
    gateway_.clearFailures();
    clock_.setOffsetMs(0);
}

bool GameServer::setField(const std::string& name, const std::string& key, const std::string& value) {
    std::lock_guard lock(gateway_.storeMutex());
    const Field* field = findField(key);
    if (!field || field->column.empty() || field->key == "uid") return false;
    auto uid = store_.uidByName(name);
    if (!uid) return false;
    store_.write(*uid, *field, value);
    return true;
}

void GameServer::setSetting(const std::string& key, const std::string& value) {
    std::lock_guard lock(gateway_.storeMutex());
    store_.setSetting(key, value);
}

void GameServer::addCoupon(const std::string& code, bool failsToRecord) {
    std::lock_guard lock(gateway_.storeMutex());
    store_.addCoupon(code, failsToRecord);
}

void GameServer::injectFailure(const std::string& method, Failure failure, int count) {
    gateway_.injectFailure(method, failure, count);
}

std::optional<PlayerRow> GameServer::player(const std::string& name) {
    std::lock_guard lock(gateway_.storeMutex());
    auto uid = store_.uidByName(name);
    if (!uid) return std::nullopt;
    return store_.player(*uid);
}

}  // namespace gameserver
