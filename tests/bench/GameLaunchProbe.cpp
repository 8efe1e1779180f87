// The game as its window program runs it, timed from inside: the first frame on screen, every frame
// while the pictures load, and the title (the first frame after start-up has handed over to the title
// screen, whose entrance then plays), in milliseconds since BENCH_T0_NS (the monotonic clock when the
// launcher started it). Quits as soon as the title has been drawn and prints
//   first_frame_ms=F assets_ms=A title_ms=T loading_frames=N loading_max_gap_ms=G
// With --new-player NAME it first plays a new player through the login form, as a person would.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DataDB/amf/AmfConfig.h"
#include "GameMain.h"
#include "data/GameAsset.h"
#include "engine/native/NativeClip.h"
#include "engine/runtime/WindowApp.h"
#include "pages/login/LoginBeta.h"
#include "startGame.h"

namespace {

double monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Probe {
    double t0 = monotonicMs();
    double firstFrame = -1, assets = -1, title = -1, lastFrame = -1, maxGap = 0;
    int loadingFrames = 0;
    std::string newPlayer;
    int formFrames = 0;  // frames the login form has been up
    int typing = 0;      // how far it has been filled in

    double since() const { return monotonicMs() - t0; }

    void presented(startGame& entry, engine::Runtime& rt) {
        const double now = since();
        if (firstFrame < 0) firstFrame = now;
        if (assets < 0) {
            if (lastFrame >= 0) maxGap = std::max(maxGap, now - lastFrame);
            ++loadingFrames;
            if (GameAsset::_ins().ready()) assets = now;
        }
        lastFrame = now;
        if (entry.isGameStart && title < 0) {
            title = now;
            rt.quit(0);
        }
    }

    // A tap at the centre of a child of the login form, in device pixels, as the window would send it.
    static void tap(engine::Runtime& rt, const engine::NativeClip& form, const char* child) {
        const engine::NativeRect r = form.deviceRect(form.find(child)->rect());
        const double x = r.x + r.width / 2, y = r.y + r.height / 2;
        rt.pushInput(engine::PointerInput{engine::kMousePointerId, engine::PointerPhase::Began, x, y});
        rt.pushInput(engine::PointerInput{engine::kMousePointerId, engine::PointerPhase::Ended, x, y});
    }

    // As a person does: once the form has settled (half a second), the name field, the name, the button,
    // a few frames apart.
    void login(startGame& entry, engine::Runtime& rt) {
        if (newPlayer.empty() || !entry.login() || typing > 2 || !entry.login()->armed()) return;
        if (++formFrames < 30 || formFrames % 5 != 0) return;
        const engine::NativeClip& form = *entry.login()->clip();
        if (typing == 0) tap(rt, form, "idFld");
        if (typing == 1) rt.pushInput(engine::TextInput{newPlayer});
        if (typing == 2) tap(rt, form, "bt");
        ++typing;
    }
};

}  // namespace

int main(int argc, char** argv) {
    Probe probe;
    if (const char* t0 = std::getenv("BENCH_T0_NS"); t0 && *t0) probe.t0 = std::strtod(t0, nullptr) / 1e6;
    if (argc == 3 && std::string(argv[1]) == "--new-player") probe.newPlayer = argv[2];
    if (const char* gateway = std::getenv("MB_GATEWAY"); gateway && *gateway) {
        const std::string wrong = AmfConfig::setGateway(gateway);
        if (!wrong.empty()) {
            std::fprintf(stderr, "MB_GATEWAY=%s: %s\n", gateway, wrong.c_str());
            return 2;
        }
    }
    const char* assets = std::getenv("MB_ASSETS");
    if (!assets || !*assets) {
        std::fprintf(stderr, "MB_ASSETS must name the game's asset folder\n");
        return 2;
    }
    std::vector<engine::Subscription> hooks;
    const int code = runGame(assets, [&](engine::WindowApp& app, startGame& entry) {
        engine::Runtime& rt = app.runtime();
        engine::DisplayHost& host = app.host();
        rt.setRenderer([&probe, &host, &entry, &rt] {
            host.draw();
            probe.presented(entry, rt);
        });
        hooks.push_back(rt.onFrame([&probe, &entry, &rt] { probe.login(entry, rt); }));
    });
    if (probe.title < 0) {
        std::fprintf(stderr, "the title never came (exit code %d)\n", code);
        return 1;
    }
    std::printf(
        "first_frame_ms=%.2f assets_ms=%.2f title_ms=%.2f loading_frames=%d loading_max_gap_ms=%.2f\n",
        probe.firstFrame, probe.assets, probe.title, probe.loadingFrames, probe.maxGap);
    return 0;
}
