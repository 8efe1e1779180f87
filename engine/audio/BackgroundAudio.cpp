/*
 * Stands in for a backend that a worker thread is still opening and forwards to it afterwards.
 * Each sound handed out has a Handle as payload, and poll() fills the Handle's inner sound in
 * place, so sounds the caller already holds become playable without being loaded again. Until then
 * waiting_ and music_ record what poll() has to catch up on.
 */
#include "engine/audio/BackgroundAudio.h"

#include <SDL.h>

#include <chrono>

#include "engine/audio/MixerAudio.h"

namespace engine {

BackgroundAudio::BackgroundAudio(AssetReader reader, Opener open) : reader_(std::move(reader)) {
    if (!open) {
        // Set on the constructing thread before the worker starts, and only for the default
        // opener.
        setAudioHints();
        open = openAudioDevice;
    }
    opening_ = std::async(std::launch::async, [open = std::move(open), reader = reader_] {
        auto opened = open(reader);
        SDL_TLSCleanup();  // what SDL kept for this thread (its error text), which it frees only for its own
        return opened;
    });
}

BackgroundAudio::~BackgroundAudio() {
    if (opening_.valid()) opening_.wait();
}

void BackgroundAudio::poll() {
    // get() below leaves the future invalid, so the takeover happens once.
    if (backend_ || !opening_.valid()) return;
    if (opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    backend_ = opening_.get();
    for (const auto& h : waiting_)
        h->real = backend_->load(h->name, h->kind);
    waiting_.clear();
    // Comes after the loop above, which fills the inner sound that real() returns for this music.
    if (!music_.empty()) backend_->playMusic(real(music_));
    music_ = {};
}

const Sound& BackgroundAudio::real(const Sound& sound) {
    static const Sound none;
    // Valid only for sounds from this object's load(), whose payload is a Handle or null.
    auto* h = static_cast<Handle*>(sound.payload());
    return h ? h->real : none;
}

Sound BackgroundAudio::load(const std::string& name, SoundKind kind) {
    poll();
    // Whether the sound is there at all is known now, as a load that fails gives an empty handle.
    if (!backend_ && !(reader_ && reader_(name))) return Sound(name, kind, nullptr);
    auto h = std::make_shared<Handle>(Handle{name, kind, backend_ ? backend_->load(name, kind) : Sound()});
    if (backend_ && h->real.empty()) return Sound(name, kind, nullptr);
    if (!backend_) waiting_.push_back(h);
    return Sound(name, kind, h);
}

void BackgroundAudio::playMusic(const Sound& music) {
    poll();
    if (music.empty()) return;
    if (backend_) {
        backend_->playMusic(real(music));
    } else {
        music_ = music;
    }
}

void BackgroundAudio::stopMusic() {
    poll();
    // Withdraws a request still waiting for the device; otherwise poll() would start the music
    // later.
    music_ = {};
    if (backend_) backend_->stopMusic();
}

bool BackgroundAudio::musicPlaying() const {
    return backend_ ? backend_->musicPlaying() : !music_.empty();
}

void BackgroundAudio::playEffect(const Sound& effect) {
    poll();
    if (backend_ && !effect.empty()) backend_->playEffect(real(effect));
}

std::string_view BackgroundAudio::backendName() const {
    return backend_ ? backend_->backendName() : "opening";
}

}  // namespace engine
