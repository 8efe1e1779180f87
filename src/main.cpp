/*
 * Applies an optional gateway setting, checks that the asset folder is there and then hands
 * control to runGame. Exit code 2 means a refused gateway or missing assets, 1 an exception from
 * the game; otherwise the game's own result is returned.
 */
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "DataDB/amf/AmfConfig.h"
#include "GameMain.h"

namespace {

// The generated pictures and sounds: MB_ASSETS when set, else the build's own asset folder.
std::filesystem::path assetFolder() {
    const char* set = std::getenv("MB_ASSETS");
    // A variable that is set but empty counts as not set.
    return set && *set ? std::filesystem::path(set) : std::filesystem::path(MB_ASSETS_DIR);
}

}  // namespace

int main() {
    if (const char* gateway = std::getenv("MB_GATEWAY"); gateway && *gateway) {
        const std::string wrong = AmfConfig::setGateway(gateway);
        if (!wrong.empty()) {
            std::fprintf(stderr, "monsterblocks: MB_GATEWAY=%s: %s\n", gateway, wrong.c_str());
            return 2;
        }
    }
    const std::filesystem::path assets = assetFolder();
    // This one file stands for the whole folder; single pictures are not checked here.
    if (!std::filesystem::exists(assets / "assets.stamp")) {
        std::fprintf(stderr, "monsterblocks: no game assets in %s (build the project, or set MB_ASSETS)\n",
                     assets.string().c_str());
        return 2;
    }
    try {
        return runGame(assets);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "monsterblocks: %s\n", e.what());
        return 1;
    }
}
