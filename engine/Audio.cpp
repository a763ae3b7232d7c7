/*
 * Keeps the backend in use behind one owning slot and implements the recorder that fills it by
 * default. Player calls append an entry to calls_, and those that affect music, volumes or
 * preloads also update the matching fields. effectsPlayed() and timesPlayed() scan that log, so
 * clear() resets their results, while music state, volumes, preloads and effect ids carry on.
 */
#include "engine/Audio.h"

#include <algorithm>

namespace eng {
namespace {

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Built on the first call, so code running during static construction can already use it. The
// pointer is never null, which backend() relies on when it dereferences it.
std::unique_ptr<AudioBackend>& slot() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<RecordingAudio>();
    return backend;
}

}  // namespace

AudioBackend& Audio::backend() { return *slot(); }

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The assignment destroys the previous backend, so references from backend() and pointers from
    // recording() must not be kept across it.
    slot() = backend ? std::move(backend) : std::make_unique<RecordingAudio>();
}

RecordingAudio* Audio::recording() { return dynamic_cast<RecordingAudio*>(slot().get()); }

void RecordingAudio::preloadMusic(const std::string& path) {
    calls_.push_back({"preloadMusic", path, 0, false});
    if (!isPreloaded(path)) preloaded_.push_back(path);
}

void RecordingAudio::playMusic(const std::string& path, bool loop) {
    calls_.push_back({"playMusic", path, 0, loop});
    music_ = path;
    loop_ = loop;
    state_ = MusicState::Playing;
}

void RecordingAudio::pauseMusic() {
    calls_.push_back({"pauseMusic", std::string(), 0, false});
    // A stopped track stays stopped here, so a later resumeMusic() cannot start it.
    if (state_ == MusicState::Playing) state_ = MusicState::Paused;
}

void RecordingAudio::resumeMusic() {
    calls_.push_back({"resumeMusic", std::string(), 0, false});
    if (state_ == MusicState::Paused) state_ = MusicState::Playing;
}

void RecordingAudio::stopMusic(bool release) {
    // The loop field carries the release flag for this call.
    calls_.push_back({"stopMusic", std::string(), 0, release});
    state_ = MusicState::Stopped;
    if (release) {
        // Needs music_ to find the entry, so it runs before the name is cleared.
        preloaded_.erase(std::remove(preloaded_.begin(), preloaded_.end(), music_), preloaded_.end());
        music_.clear();
    }
}

void RecordingAudio::setMusicVolume(float volume) {
    // Clamped before logging: a request of 1.5 is recorded as 1.
    musicVolume_ = clamp01(volume);
    calls_.push_back({"setMusicVolume", std::string(), musicVolume_, false});
}

void RecordingAudio::preloadEffect(const std::string& path) {
    calls_.push_back({"preloadEffect", path, 0, false});
    if (!isPreloaded(path)) preloaded_.push_back(path);
}

// Pitch and pan are accepted but not recorded.
int RecordingAudio::playEffect(const std::string& path, bool loop, float, float, float gain) {
    calls_.push_back({"playEffect", path, clamp01(gain), loop});
    return nextEffectId_++;
}

void RecordingAudio::stopEffect(int id) {
    calls_.push_back({"stopEffect", std::string(), static_cast<float>(id), false});
}

void RecordingAudio::stopAllEffects() { calls_.push_back({"stopAllEffects", std::string(), 0, false}); }

void RecordingAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clamp01(volume);
    calls_.push_back({"setEffectsVolume", std::string(), effectsVolume_, false});
}

std::vector<std::string> RecordingAudio::effectsPlayed() const {
    std::vector<std::string> out;
    for (const auto& c : calls_) if (c.op == "playEffect") out.push_back(c.path);
    return out;
}

int RecordingAudio::timesPlayed(const std::string& effect) const {
    int n = 0;
    for (const auto& c : calls_) if (c.op == "playEffect" && c.path == effect) ++n;
    return n;
}

bool RecordingAudio::isPreloaded(const std::string& path) const {
    return std::find(preloaded_.begin(), preloaded_.end(), path) != preloaded_.end();
}

void RecordingAudio::clear() { calls_.clear(); }

}  // namespace eng
