// A player in the real window, by touches: the title's touch to the lobby (through the story and the
// tutorial when they come), the lobby's Start, the item screen's Start, a game from a fixed seed played
// greedily to its time over, the result, the lobby again. The local store is written at each of those
// steps. Every presented frame's interval is kept, the steps' apart from the game's, and printed:
//   steps_frames=N steps_max_ms=M steps_p99_ms=P play_frames=N play_max_ms=M play_p99_ms=P
//   fire_frames=F waves=W
// For a player whose account exists (the launcher makes it); exits 1 when the walk does not finish.
// BENCH_FRAMES_TRACE=1 also prints every interval over 30 ms with what the game was doing.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Game.h"
#include "GameMain.h"
#include "GameProbe.h"
#include "board/views/gameUI/GameOver.h"
#include "data/Config.h"
#include "data/GamePlayData.h"
#include "engine/runtime/WindowApp.h"
#include "pages/GameLayerView.h"
#include "pages/bgLayerView.h"
#include "pages/help/HelpWindow.h"
#include "pages/main/MainPage.h"
#include "pages/resultGame/ResultWindow.h"
#include "pages/selectMap/SelectMapView.h"
#include "pages/story/StoryView.h"
#include "tests/e2e/BoardPicks.h"
#include "utils/Random.h"

namespace {

constexpr std::uint64_t kSeed = 12;
constexpr int kGiveUpFrames = 240 * 60;

struct Intervals {
    std::vector<double> ms;
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double p99() const {
        if (ms.empty()) return 0;
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v[static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(v.size()))) - 1];
    }
};

class Walk {
public:
    Walk(startGame& entry, engine::Runtime& rt, const engine::Stage& stage)
        : entry_(entry), rt_(rt), stage_(stage) {}

    void presented() {
        const double now = bench::monotonicMs();
        if (last_ >= 0 && phase_ != Phase::Waiting)
            (phase_ == Phase::Play ? play_ : steps_).ms.push_back(now - last_);
        if (std::getenv("BENCH_FRAMES_TRACE") && last_ >= 0 && now - last_ > 30)
            std::fprintf(stderr, "slow frame %.1f ms at frame %d, step %d, combo %g, fire %d, waiting %d\n",
                         now - last_, frames_, step_,
                         Config::_ins().gamePlayData ? Config::_ins().gamePlayData->comboCount : -1.0,
                         int(Config::_ins().isComboMode), int(Config::WAITING));
        last_ = now;
    }

    void frame() {
        if (++frames_ > kGiveUpFrames) rt_.quit(1);
        if (!entry_.isGameStart || !entry_.game()) return;
        Game& g = *entry_.game();
        ++wait_;
        switch (step_) {
            case 0:  // the title, once its slide has come in
                if (wait_ > 70) next(1, Phase::Steps, *g.bgLayer->bgMirel);
                break;
            case 1:  // to the lobby, through the story the first time
                if (g.storyView && g.storyView->shown()) {
                    if (wait_ % 20 == 0) tapIf(g.storyView->image("nextStory"));
                } else if (g.helpWindow && g.helpWindow->shown()) {
                    if (wait_ % 20 == 0) tapIf(g.helpWindow->btClose);
                } else if (g.mainPage->shown() && g.mainPage->armed() && wait_ > 30) {
                    next(2, Phase::Steps, *g.mainPage->btStart);
                }
                break;
            case 2:  // the item screen, once it has slid in
                if (g.selectMap->shown() && wait_ > 90) {
                    Random::rules().reseed(kSeed);
                    next(3, Phase::Steps, *g.selectMap->btStart);
                }
                break;
            case 3:  // the tutorial before a first game, then the pet's drop until the clock counts
                if (g.helpWindow && g.helpWindow->shown() && wait_ % 20 == 0) tapIf(g.helpWindow->btClose);
                if (Config::GAMMING) {
                    step_ = 4;
                    phase_ = Phase::Play;
                }
                break;
            case 4:
                playing();
                break;
            case 5:  // the time-over window declined, the result, the lobby
                if (g.gameLayer->hud().gameOver->open() && g.gameLayer->hud().gameOver->closeArmed()) {
                    if (wait_ % 20 == 0)
                        bench::tap(rt_, g.gameLayer->hud().gameOver->control("close2"), stage_);
                } else if (g.resultWindow->shown()) {
                    sawResult_ = true;
                    const auto s = g.resultWindow->state();
                    if ((s == ResultWindow::State::Result || s == ResultWindow::State::RewardDone) &&
                        wait_ % 60 == 0)
                        tapIf(g.resultWindow->closeBt);
                } else if (sawResult_ && g.mainPage->shown() && g.mainPage->armed()) {
                    done_ = true;
                    rt_.quit(0);
                }
                break;
        }
    }

    bool done() const { return done_; }
    void print() const {
        std::printf(
            "steps_frames=%zu steps_max_ms=%.2f steps_p99_ms=%.2f play_frames=%zu play_max_ms=%.2f "
            "play_p99_ms=%.2f fire_frames=%d waves=%d longest_combo=%d\n",
            steps_.ms.size(), steps_.max(), steps_.p99(), play_.ms.size(), play_.max(), play_.p99(),
            fireFrames_, waves_, maxCombo_);
    }

private:
    enum class Phase { Waiting, Steps, Play };

    void next(int stage, Phase phase, const engine::DisplayObject& node) {
        bench::tap(rt_, node, stage_);
        step_ = stage;
        phase_ = phase;
        wait_ = 0;
    }
    template <class Node>
    void tapIf(const std::shared_ptr<Node>& node) {
        if (node) bench::tap(rt_, *node, stage_);
    }
    // A greedy player: the group nearest the monsters, or an item, whenever the board takes taps.
    void playing() {
        if (!Config::GAMMING) {
            waves_ = static_cast<int>(Config::_ins().gamePlayData->clearCount);
            step_ = 5;
            phase_ = Phase::Steps;
            wait_ = 0;
            return;
        }
        if (Config::_ins().isComboMode) ++fireFrames_;
        maxCombo_ = std::max(maxCombo_, static_cast<int>(Config::_ins().gamePlayData->comboCount));
        if (Config::WAITING) return;
        const auto [x, y] = e2e::findTarget();
        if (x < 0) return;
        const engine::Point p = e2e::boardCell(x, y);
        bench::tapAt(rt_, p.x, p.y);
    }

    startGame& entry_;
    engine::Runtime& rt_;
    const engine::Stage& stage_;
    int step_ = 0;
    Phase phase_ = Phase::Waiting;
    int frames_ = 0;
    int wait_ = 0;
    bool sawResult_ = false;
    bool done_ = false;
    double last_ = -1;
    Intervals steps_, play_;
    int fireFrames_ = 0;
    int maxCombo_ = 0;
    int waves_ = 0;
};

}  // namespace

int main() {
    const std::string assets = bench::gameSettings();
    if (assets.empty()) return 2;
    std::unique_ptr<Walk> walk;
    std::vector<engine::Subscription> hooks;
    const int code = runGame(assets, [&](engine::WindowApp& app, startGame& entry) {
        engine::Runtime& rt = app.runtime();
        engine::DisplayHost& host = app.host();
        walk = std::make_unique<Walk>(entry, rt, app.stage());
        rt.setRenderer([&walk, &host] {
            host.draw();
            walk->presented();
        });
        hooks.push_back(rt.onFrame([&walk] { walk->frame(); }));
    });
    if (!walk || !walk->done()) {
        std::fprintf(stderr, "the walk did not finish (exit code %d)\n", code);
        if (walk) walk->print();
        return 1;
    }
    walk->print();
    return 0;
}
