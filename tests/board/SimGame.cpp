/*
 * Plays whole simulated games from fixed seeds and checks the rules while they run. After begin
 * has built the world and started the clock, run calls step once per frame until the game is over,
 * a check fails or the frame limit is reached, and finish collects the totals and hashes. A step
 * first runs the frame, then records a turn that ended in it, handles time over, and last lets the
 * script or the bot tap. Taps pass through tap, which compares the state before and after;
 * pending_ carries a turn from its tap to the frame in which the removal ends. The first failure
 * is kept and stops the game.
 */
#include "SimGame.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "DataDB/DBManager.h"
#include "SimNumber.h"
#include "board/controller/GameLoopManager.h"

namespace {

constexpr int W = 8;
constexpr int H = 10;

bool isMonster(const std::string& c) {
    return c.find("em_") != std::string::npos;
}
bool isItem(const std::string& c) {
    return c.find("item") != std::string::npos;
}
// The empty cell "Z" is also a single letter, so length alone would not do.
bool isBasic(const std::string& c) {
    return c.size() == 1 && c[0] >= 'A' && c[0] <= 'E';
}

// Folds a string into a running hash in which order matters. The closing '|' keeps "ab" then "c"
// apart from "a" then "bc", and the unsigned cast gives the same result where char is signed.
void mix(std::uint64_t& h, const std::string& s) {
    for (char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    h ^= '|';
    h *= 1099511628211ull;
}

}  // namespace

std::string SimGame::Summary::str() const {
    std::ostringstream o;
    o << "score=" << score << " coin=" << coin << " clearCount=" << clearCount
      << " clearLineNum=" << clearLineNum << " clearBoss=" << clearBoss << " turns=" << turns
      << " misses=" << misses << " shields=" << shieldsLeft << " waves=" << waveChanges
      << " frames=" << frames << std::hex << " grid=" << gridHash << " rules=" << ruleHash;
    return o.str();
}

// The bot's generator reads setup_, not the moved-from parameter, so setup_ must be declared
// before it in the class. The bot has its own seed, apart from the rules and cosmetic seeds.
SimGame::SimGame(Setup setup) : setup_(std::move(setup)), botRandom_(setup_.botSeed) {}

void SimGame::begin() {
    world_ = std::make_unique<SimWorld>(setup_.rulesSeed, setup_.cosmeticSeed);
    SimWorld& w = *world_;
    w.keepEvents = false;
    std::string pet = "0000000";
    // One digit per pet: pet 2 at level 5 gives "0050000". The pet must be 0 to 6 and the level a
    // single digit.
    pet[static_cast<size_t>(setup_.pet)] = static_cast<char>('0' + setup_.petLevel);
    w.fields["pet"] = pet;
    w.fields["lvtime"] = std::to_string(setup_.lvtime);
    w.fields["lvflower"] = std::to_string(setup_.lvflower);
    w.config().setStartItems(setup_.items);
    w.newGame(setup_.pet, false);
    // The hook runs on the new game before the clock starts, so it can still change the board.
    if (setup_.onStart) setup_.onStart(*this);
    // These frames bypass step, so there are no bot taps and no turn records before the clock
    // starts.
    while (w.frame() < setup_.startFrame)
        w.runFrame();
    // Puts the time exactly on the current frame before startTimer, so counting begins on a frame
    // boundary.
    w.time.setNow(w.frameMs(w.frame()));
    w.clock->startTimer(w.config().startAddTime);
    check("start");
}

SimGame::Summary SimGame::run(std::int64_t maxFrames) {
    begin();
    while (!over && failure.empty() && world_->frame() < maxFrames)
        step();
    // Also reached after a failure or at the frame limit, so the summary is filled in either way.
    finish();
    return summary;
}

void SimGame::step() {
    SimWorld& w = *world_;
    if (pausedLeft_ > 0) {
        // Frames go on while the loop is paused, so time passes, but there are no taps and no
        // hooks, and activeFrames_ stands still. A pause of 3 takes three steps, with the resume
        // at the end of the third.
        w.runFrame();
        check("frame");
        if (--pausedLeft_ == 0) GameLoopManager::_ins().resume();
        return;
    }
    ++activeFrames_;
    bool wasRemoving = w.view().isRemoving();
    if (wasRemoving) {
        // Read again before each frame of a removal, so the value kept is the one just before the
        // frame that ends the turn.
        pending_.comboBefore = w.play().comboCount;
        pending_.fireBefore = w.config().isComboMode;
    }
    std::int64_t pointsBefore = static_cast<std::int64_t>(w.pointsShown.size());
    w.runFrame();
    // A turn ends in the frame where isRemoving goes from true to false.
    if (wasRemoving && !w.view().isRemoving()) {
        Turn t = pending_;
        t.frame = w.frame();
        t.report = w.view().blockViewData.lastTurn;
        t.comboAfter = w.play().comboCount;
        t.fireAfter = w.config().isComboMode;
        // -1 marks a turn whose last frame showed no new points.
        t.d = static_cast<std::int64_t>(w.pointsShown.size()) > pointsBefore ? w.pointsShown.back() : -1;
        colourDraws_ += static_cast<std::int64_t>(t.report.newCodes.size());
        // The record holds what the rules decided: cell, removal type, damage, kills, combo, hits
        // and new colours. The frame number is left out, so the same turns played at other moments
        // give the same ruleHash_.
        std::string rec = std::to_string(t.x) + "," + std::to_string(t.y) + " " + t.removeType + " " +
                          std::to_string(t.cells) + " d" + simNumber(t.d) + " k" +
                          std::to_string(t.report.kills) + " S" + simNumber(t.report.bossS) + " T" +
                          simNumber(t.report.bossT) + " c" + simNumber(t.comboAfter);
        for (const auto& h : t.report.hits)
            rec += " " + std::to_string(h.n) + ":" + simNumber(h.damage);
        for (const auto& c : t.report.newCodes)
            rec += c;
        mix(ruleHash_, rec);
        turns_.push_back(t);
        // The combo moves only by turns whose runs reach a monster (fire mode may start at a threshold).
        bool run =
            std::any_of(t.report.hits.begin(), t.report.hits.end(), [](const auto& h) { return h.n > 0; });
        // The combo must rise by exactly 1 when at least one hit has n above 0, and stay put
        // otherwise.
        if (setup_.checks && t.comboAfter != t.comboBefore + (run ? 1 : 0))
            fail("the combo moved without a run, or not with one", "turn");
        check("turn");
    } else {
        check("frame");
    }
    // The time-over window stays open for its frames while the loop runs on, then either sells the
    // extension once or ends the game.
    if (w.timeOvers > timeOversSeen_) {
        timeOversSeen_ = w.timeOvers;
        // The extra 1 makes up for the countdown below, which already runs in this step: a window
        // of 3 is set to 4, drops to 3 now and closes three steps later.
        windowLeft_ = setup_.timeOverWindowFrames + 1;
    }
    if (windowLeft_ > 0 && --windowLeft_ == 0) {
        if (setup_.buyExtension && w.play().replayCount == 1) {
            // Setting replayCount to 0 makes the sale happen once; the next time over ends the
            // game.
            w.play().replayCount = 0;
            w.clock->addExtraTime(15);
        } else {
            over = true;
        }
    }
    // Runs before the return below, so the hook also sees the frame that ends the game.
    if (setup_.afterFrame) setup_.afterFrame(*this);
    if (over || !failure.empty()) return;
    // The script goes first, and when it returns true the bot skips this frame. A tap by the
    // script also sets lastTapFrame_, so the bot waits a full interval after it.
    bool scripted = setup_.script && setup_.script(*this);
    if (!scripted && activeFrames_ - lastTapFrame_ >= setup_.tapEvery) botTap();
    if (pauseRequest_ > 0) {
        // Taken up last, so the pause begins after this step's tap and the next step is the first
        // paused one.
        pausedLeft_ = pauseRequest_;
        pauseRequest_ = 0;
        GameLoopManager::_ins().pause();
    }
}

void SimGame::finish() {
    SimWorld& w = *world_;
    // The game must be ended before the checks below, which expect every launched coin to be
    // credited and GAMMING to be off.
    w.endGame();
    if (failure.empty() && w.coins->launched() != w.coins->credited()) {
        fail("coins launched " + simNumber(w.coins->launched()) + " credited " +
                 simNumber(w.coins->credited()),
             "end");
    }
    if (failure.empty() && w.play().coin != w.coins->credited())
        fail("coin field differs from credits", "end");
    if (failure.empty() && Config::GAMMING) fail("GAMMING after the end", "end");
    summary.score = w.play().score;
    summary.coin = w.play().coin;
    summary.clearCount = w.play().clearCount;
    summary.clearLineNum = w.play().clearLineNum;
    summary.clearBoss = w.play().clearBoss;
    summary.turns = static_cast<int>(turns_.size());
    summary.misses = misses;
    summary.shieldsLeft = w.config().defenceNum;
    summary.waveChanges = w.shifts;
    summary.frames = w.frame();
    std::uint64_t g = 1469598103934665603ull;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x)
            mix(g, w.code(x, y));
    }
    summary.gridHash = g;
    summary.logHash = w.logHash();
    summary.ruleHash = ruleHash_;
}

// Works out from the state before the tap what it should do, performs it, and reports any
// difference. Taps off the board are allowed and must change nothing.
void SimGame::tap(int x, int y) {
    SimWorld& w = *world_;
    ++taps;
    lastTapFrame_ = activeFrames_;
    bool open = Config::GAMMING && !Config::WAITING;
    bool onBoard = x >= 0 && x < W && y >= 0 && y < H;
    std::string code = onBoard ? w.code(x, y) : "";
    int gem = onBoard ? w.view().blockViewData.searchGemBlock(x, y) : -1;
    // Here isMoving marks a block that can be tapped, not one in motion.
    bool ready = gem >= 0 && w.view().blockViewData.getBlock(gem).isMoving;
    // Asks the same search beforehand, so a miss is known before the tap changes the board.
    bool miss = open && ready && !w.board().checkSame(x, y).enableClear;
    int shieldsBefore = w.config().defenceNum;
    bool fireBefore = w.config().isComboMode;
    double comboBefore = w.play().comboCount;
    bool wasRemoving = w.view().isRemoving();
    int ixBefore = w.view().ix;

    w.tap(x, y);

    bool removing = w.view().isRemoving();
    if (open && code == "itemD" && !removing && w.code(x, y) != "itemD")
        fail("a sort item that did nothing went away", "tap");
    // Items have no gem block (gem is -1) and so do not count as no-ops; a gem that is not ready
    // does.
    bool noOp = !open || !onBoard || isMonster(code) || code == "Z" || (gem >= 0 && !ready);
    if (noOp) {
        if (removing != wasRemoving || w.config().defenceNum != shieldsBefore ||
            w.play().comboCount != comboBefore)
            fail("a tap that must do nothing changed the game at " + std::to_string(x) + "," +
                     std::to_string(y),
                 "tap");
        if (!open && w.view().ix != ixBefore) fail("a refused tap moved the removal centre", "tap");
        return;
    }
    if (miss) {
        ++misses;
        // A shield can absorb a miss and still start a removal, which is logged apart from the
        // plain case.
        std::string what = shieldsBefore > 0 ? (removing ? "shield-item" : "shield") : "miss";
        tapLog.push_back(what + " combo " + simNumber(comboBefore) + "->" + simNumber(w.play().comboCount));
        if (shieldsBefore > 0 && w.play().comboCount != comboBefore)
            fail("a shield changed the combo", "tap");
        if (shieldsBefore > 0 && w.config().defenceNum != shieldsBefore - 1)
            fail("a shield was not spent", "tap");
        if (setup_.checks && shieldsBefore == 0 && !fireBefore) {
            // Hint mode: exactly the blocks of groups of 1 or 2 are dark.
            std::set<int> dark, lone;
            // Both sets use y * W + x as key, because a block's index in the list need not match
            // its cell.
            for (int i = 0; i < W * H; ++i) {
                const BlockImage& s = w.view().blockViewData.getBlock(i);
                if (s.type != "Z" && w.drawn[static_cast<size_t>(i)].look == "dark")
                    dark.insert(s.PY * W + s.PX);
            }
            w.board().searchUnBreakable();
            for (const BlockPos& c : w.board().unBreakBlocks)
                lone.insert(c.y * W + c.x);
            if (!w.config().easeViewMode || dark != lone)
                fail("hint mode does not darken the lone blocks", "tap");
        }
        if (shieldsBefore == 0 && fireBefore &&
            (w.config().isComboMode || w.play().comboCount != comboBefore)) {
            fail("a miss in fire mode must end fire and keep the count", "tap");
        }
    } else if (removing && !wasRemoving) {
        tapLog.push_back("hit " + w.view().removeType);
    }
    if (removing && !wasRemoving) {
        // Only the tap's side of the turn is known here; step adds the report, combo and points
        // when the removal ends.
        pending_ = {};
        pending_.x = x;
        pending_.y = y;
        pending_.removeType = w.view().removeType;
        pending_.cells = static_cast<int>(w.view().removeData.front().allBlock.size());
        if (w.view().removeData.size() != 1) fail("more than one removal pending", "tap");
    }
}

// Adds up, for each monster, the blank cells that run from it downwards, right and left until
// something blocks them. Cells in cleared count as blank already, so a choice can be judged before
// it is made: a monster at (0, 2) with (0, 3) and (0, 4) cleared and all else filled scores 2.
int SimGame::runSum(const std::vector<BlockPos>& cleared, bool bossOnly) const {
    auto blank = [&](int x, int y) {
        return world_->code(x, y) == "Z" ||
               std::find(cleared.begin(), cleared.end(), BlockPos{x, y}) != cleared.end();
    };
    int sum = 0;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < W; ++x) {
            if (!isMonster(world_->code(x, y)) || (bossOnly && !BlockImage::isBossCell(x, y))) continue;
            for (int r = y + 1; r < H && blank(x, r); ++r)
                ++sum;
            for (int c = x + 1; c < W && blank(c, y); ++c)
                ++sum;
            for (int c = x - 1; c >= 0 && blank(c, y); --c)
                ++sum;
        }
    }
    return sum;
}

// Tries each tappable cell in reading order and returns the one with the highest score, or nothing
// if none qualifies. Aim::Size scores by the number of cells; the other aims score by the runs
// that the clear would open to monsters.
std::optional<std::pair<int, int>> SimGame::greedyChoice(bool itemsFirst, bool allowMiss, Aim aim) {
    const bool bossRuns = aim != Aim::Size;
    const bool bossOnly = aim == Aim::Boss;
    SimWorld& w = *world_;
    BlockViewData& d = w.view().blockViewData;
    std::optional<std::pair<int, int>> best;
    int bestScore = -1;
    // Without the fire-light lines every member of a group finds the same area: look at each group once.
    const bool sameForMembers = w.config().fireLightItem != 1;
    std::vector<bool> done(W * H, false);
    for (int i = 0; i < W * H; ++i) {
        int x = i % W, y = i / W;
        if (done[static_cast<size_t>(i)]) continue;
        std::string c = w.code(x, y);
        int score = -1;
        if (isItem(c)) {
            if (d.searchItemBlock(x, y) < 0) continue;
            // The letter after "item" picks the search.
            char l = c[4];
            SearchResult r;
            if (l == 'A') r = w.board().checkBoom(x, y);
            if (l == 'B') r = w.board().checkCross(x, y);
            if (l == 'C') r = w.board().checkSameColor(x, y);
            if (l == 'D') r = w.board().checkSortItem(x, y);
            // These two have no area to search, so they count as 20 cells. Their allBlock stays
            // empty, and a run score sees only the cells that are blank now.
            if (l == 'E' || l == 'F') r.enableClear = true, r.num = 20;
            if (!r.enableClear) continue;
            // The board has 80 cells, so 1000 lifts an item above any group.
            score = r.num + (itemsFirst ? 1000 : 0);
            // Replaces the score above. Run cells weigh 100 each and the size settles ties: 3 run
            // cells with 5 blocks give 305 and beat 40 blocks without a run, which give 40.
            if (bossRuns) score = runSum(r.allBlock, bossOnly) * 100 + r.num;
        } else if (isBasic(c)) {
            int s = d.searchGemBlock(x, y);
            if (s < 0 || !d.getBlock(s).isMoving) continue;
            SearchResult r = w.board().checkSame(x, y);
            if (sameForMembers && !bossRuns) {
                for (const BlockPos& m : w.board().sameTypeBlocks)
                    done[static_cast<size_t>(m.y * W + m.x)] = true;
            }
            // With allowMiss a group of 1 or 2 scores just its size, so it wins only when nothing
            // can be cleared.
            if (!r.enableClear && !allowMiss) continue;
            score = r.num;
            if (bossRuns && r.enableClear) score = runSum(r.allBlock, bossOnly) * 100 + r.num;
        }
        // Strictly greater, so the first cell in reading order wins a tie and the choice is
        // repeatable.
        if (score > bestScore) {
            bestScore = score;
            best = {x, y};
        }
    }
    return best;
}

// Picks a miss on purpose: the first tappable block whose group is too small to clear. Returns
// nothing when every such block can be cleared.
std::optional<std::pair<int, int>> SimGame::miserChoice() {
    SimWorld& w = *world_;
    BlockViewData& d = w.view().blockViewData;
    for (int i = 0; i < W * H; ++i) {
        int x = i % W, y = i / W;
        int s = d.searchGemBlock(x, y);
        if (s < 0 || !d.getBlock(s).isMoving) continue;
        if (!w.board().checkSame(x, y).enableClear) return std::pair{x, y};
    }
    return std::nullopt;
}

void SimGame::botTap() {
    if (!Config::GAMMING) {
        // The ranges are two more than the board's width and height and are shifted by one, so
        // taps may also land outside the board. This bot taps even while the game is not running,
        // which puts the no-op checks in tap to work.
        if (setup_.bot == Bot::Random) tap(botRandom_.pick(10) - 1, botRandom_.pick(12) - 1);
        return;
    }
    std::optional<std::pair<int, int>> choice;
    switch (setup_.bot) {
        case Bot::Idle:
            return;
        case Bot::Random:
            tap(botRandom_.pick(10) - 1, botRandom_.pick(12) - 1);
            return;
        case Bot::Greedy:
            if (Config::WAITING) return;
            choice = greedyChoice(false, true, Aim::Size);
            break;
        case Bot::Cautious:
            if (Config::WAITING) return;
            // Misses are not allowed, so this bot may find no choice and leave the frame without a
            // tap.
            choice = greedyChoice(false, false, Aim::AnyMonster);
            break;
        case Bot::ItemFirst:
            if (Config::WAITING) return;
            choice = greedyChoice(true, true, Aim::Size);
            break;
        case Bot::BossHunter:
            if (Config::WAITING) return;
            choice = greedyChoice(false, true, Aim::Boss);
            break;
        case Bot::Miser:
            if (Config::WAITING) return;
            choice = miserChoice();
            break;
    }
    if (choice) tap(choice->first, choice->second);
}

void SimGame::fail(const std::string& what, const char* when) {
    // Keeps the first failure, since later ones may just follow from it. The grid is dumped now,
    // while it still shows the faulty state.
    if (!failure.empty()) return;
    failure = std::string(when) + " frame " + std::to_string(world_->frame()) + " turn " +
              std::to_string(turns_.size()) + ": " + what + "\n" + world_->gridDump();
}

void SimGame::check(const char* when) {
    if (!setup_.checks) return;
    std::string w(when);
    // Plain frames get the basic invariants; the first flag adds those for a finished turn, the
    // second those for a fresh board.
    std::string e = invariants(w == "turn", w == "start" || w == "shift");
    if (!e.empty()) fail(e, when);
}
