#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gameserver {

using LogSink = std::function<void(const std::string&)>;

struct HttpReply {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool drop = false;  // promise a body, then break the connection
};

// A plain-text answer of one line.
HttpReply textReply(int status, std::string line);

// Answers a request after its handler has returned, once, from any thread.
using HttpResponder = std::function<void(HttpReply)>;

struct HttpRequest {
    std::string method;
    std::string path;  // without the query
    std::string body;
    std::string cookie;       // the Cookie header, if any
    std::string contentType;  // the Content-Type header, if any
    std::string origin;       // the Origin header, if any
    std::string peer;         // the peer's numeric address
    // A handler that will answer later calls this and answers through what it returns; the reply it
    // returns itself is then not used. The connection waits meanwhile without holding up a thread.
    std::function<HttpResponder()> answerLater;
};

using HttpHandler = std::function<HttpReply(const HttpRequest&)>;

// What one peer, and all of them together, may hold of the server.
struct HttpLimits {
    unsigned connections = 1000;             // open at once, all peers
    unsigned connectionsPerPeer = 64;        // open at once from one address
    std::size_t maxBodyBytes = 1 << 20;      // one request's body, however it is framed
    std::size_t bodyBudgetBytes = 64 << 20;  // bodies being received, all connections together
    unsigned maxHeaders = 100;               // header lines of one request
    unsigned requestDeadlineMs = 10000;      // from the request line to the whole answer
    unsigned idleMs = 30000;                 // a connection waiting for its next request
    unsigned threads = 0;                    // 0: one per core, from 2 to 16
};

// HTTP/1.1 on Boost.Beast's parser and Asio, made to face hostile peers: bodies are never decompressed,
// the body limit holds for chunked bodies too, framing is parsed strictly (a line ends in CRLF and
// nothing else), every request has a deadline for the whole of it, however slowly its bytes come, and
// idle connections make room for new ones at the connection limit.
class HttpServer {
public:
    HttpServer(HttpLimits limits, HttpHandler handler, LogSink log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and serves; throws std::runtime_error when the address cannot be bound. Port 0: any free port.
    void start(const std::string& bindAddress, int port);
    // Closes every connection and returns when no handler runs any more.
    void stop();
    int port() const { return port_; }
    // Connections open now (those being closed to make room not counted), and those of them waiting for
    // a request.
    std::size_t openConnections() const;
    std::size_t idleConnections() const;

    struct Core;

private:
    HttpLimits limits_;
    HttpHandler handler_;
    LogSink log_;
    int port_ = 0;
    std::unique_ptr<Core> core_;
};

// The numeric address of a peer, and the part of it that stands for one subscriber: the whole IPv4
// address, or the /64 network of an IPv6 one.
std::string peerNetwork(const std::string& address);
bool isLoopback(const std::string& address);
// The text with its ASCII letters in lower case, as header names and tokens compare.
std::string asciiLower(std::string_view text);

}  // namespace gameserver
