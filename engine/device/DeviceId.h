#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A stable id of this device for one salt, never empty.
class DeviceIdProvider {
public:
    virtual ~DeviceIdProvider() = default;
    virtual std::string deviceId(std::string_view salt) = 0;
};

// Lowercase hex SHA-256 of the salt, "\n" and the machine id. The raw machine id never leaves the
// process: applications are meant to derive ids of their own from it. Without a readable machine id,
// a random 128-bit id is made once and kept in `fallbackFolder` (beside the store, not in it, so a
// wiped store keeps the device binding); when even that cannot be written, a random id for this run.
class SystemDeviceId final : public DeviceIdProvider {
public:
    static std::vector<std::filesystem::path> defaultMachineIdFiles();

    explicit SystemDeviceId(std::filesystem::path fallbackFolder,
                            std::vector<std::filesystem::path> machineIdFiles = defaultMachineIdFiles());

    std::string deviceId(std::string_view salt) override;

    static constexpr const char* kFallbackFileName = "device-id";

private:
    const std::string& secret();

    std::filesystem::path fallbackFolder_;
    std::vector<std::filesystem::path> machineIdFiles_;
    std::optional<std::string> secret_;
};

// For tests: the same id for every salt; remembers the salts asked for.
class FakeDeviceId final : public DeviceIdProvider {
public:
    explicit FakeDeviceId(std::string id) : id_(std::move(id)) {}
    std::string deviceId(std::string_view salt) override {
        salts.emplace_back(salt);
        return id_;
    }
    std::vector<std::string> salts;

private:
    std::string id_;
};

std::string sha256Hex(std::string_view bytes);
// `bytes` bytes from the operating system's random source, as lowercase hex.
std::string randomHex(std::size_t bytes);

}  // namespace engine
