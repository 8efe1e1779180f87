#pragma once

#include <string>

#include "data/GameServices.h"
#include "data/RequestFriendByUIDs.h"
#include "pages/NativeForm.h"

class ServerValue;

// The add-friend form: the player types another player's user name. While the player has named no
// first recommender ("rq_name" is "0") the name becomes that recommender, who gets an invitation
// bonus message ("NF") and becomes a friend, and the player gets 10 diamonds, 20 for a promoter id;
// afterwards the named player gets a friend request ("FR") and becomes a friend. Either way the new
// friend's own friends are recommended in the message box. Built once at the end of start-up.
class FriendAddWindow : public NativeForm, public FriendAddForm {
public:
    static constexpr double REWARD = 10;
    static constexpr double PROMOTER_REWARD = 20;
    inline static const std::string SOURCE = "NewfriendAdd";

    FriendAddWindow(engine::NativeClipLibrary& clips, engine::NativeLayer& layer);

    // Reads "rq_name" for the mode, puts `prefillId` in the entry and opens the form.
    void show(std::function<void(bool)> callback, const std::string& prefillId = "") override;
    // Clears the entry and arms submit again.
    void reInput();

    bool isFirst = false;           // first-recommender mode, decided at opening
    std::string typeMessage;        // "NF" or "FR"
    std::string nowUserId;          // the cleaned name of the last submit
    std::string requestFriendlist;  // the new friend's friend list from the answer, "" when none came
    RequestFriendByUIDs requests;

protected:
    void submit() override;

private:
    void answered(const ServerValue& reply);
    void friendAdded();
    void rewardFirstRecommender();
    static double rewardFor(const std::string& name);
    void loadRecommendations();
    // Closes the form, then opens the alert.
    void finish(const std::string& alertKind, bool closeButton = false);

    std::string record_;  // the first recommender's reward, as an operation of the outbox
};
