#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/display/Container.h"
#include "engine/runtime/WindowApp.h"

namespace engine {
namespace {

// Opens the real window renderer (the dummy video driver in CI) and runs the real loop until a frame
// subscriber quits.
TEST(WindowSmoke, TheWindowLoopStepsFramesAndQuitsThroughTheShutdownHooks) {
    WindowApp app;
    std::vector<std::string> log;
    int frames = 0;
    auto created = app.runtime().onContextCreated([&] { log.push_back("created"); });
    const auto shot = std::filesystem::temp_directory_path() /
                      ("engine-window-" + std::to_string(std::random_device{}()) + ".png");
    auto f = app.runtime().onFrame([&] {
        if (++frames == 3) app.host().screenshot(shot.string());
        if (frames == 5) app.runtime().quit(7);
    });
    app.runtime().addShutdownHook([&] { log.push_back("hook"); });
    app.stage().addChild(std::make_shared<Container>());
    EXPECT_GT(app.runtime().fullScreenWidth(), 0);
    EXPECT_EQ(app.run(), 7);
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"created", "hook"}));
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::filesystem::remove(shot);
}

}  // namespace
}  // namespace engine
