#include "server/load/HttpClient.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>

namespace gameserver::load {

namespace {

// Changes only ASCII letters, whatever the locale; other bytes pass through as they are.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

bool isLoopbackAddress(const sockaddr* a) {
    if (a->sa_family == AF_INET) {
        auto v4 = ntohl(reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr);
        return (v4 >> 24) == 127;
    }
    if (a->sa_family == AF_INET6) {
        const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr;
        if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

}  // namespace

// Only the name asked for needs lowering, because read() stores the names in lower case. When a
// header is repeated, the first one wins; an absent one gives "".
std::string HttpResponse::header(std::string_view name) const {
    std::string key = lower(name);
    for (const auto& [k, v] : headers) {
        if (k == key) return v;
    }
    return {};
}

std::optional<Endpoint> parseHttpUrl(std::string_view url) {
    constexpr std::string_view kScheme = "http://";
    if (!url.starts_with(kScheme)) return std::nullopt;
    url.remove_prefix(kScheme.size());
    Endpoint e;
    std::size_t slash = url.find('/');
    std::string_view authority = url.substr(0, slash);
    e.path = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
    std::string_view portText;
    if (authority.starts_with('[')) {
        std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        e.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return std::nullopt;
            portText = authority.substr(close + 2);
        }
    } else {
        std::size_t colon = authority.rfind(':');
        e.host = authority.substr(0, colon);
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    }
    if (e.host.empty()) return std::nullopt;
    if (!portText.empty()) {
        auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), e.port);
        // The number must use up the whole text, so "80x" is refused although its digits parse, as
        // are 0 and 65536.
        if (ec != std::errc() || end != portText.data() + portText.size() || e.port <= 0 || e.port > 65535)
            return std::nullopt;
    }
    return e;
}

// A host may resolve to several addresses, and a single one outside loopback makes the answer
// false. A name that can't be resolved is false too.
bool resolvesToLoopbackOnly(const std::string& host) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    bool loopback = true;
    for (addrinfo* a = found; a; a = a->ai_next)
        loopback = loopback && isLoopbackAddress(a->ai_addr);
    freeaddrinfo(found);
    return loopback;
}

HttpConnection::HttpConnection(Endpoint endpoint, std::string source)
    : endpoint_(std::move(endpoint)), source_(std::move(source)) {}

HttpConnection::~HttpConnection() {
    close();
}

HttpConnection::HttpConnection(HttpConnection&& other) noexcept
    : endpoint_(std::move(other.endpoint_)),
      source_(std::move(other.source_)),
      fd_(other.fd_),
      buffer_(std::move(other.buffer_)),
      error_(std::move(other.error_)) {
    // Without this, both destructors would close the same descriptor, which may by then belong to
    // another socket.
    other.fd_ = -1;
}

// Can be called repeatedly, since fd_ is -1 after the first time. The buffer goes with the socket:
// leftover bytes of the old stream would otherwise be parsed as the start of the next connection's
// answer.
void HttpConnection::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buffer_.clear();
}

bool HttpConnection::open() {
    close();
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(endpoint_.host.c_str(), std::to_string(endpoint_.port).c_str(), &hints, &found) != 0 ||
        !found) {
        error_ = "cannot resolve " + endpoint_.host;
        return false;
    }
    // Only the first resolved address is tried, and its family decides how the source address
    // below is read.
    fd_ = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool ok = fd_ >= 0;
    // Binds the local end to the requested source address. The port stays 0 from the zeroed
    // structure, so the system picks a free one. A source of the other family, such as an IPv4
    // text for an IPv6 target, fails in inet_pton and the connection isn't attempted.
    if (ok && !source_.empty()) {
        sockaddr_storage local{};
        socklen_t length = 0;
        if (found->ai_family == AF_INET6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&local);
            a->sin6_family = AF_INET6;
            ok = inet_pton(AF_INET6, source_.c_str(), &a->sin6_addr) == 1;
            length = sizeof(sockaddr_in6);
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&local);
            a->sin_family = AF_INET;
            ok = inet_pton(AF_INET, source_.c_str(), &a->sin_addr) == 1;
            length = sizeof(sockaddr_in);
        }
        ok = ok && bind(fd_, reinterpret_cast<sockaddr*>(&local), length) == 0;
    }
    ok = ok && connect(fd_, found->ai_addr, found->ai_addrlen) == 0;
    freeaddrinfo(found);
    if (!ok) {
        error_ = std::string("cannot connect: ") + std::strerror(errno);
        close();
        return false;
    }
    int yes = 1;
    // Turns off Nagle's algorithm, so that a small piece of a request isn't held back until
    // earlier data is acknowledged.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    return true;
}

bool HttpConnection::write(std::string_view bytes) {
    while (!bytes.empty()) {
        if (fd_ < 0) return false;
        // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a
        // connection closed by the peer return an error here instead of raising SIGPIPE, which by
        // default ends the process.
        ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = std::string("write failed: ") + std::strerror(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Closes only the sending direction: the server sees the end of the stream, while its answer can
// still be read.
void HttpConnection::finishWriting() {
    if (fd_ >= 0) shutdown(fd_, SHUT_WR);
}

// Waits for and appends one chunk of at most 16384 bytes. The timeout covers this one wait, so a
// read() that needs several chunks can take longer in total.
bool HttpConnection::fill(int timeoutMs) {
    if (fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    int ready = poll(&p, 1, timeoutMs);
    if (ready <= 0) {
        error_ = ready == 0 ? "no answer in time" : std::strerror(errno);
        return false;
    }
    char chunk[16384];
    ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
        error_ =
            n == 0 ? "connection closed by the server" : std::string("read failed: ") + std::strerror(errno);
        return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

bool HttpConnection::closedByPeer(int waitMs) {
    if (fd_ < 0) return true;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (true) {
        pollfd p{fd_, POLLIN, 0};
        // The rest of the wait is worked out from a fixed end on each round. It is held at 0 or
        // above because poll() takes a negative timeout as waiting without limit.
        int left = static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                   .count()));
        if (poll(&p, 1, left) <= 0) return false;
        char chunk[4096];
        // What arrives here is discarded and never reaches buffer_, so a later read() won't see
        // it. Data only shows that the stream hasn't ended yet, and the loop goes on.
        ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return true;  // end of stream or reset
    }
}

std::optional<HttpResponse> HttpConnection::read(int timeoutMs) {
    HttpResponse r;
    std::size_t headerEnd;
    while ((headerEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
        if (!fill(timeoutMs)) return std::nullopt;
    }
    // The head is a view into buffer_, so nothing may be added to or erased from the buffer until
    // the status and headers have been copied out.
    std::string_view head(buffer_.data(), headerEnd);
    std::size_t lineEnd = head.find("\r\n");
    std::string_view statusLine = head.substr(0, lineEnd);
    // "HTTP/1.1 200" is exactly 12 characters long, with the three digits of the status at offsets
    // 9 to 11.
    if (statusLine.size() < 12 || !statusLine.starts_with("HTTP/1.")) {
        error_ = "not an HTTP answer";
        return std::nullopt;
    }
    std::from_chars(statusLine.data() + 9, statusLine.data() + 12, r.status);
    std::size_t at = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        std::size_t end = head.find("\r\n", at);
        if (end == std::string_view::npos) end = head.size();
        std::string_view line = head.substr(at, end - at);
        std::size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            std::string_view value = line.substr(colon + 1);
            while (value.starts_with(' '))
                value.remove_prefix(1);
            r.headers.emplace_back(lower(line.substr(0, colon)), std::string(value));
        }
        at = end + 2;
    }
    buffer_.erase(0, headerEnd + 4);
    std::size_t length = 0;
    std::string lengthText = r.header("content-length");
    // An absent or unreadable length leaves 0, and the body is then empty.
    std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    while (buffer_.size() < length) {
        if (!fill(timeoutMs)) return std::nullopt;
    }
    r.body = buffer_.substr(0, length);
    buffer_.erase(0, length);
    // Closing comes last because it clears the buffer; the body has been copied by now. The next
    // send() finds fd_ at -1 and opens a new connection.
    if (lower(r.header("connection")) == "close") close();
    return r;
}

std::string HttpConnection::postRequest(
    std::string_view path, std::string_view body,
    const std::vector<std::pair<std::string, std::string>>& headers) const {
    bool typed = std::any_of(headers.begin(), headers.end(),
                             [](const auto& h) { return lower(h.first) == "content-type"; });
    std::string request = "POST " + std::string(path) + " HTTP/1.1\r\nHost: " + endpoint_.host + "\r\n" +
                          (typed ? "" : "Content-Type: application/x-amf\r\n") +
                          "Content-Length: " + std::to_string(body.size()) + "\r\n";
    for (const auto& [name, value] : headers)
        request += name + ": " + value + "\r\n";
    request += "\r\n";
    request += body;
    return request;
}

std::optional<HttpResponse> HttpConnection::post(
    std::string_view path, std::string_view body,
    const std::vector<std::pair<std::string, std::string>>& headers) {
    return send(postRequest(path, body, headers));
}

// On a kept connection that fails in write() or read(), the first round closes it, and the second
// finds fd_ at -1, opens a new one and sends the whole request again. A connection opened in the
// current round gets no repeat, so there are at most two attempts.
std::optional<HttpResponse> HttpConnection::send(std::string_view request) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool fresh = fd_ < 0;
        if (fresh && !open()) return std::nullopt;
        if (write(request)) {
            if (auto r = read()) return r;
        }
        close();
        // Only a kept-alive connection that the server ended meanwhile is worth a second try.
        if (fresh) return std::nullopt;
    }
    return std::nullopt;
}

// Works in blocks of 1 MiB, so the count is rounded up: 3,000,000 zeros take three blocks and
// unpack to 3,145,728. A count of 0 skips the loop and gives an empty string, not an empty gzip
// stream.
std::string gzipOfZeros(std::size_t zeros) {
    z_stream z{};
    // The 31 is zlib's largest window, 15, plus 16 to ask for a gzip header and trailer.
    deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    std::string in(1 << 20, '\0'), out;
    char buffer[1 << 16];
    for (std::size_t done = 0; done < zeros; done += in.size()) {
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        bool last = done + in.size() >= zeros;
        // A full output buffer may mean that more is pending, so deflate runs again until it
        // leaves room. Only then has it taken in the block, or, with Z_FINISH, written the
        // trailer.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

}  // namespace gameserver::load
