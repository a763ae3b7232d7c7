#pragma once
// The in-game gold offer: the two smallest gold packs for real money, shown
// over a single-player game when the player lacks gold for something bought
// during play. A press sends the purchase to the Java part and closes the
// offer; the gold arrives later through the bridge's purchase credit. Play
// goes on behind it.
//
// The opener names it "GoldBuyPopup" and adds it to the game layer at z 5.
// An offer opened from the game's item popup carries tag 5 (kFromItemPopup):
// when it closes it puts a new item popup back in its place.
#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class GoldBuyPopup : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kClose = 0, kBuyFirst = 1, kBuySecond = 2 };
    // The opener's tag for an offer that replaced the item popup.
    static constexpr int kFromItemPopup = 5;

    static GoldBuyPopup* create();
    bool init() override;

    void GoldBuyUISet();
    void ButtonCallBack(eng::MenuItem* sender);
    void BackKeyReleased();

private:
    // The item popup's return (tag 5), the engine's resume, and the removal.
    void Close();

    bool answered = false;   // answers once, however many presses a frame brings
};
