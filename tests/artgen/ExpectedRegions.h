#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The region names every atlas must hold, written the way the game's tables list them: single names and
// numbered runs ("f00" to "f21" is run("f", 0, 21, 2)).
namespace artgen_test {

// Appends prefix, number and suffix for each number from "from" to "to", both ends included; when
// from is greater than to, nothing is added. "digits" is a minimum width filled with zeros, not a
// fixed one: with digits 1, the run 1 to 18 gives "e1" up to "e18", while digits 4 gives "num0011"
// for 11.
inline void run(std::vector<std::string>& out, const std::string& prefix, int from, int to, int digits,
                const std::string& suffix = "") {
    for (int i = from; i <= to; ++i) {
        // Sixteen bytes hold any int at the widths used here, which go up to 4; a width above 15
        // would be cut short by snprintf.
        char buf[16];
        std::snprintf(buf, sizeof buf, "%0*d", digits, i);
        out.push_back(prefix + buf + suffix);
    }
}

// Builds the map afresh on each call, with the atlas name as key. The names are compared as plain
// text, so spelling, letter case and a ".png" ending all count.
inline std::map<std::string, std::vector<std::string>> expectedRegions() {
    std::map<std::string, std::vector<std::string>> m;
    // The references taken into the map stay valid while later atlases are added, because std::map
    // doesn't move its elements.
    auto& g = m["gameAssets"];
    run(g, "block", 1, 5, 1);
    for (int i = 1; i <= 5; ++i)
        g.push_back("block" + std::to_string(i) + "_light");
    run(g, "drakBlock", 1, 5, 1);
    g.insert(g.end(), {"item1_3", "item5_1", "item5_3", "item6"});
    // The comma operator only puts several calls in one statement; they run from left to right.
    run(g, "item2_", 1, 3, 1), run(g, "item3_", 1, 3, 1), run(g, "item4_", 1, 3, 1);
    run(g, "e", 1, 18, 1);
    for (int i = 1; i <= 18; ++i)
        g.push_back("e" + std::to_string(i) + "_att");
    // One number range with three endings, so 21 numbers give 63 names: "mon01", "mon01o",
    // "mon01x" and so on.
    run(g, "mon", 1, 21, 2), run(g, "mon", 1, 21, 2, "o"), run(g, "mon", 1, 21, 2, "x");
    g.push_back("bossmonBg");
    run(g, "magicMon", 1, 7, 4);
    // Runs to 11, past the ten digits: "num0000" to "num0009" are the digits of a score and
    // "num0011" is drawn as its comma in the board screen.
    run(g, "num", 0, 11, 4), run(g, "comboNumber", 1, 10, 4);
    g.insert(g.end(), {"comboStr",
                       "comboStr2",
                       "timeBarOver0000",
                       "firebg",
                       "coin",
                       "coinAct",
                       "coinMov0.png",
                       "gameDia",
                       "popBad",
                       "popBest",
                       "popNew",
                       "popNext",
                       "popSmile",
                       "iconShield",
                       "monsterbgNight",
                       "monsterbgNightCover",
                       "monsterbgNightUp",
                       "monsterbgNightUpClose",
                       "alertBg1",
                       "alertBg2"});
    run(g, "gaugeBar", 0, 19, 4), run(g, "f", 0, 21, 2), run(g, "fire", 2, 7, 1);
    // The sequence table asks for the last of these by the shorter prefix "movieData2", which
    // still matches all ten names.
    run(g, "effLight", 0, 9, 4), run(g, "perLight", 0, 20, 4), run(g, "movieData2wefwef", 0, 9, 4);
    // Starts at 1 because frame 0 is the single name "coinMov0.png" in the list above. Together
    // they make the seven frames of the "coinMov" sequence.
    run(g, "coinMov", 1, 6, 1), run(g, "iconShieldBoom", 1, 3, 1);

    auto& g0 = m["gameAssets0"];
    run(g0, "fireBall", 0, 12, 4), run(g0, "item1Effect", 0, 13, 4), run(g0, "item2Effect", 0, 13, 4);
    run(g0, "item3Effect", 0, 12, 4), run(g0, "item4Effect", 0, 12, 4), run(g0, "item5Effect", 0, 15, 4);
    run(g0, "shield", 0, 13, 4);

    m["bgAsset0"] = {"bgMain", "eventwindow01.png", "monsterbgNight20000", "monsterbgNightCover20000",
                     "monsterbgNightUp20000"};
    auto& b = m["bgAsset"];
    // Assigning the list replaces the whole vector, so it must come before the run calls that
    // append to it. The same order holds for the atlases below.
    b = {"alertBg",    "alertWinBg1",  "bgWood1",   "clearWin",  "itemBg1", "itemBg2",
         "mainbgBase", "mainLoading3", "monWoodBg", "timeAddBg", "title1",  "title2"};
    run(b, "LoadingMc", 0, 2, 4);

    auto& v = m["monsterView"];
    v = {"buytext",   "dia",       "dia50",           "freetext", "mbtOK01",
         "mcoinMov2", "off30.png", "selMonMainTitle", "uiDia100"};
    // "monselbt" with four digits gives "monselbt0001.png", and the "monselbt1" run that follows
    // gives "monselbt10001.png". Both begin with "monselbt", so that text alone doesn't tell the
    // two sets apart as a prefix.
    run(v, "buyMotion", 0, 14, 4), run(v, "monNames", 1, 7, 4), run(v, "monselbt", 1, 7, 4, ".png");
    run(v, "monselbt1", 1, 7, 4, ".png"), run(v, "numPink_", 1, 12, 4, ".png"), run(v, "selmon", 1, 7, 1);
    // Adds a 1 or a 2 behind the pet's number, so "selmon11" is pet 1 with look 1 and not an
    // eleventh pet. With the plain "selmon1" to "selmon7" this makes 21 names.
    for (int p = 1; p <= 7; ++p)
        v.push_back("selmon" + std::to_string(p) + "1"), v.push_back("selmon" + std::to_string(p) + "2");
    // The second run starts at 2. Five names and four names give the nine frames that the
    // "upgrade" prefix is expected to find.
    run(v, "upgrade", 1, 5, 1), run(v, "upgradetext", 2, 5, 1);

    auto& u = m["uiAsset"];
    u = {"add10",
         "add15",
         "add15_",
         "add5sec",
         "add5sec_off",
         "allitem",
         "allitem_off",
         "bestscore_img",
         "bgItemTextBg",
         "bgStart",
         "box1",
         "box2",
         "btBgm",
         "btEff",
         "btFB",
         "btHelpMovie",
         "btOK01",
         "btOkAlert",
         "btStart",
         "btStartUp",
         "btStory",
         "btWay",
         "close2",
         "closeAlert",
         "coinPrice10",
         "coinPrice20",
         "coinPrice30",
         "coinPrice40",
         "coinPrice50",
         "coinPrice100",
         "coinPrice150",
         "collectionPrice5Off",
         "couponBt",
         "dayIconCoin",
         "dayIconLife",
         "energyIcon50",
         "energyIconGray50",
         "fireLight",
         "fireLight_off",
         "friend_event_copy1",
         "greydia",
         "greydia2",
         "iBuy.png",
         "iCollection.png",
         "iFriend.png",
         "iMessage.png",
         "kakao_shop",
         "kakaostory",
         "levelText",
         "levelup",
         "linebutton",
         "lockImg",
         "main_energy",
         "main_highlight",
         "main_line",
         "main_Plus",
         "map_item4",
         "map_item4x",
         "map_item8",
         "map_item8x",
         "mbg01",
         "mbg02",
         "messageBtFriend",
         "messageBtFriendAll",
         "messageBtFriendX",
         "messageBtLife",
         "newNumBg",
         "page_mon_selector",
         "pauseWinExit",
         "pauseWinMain",
         "pauseWinResume",
         "power50",
         "power50_off",
         "rateBonus.png",
         "requestKAKAO",
         "resultText.png",
         "saleText0",
         "saleText10",
         "saleText20",
         "saleText30",
         "saleText33",
         "saleText40",
         "saleText120",
         "saleText150",
         "saleText200",
         "setting.png",
         "setup_souundOff",
         "setup_souundOn",
         "shopBox.png",
         "shopVATinclude.png",
         "start_1",
         "start_2",
         "textWeekly",
         "titleCoin",
         "titleCoin1",
         "titleDia",
         "titleDia1",
         "titleEnergy",
         "titleEnergy1",
         "uiBT_collection",
         "uiBT_info",
         "uiBT_message",
         "uiBT_shop",
         "uiBT_shop_2",
         "uiBT_way",
         "uiBT_way0",
         "uiCoin",
         "uiCoinOff",
         "uiDia100",
         "uiDia50",
         "updateGameBt",
         "upgradeArraow",
         "upgradeItemBt",
         "v_item1_3",
         "v_item5_1",
         "v_item5_1_dark",
         "v_item5_3",
         "x10",
         "x10_2",
         "x20",
         "x30",
         "x40",
         "x55",
         "x55_2",
         "x100",
         "x120",
         "x120_2",
         "x200",
         "x200_2",
         "x999",
         "x10000",
         "x13000",
         "x22000",
         "x60000",
         "x210000",
         "x12unlimit.png",
         "x24unlimit.png",
         "xp2",
         "xp2_off"};
    // The "off" run stops at 4 because the fifth name is written "collectionPrice5Off", with a
    // capital O, and stands in the list above.
    run(u, "collectionPrice", 1, 5, 1), run(u, "collectionPrice", 1, 4, 1, "off"),
        run(u, "dayBonusF", 1, 3, 1);
    run(u, "ending", 0, 3, 1), run(u, "friendNumGamge", 0, 11, 1), run(u, "loopLoading", 1, 12, 4, ".png");
    run(u, "main_energyadd", 1, 3, 1), run(u, "main_NL", 1, 3, 1), run(u, "main_NS", 0, 9, 1),
        run(u, "petFriend", 1, 7, 1);
    // The widths differ: "uiNum0012" is padded to four digits, but "uiPinknum12" isn't padded at
    // all. Code that builds these names from a digit has to follow the same form.
    run(u, "shopPreice", 1, 4, 1), run(u, "uiGaugeBar", 0, 19, 4), run(u, "uiNum", 0, 12, 4),
        run(u, "uiPinknum", 1, 12, 1);
    run(u, "v_item2_", 1, 3, 1), run(u, "v_item3_", 1, 3, 1), run(u, "v_item4_", 1, 3, 1);

    auto& s = m["story"];
    s = {"nextStory", "stopStory", "storyBg"};
    run(s, "story", 1, 5, 1), run(s, "stotyText", 1, 4, 1);
    auto& h = m["help"];
    h = {"magic9"};
    // Ends at 5; "magic9" doesn't follow on from the run and is therefore listed by itself.
    run(h, "magic", 0, 5, 1);
    return m;
}

struct Size {
    // A region is identified by both names, since the same region name can occur in two atlases
    // with different sizes: "uiDia100" is 101 x 101 in monsterView and 100 x 100 in uiAsset.
    std::string atlas, region;
    int w, h;
};

// Sizes that the game's layouts fix (drawn at scale 1 or placed by pixel).
inline std::vector<Size> fixedSizes() {
    std::vector<Size> out = {
        {"gameAssets", "item6", 120, 120},
        {"gameAssets", "monsterbgNight", 480, 635},
        {"gameAssets", "timeBarOver0000", 461, 24},
        {"gameAssets", "num0011", 20, 49},  // a comma hangs below its digits' cells
        {"gameAssets0", "item1Effect0000", 181, 180},
        {"bgAsset0", "bgMain", 480, 950},
        {"bgAsset0", "monsterbgNight20000", 480, 635},
        {"bgAsset", "mainLoading3", 721, 1035},
        {"bgAsset", "alertWinBg1", 599, 450},
        {"bgAsset", "bgWood1", 662, 941},
        {"bgAsset", "clearWin", 660, 767},
        {"bgAsset", "alertBg", 520, 237},
        {"monsterView", "uiDia100", 101, 101},
        {"uiAsset", "uiDia100", 100, 100},
        {"uiAsset", "bgStart", 482, 900},
        {"uiAsset", "main_line", 427, 2},
        {"uiAsset", "main_highlight", 427, 72},
        {"uiAsset", "rateBonus.png", 396, 60},
        {"uiAsset", "greydia", 66, 59},
        {"uiAsset", "greydia2", 66, 59},
        {"uiAsset", "mbg01", 120, 120},
        {"uiAsset", "mbg02", 120, 120},
        {"uiAsset", "uiNum0011", 20, 46},
        {"uiAsset", "uiPinknum12", 16, 39},
        {"monsterView", "numPink_0012.png", 16, 39},
        {"story", "story1", 721, 772},
        {"help", "magic9", 480, 768},
        // The shop button and the recommender flag stand 35 px above the other bottom-menu buttons.
        {"uiAsset", "uiBT_shop", 138, 140},
        {"uiAsset", "uiBT_way0", 138, 140},
    };
    const int petW[7] = {264, 375, 315, 298, 328, 280, 393};
    for (int p = 1; p <= 7; ++p)
        for (const char* look : {"", "1", "2"})
            out.push_back({"monsterView", "selmon" + std::to_string(p) + look, petW[p - 1], 361});
    return out;
}

// Frame sequences the game asks for by prefix, with the first and last frame in name order.
struct Sequence {
    const char* atlas;
    // Matched against the start of the region name, so a short prefix also collects longer names:
    // "upgrade" takes in "upgradetext2" to "upgradetext5".
    const char* prefix;
    // The exact number of matches. Zero means that no region may have this prefix, and first and
    // last are then left empty.
    int frames;
    // Name order is character order, not the order of the numbers. Digits sort before letters,
    // which puts "upgrade1" first and "upgradetext5" last, and zero padding keeps
    // "item1Effect0009" ahead of "item1Effect0010".
    const char* first;
    const char* last;
};

// Being inline, the vector is one object shared by all sources that include this header. A count
// is last minus first plus one for a plain run: "effLight" 0 to 9 gives 10, and "buyMotion" 0 to
// 14 gives 15. The "shield00" prefix still covers all 14 frames, since "shield0013" begins with it
// too. The "petInfo" row checks the empty case.
inline const std::vector<Sequence> kSequences = {
    {"gameAssets", "coinMov", 7, "coinMov0.png", "coinMov6"},
    {"gameAssets", "effLight", 10, "effLight0000", "effLight0009"},
    {"gameAssets", "perLight", 21, "perLight0000", "perLight0020"},
    {"gameAssets", "movieData2", 10, "movieData2wefwef0000", "movieData2wefwef0009"},
    {"gameAssets0", "item1Effect", 14, "item1Effect0000", "item1Effect0013"},
    {"gameAssets0", "item2Effect", 14, "item2Effect0000", "item2Effect0013"},
    {"gameAssets0", "item3Effect", 13, "item3Effect0000", "item3Effect0012"},
    {"gameAssets0", "item4Effect", 13, "item4Effect0000", "item4Effect0012"},
    {"gameAssets0", "item5Effect", 16, "item5Effect0000", "item5Effect0015"},
    {"gameAssets0", "fireBall", 13, "fireBall0000", "fireBall0012"},
    {"gameAssets0", "shield00", 14, "shield0000", "shield0013"},
    {"bgAsset", "LoadingMc", 3, "LoadingMc0000", "LoadingMc0002"},
    {"uiAsset", "uiGaugeBar", 20, "uiGaugeBar0000", "uiGaugeBar0019"},
    {"uiAsset", "loopLoading", 12, "loopLoading0001.png", "loopLoading0012.png"},
    {"monsterView", "monNames", 7, "monNames0001", "monNames0007"},
    {"monsterView", "buyMotion", 15, "buyMotion0000", "buyMotion0014"},
    {"monsterView", "upgrade", 9, "upgrade1", "upgradetext5"},
    {"monsterView", "petInfo", 0, "", ""},
};

}  // namespace artgen_test
