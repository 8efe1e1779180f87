/*
 * Checks the files that the build left in the asset folder against the manifest, then runs the
 * generator itself as a child process. The native form tests tie together three things: the slot
 * rectangles, the JSON clip descriptions and the pictures they name. The process tests use fork,
 * execl and waitpid, so they need a POSIX system, and MB_ARTGEN must be defined as the path of the
 * generator program.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/native/NativeClipDescription.h"
#include "tests/artgen/AssetFiles.h"

#include "tools/artgen/AssetManifest.h"

namespace artgen_test {
namespace {

namespace fs = std::filesystem;
namespace manifest = artgen::manifest;

// An unreadable file comes back as an empty string, so a missing file shows up as a failed parse
// or comparison in the caller.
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
        // The manifest gives sizes in design units, while the PNG is larger by the factor
        // kNativeScale in both directions.
        EXPECT_EQ(png.width(), p.designW * manifest::kNativeScale) << p.file;
        EXPECT_EQ(png.height(), p.designH * manifest::kNativeScale) << p.file;
    }
}

TEST(AssetFiles, NativeSlotsLieInsideTheirForms) {
    for (const auto& s : manifest::kNativeSlots) {
        const manifest::NativePicture* bg = nullptr;
        // A slot finds its form's picture by file name alone: the form "logoView" would belong to
        // "native/logoView_bg.png".
        for (const auto& p : manifest::kNativePictures)
            if (p.file == "native/" + std::string(s.form) + "_bg.png") bg = &p;
        ASSERT_NE(bg, nullptr) << s.form;
        // Slots are in design units like the picture's designW and designH, so no scale is
        // applied. A slot may touch the right or bottom edge.
        EXPECT_TRUE(s.x >= 0 && s.y >= 0 && s.x + s.w <= bg->designW && s.y + s.h <= bg->designH)
            << s.form << "." << s.child;
    }
}

TEST(AssetFiles, NativeClipsDescribeTheChildrenTheFormsUse) {
    using Kind = engine::NativeChildKind;
    // The children, with their kinds, that each form can't do without. A clip added to
    // kNativeClips needs a row here as well.
    const std::map<std::string, std::vector<std::pair<std::string, Kind>>> required = {
        {"logoView", {{"bg", Kind::Image}, {"logoClip", Kind::Image}}},
        {"loginBeta", {{"idFld", Kind::Input}, {"codeFld", Kind::Input}, {"bt", Kind::Button}}},
        {"friendAddWindow",
         {{"idFld", Kind::Input},
          {"bt", Kind::Button},
          {"closeBt", Kind::Button},
          {"infoRQText", Kind::Text},
          {"infoText", Kind::Text}}},
        {"couponWindow",
         {{"idFld", Kind::Input}, {"errorFld", Kind::Text}, {"bt", Kind::Button}, {"closeBt", Kind::Button}}},
    };
    // Equal sizes catch a row left over in the table; a clip without a row makes at() throw below,
    // which fails the EXPECT_NO_THROW.
    EXPECT_EQ(std::size(manifest::kNativeClips), required.size());
    for (std::string_view name : manifest::kNativeClips) {
        const std::string file = "native/" + std::string(name) + ".json";
        const engine::NativeClipDescription d =
            engine::NativeClipDescription::parse(bytes(assetDir() / file));
        EXPECT_EQ(d.name, name);
        EXPECT_NO_THROW(d.require(required.at(std::string(name)))) << file;
        std::vector<std::string> pictures = {d.background};
        for (const auto& c : d.children) {
            pictures.push_back(c.picture);
            EXPECT_TRUE(c.rect.x >= 0 && c.rect.y >= 0 && c.rect.x + c.rect.width <= d.width &&
                        c.rect.y + c.rect.height <= d.height)
                << file << " " << c.name;
        }
        for (const std::string& p : pictures) {
            // An empty name means that there is no picture to load, which is allowed for the
            // background and for a child.
            if (p.empty()) continue;
            Png png(assetDir() / p);
            EXPECT_GT(png.width(), 0) << file << " names a missing picture " << p;
        }
    }
    const auto login = engine::NativeClipDescription::parse(bytes(assetDir() / "native/loginBeta.json"));
    EXPECT_EQ(login.find("idFld")->maxLength, 12u);
    EXPECT_EQ(login.find("codeFld")->maxLength, 8u);
}

TEST(AssetFiles, TheGeneratorIsDeterministic) {
    // A second run into a fresh folder writes the same bytes as the build did.
    const fs::path out = fs::temp_directory_path() / ("artgen_test_" + std::to_string(getpid()));
    fs::remove_all(out);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // execl returns only on failure. The cast gives the argument list a real null pointer at
        // its end, which a variadic call needs.
        execl(MB_ARTGEN, MB_ARTGEN, "--out", out.c_str(), static_cast<char*>(nullptr));
        // _exit ends the child at once, without running the exit handlers and stream flushes it
        // inherited from the test process.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the generator failed";
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), out);
        // A file that the build didn't write reads as empty here, and so differs from any file
        // with content.
        EXPECT_EQ(bytes(e.path()), bytes(assetDir() / rel)) << rel << " differs between two runs";
        ++compared;
    }
    // Without this lower limit, an empty output folder would pass, as the loop would compare
    // nothing.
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
    // Status 2 is the generator's own answer to the missing argument; 127 would mean that it never
    // started.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

}  // namespace
}  // namespace artgen_test
