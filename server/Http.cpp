#include "server/Http.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/status.hpp>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <limits>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "server/Printable.h"

namespace gameserver {

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using TextView = boost::beast::string_view;

// A connection's header memory: a header block larger than this is refused with 431.
constexpr std::size_t kHeaderBytes = 32 * 1024;
// What one read takes from a socket at most.
constexpr std::size_t kReadBytes = 16 * 1024;
// After a refusal the peer may still be sending: what is read and dropped, and for how long, so that
// it sees the answer rather than a reset.
constexpr std::size_t kLingerBytes = 4 << 20;
constexpr unsigned kLingerMs = 1000;
// Connections the system holds for accepting: when peers crowd the server, a player's connection waits
// its turn there instead of being dropped and tried again a second later (the system caps it).
constexpr int kBacklog = 4096;
constexpr int kAcceptBatch = 256;

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string text(TextView v) {
    return std::string(v.data(), v.size());
}

std::string numericAddress(const tcp::endpoint& endpoint) {
    asio::ip::address a = endpoint.address();
    if (a.is_v6() && a.to_v6().is_v4_mapped()) a = asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6());
    return a.to_string();
}

// A refusal raised inside the parser's callbacks; the parse stops with it.
struct Refusal {
    int status = 400;
    std::string why;
};

// One request as the library parses it, with this server's rules on top: what it must not hold, how
// large its body may be, and how much of all peers' bodies may be held at once.
class RequestParser : public http::basic_parser<true> {
public:
    RequestParser(const HttpLimits& limits, std::atomic<std::size_t>& budget)
        : limits_(limits), budget_(budget) {
        header_limit(static_cast<std::uint32_t>(kHeaderBytes));
        // Ours, below, also for chunked bodies (this version of the library mishandles "none").
        body_limit(std::numeric_limits<std::uint64_t>::max());
        eager(true);
    }
    ~RequestParser() override { budget_ -= counted_; }

    std::string method, target, cookie, contentType, origin;
    int version = 11;
    bool expectContinue = false;
    bool oversized = false;  // read to its end and thrown away, to answer 413 where the peer sees it
    std::string body;
    std::optional<Refusal> refusal;

    // True where the next bytes are a chunk line (or the trailer), not chunk data.
    bool betweenChunks() const { return is_header_done() && chunked() && chunkLeft_ == 0; }
    std::string bodyOver() const { return "body over " + std::to_string(limits_.maxBodyBytes) + " bytes"; }

private:
    void refuse(error_code& ec, int status, std::string why) {
        refusal = Refusal{status, std::move(why)};
        ec = boost::system::errc::make_error_code(boost::system::errc::protocol_error);
    }

    void on_request_impl(http::verb, TextView methodText, TextView targetText, int httpVersion,
                         error_code&) override {
        method = text(methodText);
        target = text(targetText);
        version = httpVersion;
    }

    void on_response_impl(int, TextView, int, error_code&) override {}

    void on_field_impl(http::field, TextView nameText, TextView valueText, error_code& ec) override {
        if (++fields_ > limits_.maxHeaders) return refuse(ec, 400, "too many header lines");
        if (is_header_done()) return;  // a trailer: counted, not used
        std::string name = asciiLower(std::string_view(nameText.data(), nameText.size()));
        std::string value = text(valueText);
        if (name == "content-length") {
            ++contentLengths_;
            if (value.empty() ||
                !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return refuse(ec, 400, "a malformed Content-Length");
            contentLength_ = value.size() > 18 ? UINT64_MAX : std::stoull(value);
        } else if (name == "transfer-encoding") {
            ++transferEncodings_;
            transferCoding_ = asciiLower(value);
        } else if (name == "content-encoding") {
            contentEncoding_ = asciiLower(value);
        } else if (name == "cookie") {
            if (cookie.empty()) cookie = std::move(value);
        } else if (name == "content-type") {
            contentType = std::move(value);
        } else if (name == "origin") {
            origin = std::move(value);
        } else if (name == "expect") {
            expectContinue = asciiLower(value) == "100-continue";
        }
    }

    // Framing and headers, before a byte of the body is read.
    void on_header_impl(error_code& ec) override {
        bool transferEncoding = transferEncodings_ > 0;
        if (contentLengths_ > 1) return refuse(ec, 400, "more than one Content-Length");
        if (transferEncoding && contentLengths_ > 0)
            return refuse(ec, 400, "both Content-Length and Transfer-Encoding");
        if (transferEncoding && version < 11)
            return refuse(ec, 400, "Transfer-Encoding in an HTTP/1.0 request");
        if (transferEncodings_ > 1 || (transferEncoding && transferCoding_ != "chunked"))
            return refuse(ec, 400, "only the chunked transfer coding is understood");
        if (!contentEncoding_.empty() && contentEncoding_ != "identity")
            return refuse(ec, 415, "compressed bodies are not accepted");
        bool post = method == "POST" || method == "PUT";
        if (post && contentLengths_ == 0 && !transferEncoding)
            return refuse(ec, 411, "a body needs a Content-Length or the chunked coding");
        if (contentLengths_ == 1) {
            // A little too long is read and dropped, so that the peer sees the 413 rather than a broken
            // write; far too long, or a peer waiting to be told to send it, is answered at once.
            if (contentLength_ > 4ULL * limits_.maxBodyBytes ||
                (contentLength_ > limits_.maxBodyBytes && expectContinue))
                return refuse(ec, 413, bodyOver());
            if (contentLength_ > limits_.maxBodyBytes)
                oversized = true;
            else
                body.reserve(static_cast<std::size_t>(contentLength_));
        }
    }

    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}

    std::size_t take(TextView piece, error_code& ec) {
        std::size_t n = piece.size();
        if (oversized) return n;
        if (body.size() + n > limits_.maxBodyBytes) {
            refuse(ec, 413, bodyOver());
            return 0;
        }
        if (budget_.fetch_add(n) + n > limits_.bodyBudgetBytes) {
            budget_ -= n;
            refuse(ec, 503, "bodies of all peers over budget");
            return 0;
        }
        counted_ += n;
        body.append(piece.data(), n);
        return n;
    }

    std::size_t on_body_impl(TextView piece, error_code& ec) override { return take(piece, ec); }

    void on_chunk_header_impl(std::uint64_t size, TextView, error_code&) override { chunkLeft_ = size; }

    std::size_t on_chunk_body_impl(std::uint64_t, TextView piece, error_code& ec) override {
        std::size_t n = take(piece, ec);
        chunkLeft_ -= std::min<std::uint64_t>(chunkLeft_, n);
        return n;
    }

    void on_finish_impl(error_code&) override {}

    const HttpLimits& limits_;
    std::atomic<std::size_t>& budget_;
    std::size_t counted_ = 0;  // of the shared budget
    unsigned fields_ = 0;
    unsigned contentLengths_ = 0;
    unsigned transferEncodings_ = 0;
    std::uint64_t contentLength_ = 0;
    std::uint64_t chunkLeft_ = 0;
    std::string transferCoding_, contentEncoding_;
};

class Connection;

// Requests waiting for a later answer, which comes from another thread. Shared with the answers
// themselves, so that one that comes after the server stopped finds it gone.
struct Waiting {
    std::mutex mutex;
    std::condition_variable none;
    int count = 0;
    bool gone = false;
};

}  // namespace

struct HttpServer::Core {
    Core(const HttpLimits& limits, const HttpHandler& handler, const LogSink& log)
        : limits(limits), handler(handler), log(log) {}

    const HttpLimits& limits;
    const HttpHandler& handler;
    const LogSink& log;
    // One event loop per thread, each connection on one of them for its whole life (so that its events
    // and its handler run on one thread, with no hand-over); the acceptor and the watchdog on the first.
    std::vector<std::unique_ptr<asio::io_context>> loops;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> busy;
    std::size_t nextLoop = 0;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> acceptRetry;
    std::optional<asio::steady_timer> watchdog;
    std::vector<std::thread> threads;
    std::atomic<std::size_t> bodyBytes{0};
    // stop() lets each request waiting for a later answer get it first.
    std::shared_ptr<Waiting> waiting = std::make_shared<Waiting>();

    // What a connection is doing, for its deadline: waiting for a request, in one, or closing.
    enum class Phase { Idle, Busy, Lingering };
    // Open connections, from each peer, and those waiting for their next request, longest waiting first.
    struct Entry {
        std::weak_ptr<Connection> connection;
        std::string peer;
        std::optional<std::list<Connection*>::iterator> idle;
        Phase phase = Phase::Idle;
        std::int64_t deadlineMs = 0;
        bool late = false;  // past its deadline, being closed
    };
    mutable std::mutex mutex;
    std::unordered_map<Connection*, Entry> open;
    std::unordered_map<std::string, unsigned> perPeer;
    std::list<Connection*> idle;
    bool stopping = false;

    // Lines may quote what a peer sent (a path, a method).
    void logLine(const std::string& line) const {
        if (log) log(printable(line));
    }
    void accept();
    void accepted(tcp::socket socket);
    // Under `mutex`: closes the connection that has waited longest for its next request; false when
    // every connection is busy.
    bool makeRoom();
    void forget(Connection* c);
    // Under `mutex`: the connection's entry goes from every table.
    void remove(std::unordered_map<Connection*, Entry>::iterator it);
    // The connection's phase and the deadline that comes with it; false when it was closed to make room
    // meanwhile.
    bool enter(Connection* c, Phase phase);
    // True while the connection is past its deadline (it may have moved on since the watchdog saw it).
    bool isLate(Connection* c) const;
    // Every 100 ms: connections past their deadline are closed.
    void watch();
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
public:
    using Core = HttpServer::Core;

    Connection(Core& core, tcp::socket socket, std::string peer)
        : core_(core), socket_(std::move(socket)), peer_(std::move(peer)) {}
    ~Connection() { core_.forget(this); }

    const std::string& peer() const { return peer_; }

    void start() {
        error_code ignored;
        socket_.non_blocking(true, ignored);
        socket_.set_option(tcp::no_delay(true), ignored);
        asio::dispatch(socket_.get_executor(), [self = shared_from_this()] { self->parse(); });
    }

    // From any thread: the connection is closed to make room for a new one.
    void evict() {
        asio::post(socket_.get_executor(), [self = shared_from_this()] {
            if (self->state_ == State::Closed) return;
            self->core_.logLine(self->peer_ + " idle at the connection limit: closed to make room");
            self->close();
        });
    }

    // From any thread: closes at once (the server stops).
    void shut() {
        asio::post(socket_.get_executor(), [self = shared_from_this()] { self->close(); });
    }

    // An answer that comes after the handler returned.
    void answerLater(HttpReply reply) {
        asio::post(socket_.get_executor(), [self = shared_from_this(), reply = std::move(reply)] {
            if (self->state_ == State::Handling) self->send(reply);
        });
    }

    // From the watchdog: closes the connection if it is still past its deadline.
    void expire(Core::Phase phase) {
        asio::post(socket_.get_executor(), [self = shared_from_this(), phase] {
            if (self->state_ == State::Closed || !self->core_.isLate(self.get())) return;
            if (phase == Core::Phase::Idle)
                self->core_.logLine(self->peer_ + " no request for " +
                                    std::to_string(self->core_.limits.idleMs / 1000) +
                                    " s: connection closed");
            else if (phase == Core::Phase::Busy)
                self->core_.logLine(self->peer_ + " too slow: connection closed at its deadline");
            self->close();
        });
    }

private:
    enum class State { Idle, Reading, Handling, Writing, Lingering, Closed };

    std::size_t pending() const { return in_.size() - used_; }

    void read() {
        socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](error_code ec) {
            if (self->state_ == State::Closed) return;
            if (ec) return self->close();
            char chunk[kReadBytes];
            std::size_t n = self->socket_.read_some(asio::buffer(chunk), ec);
            if (ec == asio::error::would_block) return self->read();
            if (ec || n == 0) return self->close();
            if (self->state_ == State::Lingering) {
                self->lingered_ += n;
                return self->lingered_ > kLingerBytes ? self->close() : self->read();
            }
            self->in_.append(chunk, n);
            self->parse();
        });
    }

    // A CR or LF that is not part of a CRLF where a line is being read (the header, a chunk line, the
    // trailer). The library would wait for a CRLF that may never come; such a request is refused now.
    bool strayLineEnd() {
        if (parser_->is_header_done() && !parser_->betweenChunks()) {
            scanned_ = in_.size();
            return false;
        }
        std::size_t i = std::max(scanned_, used_);
        for (; i < in_.size(); ++i) {
            if (in_[i] == '\n') return true;
            if (in_[i] != '\r') continue;
            if (i + 1 == in_.size()) break;  // its LF may be in the next read
            if (in_[i + 1] != '\n') return true;
            ++i;
        }
        scanned_ = i;
        return false;
    }

    // White space the library would take: a folded line, or more than one space or tab around a value.
    // No client of ours sends it, and servers differ in what they make of it.
    static const char* strayWhiteSpace(std::string_view request) {
        std::string_view head = request.substr(0, request.find("\r\n\r\n"));
        auto blank = [](char c) { return c == ' ' || c == '\t'; };
        for (std::size_t at = head.find("\r\n"); at != std::string_view::npos;) {
            std::size_t start = at + 2, end = head.find("\r\n", start);
            std::string_view line = head.substr(start, end == std::string_view::npos ? end : end - start);
            at = end;
            if (!line.empty() && blank(line.front())) return "a folded header line";
            std::string_view value = line.substr(std::min(line.size(), line.find(':') + 1));
            if ((value.size() > 1 && blank(value[0]) && blank(value[1])) ||
                (!value.empty() && blank(value.back())))
                return "stray white space in a header";
        }
        return nullptr;
    }

    void parse() {
        while (state_ == State::Idle || state_ == State::Reading) {
            if (state_ == State::Idle) {
                if (pending() == 0) return read();
                // A request begins with its first byte: from here it has its whole deadline.
                if (!core_.enter(this, Core::Phase::Busy)) return close();
                state_ = State::Reading;
                scanned_ = used_;
                parser_.emplace(core_.limits, core_.bodyBytes);
            }
            error_code ec;
            std::size_t at = used_;
            bool headerDone = parser_->is_header_done();
            std::size_t n = parser_->put(asio::buffer(in_.data() + used_, pending()), ec);
            used_ += n;
            if (!ec && !headerDone && parser_->is_header_done()) {
                if (auto why = strayWhiteSpace(std::string_view(in_).substr(at))) return refuse(400, why);
            }
            // All there was taken, or nothing could be: the rest of the request is still to come.
            if (!ec && !parser_->is_done() && (n == 0 || pending() == 0)) ec = http::error::need_more;
            if (ec == http::error::need_more) {
                if (strayLineEnd()) return refuse(400, "a CR or LF alone in a header or chunk line");
                if (pending() >= kHeaderBytes)
                    return refuse(parser_->is_header_done() ? 400 : 431,
                                  "a line longer than " + std::to_string(kHeaderBytes) + " bytes");
                compact();
                if (parser_->is_header_done() && parser_->expectContinue && !continued_) return proceed();
                return read();
            }
            if (ec) {
                if (parser_->refusal) return refuse(parser_->refusal->status, parser_->refusal->why);
                if (ec == http::error::header_limit)
                    return refuse(431, "a header block over " + std::to_string(kHeaderBytes) + " bytes");
                return refuse(400, "malformed request (" + ec.message() + ")");
            }
            if (parser_->is_done()) return dispatch();
        }
    }

    void compact() {
        if (used_ == in_.size()) {
            in_.clear();
            if (in_.capacity() > kHeaderBytes) std::string().swap(in_);
        } else if (used_ > kReadBytes) {
            in_.erase(0, used_);
        } else {
            return;
        }
        scanned_ = scanned_ > used_ ? scanned_ - used_ : 0;
        used_ = 0;
    }

    // The peer waits to be told to send its body.
    void proceed() {
        continued_ = true;
        static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        asio::async_write(socket_, asio::buffer(kContinue),
                          [self = shared_from_this()](error_code ec, std::size_t) {
                              if (self->state_ == State::Closed) return;
                              if (ec) return self->close();
                              self->read();
                          });
    }

    void refuse(int status, const std::string& why) {
        core_.logLine(peer_ + " refused with " + std::to_string(status) + ": " + why);
        HttpReply reply = textReply(status, why);
        parser_.reset();
        keepAlive_ = false;
        send(reply);
    }

    void dispatch() {
        RequestParser& p = *parser_;
        keepAlive_ = p.keep_alive();
        if (p.oversized) return refuse(413, p.bodyOver());
        state_ = State::Handling;
        HttpRequest r;
        r.method = p.method;
        r.path = p.target.substr(0, p.target.find('?'));
        r.body = std::move(p.body);
        r.cookie = std::move(p.cookie);
        r.contentType = std::move(p.contentType);
        r.origin = std::move(p.origin);
        r.peer = peer_;
        head_ = p.method == "HEAD";
        version_ = p.version;
        parser_.reset();

        // A handler that answers later gets a responder that may be called from any thread, once.
        struct Exchange {
            std::mutex mutex;
            bool answered = false;
            bool waiting = false;
            HttpReply reply;
        };
        std::shared_ptr<Exchange> later;
        std::weak_ptr<Connection> weak = weak_from_this();
        std::shared_ptr<Waiting> waiting = core_.waiting;
        r.answerLater = [&later, weak, waiting]() -> HttpResponder {
            later = std::make_shared<Exchange>();
            return [later = later, weak, waiting](HttpReply reply) {
                std::lock_guard lock(later->mutex);
                if (later->answered) return;
                later->answered = true;
                if (!later->waiting) {
                    later->reply = std::move(reply);  // the handler has not returned yet and answers itself
                    return;
                }
                std::lock_guard count(waiting->mutex);
                if (waiting->gone) return;
                if (auto c = weak.lock()) c->answerLater(std::move(reply));
                --waiting->count;
                waiting->none.notify_all();
            };
        };
        HttpReply reply;
        try {
            reply = core_.handler(r);
        } catch (const std::exception& e) {
            core_.logLine(peer_ + " " + r.path + ": " + e.what());
            later.reset();
            reply = textReply(500, "the server could not answer");
        }
        if (later) {
            std::lock_guard lock(later->mutex);
            if (!later->answered) {
                later->waiting = true;
                held_ = shared_from_this();  // nothing else waits on it meanwhile
                std::lock_guard count(core_.waiting->mutex);
                ++core_.waiting->count;
                return;
            }
            reply = std::move(later->reply);
        }
        send(reply);
    }

    void send(const HttpReply& reply) {
        state_ = State::Writing;
        auto self = std::move(held_);
        std::string reason = text(http::obsolete_reason(static_cast<http::status>(reply.status)));
        out_ = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason +
               "\r\nContent-Type: " + reply.contentType + "\r\n";
        for (const auto& [name, value] : reply.headers)
            out_ += name + ": " + value + "\r\n";
        // A dropped answer promises a body that never comes: the peer sees the connection break.
        out_ += "Content-Length: " + std::to_string(reply.drop ? 64 : reply.body.size()) + "\r\n";
        if (!keepAlive_)
            out_ += "Connection: close\r\n";
        else if (version_ < 11)
            out_ += "Connection: keep-alive\r\n";
        out_ += "\r\n";
        if (!reply.drop && !head_) out_ += reply.body;
        asio::async_write(socket_, asio::buffer(out_),
                          [self = shared_from_this(), drop = reply.drop](error_code ec, std::size_t) {
                              if (self->state_ == State::Closed) return;
                              std::string().swap(self->out_);
                              if (ec || drop) return self->close();
                              if (!self->keepAlive_) return self->linger();
                              self->next();
                          });
    }

    // Back to waiting for the next request, which may already have come.
    void next() {
        state_ = State::Idle;
        continued_ = false;
        head_ = false;
        version_ = 11;
        if (!core_.enter(this, Core::Phase::Idle)) return close();
        compact();
        parse();
    }

    // No more requests: what the peer still sends is read and dropped for a while, then the connection
    // is closed.
    void linger() {
        state_ = State::Lingering;
        core_.enter(this, Core::Phase::Lingering);
        error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
        in_.clear();
        used_ = scanned_ = 0;
        read();
    }

    void close() {
        if (state_ == State::Closed) return;
        state_ = State::Closed;
        auto last = std::move(held_);  // may be the last reference: it goes when this returns
        parser_.reset();
        error_code ignored;
        socket_.close(ignored);
        core_.forget(this);
    }

    Core& core_;
    tcp::socket socket_;
    std::string peer_;
    State state_ = State::Idle;
    std::string in_;  // bytes read and not yet parsed from used_ on
    std::size_t used_ = 0;
    std::size_t scanned_ = 0;  // for stray line ends, up to here
    std::optional<RequestParser> parser_;
    bool keepAlive_ = true;
    bool continued_ = false;
    bool head_ = false;
    int version_ = 11;
    std::size_t lingered_ = 0;
    std::string out_;
    std::shared_ptr<Connection> held_;  // while a later answer is awaited
};

}  // namespace

void HttpServer::Core::accept() {
    acceptor->async_wait(tcp::acceptor::wait_read, [this](error_code ec) {
        if (ec == asio::error::operation_aborted || !acceptor->is_open()) return;
        // All that wait are taken in one go: when a crowd's connections queue ahead of a player's, the
        // player's turn comes the sooner.
        for (int i = 0; i < kAcceptBatch; ++i) {
            tcp::socket socket(*loops[nextLoop++ % loops.size()]);
            acceptor->accept(socket, ec);
            if (ec == asio::error::would_block || ec == asio::error::try_again) break;
            if (ec == asio::error::connection_aborted) continue;
            if (ec) {
                // Out of descriptors, most likely: an idle connection gives one back, and accepting
                // resumes a moment later.
                logLine("cannot accept a connection: " + ec.message());
                {
                    std::lock_guard lock(mutex);
                    makeRoom();
                }
                acceptRetry->expires_after(std::chrono::milliseconds(10));
                acceptRetry->async_wait([this](error_code waited) {
                    if (!waited && acceptor->is_open()) accept();
                });
                return;
            }
            accepted(std::move(socket));
        }
        accept();
    });
}

void HttpServer::Core::accepted(tcp::socket socket) {
    error_code ec;
    tcp::endpoint remote = socket.remote_endpoint(ec);
    if (ec) return;
    std::string peer = numericAddress(remote);
    std::string refused;
    std::shared_ptr<Connection> c;
    {
        std::lock_guard lock(mutex);
        if (stopping) return;
        auto from = perPeer.find(peer);
        if (from != perPeer.end() && from->second >= limits.connectionsPerPeer) {
            refused = "too many connections from one address";
        } else if (open.size() >= limits.connections && !makeRoom()) {
            refused = "connection limit reached, every connection busy";
        } else {
            c = std::make_shared<Connection>(*this, std::move(socket), peer);
            ++perPeer[peer];
            Entry& e = open[c.get()];
            e.connection = c;
            e.peer = peer;
            e.idle = idle.insert(idle.end(), c.get());
            e.deadlineMs = nowMs() + limits.idleMs;
        }
    }
    if (!c) {
        // Accepted and closed at once: the peer learns now, and the queue of waiting peers moves on.
        logLine(peer + " " + refused + ": connection closed at once");
        socket.close(ec);
        return;
    }
    c->start();
}

bool HttpServer::Core::makeRoom() {
    while (!idle.empty()) {
        auto it = open.find(idle.front());
        std::shared_ptr<Connection> c = it->second.connection.lock();
        remove(it);
        if (!c) continue;  // going already
        c->evict();
        return true;
    }
    return false;
}

void HttpServer::Core::remove(std::unordered_map<Connection*, Entry>::iterator it) {
    Entry& e = it->second;
    if (e.idle) idle.erase(*e.idle);
    if (auto from = perPeer.find(e.peer); from != perPeer.end() && --from->second == 0) perPeer.erase(from);
    open.erase(it);
}

void HttpServer::Core::forget(Connection* c) {
    std::lock_guard lock(mutex);
    if (auto it = open.find(c); it != open.end()) remove(it);
}

bool HttpServer::Core::enter(Connection* c, Phase phase) {
    std::lock_guard lock(mutex);
    auto it = open.find(c);
    if (it == open.end()) return false;
    Entry& e = it->second;
    if (e.idle) idle.erase(*e.idle);
    e.idle.reset();
    if (phase == Phase::Idle) e.idle = idle.insert(idle.end(), c);
    e.phase = phase;
    e.late = false;
    e.deadlineMs = nowMs() + (phase == Phase::Idle   ? limits.idleMs
                              : phase == Phase::Busy ? limits.requestDeadlineMs
                                                     : kLingerMs);
    return true;
}

bool HttpServer::Core::isLate(Connection* c) const {
    std::lock_guard lock(mutex);
    auto it = open.find(c);
    return it != open.end() && it->second.late;
}

void HttpServer::Core::watch() {
    watchdog->expires_after(std::chrono::milliseconds(100));
    watchdog->async_wait([this](error_code ec) {
        // Stopping closes the acceptor on this loop first: a wait that ended just before is not renewed.
        if (ec || !acceptor->is_open()) return;
        std::vector<std::pair<std::shared_ptr<Connection>, Phase>> late;
        {
            std::lock_guard lock(mutex);
            std::int64_t now = nowMs();
            for (auto& [c, e] : open) {
                if (e.late || now <= e.deadlineMs) continue;
                e.late = true;
                if (auto shared = e.connection.lock()) late.emplace_back(std::move(shared), e.phase);
            }
        }
        for (auto& [c, phase] : late)
            c->expire(phase);
        watch();
    });
}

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

std::size_t HttpServer::openConnections() const {
    if (!core_) return 0;
    std::lock_guard lock(core_->mutex);
    return core_->open.size();
}

std::size_t HttpServer::idleConnections() const {
    if (!core_) return 0;
    std::lock_guard lock(core_->mutex);
    return core_->idle.size();
}

void HttpServer::start(const std::string& bindAddress, int port) {
    if (core_) return;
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
                 bind(fd, found->ai_addr, found->ai_addrlen) == 0 && listen(fd, kBacklog) == 0;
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
    core_ = std::make_unique<Core>(limits_, handler_, log_);
    Core& core = *core_;
    for (unsigned i = 0; i < threads; ++i) {
        core.loops.push_back(std::make_unique<asio::io_context>(1));
        core.busy.push_back(asio::make_work_guard(*core.loops.back()));
    }
    asio::io_context& first = *core.loops.front();
    core.acceptor.emplace(first);
    core.acceptRetry.emplace(first);
    core.watchdog.emplace(first);
    error_code ec;
    core.acceptor->assign(family == AF_INET6 ? tcp::v6() : tcp::v4(), fd, ec);
    if (!ec) core.acceptor->non_blocking(true, ec);
    if (ec) {
        core.acceptor.reset();
        close(fd);
        core_.reset();
        throw std::runtime_error("cannot serve on " + where + ": " + ec.message());
    }
    asio::post(first, [&core] {
        core.accept();
        core.watch();
    });
    // Event threads that never wait for a write: a write answers later from the writer thread.
    for (auto& loop : core.loops) {
        core.threads.emplace_back([io = loop.get()] {
            pthread_setname_np(pthread_self(), "gs-http");
            io->run();
        });
    }
}

void HttpServer::stop() {
    if (!core_) return;
    Core& core = *core_;
    {
        // No new connections; every request waiting for its answer gets it first.
        std::promise<void> closed;
        asio::post(*core.loops.front(), [&] {
            error_code ignored;
            core.acceptor->close(ignored);
            core.acceptRetry->cancel();
            core.watchdog->cancel();
            closed.set_value();
        });
        closed.get_future().wait();
        std::unique_lock lock(core.waiting->mutex);
        core.waiting->none.wait(lock, [&] { return core.waiting->count == 0; });
    }
    std::vector<std::shared_ptr<Connection>> all;
    {
        std::lock_guard lock(core.mutex);
        core.stopping = true;
        for (auto& [c, entry] : core.open)
            if (auto shared = entry.connection.lock()) all.push_back(std::move(shared));
    }
    for (auto& c : all)
        c->shut();
    all.clear();
    // Every connection closes, every handler returns, and the threads run out of work.
    core.busy.clear();
    for (auto& t : core.threads)
        t.join();
    {
        std::lock_guard lock(core.waiting->mutex);
        core.waiting->gone = true;
    }
    // The library's objects go before the bookkeeping that their connections leave.
    core.watchdog.reset();
    core.acceptRetry.reset();
    core.acceptor.reset();
    core.loops.clear();
    core_.reset();
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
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
