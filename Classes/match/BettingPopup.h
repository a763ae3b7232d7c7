#pragma once
// The stake popup: the player picks the gold stake of an online match (one
// of six toggles, or none) and asks the Java part for matchmaking. The main
// menu adds it to itself at z 0 (from its online buttons, or when it comes
// back from a shop visit that this popup started, BackSceneKind 5). Play
// leaves it open: the match screen replaces the whole scene once the Java
// part reports the start.
//
// Nodes: "bgTouchBlock" (the veil) and "board" on the layer; on the board the
// one-button menus "closeMenu", "goldMenu", "itemMenu", "playMenu",
// "stakeMenu1" to "stakeMenu6" (each holding "item"), and the labels "Cost1"
// to "Cost6". A not-enough-gold question is added to the popup at z 1.
#include "engine/Scene.h"

namespace eng {
class Label;
class MenuItem;
class MenuItemToggle;
class Sprite;
}

class BettingPopup : public eng::Layer {
public:
    // The buttons' user data.
    enum {
        kClose = 0,
        kPlay = 1,
        kGoldShortcut = 2,
        kItemShortcut = 3,
        kFirstStake = 4,   // 4 to 9: the stakes below, in this order
    };
    static constexpr int kStakeCount = 6;
    static constexpr int kStakes[kStakeCount] = {100, 300, 500, 1000, 5000, 10000};

    static BettingPopup* create();
    bool init() override;

    void UISet();
    void MenuUICallBack(eng::MenuItem* sender);
    void BackKeyReleased();

    // The chosen stake in gold; 0 while none is chosen.
    int GetStake() const { return stake; }
    // Toggle k (0 to 5) and its label.
    eng::MenuItemToggle* GetStakeToggle(int k) const { return (k >= 0 && k < kStakeCount) ? stakeToggles[k] : nullptr; }
    eng::Label* GetStakeLabel(int k) const;

private:
    void ChooseStake(int k);
    void Close();
    void ForgetWayBack();
    void GoToShop(int tab);

    int stake = 0;
    eng::MenuItemToggle* stakeToggles[kStakeCount] = {};
    eng::Sprite* board = nullptr;
};
