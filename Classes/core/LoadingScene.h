#pragma once
// "Searching the playroom...": the screen between the single-game lobby and
// the single-player game. While a searching animation runs for a random 1.8 to
// 3.0 s it preloads the ball-call voices (files 11 to 86) in two batches side
// by side; once the wait is over and both batches are done it starts the game.
#include "engine/Scene.h"

namespace eng { class Sprite; }

// What the loading screen leads to. Only the single-player game uses it.
enum e_SceneKind {
    eSceneKind_SingleGame = 1,
};

class LoadingScene : public eng::Layer {
public:
    // A new scene node holding the loading layer of `kind`; the caller adds it
    // where it wants (the lobby adds it to the main menu's layer).
    static eng::Scene* LoadingLayerScene(e_SceneKind kind);
    // Null when the initialisation fails.
    static LoadingScene* createWithLoadingScene(e_SceneKind kind);

    bool initWithLoadingScene(e_SceneKind kind);

    // Timer targets; their argument, the elapsed time, is ignored.
    void MagnifySchedule(float dt);
    void LoadNumberSound(float dt);
    void LoadNumberSoundHelper(float dt);
    void NextScene(float dt);
    void DelayReplaceScene(float dt);

    // Read by tests.
    bool areVoicesLowLoaded() const { return voicesLowLoaded; }
    bool areVoicesHighLoaded() const { return voicesHighLoaded; }
    float getWaitSeconds() const { return waitSeconds; }

    static constexpr float kMinWait = 1.8f;
    static constexpr float kMaxWait = 3.0f;
    static constexpr int kFirstVoice = 11;      // ball 1's call
    static constexpr int kHelperFirstVoice = 51;
    static constexpr int kLowBatchLast = 50;     // the first batch stops once past this
    static constexpr int kHighBatchLast = 85;    // the second batch stops once past this

    LoadingScene() = default;

private:
    void LoadingUISet();
    void preloadThree(int first);
    void registerBackKey();

    int sceneKind = 0;
    float magnifyAngle = 0;
    eng::Sprite* magnifier = nullptr;   // owned by the frame
    int nextLowVoice = kFirstVoice;
    int nextHighVoice = kHelperFirstVoice;
    bool voicesLowLoaded = false;
    bool voicesHighLoaded = false;
    float waitSeconds = 0;
};
