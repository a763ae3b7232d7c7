#pragma once
// The result of an online match. Shows the match as lost when IsMultiWin is
// false; takes a copy of IsRoomExit at its creation: when the opponent is gone
// it offers a new match instead of a rematch. Each frame it takes one event
// from the bridge's messageQueue: GameEnd (the opponent has left) and ReMatch
// (the opponent asks for one) are acted on, every other kind only removed.
#include "engine/Scene.h"

namespace eng {
class Menu;
class MenuItem;
}

class MultiResultScene : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kRematch = 2, kNewMatch = 3, kExit = 4 };

    static eng::Scene* scene();
    static MultiResultScene* create();
    bool init() override;

    void UISet();
    void UICallBack(eng::MenuItem* sender);
    void BackKeyReleased();
    void update(float dt) override;
    // One-shot timer target: replaces the running scene with the main menu.
    void GoMainMenuSchedule(float dt);

    bool IsWin() const { return isWin; }
    bool IsRoomExit() const { return roomExit; }
    eng::Menu* GetRematchMenu() const { return rematchMenu; }
    eng::Menu* GetMatchMenu() const { return matchMenu; }

private:
    void Leave();

    bool isWin = false;
    bool roomExit = false;
    eng::Menu* rematchMenu = nullptr;
    eng::Menu* matchMenu = nullptr;
};
