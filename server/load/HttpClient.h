#pragma once

// A small blocking HTTP/1.1 client over one TCP connection, for the load generator and the server's
// hostile tests: it keeps the connection alive between posts, may bind a chosen local address (so that
// one machine plays many peers on loopback), and can also write raw bytes as a hostile peer would.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gameserver::load {

struct HttpResponse {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    std::string header(std::string_view name) const;
};

// A gateway address taken apart: http://host:port/path.
struct Endpoint {
    std::string host;
    int port = 80;
    std::string path = "/";
};
std::optional<Endpoint> parseHttpUrl(std::string_view url);
// True when every address the host name stands for is a loopback address.
bool resolvesToLoopbackOnly(const std::string& host);

class HttpConnection {
public:
    // `source`: the local address to connect from, empty for any.
    HttpConnection(Endpoint endpoint, std::string source = {});
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;
    HttpConnection(HttpConnection&& other) noexcept;

    // Posts one body (application/x-amf unless `headers` name a Content-Type) and reads the answer. A
    // kept-alive connection that the server has closed meanwhile is opened again once. nullopt when the
    // exchange failed; `error` says why.
    std::optional<HttpResponse> post(std::string_view path, std::string_view body,
                                     const std::vector<std::pair<std::string, std::string>>& headers = {});
    // The same with the whole request already written out.
    std::optional<HttpResponse> send(std::string_view request);
    // A POST request's bytes.
    std::string postRequest(std::string_view path, std::string_view body,
                            const std::vector<std::pair<std::string, std::string>>& headers = {}) const;

    // The raw side: connect, write bytes, read whatever comes until the peer closes or the time is up.
    bool open();
    bool write(std::string_view bytes);  // false once the peer has closed or reset the connection
    void finishWriting();                // the peer reads the end of the stream
    // Reads one response; nullopt when the connection ended first or nothing came within timeoutMs.
    std::optional<HttpResponse> read(int timeoutMs = 10000);
    // True when the peer has closed the connection (it reads as end of stream or a reset).
    bool closedByPeer(int waitMs = 0);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

private:
    bool fill(int timeoutMs);

    Endpoint endpoint_;
    std::string source_;
    int fd_ = -1;
    std::string buffer_;
    std::string error_;
};

// A hostile peer's body: `zeros` zero bytes, gzip-compressed to about a thousandth of that.
std::string gzipOfZeros(std::size_t zeros);

}  // namespace gameserver::load
