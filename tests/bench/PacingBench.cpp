// Frame pacing where the player feels it, in the real window (under the display of DISPLAY) against the
// game server at MB_GATEWAY: the steps that write the local store (title, lobby, game start, result)
// with every fsync slowed to 200 ms by a preloaded shim, and a seeded game played by touches with fire
// mode and a wave change in it. The longest interval between two presented frames and the 99th
// percentile, against 34 ms (two frames at 60 Hz), and how many flushes the frame's thread waited for.
//   bench_pacing GAME_PROBE FRAMES_PROBE SLOW_FSYNC_LIBRARY ASSET_FOLDER

#include <unistd.h>

#include <filesystem>
#include <string>

#include "BenchReport.h"
#include "Child.h"

int main(int argc, char** argv) {
    bench::Report report("pacing");
    if (argc != 5) {
        report.failed("usage: bench_pacing GAME_PROBE FRAMES_PROBE SLOW_FSYNC_LIBRARY ASSET_FOLDER");
        return report.exit();
    }
    const std::string gameProbe = argv[1], framesProbe = argv[2], shim = argv[3], assets = argv[4];
    if (!std::getenv("MB_GATEWAY") || !std::getenv("DISPLAY")) {
        report.failed("MB_GATEWAY and DISPLAY must be set");
        return report.exit();
    }
    const bench::DataFolder data("bench-pacing");
    if (!data.made()) {
        report.failed("no data folder could be made");
        return report.exit();
    }
    const std::map<std::string, std::string> env = data.environment(assets);
    std::map<std::string, std::string> slowed = env;
    slowed["LD_PRELOAD"] = std::filesystem::absolute(shim).string();
    slowed["BENCH_FSYNC_MS"] = "200";

    const bench::ChildRun first =
        bench::runChild({gameProbe, "--new-player", "pace" + std::to_string(getpid())}, env);
    if (first.exitCode != 0) {
        report.failed("the first launch did not reach the title: " + first.output);
    } else {
        bench::Series stepsMax, stepsP99, playMax, playP99, fire, waves, mainFlushes, writerFlushes;
        for (int i = bench::repeats(2); i > 0; --i) {
            const bench::ChildRun run = bench::runChild({framesProbe}, slowed, 300);
            auto f = run.figures();
            if (run.exitCode != 0 || !f.count("play_frames")) {
                report.failed("the walk failed: " + run.output);
                break;
            }
            stepsMax.add(f["steps_max_ms"]);
            stepsP99.add(f["steps_p99_ms"]);
            playMax.add(f["play_max_ms"]);
            playP99.add(f["play_p99_ms"]);
            fire.add(f["fire_frames"]);
            waves.add(f["waves"]);
            mainFlushes.add(f["fsync_main_thread"]);
            writerFlushes.add(f["fsync_other_threads"]);
            if (f["fire_frames"] <= 0 || f["waves"] <= 0)
                report.failed("the game had no fire mode or no wave change");
            if (f["fsync_main_thread"] + f["fsync_other_threads"] <= 0) report.failed("no flush was slowed");
        }
        report.figure("title, lobby, game start, result (fsync 200 ms): longest", stepsMax, "ms",
                      bench::atMost(34));
        report.figure("title, lobby, game start, result (fsync 200 ms): p99", stepsP99, "ms",
                      bench::atMost(34));
        report.figure("fsync calls the frame's thread waited for", mainFlushes, "", bench::atMost(0));
        report.figure("fsync calls of the store's writer thread", writerFlushes, "");
        report.figure("a seeded game by touches: longest frame interval", playMax, "ms", bench::atMost(34));
        report.figure("a seeded game by touches: p99 frame interval", playP99, "ms", bench::atMost(34));
        report.figure("frames in fire mode in that game", fire, "");
        report.figure("waves cleared in that game", waves, "");
    }
    return report.exit();
}
