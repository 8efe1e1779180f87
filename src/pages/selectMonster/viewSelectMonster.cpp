#include "pages/selectMonster/viewSelectMonster.h"

#include <algorithm>
#include <cmath>

#include "DataDB/DBManager.h"
#include "DataDB/LM_UserDB.h"
#include "DataDB/PlayerReads.h"
#include "DataDB/amf/UserDB.h"
#include "Game.h"
#include "board/views/gameUI/CommaNumPinkUnit.h"
#include "data/Config.h"
#include "data/GamePlayData.h"
#include "data/LevelXP.h"
#include "data/UserLocalDataManager.h"
#include "engine/display/AnimationClock.h"
#include "pages/Palette.h"
#include "pages/ScreenParts.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/selectMonster/PetTextData.h"
#include "utils/UTIL.h"

namespace {

using F = FieldData;
using Currency = MonsterUnitData::Currency;
constexpr double PRESS = 1.2;
constexpr double PICTURE_SCALE = 0.8;
constexpr double PICTURE_Y = 100;
constexpr double BUTTON_SCALE = 0.6;
constexpr double PET_BUTTON_SCALE = 0.8;
constexpr double LINE_TAB = 36;
constexpr double WEAPON_X = 95;
constexpr double WEAPON_PITCH = 53;

std::shared_ptr<engine::SubTexture> pets(const std::string& name) {
    return parts::region(GameAsset::ATLAS_SELECT_MONSTER, name);
}

// The picture name uses the one-based pet number, with the look appended unless it is 0: index 2
// gives "selmon3" for look 0 and "selmon31" for look 1.
std::string selmon(int index, int look) {
    return "selmon" + std::to_string(index + 1) + (look == 0 ? "" : std::to_string(look));
}

// Index 0 gives "monselbt0001.png" when selected and "monselbt10001.png" when not.
std::string petButton(int index, bool selected) {
    return std::string(selected ? "monselbt000" : "monselbt1000") + std::to_string(index + 1) + ".png";
}

std::string weaponName(std::size_t k) {
    return "weapon" + std::to_string(k);
}

std::string petButtonName(int index) {
    return "petButton" + std::to_string(index);
}

// The page's parts. The pictures and clips the layout build makes, bottom first as pageNames() lists
// them; the textures ("imageTexture") of the pictures built after the texts that lie between them; the
// places of the texts, of the buy button's parts and of the buttons.
ViewData pageLayout() {
    const std::string& pet = GameAsset::ATLAS_SELECT_MONSTER;
    const std::string& ui = GameAsset::ATLAS_UI;
    const std::string later = "imageTexture";
    auto picture = [](auto&&... entry) { return PageView::picture(entry...); };
    auto box = [](auto&&... entry) { return PageView::textBox(entry...); };
    ViewData places = {
        {"bgWood1", picture(0, 0, 0.68, GameAsset::BG, "bgWood1")},
        {"monWoodBg", picture(20, 62, 1, GameAsset::BG, "monWoodBg")},
        {"selMonMainTitle", picture(105, 12, 0.8, pet, "selMonMainTitle")},
        {"previewMiddle", picture(24, 200, 0.5, pet, selmon(0, 1))},
        {"previewTop", picture(322, 240, 0.4, pet, selmon(0, 2))},
        {"picture",
         picture(viewSelectMonster::PICTURE_X[0] - 15, PICTURE_Y, PICTURE_SCALE, pet, selmon(0, 0))},
        {"nameClip", picture(84, 70, 0.75, pet, "monNames", "mov")},
        {"levelBadge", picture(366, 66, 0.7, pet, "upgrade", "mov")},
        {"petIcon", picture(30, 68, 0.5, GameAsset::ATLAS_GAME, "magicMon0001")},
        {"bonusText", box(32, 300, 150, 66, 18, palette::TEXT_ON_DARK)},
        {"bgItemTextBg", picture(36, 394, 0.9, ui, "bgItemTextBg", later)},
        {"infoText", box(36, 394, 378, 36, 18, palette::TEXT_ON_DARK)},
        {"nowLevelText", box(30, 478, 400, 20, 16, palette::EMPHASIS_ON_CREAM)},
        {"nextLevelText", box(30, 496, 400, 20, 16, palette::NEXT_LEVEL_TEXT)},
        // The buy button's parts, on the button.
        {"buyMotion", picture(0, 0, BUTTON_SCALE, pet, "buyMotion", "mov")},
        {"currency", picture(10, 6, 0.5, pet, "mcoinMov2", later)},
        {"price", {.x = 38, .y = 8}},
        {"buyLabel", picture(18, 28, BUTTON_SCALE, pet, "buytext", later)},
        {"btOk", picture(168, 572, 0.5, ui, "btOkAlert", later)},
        {"btClose", picture(384, 2, PageView::UI_SCALE, ui, "closeAlert", later)},
    };
    for (std::size_t k = 0; k < viewSelectMonster::WEAPONS; ++k)
        places[weaponName(k)] =
            picture(WEAPON_X + WEAPON_PITCH * static_cast<double>(k), 436, 0.7, ui, "v_item5_1_dark", later);
    for (int i = 0; i < viewSelectMonster::PETS; ++i)
        places[petButtonName(i)] =
            picture(27 + 57.0 * i, 520, PET_BUTTON_SCALE, pet, petButton(i, i == 0), later);
    return places;
}

std::vector<std::string> pageNames() {
    std::vector<std::string> names = {
        "bgWood1",    "monWoodBg", "selMonMainTitle", "previewMiddle", "previewTop", "picture", "nameClip",
        "levelBadge", "petIcon",   "bgItemTextBg",    "currency",      "buyLabel",   "btOk",    "btClose"};
    for (std::size_t k = 0; k < viewSelectMonster::WEAPONS; ++k)
        names.push_back(weaponName(k));
    for (int i = 0; i < viewSelectMonster::PETS; ++i)
        names.push_back(petButtonName(i));
    return names;
}

}  // namespace

viewSelectMonster::viewSelectMonster(engine::AnimationClock& clips) : clips_(clips) {
    setName("viewSelectMonster");
}

// pending is created here, before changeMoster can run, because that method writes through the
// pointer without testing it.
void viewSelectMonster::init(std::function<void(int)> callback,
                             const std::shared_ptr<engine::Container>& layer) {
    selectCallBack = std::move(callback);
    layer_ = layer;
    inited = true;
    pending = std::make_shared<SelectedPetData>();
    createView();
}

void viewSelectMonster::createView() {
    page = std::make_shared<engine::Container>();
    page->setName("page");
    page->setPosition(15, fullPageTop());
    addChild(page);
    engine::Container& p = *page;
    viewData = pageLayout();
    names = pageNames();
    createLayout(p, {.entryTouchable = false});

    auto board = views["monWoodBg"];
    board->setWidth(410);
    board->setHeight(372);
    previewMiddle = std::static_pointer_cast<engine::Image>(views["previewMiddle"]);
    previewMiddle->setAlpha(0.75);
    previewTop = std::static_pointer_cast<engine::Image>(views["previewTop"]);
    previewTop->setAlpha(0.5);
    picture = std::static_pointer_cast<engine::Image>(views["picture"]);
    picture->setName("picture");
    nameClip = std::dynamic_pointer_cast<engine::FrameClip>(views["nameClip"]);
    levelBadge = std::dynamic_pointer_cast<engine::FrameClip>(views["levelBadge"]);
    petIcon = std::static_pointer_cast<engine::Image>(views["petIcon"]);
    const auto klavika = [](const std::string& name) {
        return parts::TextSpec{.font = "Klavika Bold", .align = engine::HAlign::Left, .name = name};
    };
    bonusText = parts::text(p, viewData["bonusText"], klavika("bonusText"));
    bonusText->setFilters(Config::getBitmapFilter());

    getEntryImage("bgItemTextBg", p);
    infoText = parts::text(p, viewData["infoText"], {.name = "infoText"});
    infoText->setFilters(Config::getBitmapFilter());

    for (std::size_t k = 0; k < weapons.size(); ++k) {
        weapons[k] = getEntryImage(weaponName(k), p);
        weapons[k]->setName(weaponName(k));
    }
    nowLevelText = parts::text(p, viewData["nowLevelText"], klavika("nowLevelText"));
    nextLevelText = parts::text(p, viewData["nextLevelText"], klavika("nextLevelText"));
    nextLevelText->setFilters(Config::getBitmapFilter(1));
    // The counts of a level line stand under the weapon icons by these stops.
    nowLevelText->setTabWidth(LINE_TAB);
    nextLevelText->setTabWidth(LINE_TAB);

    createBuyButton(p);
    for (int i = 0; i < PETS; ++i) {
        auto button = getEntryImage(petButtonName(i), p, true);
        button->setName(petButtonName(i));
        petButtons[static_cast<std::size_t>(i)] = button;
    }
    btOk = getScaleButton("btOk", p, PRESS);
    btClose = getScaleButton("btClose", p, PRESS);
}

void viewSelectMonster::createBuyButton(engine::Container& p) {
    buyButton = std::make_shared<engine::Container>();
    buyButton->setName("buyButton");
    p.addChild(buyButton);
    const LayoutEntry& motion = viewData["buyMotion"];
    const auto frames = GameAsset::_ins().getMovieTexturesFromAtlas(motion.atlasName, motion.name);
    buyMotion = getFrameClipByData(*frames, motion, *buyButton, motion.scale, false);
    if (buyMotion) buyMotion->setLoop(true);
    currency = getEntryImage("currency", *buyButton);
    price = std::make_shared<CommaNumPinkUnit>();
    price->createNum(6, 20);
    price->setPosition(viewData["price"].x, viewData["price"].y);
    buyButton->addChild(price);
    buyLabel = getEntryImage("buyLabel", *buyButton);
    for (auto& child : buyButton->children())
        child->setTouchable(false);
    // The button takes the touch as a whole, through its loop's area.
    if (buyMotion) buyMotion->setTouchable(true);
}

// Level 3 with {5, 7, 2} gives "LV.3", two tabs, a blank and "5", then a tab, six blanks and "7",
// then a tab and "2". The tab stops are 36 apart but the icons 53, so the blanks before the second
// and fourth counts make up part of the difference.
std::string viewSelectMonster::levelLine(int level, const std::vector<int>& needBlocks) {
    std::string line = "LV." + std::to_string(level) + "\t\t ";
    for (std::size_t i = 0; i < needBlocks.size(); ++i) {
        if (i > 0) line += "\t";
        if (i == 1 || i == 3) line += "      ";
        line += std::to_string(needBlocks[i]);
    }
    return line;
}

// Letters map to kinds 1 to 5, and levels above 3 share the icon of level 3: C at level 4 gives
// "v_item3_3". A shows icon 3 at every level from 1 up, and E has no icon 2, so E at level 2 gives
// "v_item5_3". Level 0 or a letter outside A to E gives the dark icon.
std::string viewSelectMonster::weaponIcon(char letter, int weaponLevel) {
    if (weaponLevel < 1 || letter < 'A' || letter > 'E') return "v_item5_1_dark";
    const int kind = letter - 'A' + 1;
    int shown = std::clamp(weaponLevel, 1, 3);
    if (letter == 'A') shown = 3;
    if (letter == 'E') shown = shown == 1 ? 1 : 3;
    return "v_item" + std::to_string(kind) + "_" + std::to_string(shown);
}

void viewSelectMonster::startEvent() {
    stopSlide();
    setX(480);
    if (buyMotion) {
        clips_.add(buyMotion);
        buyMotion->play();
    }
    auto me = weakSelf(this);
    if (!petsArmed_) {
        for (int i = 0; i < PETS; ++i)
            petTouch_[static_cast<std::size_t>(i)] =
                petButtons[static_cast<std::size_t>(i)]->addTouchListener(
                    [me, i](const engine::TouchEvent& e) {
                        auto screen = me.lock();
                        if (screen && e.phase == engine::TouchPhase::Began) screen->changeMoster(i);
                    });
        petsArmed_ = true;
    }
    btOk->setOnTriggered([me] {
        if (auto screen = me.lock()) screen->okAct();
    });
    btClose->setOnTriggered([me] {
        if (auto screen = me.lock()) screen->closeAct();
    });
    btOk->setEnabled(true);
    btClose->setEnabled(true);
    setVisible(true);
    if (auto layer = layer_.lock()) layer->addChild(shared_from_this());
    slide(shared_from_this(), {.x = 0}, {.durationMs = SLIDE_MS, .ease = engine::Ease::OutQuart});

    const UserLocalDataManager* local = Config::_ins().localDB;
    const int stored = local ? local->getUserPetIndex() : -1;
    changeMoster(stored >= 0 && stored < PETS ? stored : 0);
    armBuy(true);
}

// Undoes startEvent. The armed flags ensure that each listener id is removed once for each time it
// was added.
void viewSelectMonster::endEvent() {
    if (buyMotion) {
        buyMotion->pause();
        clips_.remove(buyMotion.get());
    }
    if (petsArmed_)
        for (int i = 0; i < PETS; ++i)
            petButtons[static_cast<std::size_t>(i)]->removeTouchListener(
                petTouch_[static_cast<std::size_t>(i)]);
    petsArmed_ = false;
    armBuy(false);
    for (auto* button : {btOk.get(), btClose.get()}) {
        button->clearOnTriggered();
        button->setEnabled(false);
    }
}

void viewSelectMonster::armBuy(bool on) {
    if (on == buyArmed_) return;
    buyArmed_ = on;
    if (!on) {
        buyButton->removeTouchListener(buyTouch_);
        return;
    }
    buyTouch_ = buyButton->addTouchListener([me = weakSelf(this)](const engine::TouchEvent& e) {
        auto screen = me.lock();
        if (screen && e.phase == engine::TouchPhase::Ended) screen->buyAct();
    });
}

void viewSelectMonster::changeMoster(int index) {
    index = std::clamp(index, 0, PETS - 1);
    petIcon->setTexture(parts::gameRegion("magicMon000" + std::to_string(index + 1)));
    *pending = SelectedPetData{};
    pending->indexPet = index;

    MonsterDB& catalogue = *DBManager::_ins().monsterDB;
    catalogue.updateMonsters();
    const MonsterAttData pet = catalogue.getMonsterInfo(index);
    LevelXP* levels = Config::_ins().levelRef;
    if (levels) levels->addXP(0);  // refreshes the level from the stored experience
    const int playerLevel = levels ? levels->level : 0;
    isCoinLevel = playerLevel >= pet.levelToBuy;

    const std::string n = std::to_string(index);
    const std::string description =
        pet.isOwn || isCoinLevel
            ? PetTextData::getText("infoPet" + n)
            : std::to_string(pet.levelToBuy) + PetTextData::getText("infoPet" + n + "_no");
    infoText->setText(description);
    nowLevelText->setText(levelLine(pet.level, pet.needBlockData));
    nextLevelText->setText(
        pet.level >= MAX_LEVEL
            ? ""
            : levelLine(pet.level + 1, catalogue.getMonsterLevelNeedBlock(index, pet.level + 1)));
    for (std::size_t k = 0; k < weapons.size(); ++k) {
        const std::string letter(1, static_cast<char>('A' + k));
        weapons[k]->setTexture(parts::uiRegion(weaponIcon(letter[0], pet.weaponLevelOf(letter))));
    }
    bonusText->setText(PetTextData::getText("p" + std::to_string(index + 1) + (pet.isOwn ? "_1" : "")));

    const int look = !pet.isOwn || pet.level == 1 ? 0 : pet.level < MAX_LEVEL ? 1 : 2;
    picture->setTexture(pets(selmon(index, look)));
    picture->setX(PICTURE_X[static_cast<std::size_t>(index)] - 15);
    previewMiddle->setTexture(pets(selmon(index, 1)));
    previewTop->setTexture(pets(selmon(index, 2)));
    petButtons[static_cast<std::size_t>(selectedIndex)]->setTexture(pets(petButton(selectedIndex, false)));
    petButtons[static_cast<std::size_t>(index)]->setTexture(pets(petButton(index, true)));
    selectedIndex = index;
    if (nameClip) nameClip->setCurrentFrame(index);
    previewMiddle->setVisible(false);
    previewTop->setVisible(false);

    const std::string owned = player::cached(F::FIELD_pet);
    const char mark =
        static_cast<std::size_t>(index) < owned.size() ? owned[static_cast<std::size_t>(index)] : '0';
    const int digit = mark >= '1' && mark <= '5' ? mark - '0' : 0;
    GamePlayData* play = Config::_ins().gamePlayData;
    if (digit == 0) {
        nextLevelText->setText("");
        btOk->setEnabled(false);
        btOk->setAlpha(0.4);
        previewMiddle->setVisible(true);
        previewTop->setVisible(true);
        buyButton->setVisible(true);
        buyButton->setPosition(171, 230);
        buyLabel->setTexture(pets("buytext"));
        if (levelBadge) levelBadge->setVisible(false);
        const int cost = isCoinLevel ? pet.levelPrice : pet.buyPrice;
        const bool inCash = (isCoinLevel ? pet.levelCurrency : pet.buyCurrency) == Currency::Cash;
        currency->setTexture(pets(inCash ? "dia50" : "mcoinMov2"));
        pending->useCash = inCash;
        (inCash ? pending->cash : pending->coin) = cost;
        price->setNum(cost);
        pending->nextGrade = 1;
        if (play) play->setItemUsePrice("pet", pet.usePrice);
        return;
    }
    btOk->setEnabled(true);
    btOk->setAlpha(1);
    buyButton->setVisible(digit < MAX_LEVEL);
    if (digit < MAX_LEVEL) {
        buyButton->setPosition(262, 68);
        buyLabel->setTexture(pets("upgradetext" + std::to_string(digit + 1)));
        currency->setTexture(pets("mcoinMov2"));
        pending->useCash = false;
        pending->coin = pet.levelUpPrice;
        price->setNum(pet.levelUpPrice);
        pending->nextGrade = digit + 1;
    }
    if (levelBadge) {
        levelBadge->setVisible(true);
        levelBadge->setCurrentFrame(digit - 1);
    }
    if (play) play->setItemUsePrice("pet", 0);
}

void viewSelectMonster::buyAct() {
    if (!buyArmed_ || !buyButton->visible()) return;
    const std::string action = "Type" + std::to_string(selectedIndex + 1);
    isUpgrade = pending->nextGrade != 1;
    Config::_ins().sendEvent(isUpgrade ? "UPGRADE_PET" : "BUY_PET", action, player::userID());
    if (AlertPop* alert = Config::_ins().alert)
        alert->openAlert(AlertPop::WAITING, false, {}, "", false, true);
    armBuy(false);
    buyButton->setAlpha(0.25);
    // A copy: the offer on the screen may change before the purchase has been written.
    LM_UserDB::getInstance().saveUpgrade(std::make_shared<const SelectedPetData>(*pending),
                                         [me = weakSelf(this)](bool done, bool lackCoin, bool lackCash) {
                                             if (auto screen = me.lock())
                                                 screen->upgradeEnd(done, lackCoin, lackCash);
                                         });
}

void viewSelectMonster::upgradeEnd(bool success, bool lackCoin, bool lackCash) {
    buyButton->setAlpha(1);
    armBuy(true);
    changeMoster(selectedIndex);
    if (TopBar* top = Config::_ins().topUI) top->updateView();
    AlertPop* alert = Config::_ins().alert;
    if (!alert) return;
    if (success) {
        alert->openAlert(isUpgrade ? AlertPop::UPGRADEDPET : AlertPop::BUYPET, false);
    } else if (lackCoin) {
        lackingCoin("");
    } else if (lackCash) {
        AlertPop::openLacking(AlertPop::LACKINGCASH, 0);
    } else {
        // A write the server refused: the cache holds what the server has, and the offer stands.
        alert->openAlert(AlertPop::SERVERCONNECTERROR, false);
    }
}

void viewSelectMonster::lackingCoin(const std::string& prefix) {
    // The first pet is shown again, the one that costs nothing per game.
    AlertPop::openLacking(
        AlertPop::LACKINGCOIN, 1,
        [me = weakSelf(this)] {
            if (auto screen = me.lock()) screen->changeMoster(0);
        },
        prefix);
}

void viewSelectMonster::okAct() {
    const GamePlayData* play = Config::_ins().gamePlayData;
    const GamePlayData::ItemUse use = play ? play->getItemUseEnable() : GamePlayData::ItemUse{true, 0, 0};
    if (!use.isEnable) {
        lackingCoin(UTIL::whole(std::abs(use.remainCoin)) + " ");
        return;
    }
    const int chosen = selectedIndex;
    Config::_ins().monsterIndex = chosen;
    endEvent();
    if (UserLocalDataManager* local = Config::_ins().localDB) local->setUserPetType(chosen);
    if (selectCallBack) selectCallBack(chosen);
    slideOut();
}

// Leaves without storing a pet or calling the callback.
void viewSelectMonster::closeAct() {
    endEvent();
    slideOut();
    if (Game* game = Config::_ins().game) game->viewMain();
}

void viewSelectMonster::slideOut() {
    slide(shared_from_this(), {.x = -480},
          {.durationMs = SLIDE_MS, .ease = engine::Ease::OutQuart, .onComplete = [me = weakSelf(this)] {
               if (auto screen = me.lock()) {
                   screen->setVisible(false);
                   screen->removeFromParent();
               }
           }});
}
