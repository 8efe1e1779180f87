#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/GameAsset.h"
#include "engine/display/Button.h"
#include "engine/display/Container.h"
#include "engine/display/Image.h"
#include "engine/display/TextField.h"
#include "pages/LayoutEntry.h"
#include "pages/ServerWait.h"

// The one modal message box. It asks (OK and close), tells (OK, with or without close) or holds the
// screen while a request runs (no buttons); with the wait flag, OK turns it into that waiting box.
// While it shows, its dimmer takes every touch meant for what lies beneath. A waiting box gives up on
// the server after AmfConfig::WAIT_MS: the call in flight is ended, so the screen's failure path takes
// the box's place; should none come, the box says "serverConnectError" itself. Make it with
// std::make_shared, then init it once.
class AlertPop : public engine::Container {
public:
    inline static const std::string UPGRADEITEM = "upgradeItem";
    inline static const std::string UPGRADED_ITEM = "upgradedItem";
    inline static const std::string BUYITEM = "buyitem";
    inline static const std::string BUYED_ITEM = "buyedItem";
    inline static const std::string BUYITEM_SUCCESS = "buyitemSuccess";
    inline static const std::string SERVERBUYERROR = "serverBuyError";
    inline static const std::string BUYPET = "buypet";
    inline static const std::string UPGRADEDPET = "upgradedPet";
    inline static const std::string LACKINGCOIN = "lackingCoin";
    inline static const std::string LACKINGCASH = "lackingCash";
    inline static const std::string LACKINGLIFE = "lackinglife";
    inline static const std::string LACKINGCOINGAME = "lackingcoingame";
    inline static const std::string SERVERCONNECTERROR = "serverConnectError";
    inline static const std::string WAITING = "waiting";
    inline static const std::string UPDATE_GAME = "updateGame";
    inline static const std::string SENDED_LIFE = "sendedLife";
    inline static const std::string RECIEVED_LIFE = "recievedLife";
    inline static const std::string SENDED_FRIEND = "sendedFriend";
    inline static const std::string NOTFIND_FRIEND = "notfindFriend";
    inline static const std::string RECIEVED_FRIEND = "recievedFriend";
    inline static const std::string RECIEVED_RQFRIEND = "recievedRqfriend";
    inline static const std::string SENDED_NEWFRIEND = "sendedNewfriend";
    inline static const std::string YES_COUPON = "yes_coupon";
    inline static const std::string NO_COUPON = "no_coupon";
    inline static const std::string USED_COUPON = "used_coupon";
    inline static const std::string ERROR_COUPON = "error_coupon";

    // Called with true when the box ends by OK, with false when it ends by close.
    using Callback = std::function<void(bool ok)>;

    AlertPop();

    // Once, with the layer the box shows in: builds the box for the stage height Config::mStageHeight.
    // The box stays hidden and off the layer until it is opened. `makeTimer` gives the runtime's timers,
    // which measure a waiting box's wait; without it a box waits as long as the request.
    void init(const std::shared_ptr<engine::Container>& layer, MakeTimer makeTimer = {});

    // Shows the box with the prefix and the kind's text, replacing a box still open or waiting (whose
    // callback is then never called).
    void openAlert(const std::string& kind, bool closeFlag = true, Callback callback = {},
                   const std::string& prefix = "", bool okFlag = true, bool okWait = false);
    // The game's box (Config::alert) opened as by openAlert; nothing where the game has none.
    static void open(const std::string& kind, bool closeFlag = true, Callback callback = {},
                     const std::string& prefix = "", bool okFlag = true, bool okWait = false);
    // The offer of the shop when lives, coins or diamonds are lacking ("lackinglife", "lackingCoin",
    // "lackingCash"), with close and OK: OK runs `beforeShop`, where given, and opens the shop on `tab`.
    static void openLacking(const std::string& kind, int tab, std::function<void()> beforeShop = {},
                            const std::string& prefix = "");

    bool isOpen() const { return visible() && parent() != nullptr; }
    // The box holds the screen while a request runs: the kind "waiting", or OK turned into it.
    bool waiting() const { return isOpen() && waiting_; }

    ViewData viewData;
    std::vector<std::string> names;
    std::map<std::string, GameAsset::Entry> textures;
    std::map<std::string, std::shared_ptr<engine::DisplayObject>> views;
    std::shared_ptr<engine::Button> btOk;
    std::shared_ptr<engine::Button> btClose;
    std::shared_ptr<engine::TextField> viewText;

    static constexpr double wd = 399;
    static constexpr double ht = 300;
    double sx = 0;
    double sy = 0;

private:
    std::shared_ptr<engine::Image> getImage(const std::string& name);
    void arm();
    void end(bool ok);
    void startWait();
    void stopWait();
    void giveUp();

    std::weak_ptr<engine::Container> _base;
    std::shared_ptr<engine::Image> dimmer_;
    Callback endCallBack;
    bool okWait = false;
    bool waiting_ = false;
    MakeTimer makeTimer_;
    std::shared_ptr<engine::Timer> waitTimer_;
    std::shared_ptr<engine::Timer> gaveUpTimer_;
};
