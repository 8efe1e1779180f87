/*
 * Rebuilds the event list in one pass, holding back each pointer's latest motion while other
 * events keep their order. Moves to x = 10 and x = 20 followed by an ended become one move at 20,
 * then the ended.
 */
#include "engine/runtime/InputEvent.h"

#include <algorithm>
#include <optional>

namespace engine {

std::vector<InputEvent> coalesceInput(std::vector<InputEvent> events) {
    std::vector<InputEvent> out;
    out.reserve(events.size());
    std::vector<PointerInput> pendingMoves;  // in order of each pointer's first motion
    std::optional<std::size_t> resizeAt;

    auto takePending = [&](std::int64_t id) -> std::optional<PointerInput> {
        auto it = std::find_if(pendingMoves.begin(), pendingMoves.end(),
                               [id](const PointerInput& p) { return p.id == id; });
        if (it == pendingMoves.end()) return std::nullopt;
        PointerInput p = *it;
        pendingMoves.erase(it);
        return p;
    };

    for (auto& ev : events) {
        if (auto* p = std::get_if<PointerInput>(&ev)) {
            if (p->phase == PointerPhase::Moved) {
                auto it = std::find_if(pendingMoves.begin(), pendingMoves.end(),
                                       [p](const PointerInput& q) { return q.id == p->id; });
                if (it == pendingMoves.end()) {
                    pendingMoves.push_back(*p);
                } else {
                    *it = *p;
                }
                continue;
            }
            // Flushes this pointer's motion alone; another finger's pending move stays back and
            // may be overtaken.
            if (auto move = takePending(p->id)) out.emplace_back(*move);
            out.emplace_back(*p);
            continue;
        }
        if (std::holds_alternative<ResizeInput>(ev)) {
            // The new index is taken after the erase, which shifts later entries down: resize,
            // key, resize becomes key, resize, with the index at 1.
            if (resizeAt) out.erase(out.begin() + static_cast<std::ptrdiff_t>(*resizeAt));
            resizeAt = out.size();
            out.push_back(std::move(ev));
            continue;
        }
        out.push_back(std::move(ev));
    }
    // Leftover motion goes last, so a move that came before a key press is delivered after it.
    for (const auto& move : pendingMoves)
        out.emplace_back(move);
    return out;
}

}  // namespace engine
