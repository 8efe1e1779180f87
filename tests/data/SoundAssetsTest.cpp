/*
 * Loads every sound of the manifest through the real mixer on a dummy device and plays a few. A
 * wrapper passes each call on to the mixer backend and notes the loads that came back empty.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "data/SoundManager.h"
#include "engine/audio/Audio.h"
#include "tools/artgen/AssetManifest.h"

namespace {

// The mixer on the dummy device, noting which loads failed.
class CheckedAudio final : public engine::Audio {
public:
    explicit CheckedAudio(std::unique_ptr<engine::Audio> inner) : inner_(std::move(inner)) {}
    engine::Sound load(const std::string& name, engine::SoundKind kind) override {
        engine::Sound sound = inner_->load(name, kind);
        if (sound.empty()) failed.push_back(name);
        // Failed loads are counted too, so this is the number of attempts and can be compared with
        // the manifest's size.
        ++loaded;
        return sound;
    }
    void playMusic(const engine::Sound& music) override { inner_->playMusic(music); }
    void stopMusic() override { inner_->stopMusic(); }
    bool musicPlaying() const override { return inner_->musicPlaying(); }
    void playEffect(const engine::Sound& effect) override { inner_->playEffect(effect); }
    std::string_view backendName() const override { return inner_->backendName(); }

    std::vector<std::string> failed;
    int loaded = 0;

private:
    std::unique_ptr<engine::Audio> inner_;
};

TEST(SoundAssets, EveryGeneratedSoundLoadsAndPlaysOnTheMixer) {
    ASSERT_STREQ(std::getenv("SDL_AUDIODRIVER"), "dummy");
    CheckedAudio audio(engine::openAudio(engine::folderAssetReader(MB_ASSETS_DIR)));
    ASSERT_EQ(audio.backendName(), "SDL_mixer");
    SoundManager snd(audio, 1, 1);
    EXPECT_EQ(audio.loaded, static_cast<int>(std::size(artgen::manifest::kSounds)));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(audio.failed.empty()) << audio.failed.front();
    EXPECT_TRUE(audio.musicPlaying());
    snd.playSound(SoundManager::SND_START);
    snd.playNextComboSnd(7);
    // Channel -1 asks for all channels. Music does not use one, so the count is the start sound
    // and the combo sound.
    EXPECT_EQ(Mix_Playing(-1), 2);
    snd.pauseBg();
    EXPECT_FALSE(audio.musicPlaying());
}

}  // namespace
