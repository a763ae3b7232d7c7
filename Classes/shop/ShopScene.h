#pragma once
// The shop: gold and ticket packs for real money (the purchase goes to the
// Java part; its credit comes back through the bridge) and the item tab. The
// opener sets ShopKind (the tab) and BackSceneKind (where to return) and
// replaces the running scene with ShopScene::scene().
//
// Each frame the shop takes at most one completed purchase from the bridge's
// purchase queue and redraws the counter it changed.
#include "engine/Scene.h"

namespace eng {
class Label;
class MenuItem;
class Sprite;
}

class ShopScene : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum {
        kBack = 0,
        kFirstGoldPack = 2,     // 2..7: products 0..5
        kFirstTicketPack = 9,   // 9..14: products 6..11
        kGoldCounter = 18,
        kTicketCounter = 19,
    };

    static eng::Scene* scene();
    static ShopScene* create();
    bool init() override;

    void ShopUISet();
    // Shows the page of a tab (1 gold, 2 ticket, 3 item); other values change nothing.
    void TapKindUISet(int kind);
    void ShopUICallBack(eng::MenuItem* sender);
    void BackKeyReleased();
    void update(float dt) override;

    eng::Label* GetGoldLabel() const { return goldLabel; }
    eng::Label* GetTicketLabel() const { return ticketLabel; }

private:
    // Replaces the shop with the screen BackSceneKind names.
    void LeaveShop();

    eng::Sprite* shopBg = nullptr;
    eng::Label* goldLabel = nullptr;
    eng::Label* ticketLabel = nullptr;
};
