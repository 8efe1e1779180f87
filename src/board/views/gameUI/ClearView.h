#pragma once

#include <functional>
#include <memory>
#include <string>

#include "board/play/WaveChange.h"
#include "data/GameServices.h"
#include "engine/display/Container.h"
#include "engine/display/Image.h"

// The boss over the board's four boss cells: its portrait with the life gauge, its reactions to every
// clear, the next monster and the witch waiting at the end of the cycle, and the wave change when it
// is beaten. WaveChange times the wave change; this plays it.
class ClearView : public engine::Container, public BossView {
public:
    enum class Face { Normal, Hurt, Gloat };
    static constexpr int LAST_LINE = 18;  // the witch

    struct Hooks {
        std::function<void()> waitStart;                // the game clock waits
        std::function<void()> waitEnd;                  // and runs on
        std::function<void(double x, double y)> shake;  // the whole game screen's offset
    };

    ClearView(PlayTime& time, Hooks hooks);

    void setGuges(double ratio) override;
    void attacked() override;
    void missed() override;
    void showIn() override;
    void reFace();
    void viewSmilePop();
    // The end of a game: the wave change and the reactions stop where they are, the screen back at rest.
    void abort();

    // The portrait region of a line: lines 0 to 17 their boss, line 18 the witch of the cycle.
    static std::string portrait(Face face, int line, int clearCount);
    // The witch waiting at the end of the cycle, by the bosses beaten in the game.
    static std::string witchPortrait(Face face, int clearCount);
    // "popNew" over the preview once the game's beaten bosses come within one of the best game's.
    static std::string badgePicture(int clearCount, int best);
    // The screen shakes by up to half of this on each axis for the wave of a line.
    static double shakeAmplitude(int line);
    // The stored best game's beaten bosses, read as the collection reads them.
    static int bestClearCount();

    double anchorX() const { return anchorX_; }
    double anchorY() const { return anchorY_; }

    std::shared_ptr<engine::Image> monBg;
    std::shared_ptr<engine::Image> monIamge;
    std::shared_ptr<engine::Image> popImage;
    std::shared_ptr<engine::Image> readyMonIamge;
    std::shared_ptr<engine::Image> nextIcon;
    std::shared_ptr<engine::Image> readyWitchIamge;
    std::shared_ptr<engine::Image> gauge;

    int clearCount = 0;  // the line whose boss shows
    int nowClearCountNum = 0;
    bool isMoving = false;
    bool attackView = false;
    bool missView = false;

    WaveChange wave;

private:
    void setMonImage(Face face, int line);
    void setWitch(Face face);
    void showBadge();
    void bounce();
    void growBubble(const char* picture, double y, std::int64_t delayMs, std::int64_t durationMs);
    void later(std::int64_t delayMs, void (ClearView::*step)());
    void stopMotions();
    // The steps of the wave change, as WaveChange calls them.
    void shift();
    void flyIn();
    void endWave();

    Hooks hooks_;
    double boardTop_;
    double anchorX_;
    double anchorY_;
    int newLine_ = 0;
    int shakeCount_ = 0;
    // Owns the reactions' delayed steps and the hurt shake, so they can be stopped together.
    std::shared_ptr<int> reactions_ = std::make_shared<int>(0);
};
