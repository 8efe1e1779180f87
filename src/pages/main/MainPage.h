#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/GameServices.h"
#include "engine/display/Button.h"
#include "engine/display/TextField.h"
#include "pages/PageView.h"

namespace engine {
class Runtime;
}

class FriendList;
class LifeManager;
struct RemainTime;

// The lobby between games: the lives with their regeneration, the friend ranking, the overall rank in
// the top 100, the time left in the ranking week, Start towards a game and the plus button that opens
// the shop on its lives tab. Make it with std::make_shared, then init it once.
class MainPage : public PageView, public MainLobby {
public:
    static constexpr double PAGE_X = 15;

    explicit MainPage(engine::Runtime& runtime);

    // Registers the lobby as Config's main; `closeCallback` runs when Start has slid the lobby away.
    void init(std::function<void()> closeCallback, const std::shared_ptr<engine::Container>& layer);
    void startEvent() override;
    void endEvent() override;
    // Reads the friend list again and redraws the ranking while the lobby is the current screen.
    void reloadData() override;
    // After lives were bought with the lobby beneath the shop.
    void updateLife() override;

    // Start and the plus button take presses.
    bool armed() const;

    static std::string rankText(double highscore, int myRanking);
    static std::string rankTimeText(const RemainTime& t);

    std::shared_ptr<engine::Container> page;
    std::shared_ptr<FriendList> rankingView;
    std::vector<std::shared_ptr<engine::Image>> lifeIcons;
    std::shared_ptr<engine::TextField> remainEnergyTime;
    std::shared_ptr<LifeManager> lifeManager;
    std::shared_ptr<engine::Button> btGoShop;
    std::shared_ptr<engine::Button> btStart;
    std::shared_ptr<engine::TextField> top100;
    std::shared_ptr<engine::TextField> remainRankTime;
    std::function<void()> selectedCallBack;

private:
    void createView();
    // The end of the slide-in; endEvent and every later slide stop it before it comes.
    void inStaged();
    void arm(bool on);
    void startGameAct();
    void openLifeShop();
    void moveOut();
    void updateRankingTime(const RemainTime& t);

    engine::Runtime& runtime_;
    std::weak_ptr<engine::Container> layer_;
};
