/*
 * Places rectangles in a bin without overlap or rotation, by tracking the free space as a list of
 * maximal rectangles. Each attempt starts with an empty bin and inserts the rectangles one by one
 * in a sorted order; a single failure abandons that attempt. Up to twelve attempts, four orders
 * times three scoring rules, are made until one holds everything.
 */
#include "tools/artgen/Packer.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <numeric>

namespace artgen {

namespace {

struct Free {
    int x, y, w, h;
};

// Shared edges count as inside, so two equal rectangles contain each other; the pruning in place()
// depends on this.
bool contains(const Free& a, const Free& b) {
    return b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h;
}

class MaxRects {
public:
    MaxRects(int w, int h) { free_.push_back({0, 0, w, h}); }

    // Scores every free rectangle that is large enough and takes the lowest s1, then the lowest
    // s2. Strict comparisons let the earliest candidate win a full tie, which keeps results
    // repeatable. The new rectangle goes in the candidate's corner of smallest x and y.
    std::optional<Free> insert(int w, int h, int heuristic) {
        int best1 = INT_MAX, best2 = INT_MAX;
        std::optional<Free> best;
        for (const Free& f : free_) {
            if (f.w < w || f.h < h) continue;
            int s1, s2;
            if (heuristic == 0) {  // best short side
                s1 = std::min(f.w - w, f.h - h);
                s2 = std::max(f.w - w, f.h - h);
            } else if (heuristic == 1) {  // bottom-left
                // Prefers the smallest resulting y + h, then the smallest x.
                s1 = f.y + h;
                s2 = f.x;
            } else {  // best area
                s1 = f.w * f.h - w * h;
                s2 = std::min(f.w - w, f.h - h);
            }
            if (s1 < best1 || (s1 == best1 && s2 < best2)) {
                best1 = s1;
                best2 = s2;
                best = Free{f.x, f.y, w, h};
            }
        }
        if (best) place(*best);
        return best;
    }

private:
    void place(const Free& r) {
        std::vector<Free> next;
        for (const Free& f : free_) {
            if (r.x >= f.x + f.w || r.x + r.w <= f.x || r.y >= f.y + f.h || r.y + r.h <= f.y) {
                next.push_back(f);
                continue;
            }
            // Each leftover strip keeps the full height or width of f, so strips may overlap.
            // Placing 4x3 in the corner of a free 10x10 leaves {4, 0, 6, 10} and {0, 3, 10, 7}.
            if (r.x > f.x) next.push_back({f.x, f.y, r.x - f.x, f.h});
            if (r.x + r.w < f.x + f.w) next.push_back({r.x + r.w, f.y, f.x + f.w - r.x - r.w, f.h});
            if (r.y > f.y) next.push_back({f.x, f.y, f.w, r.y - f.y});
            if (r.y + r.h < f.y + f.h) next.push_back({f.x, r.y + r.h, f.w, f.y + f.h - r.y - r.h});
        }
        free_.clear();
        for (size_t i = 0; i < next.size(); ++i) {
            bool inside = false;
            for (size_t j = 0; j < next.size() && !inside; ++j) {
                if (i == j) continue;
                // Drops rectangles lying within another. Of two equal ones the earlier stays,
                // since the j > i test stops them from removing each other.
                inside = contains(next[j], next[i]) && !(contains(next[i], next[j]) && j > i);
            }
            if (!inside) free_.push_back(next[i]);
        }
    }

    std::vector<Free> free_;
};

}  // namespace

std::optional<std::vector<PackRect>> packRects(const std::vector<PackRect>& in, int binW, int binH) {
    std::vector<size_t> order(in.size());
    std::iota(order.begin(), order.end(), 0);
    // Several orders and heuristics; the first that fits wins, so the result is reproducible.
    const std::function<bool(size_t, size_t)> sorts[] = {
        [&](size_t a, size_t b) { return in[a].w * in[a].h > in[b].w * in[b].h; },
        [&](size_t a, size_t b) { return in[a].h > in[b].h; },
        [&](size_t a, size_t b) { return std::max(in[a].w, in[a].h) > std::max(in[b].w, in[b].h); },
        [&](size_t a, size_t b) { return in[a].w > in[b].w; },
    };
    for (const auto& cmp : sorts) {
        // The order is not reset between sorts, so ties here keep the sequence left by the
        // previous sort.
        std::stable_sort(order.begin(), order.end(), cmp);
        for (int heuristic = 0; heuristic < 3; ++heuristic) {
            MaxRects bin(binW, binH);
            // Copying the input keeps sizes and input order; positions are written by original
            // index. An empty input succeeds on the first attempt.
            std::vector<PackRect> out = in;
            bool ok = true;
            for (size_t i : order) {
                auto r = bin.insert(in[i].w, in[i].h, heuristic);
                if (!r) {
                    ok = false;
                    break;
                }
                out[i].x = r->x;
                out[i].y = r->y;
            }
            if (ok) return out;
        }
    }
    return std::nullopt;
}

}  // namespace artgen
