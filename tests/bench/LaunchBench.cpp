// The start as a player sees it, in the real window (under the display of DISPLAY) against the game
// server at MB_GATEWAY, for a player whose account exists, measured from outside: the shipped program
// is started and its window's pixels read every few milliseconds (bench_window_watch) until the loading
// screen has handed over to the title and the title's picture moves in. The yardstick, watched the same
// way in turn with the game: a bare SDL window with the same flags, to its first frame on screen. From
// inside, the game's probe gives the frames drawn while the pictures load; the peak memory is held
// against the bare window holding the nine pictures as textures.
//   bench_launch GAME GAME_PROBE BARE_WINDOW WINDOW_WATCH ASSET_FOLDER

#include <filesystem>
#include <string>

#include "BenchReport.h"
#include "Child.h"

int main(int argc, char** argv) {
    bench::Report report("launch");
    if (argc != 6) {
        report.failed("usage: bench_launch GAME GAME_PROBE BARE_WINDOW WINDOW_WATCH ASSET_FOLDER");
        return report.exit();
    }
    const std::string game = argv[1], probe = argv[2], bare = argv[3], watch = argv[4], assets = argv[5];
    if (!std::getenv("MB_GATEWAY") || !std::getenv("DISPLAY")) {
        report.failed("MB_GATEWAY and DISPLAY must be set");
        return report.exit();
    }
    const bench::DataFolder data("bench-launch");
    if (!data.made()) {
        report.failed("no data folder could be made");
        return report.exit();
    }
    const std::map<std::string, std::string> env = data.environment(assets);

    // The account first, through the login form; every timed launch after it is a returning player.
    const bench::ChildRun first =
        bench::runChild({probe, "--new-player", "bench" + std::to_string(getpid())}, env);
    if (first.exitCode != 0) {
        report.failed("the first launch did not reach the title: " + first.output);
    } else {
        bench::Series bareFrame, gameFrame, loading, handover, ratio, moving, frames, gap, bareKb, gameKb,
            memory;
        for (int i = bench::repeats(7); i > 0; --i) {
            const bench::ChildRun b = bench::runChild({watch, "bare", bare, "--stay"}, env);
            const bench::ChildRun g = bench::runChild({watch, "game", game}, env);
            const bench::ChildRun p = bench::runChild({probe}, env);
            const bench::ChildRun t = bench::runChild({bare, "--textures", assets}, env);
            if (b.exitCode != 0 || g.exitCode != 0 || p.exitCode != 0 || t.exitCode != 0) {
                report.failed("a launch failed: " + b.output + " / " + g.output + " / " + p.output + " / " +
                              t.output);
                break;
            }
            auto bf = b.figures(), gf = g.figures(), pf = p.figures();
            bareFrame.add(bf["first_frame_ms"]);
            gameFrame.add(gf["first_frame_ms"]);
            loading.add(gf["loading_ms"]);
            handover.add(gf["handover_ms"]);
            ratio.add(gf["handover_ms"] / bf["first_frame_ms"]);
            moving.add(gf["moving_ms"]);
            frames.add(pf["loading_frames"]);
            gap.add(pf["loading_max_gap_ms"]);
            bareKb.add(static_cast<double>(t.peakKb) / 1024);
            gameKb.add(gf["peak_kb"] / 1024);
            memory.add(gf["peak_kb"] / static_cast<double>(t.peakKb));
        }
        report.figure("bare SDL window: exec to its first frame on screen", bareFrame, "ms");
        report.figure("game: exec to its first frame on screen", gameFrame, "ms");
        report.figure("game: exec to the loading screen on screen", loading, "ms");
        report.figure("game: exec to the title taking over (loading text gone)", handover, "ms");
        report.figure("title taking over against the bare window's first frame", ratio, "x",
                      bench::atMost(3));
        report.figure("game: exec to the title's picture moving on screen", moving, "ms", bench::atMost(500));
        report.figure("frames drawn while the pictures load", frames, "");
        report.figure("longest time without a frame while they load", gap, "ms", bench::atMost(34));
        report.figure("peak memory, bare window holding the nine textures", bareKb, "MiB");
        report.figure("peak memory, game at the title", gameKb, "MiB");
        report.figure("peak memory of the game against the bare window", memory, "x", bench::atMost(1.1));
    }
    return report.exit();
}
