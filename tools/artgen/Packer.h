#pragma once

#include <optional>
#include <vector>

namespace artgen {

struct PackRect {
    int w = 0, h = 0;
    int x = 0, y = 0;
};

// MaxRects packing (best short side fit) into a square bin. Deterministic: ties keep input order.
// Returns the positions in input order, or nothing when the rectangles do not fit.
std::optional<std::vector<PackRect>> packRects(const std::vector<PackRect>& in, int binW, int binH);

}  // namespace artgen
