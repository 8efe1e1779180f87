#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

#include "TestImages.h"
#include "engine/display/AssetSource.h"
#include "engine/display/Image.h"
#include "engine/display/Renderer.h"
#include "engine/display/TextureAtlas.h"
#include "engine/display/TextureLoader.h"

namespace engine {
namespace {

// The entries mix names with and without ".png", one with a capital C and one with a two-digit
// number, to exercise lookup and order. They lie within 64 x 64, the size of the fixture's
// texture; a larger region would be refused.
const char* kAtlasXml = R"(<?xml version="1.0" encoding="utf-8"?>
<TextureAtlas imagePath="gameAssets.png">
  <SubTexture name="coinMov1" x="0" y="0" width="10" height="10"/>
  <SubTexture name="coinMov0.png" x="10" y="0" width="10" height="10"/>
  <SubTexture name="CoinMov2" x="20" y="0" width="10" height="10"/>
  <SubTexture name="coinMov10" x="30" y="0" width="10" height="10"/>
  <SubTexture name="block1" x="0" y="10" width="20" height="30"/>
  <SubTexture name="off30.png" x="20" y="10" width="5" height="5"/>
</TextureAtlas>)";

class AtlasTest : public testing::Test {
protected:
    // Must stay declared before texture, whose initializer calls it: members are initialized in
    // declaration order.
    SoftwareRenderer renderer{64, 64};
    std::shared_ptr<Texture> texture = renderer.createTexture(test::solidPng(64, 64, 0xFFFFFFFF));
};

TEST_F(AtlasTest, LooksUpExactNamesAndOrderedPrefixes) {
    std::string imagePath;
    // parseXml needs no texture and reports the picture's file name through the out parameter, so
    // a caller can learn which picture to load before building the atlas.
    TextureAtlas::parseXml(kAtlasXml, &imagePath);
    EXPECT_EQ(imagePath, "gameAssets.png");
    TextureAtlas atlas = TextureAtlas::fromXml(texture, kAtlasXml);

    auto block = atlas.texture("block1");
    ASSERT_TRUE(block);
    EXPECT_EQ(block->region().y, 10);
    EXPECT_EQ(block->width(), 20);
    EXPECT_EQ(block->height(), 30);
    EXPECT_EQ(atlas.texture("block1"), block);  // one object per name
    EXPECT_TRUE(atlas.texture("off30.png"));
    // The extension is part of the name: nothing is added or stripped in a lookup, and a miss
    // gives null.
    EXPECT_FALSE(atlas.texture("off30"));
    EXPECT_FALSE(atlas.texture("Block1"));
    EXPECT_FALSE(atlas.texture(""));

    std::vector<std::string> names;
    // The order is that of text, not of numbers: "coinMov10" follows "coinMov1" directly, so a
    // "coinMov2" would come after it.
    for (const auto& t : atlas.textures("coinMov"))
        names.push_back(t->name());
    // Case-sensitive prefix, ordered by lowercased name: "CoinMov2" is not a frame.
    EXPECT_EQ(names, (std::vector<std::string>{"coinMov0.png", "coinMov1", "coinMov10"}));
    EXPECT_TRUE(atlas.textures("petInfo").empty());
    // An empty prefix matches all six entries, the capitalized one included.
    EXPECT_EQ(atlas.textures("").size(), 6u);
}

TEST_F(AtlasTest, OrdersCaseInsensitivelyThenByCase) {
    // The four regions share one rectangle, since only their names matter here.
    TextureAtlas atlas(
        texture, {{"ab", {0, 0, 1, 1}}, {"aB", {0, 0, 1, 1}}, {"aa", {0, 0, 1, 1}}, {"a_", {0, 0, 1, 1}}});
    std::vector<std::string> names;
    for (const auto& t : atlas.textures("a"))
        names.push_back(t->name());
    // ASCII lowercase: '_' (0x5F) sorts before 'a' (0x61); "aB" and "ab" tie, then 'B' < 'b'.
    EXPECT_EQ(names, (std::vector<std::string>{"a_", "aa", "aB", "ab"}));
}

TEST_F(AtlasTest, RefusesWhatItCannotShow) {
    const char* trimmed = R"(<TextureAtlas><SubTexture name="a" x="0" y="0" width="4" height="4"
        frameX="-1" frameY="0" frameWidth="6" frameHeight="4"/></TextureAtlas>)";
    const char* rotated = R"(<TextureAtlas><SubTexture name="a" x="0" y="0" width="4" height="4"
        rotated="true"/></TextureAtlas>)";
    // The region spans x = 60 to 70, past the right edge of the 64-pixel texture.
    const char* outside = R"(<TextureAtlas><SubTexture name="a" x="60" y="0" width="10" height="4"/>
        </TextureAtlas>)";
    const char* missing = R"(<TextureAtlas><SubTexture name="a" x="0" y="0" width="4"/></TextureAtlas>)";
    // Trimmed and rotated entries are valid in the format but not supported, so they fail at load
    // instead of being drawn wrongly. A missing height, malformed XML and a foreign root element
    // end in the same AtlasError.
    for (const char* xml : {trimmed, rotated, outside, missing, "<nope", "<other/>"}) {
        EXPECT_THROW(TextureAtlas::fromXml(texture, xml), AtlasError) << xml;
    }
}

TEST_F(AtlasTest, ImageSizeFollowsItsTextureAndKeepsItsScale) {
    TextureAtlas atlas = TextureAtlas::fromXml(texture, kAtlasXml);
    auto image = std::make_shared<Image>(atlas.texture("block1"));  // 20 x 30
    image->setScale(0.5);
    EXPECT_DOUBLE_EQ(image->width(), 10);
    // The scale is what persists, not the size: 20 * 0.5 gave 10, and now 5 * 0.5 gives 2.5.
    image->setTexture(atlas.texture("off30.png"));  // 5 x 5: a narrower picture is not stretched
    EXPECT_DOUBLE_EQ(image->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(image->width(), 2.5);
    image->setWidth(26);  // a fixed size is set after the texture
    image->setHeight(26);
    EXPECT_DOUBLE_EQ(image->width(), 26);
    // A size is stored as a scale against the current texture, 26 / 5 = 5.2. Changing the texture
    // after this would change the size again.
    EXPECT_DOUBLE_EQ(image->scaleY(), 26.0 / 5);
    EXPECT_EQ(image->textureName(), "off30.png");
    // Without a texture the image has no content, so its width is 0 whatever its scale.
    image->setTexture(nullptr);
    EXPECT_EQ(image->width(), 0);
    EXPECT_EQ(image->textureName(), "");
}

TEST_F(AtlasTest, SharedTextureOutlivesReleasedRegionsAndImages) {
    // The weak pointer observes the texture without keeping it alive. Once the fixture's own
    // reference is reset below, the texture lives only through the atlas and what came from it.
    std::weak_ptr<Texture> watch = texture;
    auto atlas = std::make_unique<TextureAtlas>(TextureAtlas::fromXml(texture, kAtlasXml));
    texture.reset();
    auto region = atlas->texture("block1");
    {
        auto image = std::make_shared<Image>(region);
        EXPECT_EQ(image->textureName(), "block1");
    }
    region.reset();
    // The image and the region are gone, so the atlas is what still holds the shared texture.
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(atlas->texture("block1"));
}

TEST(TextureLoader, CompletesOnePerStepInCallOrderAndSurvivesBadData) {
    SoftwareRenderer renderer(16, 16);
    TaskQueue steps;
    TextureLoader loader(renderer, steps);
    std::vector<std::pair<int, int>> sizes;
    // The callback uses its texture without a null check, so a failed decode must still deliver
    // one.
    auto record = [&](std::shared_ptr<Texture> t) { sizes.emplace_back(t->width(), t->height()); };
    loader.loadTextureAsync(test::solidPng(3, 2, 0xFF0000FF), record);
    // These bytes are no PNG. The entry keeps its place in line and completes with the 1 x 1
    // placeholder, so the picture behind it is not blocked.
    loader.loadTextureAsync({'n', 'o', 't', ' ', 'p', 'n', 'g'}, record);
    loader.loadTextureAsync(test::solidPng(5, 4, 0x00FF00FF), record);
    EXPECT_TRUE(sizes.empty());  // returns at once

    // Each runPending call completes one picture, even though three were queued.
    steps.runPending();
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{3, 2}}));
    steps.runPending();
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[1], (std::pair<int, int>{1, 1}));  // the placeholder
    steps.runPending();
    EXPECT_EQ(sizes.back(), (std::pair<int, int>{5, 4}));
    // A return of 0 means that no task ran: the loader posts nothing further once its line is
    // empty.
    EXPECT_EQ(steps.runPending(), 0);
    EXPECT_EQ(loader.pending(), 0u);
}

// A loop in real time: nothing waits for the workers; a turn runs the tasks posted before it.
struct RealTimeLoop : TaskPoster {
    std::deque<std::function<void()>> tasks;
    std::uint64_t turn = 0;
    void post(std::function<void()> task) override { tasks.push_back(std::move(task)); }
    std::uint64_t turns() const override { return turn; }
    void runTurn() {
        // The count rises before the tasks run, so a task that asks for turns() sees the turn it
        // runs in. The loader can use this to tell one turn from the next.
        ++turn;
        std::deque<std::function<void()>> now;
        // Swapping the queue out leaves tasks posted during the loop for the next turn. It also
        // keeps push_back from invalidating the iterators of the deque being walked.
        now.swap(tasks);
        for (auto& t : now)
            t();
    }
};

// In real time each decode is uploaded once it is done, at most five large pictures a turn so that frames
// go on between them, and every picture uploaded at the head of the line completes, in call order.
TEST(TextureLoader, InRealTimeLargePicturesSpreadOverTurnsAndCompleteInCallOrder) {
    SoftwareRenderer renderer(16, 16);
    RealTimeLoop loop;
    TextureLoader loader(renderer, loop);
    const auto large = test::solidPng(2048, 2048, 0x336699FF);  // 16 MiB of pixels: a fifth of a turn's worth
    std::vector<int> widths;
    auto record = [&](std::shared_ptr<Texture> t) { widths.push_back(t->width()); };
    for (int i = 0; i < 7; ++i)
        loader.loadTextureAsync(large, record);
    loader.loadTextureAsync({'n', 'o', 't', ' ', 'p', 'n', 'g'}, record);
    loader.loadTextureAsync(test::solidPng(5, 4, 0x00FF00FF), record);
    std::size_t most = 0;
    for (int i = 0; i < 60000 && widths.size() < 9; ++i) {
        const std::size_t before = loader.uploadedBytes();
        loop.runTurn();
        most = std::max(most, loader.uploadedBytes() - before);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(widths,
              (std::vector<int>{2048, 2048, 2048, 2048, 2048, 2048, 2048, 1, 5}));  // 1: the placeholder
    EXPECT_EQ(loader.uploadedBytes(), 7u * 2048 * 2048 * 4 + 5 * 4 * 4);
    EXPECT_LE(most, 5u * 2048 * 2048 * 4);
    EXPECT_EQ(loader.pending(), 0u);
}

TEST(TextureLoader, DestroyedLoaderCompletesNothing) {
    SoftwareRenderer renderer(16, 16);
    TaskQueue steps;
    int done = 0;
    {
        TextureLoader loader(renderer, steps);
        // The loader dies with its picture still pending while the queue lives on. Running the
        // queue afterwards must neither reach into the dead loader nor call back.
        loader.loadTextureAsync(test::solidPng(2, 2, 0xFFFFFFFF), [&](auto) { ++done; });
    }
    steps.runPending();
    EXPECT_EQ(done, 0);
}

TEST(Texture, TooLargeForTheRendererIsAClearError) {
    SoftwareRenderer renderer(16, 16);
    // The software renderer takes widths up to and including 8192; one pixel more throws, with no
    // placeholder at this level.
    EXPECT_THROW(renderer.createTexture(test::solidPng(8193, 1, 0xFFFFFFFF)), TextureError);
    EXPECT_NO_THROW(renderer.createTexture(test::solidPng(8192, 1, 0xFFFFFFFF)));
}

// A name is judged segment by segment, split at "/": an empty segment, "." or ".." makes it
// unsafe, as does a backslash. "..png" passes because its only segment merely begins with two
// dots.
TEST(AssetSource, RefusesUnsafeNames) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {{"gameAssets.png", true},
                 {"fonts/ExtraBold.fnt", true},
                 {"", false},
                 {"/etc/passwd", false},
                 {"../secret", false},
                 {"a/../../b", false},
                 {"a/./b", false},
                 {"a\\b", false},
                 {"a//b", false},
                 {"a/", false},
                 {"..", false},
                 {"..png", true}};
    for (const Case& c : cases)
        EXPECT_EQ(AssetSource::isSafeName(c.name), c.safe) << c.name;
}

TEST(AssetSource, ReadsFilesUnderItsFolderOnly) {
    test::TempDir tmp;
    std::filesystem::create_directories(tmp.path() / "sub");
    { std::ofstream(tmp.path() / "sub" / "a.xml") << "hello"; }
    // The source's root is the subfolder, which leaves a real parent folder for the escape
    // attempts below.
    FolderAssetSource assets(tmp.path() / "sub");
    auto bytes = assets.read("a.xml");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello");
    EXPECT_TRUE(assets.exists("a.xml"));
    EXPECT_FALSE(assets.exists("missing.xml"));
    // The path would lead back to a file that exists, yet it is refused: the name decides, not
    // where it ends up. exists answers false for such a name, while read throws.
    EXPECT_FALSE(assets.exists("../sub/a.xml"));
    EXPECT_THROW(assets.read("missing.xml"), AssetError);
    EXPECT_THROW(assets.read("../sub/a.xml"), AssetError);
    EXPECT_THROW(assets.read((tmp.path() / "sub" / "a.xml").string()), AssetError);
}

}  // namespace
}  // namespace engine
