/*
 * Puts the game's sound calls through to the engine's audio backend, which is looked up again when
 * needed and not kept. The isSound flag stops new effects and new music, while pausing and
 * stopping go through regardless. Changing the flag touches no music, so a caller that switches
 * sound off also has to pause or stop the track itself.
 */
#include "core/hSound.h"

#include <cstdio>

#include "engine/Audio.h"
#include "engine/Settings.h"

namespace {

hSound* s_instance = nullptr;

constexpr float kMusicVolume = 0.2f;

// Pads the number to two digits, so 7 gives sound/ogg/bingo_07.ogg.
std::string soundFile(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "sound/ogg/bingo_%02d.ogg", number);
    return name;
}

}  // namespace

hSound* hSound::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new hSound();
        s_instance->init();
    }
    return s_instance;
}

void hSound::ResetInstanceForTest() {
    if (s_instance != nullptr) {
        s_instance->release();
        s_instance = nullptr;
    }
}

bool hSound::init() {
    currentBg.clear();
    eng::AudioBackend& audio = eng::Audio::backend();
    audio.preloadMusic(kBackgroundTrack);
    audio.setMusicVolume(kMusicVolume);
    // The common effects; the ball calls (11..85) are preloaded by the loading screen.
    for (int n = 1; n <= 10; ++n) audio.preloadEffect(soundFile(n));
    for (int n = 86; n <= 93; ++n) audio.preloadEffect(soundFile(n));
    isSound = eng::Settings::instance().getBool("eDataKind_IsSound", true);
    return true;
}

const bool& hSound::GetisSound() const { return isSound; }

void hSound::SetisSound(const bool& value) { isSound = value; }

void hSound::Sound_Effect(const std::string& name, float gain) {
    if (!isSound) return;
    eng::Audio::backend().playEffect(name, false, 1.0f, 0.0f, gain);
}

void hSound::Sound_Effect(const std::string& name) { Sound_Effect(name, 1.0f); }

void hSound::Sound_StartBg(const std::string& name) {
    if (!isSound) return;
    eng::AudioBackend& audio = eng::Audio::backend();
    // A paused track counts as not playing, so switching sound back on starts
    // the music again.
    if (audio.isMusicPlaying()) {
        // currentBg is compared only while music plays, so the name left behind by Sound_StopBg
        // cannot block a restart of the same track.
        if (currentBg == name) return;
        audio.stopMusic(false);
    }
    currentBg = name;
    audio.playMusic(name, true);
}

void hSound::Sound_PauseBg() { eng::Audio::backend().pauseMusic(); }

void hSound::Sound_StopBg() { eng::Audio::backend().stopMusic(false); }
