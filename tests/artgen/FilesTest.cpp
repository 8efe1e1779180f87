#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/artgen/AssetFiles.h"
#include "tools/artgen/AssetManifest.h"

namespace artgen_test {
namespace {

namespace fs = std::filesystem;
namespace manifest = artgen::manifest;

std::string bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

TEST(AssetFiles, TheBuildWroteEveryFileOfTheManifest) {
    EXPECT_TRUE(fs::exists(assetDir() / std::string(manifest::kStamp)));
    for (const auto& s : manifest::kSounds)
        EXPECT_TRUE(fs::exists(assetDir() / std::string(s.file))) << s.file;
    for (const auto& p : manifest::kNativePictures) {
        Png png(assetDir() / std::string(p.file));
        EXPECT_EQ(png.width(), p.designW * manifest::kNativeScale) << p.file;
        EXPECT_EQ(png.height(), p.designH * manifest::kNativeScale) << p.file;
    }
}

TEST(AssetFiles, NativeSlotsLieInsideTheirForms) {
    for (const auto& s : manifest::kNativeSlots) {
        const manifest::NativePicture* bg = nullptr;
        for (const auto& p : manifest::kNativePictures)
            if (p.file == "native/" + std::string(s.form) + "_bg.png") bg = &p;
        ASSERT_NE(bg, nullptr) << s.form;
        EXPECT_TRUE(s.x >= 0 && s.y >= 0 && s.x + s.w <= bg->designW && s.y + s.h <= bg->designH)
            << s.form << "." << s.child;
    }
}

TEST(AssetFiles, TheGeneratorIsDeterministic) {
    // A second run into a fresh folder writes the same bytes as the build did.
    const fs::path out = fs::temp_directory_path() / ("artgen_test_" + std::to_string(getpid()));
    fs::remove_all(out);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(MB_ARTGEN, MB_ARTGEN, "--out", out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the generator failed";
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), out);
        EXPECT_EQ(bytes(e.path()), bytes(assetDir() / rel)) << rel << " differs between two runs";
        ++compared;
    }
    EXPECT_GT(compared, 40);
    fs::remove_all(out);
}

TEST(AssetFiles, TheGeneratorRefusesAMissingOutputFolderArgument) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(MB_ARTGEN, MB_ARTGEN, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

}  // namespace
}  // namespace artgen_test
