#pragma once
// The free prize wheel. Every 20 minutes the player may spin it once: the
// prize is drawn, credited and saved the moment the wheel starts (with the
// stop time, so a spin the process does not live to finish counts as halted
// at its start), the wheel turns until the player presses stop, slows down
// and halts on the prize's sector; then the wheel cools down. The main menu
// measures the cool-down (SpinTimeFront / SpinTimeBehind); the wheel reads
// it, and publishes the whole cool-down itself at the halt.
#include "core/GameTypes.h"
#include "engine/Scene.h"

namespace eng {
class Label;
class Menu;
class MenuItem;
class MenuItemSprite;
class Sprite;
}  // namespace eng

class SpinPopup : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum MenuButtonId { kClose = 0, kStart = 1, kStop = 2 };

    static SpinPopup* create();
    bool init() override;

    void UISet();
    void MenuUICallback(eng::MenuItem* sender);
    // The draw and the start of the turning.
    void StartSpin();
    void StopSpinSchedule(float dt);
    void StopSpinBoolSchedule(float dt);
    void SpinSoundSchedule(float dt);
    void SpinSoundHelper(float dt);
    void LightBlink();
    // Credits the pending prize to the live state and saves the whole game.
    void GetItemFunc();
    void update(float dt) override;
    void BackKeyReleased();

    // The prize for a draw r of 1 to 100 (out of range: clamped).
    static e_SpinGetItemKind PrizeFor(int r);
    // The wheel's rotation at which prize k stands under the pointer.
    static int PrizeAngle(int kind);
    // True when a whole-degree rotation (0 to 359) lies in prize k's stop window.
    static bool InStopWindow(int kind, int degrees);

    e_SpinState GetSpinState() const { return spinState; }
    float GetSpinPeriod() const { return spinPeriod; }
    bool IsStopRequested() const { return isStopRequested; }
    eng::Sprite* GetWheel() const { return wheel; }

    static constexpr float kStartPeriod = 0.5f;
    static constexpr float kPeriodStep = 0.13f;
    static constexpr float kSlowestBeforeHalt = 2.4f;
    static constexpr int kSpinTag = 1;   // the wheel's endless turning

private:
    void Turn();
    void Halt();
    void ShowCountDown(int minutes, int seconds);

    e_SpinState spinState = eSpinState_Ready;
    int minutesLeft = 0;
    int secondsLeft = 0;
    float spinPeriod = kStartPeriod;
    bool isStopRequested = false;
    bool closed = false;
    eng::Sprite* panel = nullptr;
    eng::Sprite* wheel = nullptr;
    eng::MenuItemSprite* closeButton = nullptr;
    eng::MenuItemSprite* startButton = nullptr;
    eng::MenuItemSprite* stopButton = nullptr;
    eng::Sprite* timePanel = nullptr;
    eng::Label* timeLabel = nullptr;
};
