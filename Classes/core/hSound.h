#pragma once
// The game's one sound object: preloads the background track and the common
// effects, keeps the player's sound setting, plays effects only while sound is
// on, and keeps the single looping background track from restarting needlessly.
// Engine thread only.
#include <string>

#include "engine/Ref.h"

class hSound : public eng::Ref {
public:
    // The one instance; the first call creates it and runs init(). Never destroyed.
    static hSound* getInstance();

    // Preloads the music and the common effects, sets the music volume and
    // reads the sound setting ("eDataKind_IsSound", on when absent).
    bool init();

    // The sound setting, in memory only: a caller that changes it saves it
    // itself (eDataKind_IsSound).
    const bool& GetisSound() const;
    void SetisSound(const bool& isSound);

    // Plays `name` once (pitch 1.0, pan 0.0) when sound is on.
    void Sound_Effect(const std::string& name, float gain);
    void Sound_Effect(const std::string& name);

    // Starts `name` looping when sound is on, unless it is already the track
    // playing; a different playing track is stopped first.
    void Sound_StartBg(const std::string& name);
    // Pauses the music whatever the sound setting is.
    void Sound_PauseBg();
    // Stops the music, keeping it loaded.
    void Sound_StopBg();

    // Test hook: forgets the instance so that the next getInstance() builds a
    // fresh one (and reads the setting again). Never called by the game.
    static void ResetInstanceForTest();

    static constexpr const char* kBackgroundTrack = "sound/ogg/bingo_00.ogg";

protected:
    hSound() = default;
    ~hSound() override = default;

private:
    std::string currentBg;
    bool isSound = true;
};
