#pragma once

#include <array>
#include <memory>
#include <string>

#include "data/GameServices.h"
#include "engine/display/Image.h"
#include "engine/display/TextField.h"
#include "pages/PageView.h"

// The bar of five buttons along the lobby's bottom edge: collection, messages, shop, add friend and
// settings, with count badges over the first two. It slides in whenever the lobby shows and slides away
// when a button opens a window; each window's close brings it back while the lobby is current. Lies on
// the UI layer. Make it with std::make_shared; it registers itself as Config::subUI.
class GameSubUI : public PageView, public BottomMenu {
public:
    enum Index { COLLECTION, MESSAGE, SHOP, ADD_FRIEND, SETUP, BUTTON_NUM };

    GameSubUI();
    ~GameSubUI() override;

    void init(const std::shared_ptr<engine::Container>& layer);
    void startEvent() override;
    void endEvent() override;
    void updateView() override;

    // The add-friend form's close: the bar comes back, and the lobby with it while it is current.
    void cloedFriendAdd(bool);

    // The count shown over the collection button, from the stored collection record.
    static int collectionCount(const std::string& collection);

    bool added = false;
    std::array<std::shared_ptr<engine::Image>, BUTTON_NUM> btRef;
    std::shared_ptr<engine::Image> collectionBadge;
    std::shared_ptr<engine::TextField> collectionBadgeNum;
    std::shared_ptr<engine::Image> messageBadge;
    std::shared_ptr<engine::TextField> messageBadgeNum;

private:
    void onTouch(const engine::TouchEvent& e);
    void press(int index);
    static double shownY();
    static double hiddenY();

    std::weak_ptr<engine::Container> layer_;
    RunGuard lifetime_;  // its one run, as long as this object: the listeners set in its constructor check it
};
