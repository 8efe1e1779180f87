#include "data/SoundManager.h"

#include "engine/DebugLog.h"
#include "tools/artgen/AssetManifest.h"

// The ambient playback mode is the audio's own: openAudio asks for it when it opens the device.
SoundManager::SoundManager(engine::Audio& audio, int storedBg, int storedEffect) : audio_(audio) {
    for (const auto& sound : artgen::manifest::kSounds) {
        const auto kind = sound.music ? engine::SoundKind::Music : engine::SoundKind::Effect;
        sounds_.emplace(std::string(sound.name), audio_.load(std::string(sound.file), kind));
    }
    setBg(storedBg);
    setEffect(storedEffect);
}

void SoundManager::playBg() {
    if (!isBg || played) return;
    // The track always starts from its beginning: nothing remembers where it stopped.
    const auto it = sounds_.find(BG);
    if (it != sounds_.end()) audio_.playMusic(it->second);
    played = true;
}

void SoundManager::pauseBg() {
    played = false;
    audio_.stopMusic();
}

void SoundManager::setBg(double value) {
    if (value == -1) {
        isBg = false;
        pauseBg();
    } else {
        isBg = true;
        playBg();
    }
}

void SoundManager::setEffect(double value) {
    isEffect = value != -1;
}

void SoundManager::playSound(const std::string& name) {
    if (!isEffect) return;
    const auto it = sounds_.find(name);
    if (it == sounds_.end()) {
        engine::debugLog("no sound named %s", name.c_str());
        return;
    }
    audio_.playEffect(it->second);
}

void SoundManager::playNextComboSnd(double count) {
    playSound(comboSoundName(static_cast<int>(count)));
}

std::string SoundManager::comboSoundName(int count) {
    int i = count % 7;
    if (i <= 0) i += 7;  // a remainder of 0 is the top of the series; a negative count stays inside it
    return "snB" + std::to_string(i + 1);
}
