#include "server/Http.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace gameserver {

namespace {

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

std::string numericAddress(const sockaddr* address) {
    if (!address) return {};
    char host[INET6_ADDRSTRLEN] = {};
    socklen_t length = address->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    if (getnameinfo(address, length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0) return {};
    std::string text = host;
    if (text.starts_with("::ffff:") && text.find('.') != std::string::npos) text = text.substr(7);
    return text;
}

// What the first call for a request learns from its header lines.
struct HeaderScan {
    unsigned count = 0;
    unsigned contentLengths = 0;
    std::string contentLength;
    bool transferEncoding = false;
    std::string transferCoding;
    std::string contentEncoding;
    std::string cookie;
    std::size_t bytes = 0;  // of the lines as a client that adds no stray white space sends them
};

MHD_Result scanHeader(void* cls, MHD_ValueKind, const char* key, std::size_t keySize, const char* value,
                      std::size_t valueSize) {
    auto& scan = *static_cast<HeaderScan*>(cls);
    ++scan.count;
    scan.bytes += keySize + valueSize + 4;  // ": " and CRLF
    std::string name = lower(std::string_view(key, keySize));
    std::string_view text(value ? value : "", value ? valueSize : 0);
    if (name == "content-length") {
        ++scan.contentLengths;
        scan.contentLength = text;
    } else if (name == "transfer-encoding") {
        scan.transferEncoding = true;
        scan.transferCoding = lower(text);
    } else if (name == "content-encoding") {
        scan.contentEncoding = lower(text);
    } else if (name == "cookie") {
        scan.cookie = text;
    }
    return MHD_YES;
}

}  // namespace

struct HttpServer::Connection {
    int fd = -1;  // our own duplicate, so that the watchdog never touches a descriptor reused elsewhere
    std::string peer;
    std::atomic<std::int64_t> deadlineMs{0};
    bool shut = false;  // under connectionsMutex_
};

// A request whose handler answers later: the connection is suspended until the answer comes.
struct HttpServer::Exchange {
    HttpServer* server = nullptr;
    MHD_Connection* connection = nullptr;
    std::mutex mutex;
    bool suspended = false;
    bool answered = false;
    HttpReply reply;
};

struct HttpServer::Request {
    Connection* connection = nullptr;
    std::shared_ptr<Exchange> exchange;
    std::string uri;
    bool checked = false;
    bool refused = false;
    bool oversized = false;  // read to its end and thrown away, to answer 413 where the peer will see it
    std::string body;
    std::size_t counted = 0;  // of the shared body budget
};

struct HttpServer::Callbacks {
    static void* onRequestLine(void* cls, const char* uri, MHD_Connection* connection) {
        auto& server = *static_cast<HttpServer*>(cls);
        auto* request = new Request;
        request->uri = uri ? uri : "";
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        if (info && info->socket_context) {
            request->connection = static_cast<Connection*>(info->socket_context);
            request->connection->deadlineMs = nowMs() + server.limits_.requestDeadlineMs;
        }
        return request;
    }

    static void onCompleted(void* cls, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
        auto& server = *static_cast<HttpServer*>(cls);
        auto* request = static_cast<Request*>(*context);
        *context = nullptr;
        if (!request) return;
        server.bodyBytes_ -= request->counted;
        if (request->connection) request->connection->deadlineMs = nowMs() + server.limits_.idleMs;
        delete request;
    }

    static void onConnection(void* cls, MHD_Connection* connection, void** socketContext,
                             MHD_ConnectionNotificationCode what) {
        auto& server = *static_cast<HttpServer*>(cls);
        if (what == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* c = new Connection;
            if (const MHD_ConnectionInfo* fd =
                    MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
                c->fd = fcntl(fd->connect_fd, F_DUPFD_CLOEXEC, 0);
            if (const MHD_ConnectionInfo* a =
                    MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
                c->peer = numericAddress(a->client_addr);
            c->deadlineMs = nowMs() + server.limits_.idleMs;
            std::lock_guard lock(server.connectionsMutex_);
            server.connections_.insert(c);
            *socketContext = c;
            return;
        }
        auto* c = static_cast<Connection*>(*socketContext);
        if (!c) return;
        {
            std::lock_guard lock(server.connectionsMutex_);
            server.connections_.erase(c);
        }
        if (c->fd >= 0) close(c->fd);
        delete c;
        *socketContext = nullptr;
    }

    static MHD_Result onAccess(void* cls, MHD_Connection* connection, const char* url, const char* method,
                               const char* version, const char* upload, std::size_t* uploadSize,
                               void** context) {
        auto& server = *static_cast<HttpServer*>(cls);
        auto* request = static_cast<Request*>(*context);
        if (!request) {
            request = new Request;
            *context = request;
        }
        if (!request->checked) {
            request->checked = true;
            return check(server, connection, *request, method, version);
        }
        if (*uploadSize > 0) {
            std::size_t n = *uploadSize;
            *uploadSize = 0;
            if (request->refused || request->oversized) return MHD_YES;
            // A response cannot be queued in the middle of a body: the connection is closed instead.
            if (request->body.size() + n > server.limits_.maxBodyBytes) {
                server.logLine(peerOf(*request) + " " + bodyOver(server) + ": connection closed");
                return MHD_NO;
            }
            if (server.bodyBytes_.fetch_add(n) + n > server.limits_.bodyBudgetBytes) {
                server.bodyBytes_ -= n;
                server.logLine(peerOf(*request) + " bodies of all peers over budget: connection closed");
                return MHD_NO;
            }
            request->counted += n;
            request->body.append(upload, n);
            return MHD_YES;
        }
        if (request->refused) return MHD_YES;
        if (request->exchange) return answer(connection, request->exchange->reply);  // resumed with it
        if (request->oversized) return answer(connection, textReply(413, bodyOver(server)));
        HttpRequest r;
        r.method = method ? method : "";
        r.path = url ? url : "";
        r.body = std::move(request->body);
        r.peer = peerOf(*request);
        if (const char* cookie = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Cookie"))
            r.cookie = cookie;
        std::shared_ptr<Exchange> later;
        r.answerLater = [&]() -> HttpResponder {
            later = std::make_shared<Exchange>();
            later->server = &server;
            later->connection = connection;
            return [later](HttpReply reply) { respond(*later, std::move(reply)); };
        };
        try {
            HttpReply reply = server.handler_(r);
            if (!later) return answer(connection, reply);
            std::lock_guard lock(later->mutex);
            request->exchange = later;
            if (later->answered) return answer(connection, later->reply);
            later->suspended = true;
            {
                std::lock_guard count(server.waitingMutex_);
                ++server.waiting_;
            }
            MHD_suspend_connection(connection);
            return MHD_YES;
        } catch (const std::exception& e) {
            server.logLine(r.peer + " " + r.path + ": " + e.what());
            return answer(connection, textReply(500, "the server could not answer"));
        }
    }

    static void respond(Exchange& exchange, HttpReply reply) {
        std::lock_guard lock(exchange.mutex);
        if (exchange.answered) return;
        exchange.reply = std::move(reply);
        exchange.answered = true;
        if (!exchange.suspended) return;  // the handler has not returned yet and answers on its own
        MHD_resume_connection(exchange.connection);
        HttpServer& server = *exchange.server;
        std::lock_guard count(server.waitingMutex_);
        --server.waiting_;
        server.noneWaiting_.notify_all();
    }

    static std::string bodyOver(const HttpServer& server) {
        return "body over " + std::to_string(server.limits_.maxBodyBytes) + " bytes";
    }

    static std::string peerOf(const Request& request) {
        return request.connection ? request.connection->peer : std::string();
    }

    // Framing and headers, before a byte of the body is read.
    static MHD_Result check(HttpServer& server, MHD_Connection* connection, Request& request,
                            const char* method, const char* version) {
        HeaderScan scan;
        MHD_get_connection_values_n(connection, MHD_HEADER_KIND, scanHeader, &scan);
        auto refuse = [&](int status, const std::string& why) {
            request.refused = true;
            server.logLine(peerOf(request) + " refused with " + std::to_string(status) + ": " + why);
            return answer(connection, textReply(status, why));
        };
        if (scan.count > server.limits_.maxHeaders) return refuse(400, "too many header lines");
        // The library ends a header value at a NUL, so the bytes it consumed tell of one.
        std::size_t expected =
            std::strlen(method) + 1 + request.uri.size() + 1 + std::strlen(version) + 2 + scan.bytes + 2;
        const MHD_ConnectionInfo* size =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
        if (size && size->header_size > expected)
            return refuse(400, "a header holds a NUL or stray white space");
        if (scan.contentLengths > 1) return refuse(400, "more than one Content-Length");
        if (scan.transferEncoding && scan.contentLengths > 0)
            return refuse(400, "both Content-Length and Transfer-Encoding");
        if (scan.transferEncoding && scan.transferCoding != "chunked")
            return refuse(400, "only the chunked transfer coding is understood");
        if (!scan.contentEncoding.empty() && scan.contentEncoding != "identity")
            return refuse(415, "compressed bodies are not accepted");
        bool post = std::strcmp(method, "POST") == 0 || std::strcmp(method, "PUT") == 0;
        if (post && scan.contentLengths == 0 && !scan.transferEncoding)
            return refuse(411, "a body needs a Content-Length or the chunked coding");
        if (scan.contentLengths == 1) {
            unsigned long long length = scan.contentLength.size() > 18
                                            ? ULLONG_MAX
                                            : std::strtoull(scan.contentLength.c_str(), nullptr, 10);
            // A little too long is read and dropped, so that the peer sees the 413 rather than a broken
            // write; far too long is answered at once and the connection closed.
            if (length > 4ULL * server.limits_.maxBodyBytes) return refuse(413, bodyOver(server));
            if (length > server.limits_.maxBodyBytes) {
                request.oversized = true;
                server.logLine(peerOf(request) + " refused with 413: " + bodyOver(server));
                return MHD_YES;
            }
            request.body.reserve(static_cast<std::size_t>(length));
        }
        return MHD_YES;
    }

    static ssize_t breakOff(void*, std::uint64_t, char*, std::size_t) {
        return MHD_CONTENT_READER_END_WITH_ERROR;
    }

    static void freeText(void* text) { delete static_cast<std::string*>(text); }

    static MHD_Result answer(MHD_Connection* connection, const HttpReply& reply) {
        MHD_Response* response = nullptr;
        if (reply.drop) {
            // Headers promise a body that never comes: the peer sees the connection break mid-answer.
            response = MHD_create_response_from_callback(64, 1024, breakOff, nullptr, nullptr);
        } else {
            auto* body = new std::string(reply.body);
            response = MHD_create_response_from_buffer_with_free_callback_cls(body->size(), body->data(),
                                                                              freeText, body);
            if (!response) delete body;
        }
        if (!response) return MHD_NO;
        MHD_add_response_header(response, "Content-Type", reply.contentType.c_str());
        for (const auto& [name, value] : reply.headers)
            MHD_add_response_header(response, name.c_str(), value.c_str());
        MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
        MHD_destroy_response(response);
        return queued;
    }
};

HttpReply textReply(int status, std::string line) {
    HttpReply r;
    r.status = status;
    r.body = std::move(line) + "\n";
    return r;
}

HttpServer::HttpServer(HttpLimits limits, HttpHandler handler, LogSink log)
    : limits_(limits), handler_(std::move(handler)), log_(std::move(log)) {}

HttpServer::~HttpServer() {
    stop();
}

void HttpServer::logLine(const std::string& line) {
    if (log_) log_(line);
}

void HttpServer::start(const std::string& bindAddress, int port) {
    if (daemon_) return;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string where = bindAddress + ":" + std::to_string(port);
    if (getaddrinfo(bindAddress.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("cannot listen on " + where + ": unknown address");
    int fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int family = found->ai_family;
    int yes = 1;
    bool bound = fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
                 bind(fd, found->ai_addr, found->ai_addrlen) == 0 && listen(fd, 1024) == 0;
    freeaddrinfo(found);
    if (!bound) {
        std::string why = std::strerror(errno);
        if (fd >= 0) close(fd);
        throw std::runtime_error("cannot listen on " + where + ": " + why);
    }
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                     : reinterpret_cast<sockaddr_in*>(&local)->sin_port);

    unsigned threads = limits_.threads;
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 2u, 16u);
    // Event threads that never block: a write answers later through a suspended connection.
    unsigned flags =
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_SUSPEND_RESUME | (family == AF_INET6 ? MHD_USE_IPv6 : 0);
    daemon_ = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &Callbacks::onAccess, this, MHD_OPTION_LISTEN_SOCKET, fd,
        MHD_OPTION_THREAD_POOL_SIZE, threads, MHD_OPTION_CONNECTION_LIMIT, limits_.connections,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, limits_.connectionsPerPeer, MHD_OPTION_CONNECTION_TIMEOUT,
        std::max(1u, limits_.idleMs / 1000), MHD_OPTION_URI_LOG_CALLBACK, &Callbacks::onRequestLine, this,
        MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::onCompleted, this, MHD_OPTION_NOTIFY_CONNECTION,
        &Callbacks::onConnection, this, MHD_OPTION_END);
    if (!daemon_) {
        close(fd);
        throw std::runtime_error("cannot serve on " + where);
    }
    listenFd_ = fd;
    {
        std::lock_guard lock(connectionsMutex_);
        stopping_ = false;
    }
    watchdog_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "gs-watchdog");
        watch();
    });
}

void HttpServer::watch() {
    std::unique_lock lock(connectionsMutex_);
    while (!stopping_) {
        stopWatch_.wait_for(lock, std::chrono::milliseconds(100));
        std::int64_t now = nowMs();
        for (Connection* c : connections_) {
            if (c->shut || c->fd < 0 || now <= c->deadlineMs) continue;
            // The library sees the end of the stream and closes the connection on its own thread.
            shutdown(c->fd, SHUT_RDWR);
            c->shut = true;
            if (log_) log_(c->peer + " too slow: connection closed at its deadline");
        }
    }
}

void HttpServer::stop() {
    if (!daemon_) return;
    {
        // Every suspended connection gets its answer first; the library cannot stop with one waiting.
        std::unique_lock lock(waitingMutex_);
        noneWaiting_.wait(lock, [this] { return waiting_ == 0; });
    }
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
    close(listenFd_);
    listenFd_ = -1;
    {
        std::lock_guard lock(connectionsMutex_);
        stopping_ = true;
    }
    stopWatch_.notify_all();
    watchdog_.join();
}

std::string peerNetwork(const std::string& address) {
    in6_addr v6{};
    if (address.find(':') == std::string::npos || inet_pton(AF_INET6, address.c_str(), &v6) != 1)
        return address;
    std::memset(v6.s6_addr + 8, 0, 8);
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/64";
}

bool isLoopback(const std::string& address) {
    return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}

}  // namespace gameserver
