#include <algorithm>
#include <cmath>
#include <set>

#include "SimGame.h"
#include "board/controller/GameLoopManager.h"

// The invariants of a running game, checked after every frame; the ones that only hold once a turn
// has refilled the board, after every turn.

namespace {
constexpr int W = 8;
constexpr int H = 10;
bool isMonster(const std::string& c) {
    return c.find("em_") != std::string::npos;
}
int comboLevelOf(double count) {
    int level = 0;
    for (int i = 0; i < GamePlayData::COMBO_LEVELS && count >= GamePlayData::comboThreshold(i); ++i)
        level = i;
    return level;
}
}  // namespace

std::string SimGame::invariants(bool afterTurn, bool checkAll) {
    SimWorld& w = *world_;
    BoardView& view = w.view();
    BlockViewData& d = view.blockViewData;
    GameLoopManager& loop = GameLoopManager::_ins();
    Config& cfg = w.config();
    GamePlayData& p = w.play();
    const bool removing = view.isRemoving();

    // 1. The slots agree with the model (after each refill; nothing else changes the cells).
    if (afterTurn || checkAll) {
        int free = 0;
        for (int i = 0; i < 80; ++i)
            free += d.getBlock(i).type == "Z";
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                std::string c = w.code(x, y);
                if (c == "Z") return "empty cell " + std::to_string(x) + "," + std::to_string(y);
                int n = 0;
                for (int i = 0; i < 80; ++i) {
                    const BlockImage& s = d.getBlock(i);
                    if (s.PX == x && s.PY == y && s.type != "Z") {
                        ++n;
                        if (s.type != c) return "slot code " + s.type + " on cell " + c;
                    }
                }
                if (n != 1)
                    return std::to_string(n) + " slots on " + std::to_string(x) + "," + std::to_string(y);
            }
        }
        if (free != 0) return std::to_string(free) + " free slots after refill";
    }

    // 2. Monsters stack from row 0 (cells change only in turns and shifts); the boss stands until
    // beaten; a shift brings 24 monsters.
    const bool shifted = w.shifts != lastShifts_;
    if (afterTurn || checkAll || shifted) {
        for (int x = 0; x < W; ++x) {
            bool below = false;
            for (int y = 0; y < H; ++y) {
                bool m = isMonster(w.code(x, y));
                if (m && (below || y > 2))
                    return "monster below a non-monster in column " + std::to_string(x);
                if (!m) below = true;
            }
        }
    }
    bool beforeShift = w.wave->running() && !w.wave->shifted();
    if (!beforeShift && !removing) {
        for (int y = 0; y < 2; ++y) {
            for (int x = 3; x < 5; ++x) {
                if (!isMonster(w.code(x, y))) return "boss cell without a monster";
            }
        }
    }
    if (shifted) {
        lastShifts_ = w.shifts;
        int level = std::min(static_cast<int>(p.clearLineNum), 16);
        for (int i = 0; i < 24; ++i) {
            std::string c = w.code(i % 8, i / 8);
            if (c != Config::EBLOCK_TYPE[static_cast<size_t>(level)] &&
                c != Config::EBLOCK_TYPE[static_cast<size_t>(level + 1)]) {
                return "shifted-in " + c + " at level " + std::to_string(level);
            }
        }
    }

    // 3. The board is closed exactly while a removal or a pending shift holds it.
    if (Config::WAITING != (removing || beforeShift)) {
        return std::string("WAITING ") + (Config::WAITING ? "true" : "false") + " with removal " +
               (removing ? "pending" : "none") + (beforeShift ? ", shift pending" : "");
    }
    if (view.removeData.size() > 1) return "more than one removal";

    // 4. A slot is a unit exactly while it moves; every move ends on its 10th call, on its target.
    std::vector<GameLoopUnit*> units = loop.units();
    std::sort(units.begin(), units.end());
    if (std::adjacent_find(units.begin(), units.end()) != units.end()) return "a unit registered twice";
    if (std::binary_search(units.begin(), units.end(), &view) != removing) {
        return "board view registration differs from its removal";
    }
    // A move from rest covers whole rows and takes 10 calls; one given to a slot still rising starts
    // between two rows and may take one call more or less; the removal animation shakes the sprites of
    // its own cells, which may still be rising.
    auto inRemoval = [&](const BlockImage& s) {
        if (!removing) return false;
        const auto& cells = view.removeData.front().allBlock;
        return std::find(cells.begin(), cells.end(), BlockPos{s.PX, s.PY}) != cells.end();
    };
    for (GameLoopUnit* u : registeredBefore_) {
        auto* s = dynamic_cast<BlockImage*>(u);
        if (!s || std::binary_search(units.begin(), units.end(), u) || inRemoval(*s)) continue;
        double rows = std::abs(s->position.y - moveStartY_[static_cast<size_t>(s->index())]) / 59.0;
        bool whole = std::abs(rows - std::round(rows)) < 1e-6;
        if (whole ? s->moveFrames() != 10 : std::abs(s->moveFrames() - 10) > 1) {
            return "a move of " + std::to_string(rows) + " rows ended on call " +
                   std::to_string(s->moveFrames());
        }
        auto [px, py] = s->getPosition();
        if (px != s->position.x || py != s->position.y) return "a move ended off its target";
    }
    for (GameLoopUnit* u : units) {
        auto* s = dynamic_cast<BlockImage*>(u);
        if (!s) continue;
        // A move given during the frame to a slot already moving made its first step in that frame.
        double y = s->getPosition().second;
        const double k = 0.25 * 0.25 * 0.25 * 0.25;
        if (s->moveFrames() == 0) moveStartY_[static_cast<size_t>(s->index())] = y;
        if (s->moveFrames() == 1)
            moveStartY_[static_cast<size_t>(s->index())] = (y - k * s->position.y) / (1 - k);
        if (s->moveFrames() >= 11)
            return "slot " + std::to_string(s->index()) + " still moving after 11 calls";
    }
    registeredBefore_ = units;
    if ((afterTurn || checkAll) && !removing) {
        for (int i = 0; i < 80; ++i) {
            const BlockImage& s = d.getBlock(i);
            if (s.type == "Z" || std::binary_search(units.begin(), units.end(), &s)) continue;
            auto [px, py] = s.getPosition();
            if (px != 59.0 * s.PX || py != 59.0 * s.PY)
                return "slot " + std::to_string(i) + " at rest off its cell";
        }
    }

    // 5. Lives of ordinary monsters at rest (they change only in taps and turns).
    if (!removing && (afterTurn || checkAll)) {
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < W; ++x) {
                BlockImage* s = view.getBlock(x, y);
                if (!s || !isMonster(s->type) || BlockImage::isBossCell(x, y)) continue;
                double base = cfg.rivalData->getRivalData(s->frame() - 1).life;
                double bonus = s->originLife - base;
                double maxBonus = p.clearBoss ? 100 * std::floor(p.clearCount / 19) : 0;
                if (!(s->life > 0 && s->life <= s->originLife)) return "monster life out of bounds";
                if (bonus < 0 || bonus > maxBonus || std::fmod(bonus, 100) != 0)
                    return "monster start life wrong";
            }
        }
    }

    // 6. Score, combo level and fire mode.
    for (; pointsCounted_ < w.pointsShown.size(); ++pointsCounted_)
        pointsSum_ += w.pointsShown[pointsCounted_];
    const double sum = pointsSum_;
    if (p.score != sum || p.score != std::floor(p.score)) return "score differs from the turns' points";
    if (p.comboScore != comboLevelOf(p.comboCount)) return "combo level differs from the count";
    if (cfg.isComboMode != w.fire->running()) return "fire mode and fire timer differ";
    if (w.fire->frame() > 240) return "fire counter beyond 240";

    // 7. Gauges.
    const auto& types = p.itemTypes();
    for (const char* l : GamePlayData::magicTypes) {
        bool has = std::find(types.begin(), types.end(), l) != types.end();
        double g = p.gainMagic().at(l);
        if (!has && g != -1) return std::string("gauge of a letter the pet lacks: ") + l;
        if (has) {
            size_t k = static_cast<size_t>(std::find(types.begin(), types.end(), l) - types.begin());
            if (g < 0 || g >= p.needBlockData()[k]) return std::string("gauge out of range: ") + l;
        }
    }

    // 8. Colour batches (drawn only by new boards and refills).
    if (afterTurn || checkAll) {
        std::string colour = colourDraws();
        if (!colour.empty()) return colour;
    }

    // 9. The clock looks every fifth call and runs out at the first look with nothing left.
    if (w.clock->running()) {
        if (w.clock->loopCalls() % 5 == 0 && w.clock->loopCalls() > 0 && w.clock->remainingMs() <= 0) {
            return "clock still running with nothing left";
        }
    }
    return {};
}

std::string SimGame::colourDraws() {
    const BoardData& b = world_->board();
    // Batch k (from 1) has 115 draws, then sameRowNum + 1 with sameRowNum 110, 105, ... down to 60.
    std::int64_t left = colourDraws_;
    int rowNum = 115;
    std::int64_t length = 115;
    int batch = 1;
    while (left > length) {
        left -= length;
        ++batch;
        if (rowNum > 60) rowNum -= 5;
        length = rowNum + 1;
    }
    std::int64_t inBatch = batch == 1 ? left : left - 1;  // getCount counts from 0 at a boundary draw
    if (b.sameRowNum != rowNum || b.getCount != inBatch) {
        return "colour batch: draws " + std::to_string(colourDraws_) + " expect " + std::to_string(rowNum) +
               "/" + std::to_string(inBatch) + " have " + std::to_string(b.sameRowNum) + "/" +
               std::to_string(b.getCount);
    }
    bool opening = rowNum > 105;
    const auto& table = opening ? b.newBlockRates2 : b.newBlockRates;
    if (std::find(table.begin(), table.end(), b.targetRateData) == table.end())
        return "colour row of the wrong table";
    if (!turns_.empty() && turns_.back().frame == world_->frame()) {
        const auto& codes = turns_.back().report.newCodes;
        std::int64_t ofBatch = std::min<std::int64_t>(left, static_cast<std::int64_t>(codes.size()));
        for (std::int64_t i = static_cast<std::int64_t>(codes.size()) - ofBatch;
             i < static_cast<std::int64_t>(codes.size()); ++i) {
            int letter = codes[static_cast<size_t>(i)][0] - 'A';
            double lo = letter == 0 ? 0 : b.targetRateData[static_cast<size_t>(letter - 1)];
            double hi = b.targetRateData[static_cast<size_t>(letter)];
            if (hi == 0 || hi <= lo)
                return "colour " + codes[static_cast<size_t>(i)] + " outside the batch's set";
        }
    }
    return {};
}
