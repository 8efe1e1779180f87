/*
 * Derives a device id by hashing a salt together with a secret, and provides the SHA-256 and
 * random hex used for it. secret() looks once and caches what it finds: a valid machine id, else
 * an id kept in the fallback folder, else a new random one. deviceId() returns only the hash, so
 * different salts give different ids on one machine and the secret is not handed out.
 */
#include "engine/device/DeviceId.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

#include "engine/DebugLog.h"
#include "engine/store/FileSystem.h"

namespace engine {

namespace {

// Writes the high half of each byte first, so 0xa7 becomes "a7".
std::string toHex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        hex.push_back(kDigits[bytes[i] >> 4]);
        hex.push_back(kDigits[bytes[i] & 15]);
    }
    return hex;
}

// machine-id(5): 32 hexadecimal characters and a newline; "uninitialized" and the like do not count.
std::optional<std::string> validId(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    if (text.size() != 32) return std::nullopt;
    bool allZero = true;
    for (char& c : text) {
        // Lower-cased so that the same id written in either case leads to the same hash.
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (!hex) return std::nullopt;
        allZero = allZero && c == '0';
    }
    if (allZero) return std::nullopt;
    return text;
}

}  // namespace

// The result is 64 characters, two for each of the digest's 32 bytes.
std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
    return toHex(digest, size);
}

std::string randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    std::size_t filled = 0;
    // getrandom() may deliver fewer bytes than asked for or be interrupted by a signal, so the
    // loop goes on until the buffer is full.
    while (filled < bytes) {
        ssize_t n = ::getrandom(raw.data() + filled, bytes - filled, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error("no random source");
        filled += static_cast<std::size_t>(n);
    }
    return toHex(reinterpret_cast<const unsigned char*>(raw.data()), bytes);
}

std::vector<std::filesystem::path> SystemDeviceId::defaultMachineIdFiles() {
    return {"/etc/machine-id", "/var/lib/dbus/machine-id"};
}

SystemDeviceId::SystemDeviceId(std::filesystem::path fallbackFolder,
                               std::vector<std::filesystem::path> machineIdFiles)
    : fallbackFolder_(std::move(fallbackFolder)), machineIdFiles_(std::move(machineIdFiles)) {}

std::string SystemDeviceId::deviceId(std::string_view salt) {
    std::string input(salt);
    // The secret is 32 hex digits from whichever source, so the last newline marks the end of the
    // salt and two salts cannot form the same input.
    input += '\n';
    input += secret();
    return sha256Hex(input);
}

const std::string& SystemDeviceId::secret() {
    if (secret_) return *secret_;
    PosixFileSystem& fs = PosixFileSystem::instance();
    for (const auto& file : machineIdFiles_) {
        FileRead read = fs.read(file, 4096);
        // A file that is unreadable or holds no valid id just passes the search on to the next
        // one.
        if (read.status != FileRead::Status::Ok) continue;
        if (auto id = validId(read.bytes)) return *(secret_ = std::move(id));
    }
    if (!fallbackFolder_.empty()) {
        auto file = fallbackFolder_ / kFallbackFileName;
        FileRead read = fs.read(file, 4096);
        if (read.status == FileRead::Status::Ok) {
            if (auto id = validId(read.bytes)) return *(secret_ = std::move(id));
        }
        // 16 bytes make 32 hex digits, the form validId() accepts when the file is read on the
        // next run.
        std::string made = randomHex(16);
        auto temporary = fallbackFolder_ / (std::string(kFallbackFileName) + ".tmp");
        // The id is written and synced under a temporary name, then renamed, so a crash does not
        // leave half an id under the final name. Syncing the folder makes the rename itself last.
        // The chain stops at the first step that fails, and the id is still used for this run.
        bool kept = fs.makeFolder(fallbackFolder_, 0700) && fs.write(temporary, made + "\n") &&
                    fs.sync(temporary) && fs.rename(temporary, file) && fs.sync(fallbackFolder_);
        if (!kept) debugLog("no machine id and the device id cannot be kept; it holds for this run only");
        return *(secret_ = std::move(made));
    }
    debugLog("no machine id and no folder to keep a device id; it holds for this run only");
    // Cached like the others, so repeated calls on this object agree even though nothing is
    // stored.
    return *(secret_ = randomHex(16));
}

}  // namespace engine
