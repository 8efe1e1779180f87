/*
 * Plays sounds through SDL_mixer, and falls back to NullAudio when the audio subsystem or the
 * device does not open. load() gets the bytes from the AssetReader and wraps the resulting music
 * or chunk in a payload that shares the MixerSession, so the device closes once the backend and
 * the last such payload are gone. Channels and music belong to SDL_mixer as a whole, so halting
 * and playing act on process-wide state.
 */
#include "engine/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/DebugLog.h"

namespace engine {

// The opened device. Every loaded sound holds it, so no sound is freed after the device closed.
class MixerSession {
public:
    MixerSession() = default;
    MixerSession(const MixerSession&) = delete;
    MixerSession& operator=(const MixerSession&) = delete;
    // Runs when the last holder lets go. Playback stops before the device closes, and the
    // subsystem started in openAudioDevice() is released last.
    ~MixerSession() {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

namespace {

// Music streams from its bytes while it plays, so they live in the handle with it.
struct MusicData {
    std::string bytes;
    Mix_Music* music = nullptr;
    std::shared_ptr<MixerSession> session;
    // The body runs before the members are destroyed, so the music is freed while its bytes and
    // the open device still exist.
    ~MusicData() {
        if (music) Mix_FreeMusic(music);
    }
};

struct EffectData {
    Mix_Chunk* chunk = nullptr;
    std::shared_ptr<MixerSession> session;
    ~EffectData() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

}  // namespace

void setAudioHints() {
    // Mix with other apps' sound instead of taking the device over, where the platform knows the idea.
    SDL_SetHint(SDL_HINT_AUDIO_CATEGORY, "ambient");
}

std::unique_ptr<Audio> openAudio(AssetReader reader) {
    setAudioHints();
    return openAudioDevice(std::move(reader));
}

std::unique_ptr<Audio> openAudioDevice(AssetReader reader) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        debugLog("no audio device (%s); sound is off", SDL_GetError());
        return std::make_unique<NullAudio>();
    }
    // Stereo, with buffers of 1024 sample frames: about 23 ms of sound each at 44.1 kHz.
    if (Mix_OpenAudio(MixerAudio::kFrequency, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        debugLog("cannot open audio (%s); sound is off", Mix_GetError());
        // No MixerSession exists yet to release the subsystem, so it is done by hand.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<NullAudio>();
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(MixerAudio::kChannels);
    return std::make_unique<MixerAudio>(std::make_shared<MixerSession>(), std::move(reader));
}

MixerAudio::MixerAudio(std::shared_ptr<MixerSession> session, AssetReader reader)
    : session_(std::move(session)), reader_(std::move(reader)) {}

MixerAudio::~MixerAudio() {
    // Loaded sounds may keep the session open after this object is gone, so playback is stopped
    // here and not left to the session.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
}

Sound MixerAudio::load(const std::string& name, SoundKind kind) {
    std::optional<std::string> bytes = reader_ ? reader_(name) : std::nullopt;
    if (!bytes) {
        debugLog("sound %s not found; it stays silent", name.c_str());
        return Sound(name, kind, nullptr);
    }
    std::shared_ptr<void> payload =
        kind == SoundKind::Music ? loadMusic(std::move(*bytes)) : loadEffect(*bytes);
    if (!payload) debugLog("cannot load %s (%s); it stays silent", name.c_str(), Mix_GetError());
    return Sound(name, kind, std::move(payload));
}

std::shared_ptr<void> MixerAudio::loadMusic(std::string bytes) {
    auto data = std::make_shared<MusicData>();
    // The bytes must be in their final place before data() is taken below, since moving a short
    // string changes its address.
    data->bytes = std::move(bytes);
    data->session = session_;
    data->music =
        Mix_LoadMUS_RW(SDL_RWFromConstMem(data->bytes.data(), static_cast<int>(data->bytes.size())), 1);
    if (!data->music) return nullptr;
    return data;
}

std::shared_ptr<void> MixerAudio::loadEffect(const std::string& bytes) {
    auto data = std::make_shared<EffectData>();
    data->session = session_;
    // The clip is decoded into the chunk during this call, so the bytes need not outlive it,
    // unlike those of music. The last argument has SDL_mixer close the stream itself.
    data->chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!data->chunk) return nullptr;
    return data;
}

void MixerAudio::playMusic(const Sound& music) {
    // The payload is untyped, so the kind check is what makes the cast below valid.
    if (music.empty() || music.kind() != SoundKind::Music) return;
    auto* data = static_cast<MusicData*>(music.payload());
    if (Mix_PlayMusic(data->music, -1) != 0)
        debugLog("cannot play %s: %s", music.name().c_str(), Mix_GetError());
}

void MixerAudio::stopMusic() {
    Mix_HaltMusic();
}

bool MixerAudio::musicPlaying() const {
    return Mix_PlayingMusic() != 0;
}

void MixerAudio::playEffect(const Sound& effect) {
    if (effect.empty() || effect.kind() != SoundKind::Effect) return;
    Mix_Chunk* chunk = static_cast<EffectData*>(effect.payload())->chunk;
    if (Mix_PlayChannel(-1, chunk, 0) >= 0) return;
    // Every channel is busy: the effect that started longest ago gives way to the new one.
    int oldest = Mix_GroupOldest(-1);
    // Nothing is playing, so the first attempt failed for some reason other than a lack of
    // channels.
    if (oldest < 0) return;
    Mix_HaltChannel(oldest);
    // If all 16 channels are busy and channel 3 started first, channel 3 is halted and the new
    // effect plays there.
    if (Mix_PlayChannel(oldest, chunk, 0) >= 0) ++channelsReused_;
}

}  // namespace engine
