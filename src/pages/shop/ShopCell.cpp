#include "pages/shop/ShopCell.h"

#include "DataDB/LM_UserDB.h"
#include "DataDB/PlayerReads.h"
#include "DataDB/amf/CachedField.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "pages/PageView.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/shop/ShopLM.h"
#include "utils/LateAnswers.h"

ShopCell::ShopCell(engine::Container& parent, const std::map<std::string, GameAsset::Entry>& textures,
                   const ViewData& places)
    : parent_(parent), textures_(textures), places_(places) {}

ShopCell::~ShopCell() {
    // build() pushes a strip and its listener id together, so index i belongs to the same pack in
    // both lists.
    for (std::size_t i = 0; i < packButtons_.size(); ++i)
        packButtons_[i]->removeTouchListener(listeners_[i]);
    // The parent holds the boxes too, so they would stay on it after the tab is gone.
    for (auto& box : boxes_)
        box->removeFromParent();
    for (auto& extra : extras_)
        extra->removeFromParent();
}

std::shared_ptr<engine::Image> ShopCell::picture(const std::string& region, const std::string& place,
                                                 engine::Container& box) {
    // An unknown region gives an image without a texture, whereas an unknown place makes at()
    // throw.
    auto found = textures_.find(region);
    auto image = std::make_shared<engine::Image>(found == textures_.end() ? nullptr : found->second.texture);
    image->setName(region);
    const LayoutEntry& at = places_.at(place);
    image->setScale(at.scale);
    image->setTouchable(false);
    // A place with a width fits any picture to it; the picture is centred on the place's x.
    if (at.width && image->texture()) {
        // With a width of 64, a texture 128 wide gets scale 0.5, which replaces the place's own
        // scale.
        image->setScale(*at.width / image->texture()->width());
        image->setPosition(at.x, at.y);
    } else {
        image->setPosition(at.x, at.y);
    }
    box.addChild(image);
    return image;
}

void ShopCell::build() {
    const std::vector<ShopPack> table = packs();
    for (int slot = 0; slot < SLOT_NUM; ++slot) {
        auto box = std::make_shared<engine::Container>();
        box->setName("slot" + std::to_string(slot + 1));
        const LayoutEntry& at = places_.at(box->name());
        box->setPosition(at.x, at.y);
        picture("shopBox.png", "box", *box);
        if (slot < static_cast<int>(table.size())) {
            const ShopPack& pack = table[static_cast<std::size_t>(slot)];
            picture(icon(), "icon", *box);
            picture(pack.amount, "amount", *box);
            auto strip = picture("box1", "strip", *box);
            const LayoutEntry& stripAt = places_.at("strip");
            strip->setScaleX(stripAt.scale * STRIP_WIDTH);
            strip->setScaleY(stripAt.scale * STRIP_HEIGHT);
            strip->setTouchable(true);
            if (pricedInDiamonds()) {
                picture("uiDia50", "priceIcon", *box);
                picture(pack.price, "price", *box);
            } else {
                picture(pack.price, "wholePrice", *box);
            }
            if (!pack.label.empty()) picture(pack.label, "label", *box);
            packButtons_.push_back(strip);
            listeners_.push_back(
                strip->addTouchListener([weak = weakSelf(this), slot](const engine::TouchEvent& e) {
                    auto self = weak.lock();
                    // Picked when a touch that began on the strip ends, wherever it is lifted.
                    if (!self || e.phase != engine::TouchPhase::Ended || !self->started_) return;
                    self->nowIndex_ = slot;
                    self->buy(slot);
                }));
        }
        box->setVisible(false);
        box->setTouchable(false);
        parent_.addChild(box);
        boxes_.push_back(box);
    }
    buildExtras(parent_);
    for (auto& extra : extras_)
        extra->setVisible(false);
}

void ShopCell::logPurchase(const std::string& entry) {
    CachedField::write(FieldData::FIELD_buy_items, entry, {}, ':');
}

void ShopCell::startEvent() {
    Config::_ins().sendEvent("SHOP_OPEN", code(), player::userID());
    started_ = true;
    for (auto& box : boxes_) {
        box->setVisible(true);
        box->setTouchable(true);
    }
    for (auto& extra : extras_)
        extra->setVisible(true);
}

void ShopCell::endEvent() {
    if (!started_) return;
    started_ = false;
    for (auto& box : boxes_) {
        box->setVisible(false);
        box->setTouchable(false);
    }
    for (auto& extra : extras_)
        extra->setVisible(false);
}

std::string ShopCell::record(const std::string& kind, std::vector<Outbox::Step> steps) {
    return UserDB::getInstance().outbox().open(kind, std::move(steps), true);
}

void ShopCell::endRecord(const std::string& op) {
    UserDB::getInstance().outbox().end(op);
}

void ShopCell::failed(const std::string& op) {
    done();
    endRecord(op);
    AlertPop::open(AlertPop::SERVERBUYERROR);
}

void ShopCell::confirm(int index, Confirmed confirmed) {
    nowIndex_ = index;
    AlertPop::open(
        AlertPop::BUYITEM, true,
        [weak = weakSelf(this), confirmed = std::move(confirmed)](bool ok) {
            auto self = weak.lock();
            if (!self) return;
            if (!ok) {
                self->done();
                return;
            }
            confirmed(*self);
        },
        "", true, true);
}

void ShopCell::creditThen(Credit credit, Step credited, const std::string& op) {
    credit([weak = weakSelf(this), credited, op](bool ok) {
        if (!ok) {
            // The outbox has given back what the purchase wrote: the diamonds paid, the goods.
            if (auto self = weak.lock()) {
                self->failed(op);
            } else {
                endRecord(op);
            }
            return;
        }
        // Shown as bought from here on: whatever fails later is completed, never given back.
        UserDB::getInstance().outbox().confirm(op);
        if (auto self = weak.lock()) {
            self->done();
            credited();
        }
        endRecord(op);
    });
}

void ShopCell::buyOnConfirm(int index, Credit credit, Step credited, std::vector<Outbox::Step> goods) {
    confirm(index, [credit, credited, goods](ShopCell& self) {
        self.creditThen(credit, credited, record("shop", goods));
    });
}

void ShopCell::buyWithDiamonds(int index, double price, Credit credit, Step credited,
                               std::vector<Outbox::Step> goods) {
    const double cash = UserDB::getInstance().getDataByField(FieldData::FIELD_cash).toNumber().value_or(0);
    if (!(price <= cash)) {
        done();
        AlertPop::open(AlertPop::LACKINGCASH, true, [](bool ok) {
            if (auto* shop = dynamic_cast<ShopLM*>(Config::_ins().shopWindow); ok && shop) shop->viewList(0);
        });
        return;
    }
    confirm(index, [price, credit, credited, goods](ShopCell& self) {
        std::vector<Outbox::Step> steps{Outbox::add(FieldData::FIELD_cash, -price)};
        steps.insert(steps.end(), goods.begin(), goods.end());
        const std::string op = record("shop", steps);
        LM_UserDB::getInstance().useCashBuyItem(price,
                                                [weak = weakSelf(&self), credit, credited, op](bool spent) {
                                                    auto tab = weak.lock();
                                                    if (!tab) {
                                                        endRecord(op);
                                                        return;
                                                    }
                                                    if (spent) {
                                                        tab->creditThen(credit, credited, op);
                                                    } else {
                                                        tab->failed(op);
                                                    }
                                                });
    });
}
