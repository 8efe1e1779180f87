#include "server/Sessions.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <stdexcept>
#include <vector>

namespace gameserver {

namespace {

std::string hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0xF];
    }
    return out;
}

}  // namespace

std::string randomToken(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    std::size_t got = 0;
    while (got < bytes) {
        ssize_t n = getrandom(raw.data() + got, bytes - got, 0);
        if (n < 0) throw std::runtime_error("no randomness for a session token");
        got += static_cast<std::size_t>(n);
    }
    return hex(raw.data(), raw.size());
}

std::string tokenHash(std::string_view token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("no SHA-256 for a session token");
    return hex(digest, size);
}

}  // namespace gameserver
