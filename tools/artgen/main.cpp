/*
 * Command line entry that checks its arguments and fonts, prepares the output directory, then runs
 * every drawing and sound job in parallel. The jobs share only the output path and an error list
 * guarded by a mutex. The stamp file is removed before the jobs start and written again only when
 * none reported an error, so a failed run leaves no stamp behind.
 */
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/artgen/AssetManifest.h"
#include "tools/artgen/Jobs.h"
#include "tools/artgen/Paint.h"

namespace {

using Job = std::function<void(const std::string&)>;

// The builder is created inside the job, so each thread works on its own; if build throws, write
// is skipped.
Job atlasJob(std::string name, void (*build)(artgen::AtlasBuilder&)) {
    return [name, build](const std::string& dir) {
        artgen::AtlasBuilder a(name);
        build(a);
        a.write(dir);
    };
}

int usage() {
    std::cerr << "usage: artgen --out DIR\n"
                 "Draws every atlas, the bitmap font, the sounds and the native pictures into DIR.\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A trailing --out without a value falls through to usage, and a repeated one overrides
        // the earlier value.
        if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else
            return usage();
    }
    if (out.empty()) return usage();
    // Without the Nanum fonts every Korean label would silently fall back to another face.
    for (const char* family : {"NanumSquareRound", "NanumGothic"}) {
        if (artgen::resolvedFamily(std::string(family) + " ExtraBold") != family) {
            std::cerr << "artgen: the font " << family
                      << " ExtraBold is not installed (Debian packages fonts-nanum and fonts-nanum-extra)\n";
            return 1;
        }
    }
    try {
        std::filesystem::create_directories(out + "/native");

        // A stamp that does not exist is no error here, so a first run passes.
        std::filesystem::remove(out + "/" + std::string(artgen::manifest::kStamp));
    } catch (const std::exception& e) {
        std::cerr << "artgen: cannot prepare " << out << ": " << e.what() << "\n";
        return 1;
    }

    // The largest jobs first, each on its own thread: the run takes as long as the slowest job.
    const std::vector<Job> jobs = {
        atlasJob("gameAssets", artgen::buildGameAssets),
        atlasJob("uiAsset", artgen::buildUiAsset),
        atlasJob("monsterView", artgen::buildMonsterView),
        atlasJob("gameAssets0", artgen::buildGameAssets0),
        atlasJob("story", artgen::buildStory),
        atlasJob("help", artgen::buildHelp),
        atlasJob("bgAsset", artgen::buildBgAsset),
        atlasJob("bgAsset0", artgen::buildBgAsset0),
        artgen::writeBitmapFont,
        artgen::writeMusic,
        artgen::writeEffects,
        artgen::writeNativePictures,
    };
    std::mutex mutex;
    std::vector<std::string> errors;
    std::vector<std::thread> threads;
    for (const Job& job : jobs) {
        // An exception leaving a thread would end the whole process, so it is caught and its text
        // kept. The job is copied, while out, mutex and errors are used by reference and must
        // outlive the joins below.
        threads.emplace_back([&, job] {
            try {
                job(out);
            } catch (const std::exception& e) {
                std::lock_guard lock(mutex);
                errors.push_back(e.what());
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // No lock is needed once all threads are joined.
    if (!errors.empty()) {
        for (const auto& e : errors)
            std::cerr << "artgen: " << e << "\n";
        return 1;
    }
    std::ofstream(out + "/" + std::string(artgen::manifest::kStamp)) << "complete\n";
    return 0;
}
