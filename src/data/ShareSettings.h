#pragma once

#include <string>
#include <vector>

// The fixed addresses and ids of the share links and the analytics account, one set per build.
struct ShareSettings {
    std::string kakaoLinkAppId = "kuming.example";  // the maker's web domain
    std::string kakaoStoryAppId = "kuming.example";
    std::string appScheme = "kumingtilemob";  // the address that starts the app: "<scheme>://"
    std::string blogUrl = "http://blog.kuming.example";
    std::string storeId = "com.kuming.tilemob";
    std::string webStoreUrl = "https://play.google.com/store/apps/details?id=com.kuming.tilemob";
    std::string gameInfoUrl = "http://kuming.example/tilemob";
    std::string levelImageFolder = "http://kuming.example/tilemob/level/";
    std::string storyEventLines = "★친구 초대 이벤트 진행 중★\n추천아이디를 입력하면 다이아몬드를 드려요!";
    std::string videoPageUrl = "https://www.youtube.com/watch?v=";
    std::string defaultVideoId = "kumingTile01";
    std::string analyticsAccount = "MB-TILEMOB-1";
    // Named as a player's first recommender, these ids give 20 diamonds instead of 10.
    std::vector<std::string> promoterIds = {"tallowfinch", "모카범", "kumingfriends"};
};
