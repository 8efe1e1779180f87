#include "pages/main/LifeManager.h"

#include <algorithm>
#include <cmath>

#include "DataDB/LM_UserDB.h"
#include "data/Config.h"
#include "data/GameTimeManger.h"
#include "pages/alertWin/AlertPop.h"
#include "utils/LateAnswers.h"
#include "utils/UTIL.h"

namespace {

constexpr double STEP_MS = GameTimeManger::min7ToMs;

}  // namespace

LifeManager::LifeManager(std::vector<std::shared_ptr<engine::Image>> icons,
                         std::shared_ptr<engine::TextField> label)
    : icons_(std::move(icons)), label_(std::move(label)) {
    label_->setText("*");
}

std::string LifeManager::countdownText(const RemainTime& t) {
    const long long s = static_cast<long long>(t.s);
    return "   " + UTIL::whole(t.m) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

bool LifeManager::mayPlay() const {
    // The record is the copy from the last redraw, but the time is the present one, so the check
    // does not rest on the time of that redraw.
    return LM_UserDB::mayPlay(LifeData{lifeNum, lifeItem, lifeTime}, LM_UserDB::now());
}

void LifeManager::updateLifeView() {
    LM_UserDB& lm = LM_UserDB::getInstance();
    // An unlimited item that has run out counts as none: regeneration starts again from now.
    lm.clearExpiredLifeItem({});
    LifeData life = lm.getLifeData();
    if (life.lifeItem == "0" && life.lifeNum < FULL) {
        const double steps = std::floor((LM_UserDB::now() - life.lifeLastTime) / STEP_MS);
        if (steps > 0) {
            lm.timeAddLife(static_cast<int>(std::min<double>(steps, FULL)), {});
            life = lm.getLifeData();  // the cache holds the credited record at once
        }
    }
    lifeNum = life.lifeNum;
    lifeItem = life.lifeItem;
    lifeTime = life.lifeLastTime;

    for (std::size_t i = 0; i < icons_.size(); ++i)
        icons_[i]->setVisible(static_cast<double>(i) < lifeNum);
    if (lifeItem != "0") {
        stopCountdown();
        label_->setText(lifeItem == "free12" ? "무제한12" : "무제한24");
    } else if (lifeNum == FULL) {
        label_->setText("");
    } else if (lifeNum > FULL) {
        label_->setText("   +" + UTIL::whole(lifeNum - FULL));
    }
}

void LifeManager::viewOn() {
    on_ = true;
    updateLifeView();
    if (lifeNum < FULL && lifeItem == "0") startCountdown();
}

void LifeManager::viewOff() {
    on_ = false;
    stopCountdown();
}

void LifeManager::startCountdown() {
    GameTimeManger* clock = Config::_ins().gameTimeManger;
    if (!clock) return;
    counting_ = true;
    clock->addEnergyTimeReciever([self = weakSelf(this)](const RemainTime& t) {
        if (auto lives = self.lock()) lives->updateEnergyTime(t);
    });
}

void LifeManager::stopCountdown() {
    // Removal names no receiver, so the flag keeps this object from dropping one it has not
    // registered.
    if (!counting_) return;
    counting_ = false;
    if (GameTimeManger* clock = Config::_ins().gameTimeManger) clock->removeEnergyTimeReciever();
}

void LifeManager::updateEnergyTime(const RemainTime& t) {
    if (lifeNum >= FULL) {
        updateLifeView();
        stopCountdown();
        return;
    }
    const double k = t.m + t.s;
    if (k == -2) {
        label_->setText("");
    } else if (k == 0) {
        label_->setText("");
        stopCountdown();
        LM_UserDB::getInstance().timeAddLife(1, [self = weakSelf(this)](bool ok) {
            if (auto lives = self.lock()) lives->savedLife(ok);
        });
    } else {
        label_->setText(countdownText(t));
    }
}

void LifeManager::savedLife(bool ok) {
    if (!on_) return;
    if (ok) {
        viewOn();
        return;
    }
    // The server did not take the life: the player is told, and the countdown (which credits it again)
    // waits for their OK rather than asking a failing server twice a second.
    if (AlertPop* alert = Config::_ins().alert)
        alert->openAlert(AlertPop::SERVERCONNECTERROR, false, [self = weakSelf(this)](bool) {
            if (auto lives = self.lock(); lives && lives->on_) lives->viewOn();
        });
}
