#pragma once

// Real replies of the game server, for the programs that time what the client does with them: the
// server in process on a free loopback port with a fresh database in a temporary folder, and whole
// remoting exchanges over HTTP with libcurl, bytes in and bytes out.

#include <curl/curl.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/net/Remoting.h"
#include "server/GameServer.h"

namespace bench {

class InProcessServer {
public:
    InProcessServer() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-server-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        gameserver::ServerOptions options;
        options.dbPath = (dir_ / "game.db").string();
        options.log = [](const std::string&) {};
        server_ = std::make_unique<gameserver::GameServer>(options);
        server_->start();
    }
    ~InProcessServer() {
        server_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    InProcessServer(const InProcessServer&) = delete;
    InProcessServer& operator=(const InProcessServer&) = delete;

    std::string gatewayUrl() const { return server_->gatewayUrl(); }

private:
    std::filesystem::path dir_;
    std::unique_ptr<gameserver::GameServer> server_;
};

// Whole remoting exchanges over one kept-alive HTTP connection, each call blocking until its reply.
class Exchanger {
public:
    explicit Exchanger(std::string gateway) : gateway_(std::move(gateway)), curl_(curl_easy_init()) {
        if (!curl_) throw std::runtime_error("curl_easy_init failed");
        headers_ = curl_slist_append(nullptr, "Content-Type: application/x-amf");
    }
    ~Exchanger() {
        curl_slist_free_all(headers_);
        curl_easy_cleanup(curl_);
    }
    Exchanger(const Exchanger&) = delete;
    Exchanger& operator=(const Exchanger&) = delete;

    // One call of the service's `method` as a packet of the given encoding; the reply's bytes as they came.
    std::vector<std::byte> call(const std::string& method, std::vector<engine::amf::Value> arguments,
                                engine::amf::Encoding encoding) {
        engine::amf::Packet packet;
        packet.encoding = encoding;
        packet.messages.push_back(
            engine::amf::makeRequest("ServiceManager." + method, 1, std::move(arguments)));
        const std::vector<std::byte> request = engine::amf::encodePacket(packet);
        std::vector<std::byte> reply;
        curl_easy_setopt(curl_, CURLOPT_URL, gateway_.c_str());
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, request.data());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.size()));
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply);
        curl_easy_setopt(
            curl_, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t n, void* out) {
                auto* bytes = static_cast<std::vector<std::byte>*>(out);
                auto* first = reinterpret_cast<const std::byte*>(data);
                bytes->insert(bytes->end(), first, first + size * n);
                return size * n;
            });
        const CURLcode code = curl_easy_perform(curl_);
        long status = 0;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        if (code != CURLE_OK || status != 200)
            throw std::runtime_error(method + ": " + curl_easy_strerror(code) + ", HTTP " +
                                     std::to_string(status));
        return reply;
    }

private:
    std::string gateway_;
    CURL* curl_;
    curl_slist* headers_ = nullptr;
};

}  // namespace bench
