// The start as a player sees it, in the real window (under the display of DISPLAY) against the game
// server at MB_GATEWAY, for a player whose account exists: launch to the first frame and to the title,
// how long the loading screen ever goes without a new frame, and the peak memory. The yardstick, run
// in turn with the game: a bare SDL window with the same flags (its first frame; with the nine pictures
// as textures, its memory).
//   bench_launch GAME_PROBE BARE_WINDOW ASSET_FOLDER

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "BenchReport.h"
#include "Child.h"

int main(int argc, char** argv) {
    bench::Report report("launch");
    if (argc != 4) {
        report.failed("usage: bench_launch GAME_PROBE BARE_WINDOW ASSET_FOLDER");
        return report.exit();
    }
    const std::string game = argv[1], bare = argv[2], assets = argv[3];
    if (!std::getenv("MB_GATEWAY") || !std::getenv("DISPLAY")) {
        report.failed("MB_GATEWAY and DISPLAY must be set");
        return report.exit();
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-launch-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        report.failed("mkdtemp failed");
        return report.exit();
    }
    const std::filesystem::path data = pattern;
    const std::map<std::string, std::string> env{{"XDG_DATA_HOME", data.string()}, {"MB_ASSETS", assets}};

    // The account first, through the login form; every timed launch after it is a returning player.
    const bench::ChildRun first =
        bench::runChild({game, "--new-player", "bench" + std::to_string(getpid())}, env);
    if (first.exitCode != 0) {
        report.failed("the first launch did not reach the title: " + first.output);
    } else {
        bench::Series bareFrame, gameFrame, title, ratio, gap, frames, bareKb, gameKb, memory;
        for (int i = bench::repeats(7); i > 0; --i) {
            const bench::ChildRun b = bench::runChild({bare}, env);
            const bench::ChildRun g = bench::runChild({game}, env);
            const bench::ChildRun t = bench::runChild({bare, "--textures", assets}, env);
            if (b.exitCode != 0 || g.exitCode != 0 || t.exitCode != 0) {
                report.failed("a launch failed: " + b.output + " / " + g.output + " / " + t.output);
                break;
            }
            auto bf = b.figures(), gf = g.figures();
            bareFrame.add(bf["first_frame_ms"]);
            gameFrame.add(gf["first_frame_ms"]);
            title.add(gf["title_ms"]);
            ratio.add(gf["title_ms"] / bf["first_frame_ms"]);
            gap.add(gf["loading_max_gap_ms"]);
            frames.add(gf["loading_frames"]);
            bareKb.add(static_cast<double>(t.peakKb) / 1024);
            gameKb.add(static_cast<double>(g.peakKb) / 1024);
            memory.add(static_cast<double>(g.peakKb) / static_cast<double>(t.peakKb));
        }
        report.figure("bare SDL window: launch to its first frame", bareFrame, "ms");
        report.figure("game: launch to its first frame", gameFrame, "ms");
        report.figure("game: launch to the title, local server running", title, "ms", bench::atMost(500));
        report.figure("launch to title against the bare window's first frame", ratio, "x", bench::atMost(5));
        report.figure("frames drawn while the pictures load", frames, "");
        report.figure("longest time without a frame while they load", gap, "ms", bench::atMost(34));
        report.figure("peak memory, bare window holding the nine textures", bareKb, "MiB");
        report.figure("peak memory, game at the title", gameKb, "MiB");
        report.figure("peak memory of the game against the bare window", memory, "x", bench::atMost(1.1));
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return report.exit();
}
