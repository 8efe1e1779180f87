/*
 * Checks the device id that SystemDeviceId derives from a machine-id file, or from a random value
 * it keeps when no such file will do. Each test that needs files builds them in its own TempFolder
 * and passes the data folder and the candidate paths in, so the host's real machine id plays no
 * part. Building a second SystemDeviceId over the same folder stands for another run of the
 * program.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "engine/device/DeviceId.h"
#include "tests/engine/support/TempFolder.h"

namespace {

using engine::SystemDeviceId;

// The size test comes first because the character scan alone would accept an empty or short
// string.
bool lowerHex64(const std::string& id) {
    return id.size() == 64 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(DeviceId, IsTheSha256OfSaltNewlineAndMachineId) {
    enginetest::TempFolder tmp;
    // Mixed case and a trailing newline are deliberate: the expected hash is over the lowercased,
    // trimmed text.
    enginetest::writeFile(tmp.path() / "machine-id", "0123456789ABCDEF0123456789abcdef\n");
    SystemDeviceId ids(tmp.path() / "data", {tmp.path() / "machine-id"});
    // sha256("salt\n0123456789abcdef0123456789abcdef")
    EXPECT_EQ(ids.deviceId("salt"), engine::sha256Hex("salt\n0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(engine::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The two objects have different data folders, yet agree: with a usable machine id the folder
    // does not enter the hash.
    EXPECT_EQ(ids.deviceId("salt"), SystemDeviceId(tmp.path(), {tmp.path() / "machine-id"}).deviceId("salt"));
    EXPECT_NE(ids.deviceId("salt"), ids.deviceId("other salt"));
    EXPECT_EQ(ids.deviceId("salt").find("0123456789abcdef"), std::string::npos);
    // With a machine id at hand nothing is stored, so the data folder is not even created.
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "data"));
}

TEST(DeviceId, SecondMachineIdFileIsUsedWhenTheFirstIsUnusable) {
    enginetest::TempFolder tmp;
    enginetest::writeFile(tmp.path() / "first", "uninitialized\n");
    enginetest::writeFile(tmp.path() / "second", "ffffffffffffffffffffffffffffffff\n");
    // Candidates are tried in order: one that does not exist, one whose text is no id, then the
    // good one.
    SystemDeviceId ids(tmp.path(), {tmp.path() / "absent", tmp.path() / "first", tmp.path() / "second"});
    EXPECT_EQ(ids.deviceId("s"), engine::sha256Hex("s\nffffffffffffffffffffffffffffffff"));
}

TEST(DeviceId, WithoutMachineIdARandomIdIsKeptAndReused) {
    enginetest::TempFolder tmp;
    auto folder = tmp.path() / "app";
    std::string first = SystemDeviceId(folder, {tmp.path() / "absent"}).deviceId("salt");
    EXPECT_TRUE(lowerHex64(first)) << first;
    auto kept = folder / SystemDeviceId::kFallbackFileName;
    ASSERT_TRUE(std::filesystem::exists(kept));
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    // The mask drops the file-type bits of st_mode, leaving the permissions: read and write for
    // the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(enginetest::readFile(kept).size(), 33u);
    // Another run, even with the store beside it wiped, gives the same id.
    std::filesystem::remove(folder / "lmDatas.json");
    EXPECT_EQ(SystemDeviceId(folder, {tmp.path() / "absent"}).deviceId("salt"), first);
}

TEST(DeviceId, WhenNothingCanBeKeptTheIdStillHoldsForTheRun) {
    enginetest::TempFolder tmp;
    enginetest::writeFile(tmp.path() / "file", "x");
    // A regular file sits where a parent folder is needed, so creating the folder fails whatever
    // rights the test runs with.
    SystemDeviceId ids(tmp.path() / "file" / "below", {tmp.path() / "absent"});
    std::string id = ids.deviceId("salt");
    EXPECT_TRUE(lowerHex64(id));
    EXPECT_EQ(ids.deviceId("salt"), id);
    // No folder, no candidates and an empty salt must still give a well-formed id.
    EXPECT_TRUE(lowerHex64(SystemDeviceId({}, {}).deviceId("")));
}

TEST(DeviceId, FakeGivesItsIdAndRemembersSalts) {
    engine::FakeDeviceId fake("device-1");
    EXPECT_EQ(fake.deviceId("salt"), "device-1");
    EXPECT_EQ(fake.salts, std::vector<std::string>{"salt"});
}

}  // namespace
