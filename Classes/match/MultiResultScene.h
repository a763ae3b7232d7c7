#pragma once
// The result of an online match: won or lost, the stake prize, the gold and
// prize-draw cards earned in the match; applies the match to the online
// statistics once (not again when the shop returns here) and submits the
// scores; offers a rematch while the opponent is in the room, a new match
// once it has gone, the exit (through the prize-draw machine when cards were
// earned), sharing and the shop.
//
// Each frame it takes one event from the bridge's messageQueue: GameEnd (the
// opponent has left) and ReMatch (the opponent asks for one; after this side
// asked too, it is the answer) are acted on, every other kind only removed
// (a mark with its cell). An opponent the bridge knows gone since the start
// counts as gone from the creation on, also after a shop trip.
//
// Nodes: "bg"; the one-button menus "goldMenu" (label "goldLabel"),
// "ticketMenu" (label "ticketLabel"), "exitMenu", "rematchMenu" (item
// "rematchItem"), "matchMenu" (item "matchItem"); "resultBoard" > "shareMenu";
// "outcome"; "rewardZone" > "prizePanel" > "prizeDigits", "earnPanel" >
// "goldDigits", "cardDigits". Menu items are named "item" unless said.
#include "engine/Scene.h"

namespace eng {
class Menu;
class MenuItem;
}

class MultiResultScene : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kGoldShortcut = 0, kTicketShortcut = 1, kRematch = 2, kNewMatch = 3, kExit = 4, kShare = 5 };
    static constexpr int kRematchPulseTag = 7;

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
    void ApplyStatistics(bool won);
    bool HasGoldForStake();
    // The opponent's request is answered: 209, and this side waits for the start.
    void AcceptRematch();
    void Leave();

    bool isWin = false;
    bool roomExit = false;
    bool leaving = false;
    bool askedRematch = false;  // this screen sent a rematch request (a new match also waits)
    eng::Menu* rematchMenu = nullptr;
    eng::Menu* matchMenu = nullptr;
};
