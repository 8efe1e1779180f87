#pragma once

#include <map>
#include <string>

#include "data/GameServices.h"
#include "engine/audio/Audio.h"

// The game's sounds: one looped music track, short effects by name and the combo series, behind
// the music and effect switches of the device-local store.
class SoundManager final : public GameSound {
public:
    inline static const std::string SND_START = "snStart";
    inline static const std::string SND_M1 = "snM1";
    inline static const std::string SND_M2 = "snM2";
    inline static const std::string SND_M3 = "snM3";
    inline static const std::string SND_M4 = "snM4";
    inline static const std::string SND_M5 = "snM5";
    inline static const std::string EFFECT3 = "effect3";
    inline static const std::string MAGICIT = "magicIT";
    inline static const std::string BOOMEF = "boomEf";
    inline static const std::string EFFECT4 = "effect4";
    inline static const std::string EFFECT2 = "effect2";
    inline static const std::string BG = "snBg";

    // Loads every sound of the art tool's list, then applies the stored switches (1 on, -1 off);
    // with music on, the music starts here. The audio outlives the manager.
    SoundManager(engine::Audio& audio, int storedBg, int storedEffect);

    void playBg() override;
    void pauseBg() override;
    void setBg(double value) override;
    void setEffect(double value) override;
    void playSound(const std::string& name) override;
    void playNextComboSnd(double count) override;

    // "snB2" to "snB8" for combo counts 1 to 6 and 7, then again from "snB2".
    static std::string comboSoundName(int count);

    bool isBg = true;
    bool isEffect = true;
    bool played = false;

private:
    engine::Audio& audio_;
    std::map<std::string, engine::Sound, std::less<>> sounds_;
};
