#pragma once
// Sound: one background music channel and fire-and-forget effects.
//
// The game talks to Audio::backend(); the default backend is RecordingAudio,
// a headless stand-in that plays nothing and records every call and the state
// a real player would be in. A real backend implements AudioBackend and is
// installed with Audio::setBackend.
//
// Semantics every backend keeps:
// - Effects play once per call (or loop when asked), also without a preload.
//   playEffect returns an id > 0; pitch, pan and gain are passed through
//   (gain 0..1, clamped).
// - Music: playMusic starts the named track from the beginning, replacing
//   whatever played; it loops when `loop` is true. pauseMusic pauses a playing
//   track (otherwise nothing); resumeMusic continues a paused one (otherwise
//   nothing); stopMusic stops it (the track stays loaded unless `release`).
//   isMusicPlaying is true only while a track plays: false when stopped,
//   paused or never started.
// - Volumes are 0..1 (clamped), music volume 1.0 and effects volume 1.0 at
//   start.
// Engine thread only.
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void preloadMusic(const std::string& path) = 0;
    virtual void playMusic(const std::string& path, bool loop = true) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic(bool release = false) = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual float musicVolume() const = 0;

    virtual void preloadEffect(const std::string& path) = 0;
    virtual int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                           float pan = 0.0f, float gain = 1.0f) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;
};

// Records every call in order and keeps the state a player would be in.
class RecordingAudio : public AudioBackend {
public:
    enum class MusicState { Stopped, Playing, Paused };

    struct Call {
        std::string op;     // "preloadMusic", "playMusic", "pauseMusic", "resumeMusic",
                            // "stopMusic", "setMusicVolume", "preloadEffect", "playEffect",
                            // "stopEffect", "stopAllEffects", "setEffectsVolume"
        std::string path;   // the file, where the call names one
        float value = 0;    // gain of playEffect, volume of set*Volume, id of stopEffect
        bool loop = false;  // playMusic / playEffect
    };

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop = true) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool release = false) override;
    bool isMusicPlaying() const override { return state_ == MusicState::Playing; }
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return musicVolume_; }

    void preloadEffect(const std::string& path) override;
    int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }

    // What a test reads.
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<std::string> effectsPlayed() const;        // paths of playEffect, in order
    int timesPlayed(const std::string& effect) const;       // playEffect calls for that path
    MusicState musicState() const { return state_; }
    const std::string& currentMusic() const { return music_; }  // last track started ("" if none or released)
    bool musicLoops() const { return loop_; }
    bool isPreloaded(const std::string& path) const;        // music or effect
    void clear();                                           // forgets the calls, keeps the state

private:
    std::vector<Call> calls_;
    std::vector<std::string> preloaded_;
    MusicState state_ = MusicState::Stopped;
    std::string music_;
    bool loop_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    int nextEffectId_ = 1;
};

class Audio {
public:
    // The backend in use (a RecordingAudio until another is installed).
    static AudioBackend& backend();
    // Installs a backend; null installs a fresh RecordingAudio.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    // The backend as RecordingAudio, or null when another backend is installed.
    static RecordingAudio* recording();
};

}  // namespace eng
