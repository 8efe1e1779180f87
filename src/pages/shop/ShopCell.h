#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DataDB/amf/Outbox.h"
#include "data/GameAsset.h"
#include "engine/display/Container.h"
#include "engine/display/Image.h"
#include "pages/LayoutEntry.h"

// The pictures of one pack box: its amount, its price and the ribbon in its corner ("" for none).
struct ShopPack {
    std::string amount;
    std::string price;
    std::string label;
};

// One tab of the shop: six box slots in two rows of three, the packs in the first slots in reading
// order, and the buy flow of a picked pack, which runs under the alert box from the confirmation to its
// last alert. The three tabs differ in their packs and in what a confirmed pack does. Made by the shop
// window with std::make_shared, built once, hidden until started.
class ShopCell : public std::enable_shared_from_this<ShopCell> {
public:
    static constexpr int SLOT_NUM = 6;
    // The pack button's picture is drawn narrower and flatter than it comes.
    static constexpr double STRIP_WIDTH = 0.94;
    static constexpr double STRIP_HEIGHT = 0.645;

    // `textures` holds every picture of the shop by region name; `places` the six slots ("slot1" to
    // "slot6") and the parts of a box: "box", "strip" (the pack button), "icon", "amount", "price",
    // "priceIcon" (the diamond beside a price), "wholePrice" (a price without it), "label". A place with
    // a width fits its picture to that width.
    ShopCell(engine::Container& parent, const std::map<std::string, GameAsset::Entry>& textures,
             const ViewData& places);
    virtual ~ShopCell();
    ShopCell(const ShopCell&) = delete;
    ShopCell& operator=(const ShopCell&) = delete;

    // Builds the boxes, hidden; once, right after construction.
    void build();

    // Sends the tab's SHOP_OPEN, then shows and arms the boxes; every call sends it again.
    void startEvent();
    // Hides and disarms the boxes; nothing when the tab is not started.
    void endEvent();
    bool started() const { return started_; }

    // The pack being bought, -1 when none; fixed until the flow ends.
    int nowIndex() const { return nowIndex_; }
    const std::vector<std::shared_ptr<engine::Container>>& boxes() const { return boxes_; }
    const std::vector<std::shared_ptr<engine::Image>>& packButtons() const { return packButtons_; }

protected:
    // The analytics action of the tab: "CASH", "COIN" or "LIFE".
    virtual std::string code() const = 0;
    virtual std::string icon() const = 0;
    virtual std::vector<ShopPack> packs() const = 0;
    // The price shows beside a diamond (the coin and life tabs).
    virtual bool pricedInDiamonds() const { return true; }
    // A pack was picked.
    virtual void buy(int index) = 0;
    // Extra pictures shown and hidden with the boxes.
    virtual void buildExtras(engine::Container& parent) { (void)parent; }

    using Step = std::function<void()>;
    // Credits the pack; answers whether the credit was stored.
    using Credit = std::function<void(std::function<void(bool ok)> credited)>;

    // The coin and life tabs: the balance check ("lackingCash", whose OK shows the diamond tab), the
    // confirmation and the spend of `price` diamonds, then `credit`; `credited` runs once the credit
    // is stored. `goods` are what the credit and its log entry write, for the purchase's record.
    void buyWithDiamonds(int index, double price, Credit credit, Step credited,
                         std::vector<Outbox::Step> goods);
    // The diamond tab: the confirmation, then `credit` and `credited`.
    void buyOnConfirm(int index, Credit credit, Step credited, std::vector<Outbox::Step> goods);

    // Appends the entry to the purchase log, with no answer awaited.
    static void logPurchase(const std::string& entry);

    engine::Container& parent_;
    const std::map<std::string, GameAsset::Entry>& textures_;
    const ViewData& places_;
    std::vector<std::shared_ptr<engine::DisplayObject>> extras_;

private:
    using Confirmed = std::function<void(ShopCell& self)>;
    // The confirmation in its confirm-then-wait mode; `confirmed` runs on OK, close ends the flow.
    void confirm(int index, Confirmed confirmed);
    // Every refusal and failed write ends here: "serverBuyError" replaces the waiting box.
    // Stores the goods; when that fails, the outbox gives back what the purchase (`op`) wrote.
    void creditThen(Credit credit, Step credited, const std::string& op);
    void failed(const std::string& op);
    void done() { nowIndex_ = -1; }
    // Records the purchase before its first write: a failure gives it back, an end of the app completes it.
    static std::string record(const std::string& kind, std::vector<Outbox::Step> steps);
    static void endRecord(const std::string& op);

    std::shared_ptr<engine::Image> picture(const std::string& region, const std::string& place,
                                           engine::Container& box);

    std::vector<std::shared_ptr<engine::Container>> boxes_;
    std::vector<std::shared_ptr<engine::Image>> packButtons_;
    std::vector<engine::ListenerId> listeners_;
    bool started_ = false;
    int nowIndex_ = -1;
};
