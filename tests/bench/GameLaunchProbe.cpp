// The game as its window program runs it, timed from inside: the first frame on screen, every frame
// while the pictures load, and the title (the first frame after start-up has handed over to the title
// screen, whose entrance then plays), in milliseconds since BENCH_T0_NS (the monotonic clock when the
// launcher started it). Quits as soon as the title has been drawn and prints
//   first_frame_ms=F assets_ms=A title_ms=T loading_frames=N loading_max_gap_ms=G
// With --new-player NAME it first plays a new player through the login form, as a person would.

#include <algorithm>
#include <cstdio>
#include <string>

#include "GameMain.h"
#include "GameProbe.h"
#include "data/GameAsset.h"
#include "engine/runtime/WindowApp.h"

namespace {

struct Probe {
    double t0 = bench::startMs();
    double firstFrame = -1, assets = -1, title = -1, lastFrame = -1, maxGap = 0;
    int loadingFrames = 0;

    double since() const { return bench::monotonicMs() - t0; }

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
};

}  // namespace

int main(int argc, char** argv) {
    Probe probe;
    bench::LoginByTouches login(argc == 3 && std::string(argv[1]) == "--new-player" ? argv[2] : "");
    const std::string assets = bench::gameSettings();
    if (assets.empty()) return 2;
    std::vector<engine::Subscription> hooks;
    const int code = runGame(assets, [&](engine::WindowApp& app, startGame& entry) {
        engine::Runtime& rt = app.runtime();
        engine::DisplayHost& host = app.host();
        rt.setRenderer([&probe, &host, &entry, &rt] {
            host.draw();
            probe.presented(entry, rt);
        });
        hooks.push_back(rt.onFrame([&login, &entry, &rt] { login.frame(entry, rt); }));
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
