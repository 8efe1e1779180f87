/*
 * Tests the sound manager against a recording backend that logs loads and playback instead of
 * making sound. Constructing the manager loads the whole manifest and starts the music if its
 * switch is on, so tests clear the log before the calls they want to see. The two switches take 1
 * for on and -1 for off and work independently. The last tests go through Config, which creates
 * the manager from stored switches and forwards pause, resume and effects to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Config.h"
#include "data/SoundManager.h"
#include "engine/audio/Audio.h"
#include "tools/artgen/AssetManifest.h"

namespace {

using Log = std::vector<std::string>;

std::string file(std::string_view name) {
    for (const auto& s : artgen::manifest::kSounds)
        if (s.name == name) return std::string(s.file);
    // ADD_FAILURE marks the test as failed without returning, which a function with a return value
    // needs; FAIL would not compile here.
    ADD_FAILURE() << "no sound " << name;
    return {};
}

TEST(SoundManager, LoadsEveryListedSoundOnceAndStartsTheMusicWhenOn) {
    engine::RecordingAudio audio;
    SoundManager snd(audio, 1, 1);
    Log expected;
    for (const auto& s : artgen::manifest::kSounds)
        expected.push_back("load " + std::string(s.file));
    expected.push_back("playMusic " + file("snBg"));
    EXPECT_EQ(audio.log(), expected);
    EXPECT_TRUE(snd.played);
    EXPECT_TRUE(audio.musicPlaying());
}

TEST(SoundManager, PlaysEveryEffectByName) {
    engine::RecordingAudio audio;
    // Music is off here, so the log holds nothing but effects once the loads are cleared.
    SoundManager snd(audio, -1, 1);
    const std::string names[] = {SoundManager::SND_START,
                                 SoundManager::SND_M1,
                                 SoundManager::SND_M2,
                                 SoundManager::SND_M3,
                                 SoundManager::SND_M4,
                                 SoundManager::SND_M5,
                                 SoundManager::EFFECT3,
                                 SoundManager::MAGICIT,
                                 SoundManager::BOOMEF,
                                 SoundManager::EFFECT4,
                                 SoundManager::EFFECT2,
                                 "snBad",
                                 "snB2",
                                 "snB3",
                                 "snB4",
                                 "snB5",
                                 "snB6",
                                 "snB7",
                                 "snB8"};
    for (const auto& name : names) {
        audio.clearLog();
        snd.playSound(name);
        EXPECT_EQ(audio.log(), Log{"playEffect " + file(name)}) << name;
    }
    audio.clearLog();
    // A name that is not listed is ignored and leaves nothing in the log.
    snd.playSound("noSuchSound");
    snd.playSound(SoundManager::SND_M1);
    snd.playSound(SoundManager::SND_M1);  // a second playback sounds over the first
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(audio.log(), (Log{"playEffect snM1.wav", "playEffect snM1.wav"}));
}

TEST(SoundManager, ComboSeriesWrapsEverySeven) {
    // The seven sounds run from snB2 to snB8, and the number is (count - 1) % 7 + 2. For 100 that
    // is 99 % 7 = 1, plus 2, so snB3; for 7 it is 6 + 2, so snB8.
    const std::pair<int, std::string> cases[] = {{1, "snB2"},  {2, "snB3"},  {6, "snB7"},
                                                 {7, "snB8"},  {8, "snB2"},  {14, "snB8"},
                                                 {15, "snB2"}, {21, "snB8"}, {100, "snB3"}};
    engine::RecordingAudio audio;
    SoundManager snd(audio, -1, 1);
    for (const auto& [count, name] : cases) {
        EXPECT_EQ(SoundManager::comboSoundName(count), name) << count;
        audio.clearLog();
        snd.playNextComboSnd(count);
        EXPECT_EQ(audio.log(), Log{"playEffect " + name + ".wav"}) << count;
    }
}

TEST(SoundManager, StoredMusicOffStartsSilent) {
    engine::RecordingAudio audio;
    SoundManager snd(audio, -1, 1);
    EXPECT_FALSE(snd.isBg);
    EXPECT_FALSE(audio.musicPlaying());
    audio.clearLog();
    // With the switch off playBg must not reach the backend, or returning to the game would start
    // music the player had turned off.
    snd.playBg();  // what resuming the game does
    EXPECT_FALSE(audio.musicPlaying());
    EXPECT_TRUE(audio.log().empty());
}

TEST(SoundManager, MusicSwitch) {
    engine::RecordingAudio audio;
    SoundManager snd(audio, 1, 1);
    audio.clearLog();
    snd.setBg(1);  // already playing: no second copy, no restart
    EXPECT_TRUE(audio.log().empty());
    snd.setBg(-1);
    EXPECT_FALSE(snd.isBg);
    EXPECT_FALSE(snd.played);
    snd.playSound(SoundManager::EFFECT4);  // effects do not follow the music switch
    snd.setBg(1);
    EXPECT_EQ(audio.log(), (Log{"stopMusic", "playEffect effect4.wav", "playMusic snBg.ogg"}));
    EXPECT_TRUE(audio.musicPlaying());
}

TEST(SoundManager, EffectSwitchSilencesEffectsAndCombosButNotMusic) {
    engine::RecordingAudio audio;
    SoundManager snd(audio, 1, -1);
    EXPECT_FALSE(snd.isEffect);
    audio.clearLog();
    snd.playSound(SoundManager::SND_START);
    snd.playNextComboSnd(3);
    EXPECT_TRUE(audio.log().empty());
    EXPECT_TRUE(audio.musicPlaying());
    snd.setEffect(1);
    snd.playNextComboSnd(3);
    snd.setEffect(-1);
    // Only the combo sound played while effects were on reaches the log: calls made while they are
    // off are dropped, not kept for later.
    snd.playSound("snBad");
    EXPECT_EQ(audio.log(), Log{"playEffect snB4.wav"});
}

TEST(SoundManager, PauseThenPlayRestartsFromTheBeginning) {
    engine::RecordingAudio audio;
    SoundManager snd(audio, 1, 1);
    audio.clearLog();
    snd.pauseBg();
    snd.playBg();
    // Playing again while music runs must not call the backend, since that would jump back to the
    // beginning.
    snd.playBg();  // the second does nothing while playing
    // The backend's playMusic always starts at position 0; a second playMusic call is the restart.
    EXPECT_EQ(audio.log(), (Log{"stopMusic", "playMusic snBg.ogg"}));
}

TEST(SoundManager, MissingFilesStaySilentWithoutFailing) {
    engine::RecordingAudio audio;
    // Set before the manager is built, because it loads its files in the constructor.
    audio.missing = {"snBg.ogg", "snM2.wav"};
    SoundManager snd(audio, 1, 1);
    audio.clearLog();
    snd.playSound(SoundManager::SND_M2);
    snd.playSound(SoundManager::SND_M3);
    EXPECT_EQ(audio.log(), Log{"playEffect snM3.wav"});
    EXPECT_FALSE(audio.musicPlaying());
}

class ConfigSoundTest : public ::testing::Test {
protected:
    void SetUp() override { Config::_destroy(); }
    // Config is destroyed while the audio member still exists, since the fixture's members go
    // after TearDown. The sound manager in Config was created on that audio.
    void TearDown() override { Config::_destroy(); }
    engine::RecordingAudio audio;
};

TEST_F(ConfigSoundTest, ResumeGameBeforeTheSoundManagerExistsDoesNothing) {
    Config& c = Config::_ins();
    // Pause, resume and effects can be called before createSound, while snd is still null, and
    // must then do nothing.
    c.pauseGame();
    c.resumeGame();
    c.playSound("snBad");
    EXPECT_EQ(c.snd, nullptr);
}

TEST_F(ConfigSoundTest, CreateSoundReadsTheStoredSwitches) {
    Config& c = Config::_ins();
    // The readers must be in place before createSound, which takes the starting switches from
    // them.
    c.readBgSound = [] { return -1; };
    c.readEffectSound = [] { return 1; };
    c.createSound(audio);
    ASSERT_NE(c.snd, nullptr);
    EXPECT_FALSE(audio.musicPlaying());
    // Resuming follows the music switch, so it stays silent until setBg(1) below turns the music
    // on.
    c.resumeGame();
    EXPECT_FALSE(audio.musicPlaying());
    c.snd->setBg(1);  // the settings window switching music on
    EXPECT_TRUE(audio.musicPlaying());
    audio.clearLog();
    c.pauseGame();
    c.resumeGame();
    c.playSound("snBad");
    EXPECT_EQ(audio.log(), (Log{"stopMusic", "playMusic snBg.ogg", "playEffect snBad.wav"}));
}

TEST_F(ConfigSoundTest, CreateSoundWithoutAStoreTakesBothSwitchesOn) {
    // A fresh Config has no switch readers set, and both music and effects then start switched on.
    Config& c = Config::_ins();
    c.createSound(audio);
    EXPECT_TRUE(audio.musicPlaying());
    audio.clearLog();
    c.playSound(SoundManager::EFFECT2);
    EXPECT_EQ(audio.log(), Log{"playEffect effect2.wav"});
}

}  // namespace
