/*
 * Checks the atlas tables, the loading of the textures, and the lookup of single regions and frame
 * lists by name. XMLData reads the region tables from an asset folder, and GameAsset loads the
 * textures step by step, then cuts regions from them and keeps them in a cache. GameAsset must be
 * attached before inits, and lookups give results only once the texture they need is in. The cache
 * goes by name and not by atlas, so the order of requests decides which picture a shared name
 * returns. Most lookup tests start from LoadedAssets, where loading is already done.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/BitmapFont.h"
#include "engine/display/Fonts.h"
#include "tests/artgen/ExpectedRegions.h"
#include "tests/data/LoadedAssets.h"

namespace {

using assettest::LoadedAssets;

// Keeps the order of the list, so comparing the result checks the order of the frames as well as
// which ones were found.
std::vector<std::string> namesOf(const GameAsset::FrameList& frames) {
    std::vector<std::string> names;
    for (const auto& f : frames)
        names.push_back(f->name());
    return names;
}

TEST(XMLData, TablesComeFromTheGeneratedDescriptions) {
    XMLData xml(*assettest::assetFolder());
    const std::pair<const char*, std::size_t> counts[] = {
        {"gameAssets", 275}, {"gameAssets0", 97}, {"bgAsset0", 5}, {"bgAsset", 15},
        {"monsterView", 87}, {"uiAsset", 260},    {"story", 12},   {"help", 7},
    };
    std::size_t total = 0;
    for (auto [atlas, n] : counts) {
        const auto* d = xml.getData(atlas);
        // Has to stop the test on null, because the next lines read through the pointer.
        ASSERT_NE(d, nullptr) << atlas;
        EXPECT_EQ(d->regions.size(), n) << atlas;
        EXPECT_EQ(d->imagePath, std::string(atlas) + ".png");
        total += d->regions.size();
    }
    EXPECT_EQ(total, 758u);
    // The font's texture is loaded with the others but has no region table, so it gets the same
    // null as an unknown name.
    EXPECT_EQ(xml.getData("fontAsset"), nullptr);
    EXPECT_EQ(xml.getData("nothing"), nullptr);
}

TEST(XMLData, AMissingOrBrokenTableNamesTheAtlas) {
    engine::MemoryAssetSource source;
    const auto folder = assettest::assetFolder();
    // All tables except one are copied, so the error can only come from the missing one, and its
    // message must contain the quoted atlas name.
    for (const auto& atlas : XMLData::atlasNames()) {
        if (atlas != "story") source.put(atlas + ".xml", folder->read(atlas + ".xml"));
    }
    try {
        XMLData xml(source);
        FAIL() << "a missing table was accepted";
    } catch (const engine::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("\"story\""), std::string::npos) << e.what();
    }
    // The root element is never closed. Once it is stored as story.xml every table is present, so
    // the exception must come from the content and not from a missing entry.
    const std::string broken = "<TextureAtlas imagePath=\"story.png\"><SubTexture name=\"a\" x=\"1\"/>";
    source.put("story.xml", {broken.begin(), broken.end()});
    EXPECT_THROW(XMLData{source}, engine::AssetError);
}

TEST(GameAsset, NoticeRunsOnceAllNineAreInInRegistrationOrder) {
    engine::Harness h;
    GameAsset::_destroy();
    auto& assets = GameAsset::_ins();
    std::vector<std::string> calls;
    // These objects only serve as owners of the notices. The tests use them to show what happens
    // when an owner registers twice or is gone before loading ends.
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(2);
    auto gone = std::make_shared<int>(3);
    // Registered before inits, as the root display object does.
    assets.addLoadedNotice(a, [&] {
        EXPECT_TRUE(assets.ready());
        EXPECT_NE(h.host().fonts().bitmapFont("ExtraBold"), nullptr);  // registered before any listener
        calls.push_back("A");
    });
    // A second notice for the same owner is ignored; the first one stays and "A again" is never
    // logged.
    assets.addLoadedNotice(a, [&] { calls.push_back("A again"); });
    assets.addLoadedNotice(gone, [&] { calls.push_back("gone"); });
    // The registration does not keep its owner alive, and a notice whose owner is gone is skipped
    // when the time comes.
    gone.reset();

    // Without a renderer and an asset source nothing can be loaded, so inits throws. The notices
    // registered before it are kept all the same.
    EXPECT_THROW(assets.inits(), std::logic_error);
    assets.attach(h.renderer(), h.runtime(), h.host().fonts(), assettest::assetFolder());
    assets.inits();
    // Registering after inits is still in time, as long as the last texture has not come in.
    assets.addLoadedNotice(b, [&] { calls.push_back("B"); });
    // inits only starts the loading. No texture counts as loaded until the harness steps.
    EXPECT_EQ(assets.loadedCount(), 0);
    EXPECT_EQ(assets.getEmbedTexture("uiAsset"), nullptr);
    // An atlas is not built on a texture still on its way; asking builds and caches nothing.
    EXPECT_EQ(assets.getTextureFromAtlas("uiAsset", "bgStart"), nullptr);

    // One texture comes in per step, and the notices must wait for the ninth: calls is still empty
    // after step 8 and filled after step 9.
    for (int i = 1; i <= 9; ++i) {
        h.step();
        EXPECT_EQ(assets.loadedCount(), i);
        EXPECT_EQ(calls.empty(), i < 9) << i;
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(assets.getEmbedTexture("monsterView")->width(), 2047);
    EXPECT_NE(assets.getTextureFromAtlas("uiAsset", "bgStart"), nullptr);

    // Too late for this pass: the notice is stored but not run at once, not even after more steps.
    // It has its first turn at the end of the next complete pass.
    auto late = std::make_shared<int>(4);
    assets.addLoadedNotice(late, [&] { calls.push_back("late"); });
    h.step(5);
    EXPECT_EQ(calls.size(), 2u);

    // A second pass: earlier completions do not count toward it, and every listener runs again.
    assets.inits();
    h.step(4);
    // Starting again halfway sets the count back to 0. The five textures still due from the pass
    // before arrive but are not counted, and that abandoned pass sends no notices. Only the nine
    // of the newest pass do, which is why A, B and late each appear once more and not twice.
    assets.inits();
    h.step(5);  // the rest of the first pass
    EXPECT_EQ(assets.loadedCount(), 0);
    h.step(9);
    EXPECT_EQ(assets.loadedCount(), 9);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "A", "B", "late"}));
    // Done before the harness goes out of scope, since the assets were attached to its renderer
    // and runtime.
    GameAsset::_destroy();
}

TEST(GameAsset, EveryRegionOfTheTablesIsFoundAtItsSize) {
    LoadedAssets loaded;
    auto& assets = loaded.assets();
    // Asks for every region by name, which also fills the cache. For names found in two atlases,
    // the first one visited decides what the size checks below get.
    for (const auto& [atlas, names] : artgen_test::expectedRegions()) {
        for (const auto& name : names) {
            auto t = assets.getTextureFromAtlas(atlas, name);
            ASSERT_NE(t, nullptr) << atlas << " " << name;
            EXPECT_EQ(t->name(), name);
        }
    }
    struct Size {
        const char* atlas;
        const char* region;
        double w, h;
    };
    // "uiDia100" was filed from "monsterView" above (the map walks atlases by name): the pet atlas's.
    const Size sizes[] = {
        {"gameAssets", "block1", 100, 100},   {"gameAssets", "e1", 100, 100},
        {"gameAssets", "mon01", 138, 138},    {"gameAssets", "item6", 120, 120},
        {"gameAssets", "num0000", 34, 40},    {"gameAssets", "monsterbgNight", 480, 635},
        {"bgAsset0", "bgMain", 480, 950},     {"bgAsset", "mainLoading3", 721, 1035},
        {"monsterView", "selmon1", 264, 361}, {"uiAsset", "uiDia100", 101, 101},
        {"uiAsset", "bgStart", 482, 900},     {"story", "story1", 721, 772},
        {"help", "magic9", 480, 768},
    };
    // These lookups are answered from the cache filled above, so they check the sizes of the very
    // objects found there.
    for (const auto& s : sizes) {
        auto t = assets.getTextureFromAtlas(s.atlas, s.region);
        ASSERT_NE(t, nullptr) << s.region;
        EXPECT_EQ(t->width(), s.w) << s.region;
        EXPECT_EQ(t->height(), s.h) << s.region;
    }
    const auto frames = assets.getMovieTexturesFromAtlas("gameAssets0", "item1Effect");
    ASSERT_FALSE(frames->empty());
    EXPECT_GE(frames->front()->width(), 180);
    EXPECT_LE(frames->front()->width(), 181);
}

TEST(GameAsset, FrameSequencesInNameOrder) {
    LoadedAssets loaded;
    auto& assets = loaded.assets();
    const std::pair<const char*, const char*> atlasPrefix[] = {
        {"gameAssets", "coinMov"},      {"gameAssets", "effLight"},     {"gameAssets", "perLight"},
        {"gameAssets", "movieData2"},   {"gameAssets0", "item1Effect"}, {"gameAssets0", "item2Effect"},
        {"gameAssets0", "item3Effect"}, {"gameAssets0", "item4Effect"}, {"gameAssets0", "item5Effect"},
        {"gameAssets0", "fireBall"},    {"gameAssets0", "shield00"},    {"bgAsset", "LoadingMc"},
        {"uiAsset", "uiGaugeBar"},      {"uiAsset", "loopLoading"},     {"monsterView", "monNames"},
        {"monsterView", "buyMotion"},   {"monsterView", "upgrade"},
    };
    // Matched to atlasPrefix by position, so an entry added to one array needs its partner at the
    // same place in the other. The loop runs over this array's length.
    const std::size_t counts[] = {7, 10, 21, 10, 14, 14, 13, 13, 16, 13, 14, 3, 20, 12, 7, 15, 9};
    for (std::size_t i = 0; i < std::size(counts); ++i) {
        auto [atlas, prefix] = atlasPrefix[i];
        EXPECT_EQ(assets.getMovieTexturesFromAtlas(atlas, prefix)->size(), counts[i]) << prefix;
    }

    // The first frame carries a ".png" ending in its name and the other six do not. It still sorts
    // first, because "0" comes before "1" at the place where the names differ.
    std::vector<std::string> coin = {"coinMov0.png"};
    artgen_test::run(coin, "coinMov", 1, 6, 1);
    EXPECT_EQ(namesOf(*assets.getMovieTexturesFromAtlas("gameAssets", "coinMov")), coin);
    std::vector<std::string> gauge;
    artgen_test::run(gauge, "uiGaugeBar", 0, 19, 4);
    EXPECT_EQ(namesOf(*assets.getMovieTexturesFromAtlas("uiAsset", "uiGaugeBar")), gauge);
    std::vector<std::string> upgrade;
    artgen_test::run(upgrade, "upgrade", 1, 5, 1);
    // The prefix "upgrade" also matches the "upgradetext" names. Digits sort before letters, so
    // the five plain frames come first and the four text frames after them, nine in all.
    artgen_test::run(upgrade, "upgradetext", 2, 5, 1);
    EXPECT_EQ(namesOf(*assets.getMovieTexturesFromAtlas("monsterView", "upgrade")), upgrade);

    // Prefixes that match nothing give an empty list, kept and returned again.
    for (const char* prefix : {"petInfo", "petGauge", "petInfoUpgrade"}) {
        auto first = assets.getMovieTexturesFromAtlas("monsterView", prefix);
        EXPECT_TRUE(first->empty()) << prefix;
        // Comparing the pointers shows that the empty list itself was kept, not built anew.
        EXPECT_EQ(assets.getMovieTexturesFromAtlas("monsterView", prefix), first) << prefix;
    }
    // One shared list per prefix, the same region objects as single lookups.
    auto coins = assets.getMovieTexturesFromAtlas("gameAssets", "coinMov");
    EXPECT_EQ(assets.getMovieTexturesFromAtlas("gameAssets", "coinMov"), coins);
    // Index 3 is coinMov3 because coinMov0.png takes index 0. Equal pointers mean that list and
    // single lookup share one region object.
    EXPECT_EQ(assets.getTextureFromAtlas("gameAssets", "coinMov3"), (*coins)[3]);
}

TEST(GameAsset, CacheFilesByNameAlone) {
    LoadedAssets loaded;
    auto& assets = loaded.assets();

    // The first request fixes the entry: the interface atlas's 100 by 100 picture for both atlases.
    auto dia = assets.getTextureFromAtlas("uiAsset", "uiDia100");
    ASSERT_NE(dia, nullptr);
    EXPECT_EQ(dia->width(), 100);
    EXPECT_EQ(dia->height(), 100);
    // The pet atlas has its own uiDia100 of 101 by 101, but the name is already filed, so this
    // request gets the 100 by 100 picture. Asking in the opposite order would give the larger one
    // for both.
    EXPECT_EQ(assets.getTextureFromAtlas("monsterView", "uiDia100"), dia);

    // Names with their ".png" ending whole; a name without it is none, and stays none.
    EXPECT_NE(assets.getTextureFromAtlas("monsterView", "off30.png"), nullptr);
    EXPECT_EQ(assets.getTextureFromAtlas("monsterView", "off30"), nullptr);
    // Asked twice, because the second request follows a recorded or repeated miss and must give
    // the same answer.
    EXPECT_EQ(assets.getTextureFromAtlas("monsterView", "off30"), nullptr);
    EXPECT_NE(assets.getTextureFromAtlas("gameAssets", "coinMov0.png"), nullptr);
    EXPECT_EQ(assets.getTextureFromAtlas("gameAssets", "coinMov0"), nullptr);
    EXPECT_EQ(assets.getTextureFromAtlas("gameAssets", "Block1"), nullptr);  // case counts

    // A region asked of an atlas that lacks it is none, and does not stop the right atlas later.
    EXPECT_EQ(assets.getTextureFromAtlas("help", "block1"), nullptr);
    EXPECT_NE(assets.getTextureFromAtlas("gameAssets", "block1"), nullptr);

    // A name filed as one kind is not served as the other.
    ASSERT_EQ(assets.getMovieTexturesFromAtlas("gameAssets", "fire")->size(), 7u);  // fire2..fire7, firebg
    // "fire" is now filed as a list, so a single lookup of it gives null. The next line shows the
    // reverse: block1 is filed as a single region and yields an empty list, although its name
    // matches the prefix.
    EXPECT_EQ(assets.getTextureFromAtlas("gameAssets", "fire"), nullptr);
    EXPECT_TRUE(assets.getMovieTexturesFromAtlas("gameAssets", "block1")->empty());

    // Names that are not atlases, the font's texture among them, have no regions.
    EXPECT_EQ(assets.getTextureFromAtlas("fontAsset", "drakBlock1"), nullptr);
    // Once filed, a name is served whatever atlas the request names.
    EXPECT_EQ(assets.getTextureFromAtlas("fontAsset", "block1"),
              assets.getTextureFromAtlas("gameAssets", "block1"));
    EXPECT_EQ(assets.getTextureFromAtlas("help", "block1"),
              assets.getTextureFromAtlas("gameAssets", "block1"));
    EXPECT_TRUE(assets.getMovieTexturesFromAtlas("fontAsset", "mon")->empty());
    EXPECT_TRUE(assets.getMovieTexturesFromAtlas("nothing", "mon")->empty());
    EXPECT_EQ(assets.getMovieTexturesFromAtlas("gameAssets", "mon01")->size(), 3u);  // not cached as empty
}

TEST(GameAsset, ReleasesKeepEverything) {
    LoadedAssets loaded;
    auto& assets = loaded.assets();
    const std::vector<std::string> storyNames = {"nextStory",  "stopStory",  "story1",     "story2",
                                                 "story3",     "story4",     "story5",     "storyBg",
                                                 "stotyText1", "stotyText2", "stotyText3", "stotyText4"};
    std::vector<std::shared_ptr<engine::SubTexture>> first;
    for (const auto& n : storyNames)
        first.push_back(assets.getTextureFromAtlas("story", n));
    // "bg" is not the name of an atlas, so this gives null, and the miss does not get in the way
    // of the proper request that follows.
    auto heroine = assets.getTextureFromAtlas("bg", "mainLoading3");
    EXPECT_EQ(heroine, nullptr);
    heroine = assets.getTextureFromAtlas("bgAsset", "mainLoading3");
    // A weak pointer watches the texture without keeping it alive, so it would expire if the
    // release calls and the resets below freed the last owner.
    std::weak_ptr<engine::Texture> storyTexture = first.front()->texture();

    assets.disposeStoryAtlas(storyNames);
    assets.removeTextureFromAtlas("mainLoading3");
    // Kept only to compare addresses later. The test then gives up its own share, so the region
    // can survive only if something else still holds it.
    const auto* heroinePtr = heroine.get();
    heroine.reset();
    for (std::size_t i = 0; i < storyNames.size(); ++i) {
        // The test's share is dropped before asking again, so the result depends on what the
        // assets kept after disposeStoryAtlas.
        first[i].reset();
        auto again = assets.getTextureFromAtlas("story", storyNames[i]);
        ASSERT_NE(again, nullptr);
        EXPECT_FALSE(storyTexture.expired());
        EXPECT_NE(again->texture()->handle(), nullptr);  // still drawable
    }
    // The same address as before shows that removeTextureFromAtlas left the cached region in
    // place.
    EXPECT_EQ(assets.getTextureFromAtlas("bgAsset", "mainLoading3").get(), heroinePtr);
}

TEST(GameAsset, ExtraBoldDrawsDigitsAndHangul) {
    LoadedAssets loaded;
    auto font = loaded.h().host().fonts().bitmapFont("ExtraBold");
    ASSERT_NE(font, nullptr);
    // The font registered by name with the host and the one the assets return are the same object,
    // so a glyph found in one is found in the other.
    EXPECT_EQ(font, loaded.assets().bitmapFont());
    // Samples from the digits, Latin letters and Hangul, so a font missing one of these groups
    // would fail here.
    for (char32_t c : {U'0', U'9', U'A', U'\uC0C8', U'\uC2F9'})  // 새, 싹
        EXPECT_NE(font->glyph(c), nullptr) << static_cast<int>(c);
}

}  // namespace
