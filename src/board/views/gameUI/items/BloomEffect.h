#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "data/GameServices.h"
#include "engine/display/Image.h"

// The ten flowers that fly to the boss: a burst from the touch point after every clear that hits it,
// and a closing ring for the boss-clear item. The flowers are the game screen's, in its flower layer
// at the board's top-left corner; positions are board units.
class BloomEffect : public BloomView {
public:
    static constexpr double RING_RADIUS = 350;
    static constexpr std::int64_t RING_MS = 300;
    static constexpr std::int64_t BURST_MS = 250;

    // origin: where the flower layer stands on the screen.
    BloomEffect(std::vector<std::shared_ptr<engine::Image>> flowers, double originX, double originY);

    void startView(double tx, double ty) override;
    void attackTarget(const std::vector<std::pair<int, int>>& hits, int n) override;
    // The end of a game: every flight stops and the flowers hide.
    void abort();

    // Where flower i starts its ring around (tx, ty).
    static std::pair<double, double> ringStart(int i, double tx, double ty);
    // How many flowers a burst sends, their size and when flower k leaves.
    static int burstCount(int n);
    static double burstScale(int count);
    static double burstDelaySeconds(int k, int count);
    // A burst flower's size at eased progress e of its flight.
    static double burstSizeAt(double size, double e);

    std::vector<std::shared_ptr<engine::Image>> flowers;

private:
    void park(const std::shared_ptr<engine::Image>& flower);
    double originX_;
    double originY_;
};
