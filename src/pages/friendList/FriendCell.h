#pragma once

#include <memory>
#include <string>

#include "engine/display/Container.h"
#include "engine/display/Image.h"
#include "engine/display/TextField.h"

class CommaNumUIPinkUnit;
class NumUnitRanking;
struct FriendRankingData;
struct RemainTime;

// One row of the friend ranking, 427 by 72 units. The own row ("typeMy") shows the player with the two
// invitation buttons; a list row ("typeFriend") shows what the row number handed to it names: the
// invitation-event gauge (row 0), ranking entry R - 1 with its send-life button or cooldown (row R), or
// nothing. Only the buttons, the grey cooldown icon and a full gauge take touches. Make it with
// std::make_shared.
class FriendCell : public engine::Container {
public:
    inline static const std::string TYPE_MY = "typeMy";
    inline static const std::string TYPE_FRIEND = "typeFriend";
    static constexpr int EVENT_FRIENDS = 10;  // invitees that earn the event pet

    explicit FriendCell(std::string kind);

    void setRankingIndex(int row);
    void offRanking();
    // The next setRankingIndex redraws, also for the same row.
    void inits() { myRankingIndex = -1; }
    void updateSendEnergy();
    void updateRanking();
    const std::string& getID() const { return cellUserID; }
    const std::string& getName() const { return cellUserName; }

    // The part of a user name before its first at sign.
    static std::string displayName(const std::string& userName);
    // The cooldown left, from the seconds as the clock's remaining time gives them.
    static std::string cooldownText(const RemainTime& left);
    // The invitees counted by the gauge: the distinct items of "rq_friends" other than "0", at most 10.
    static int inviteCount(const std::string& rqFriends);

    const std::string kind;
    int cellIndex = -1;
    int myRankingIndex = -1;
    bool isOffed = false;
    std::string cellUserID;
    std::string cellUserName;
    bool isViewLifeTime = false;
    double lifeTime = 0;
    std::string ownerID;

    std::shared_ptr<engine::Image> bg;
    std::shared_ptr<engine::Image> ranking;
    std::shared_ptr<NumUnitRanking> ranking2;
    std::shared_ptr<engine::Image> petView;
    std::shared_ptr<engine::TextField> textID;
    std::shared_ptr<CommaNumUIPinkUnit> numPink;
    std::shared_ptr<engine::Image> enrgyBt;
    std::shared_ptr<engine::Image> offSendEnergy;
    std::shared_ptr<engine::TextField> offRemainTimeText;
    std::shared_ptr<engine::Image> friendAddEventText;
    std::shared_ptr<engine::Image> friendAddIcon1;
    std::shared_ptr<engine::Image> requestKAKAO;
    std::shared_ptr<engine::Image> requestLINE;

private:
    void showGauge();
    void showRank(int rank);
    void setPet(int petType);
    // The send-life button or the entry's cooldown; neither on the player's own entry or a blank one, no
    // button (and no score) for an entry without a score.
    void showSendLife(const FriendRankingData& entry);
    void hideSendLife();
    // Shows the cooldown of the entry while it runs; false when none runs.
    bool showCooldown(double until);
    bool isOwnEntry() const;
};
