#pragma once
// The match's power-item popup: the five owned counts (followed every frame),
// a help text per item and the two bundles for gold (4 items for 1,200, 6 for
// 1,710). The match screen opens it at z 5 under the name "multiItemBuyPopup"
// when the power button offers a kind the player does not own. The match goes
// on behind it: only the buy zone takes touches.
//
// Nodes: "buyZoneMenu" > "buyZone" item > "buyZone" picture, which holds the
// one-button menus "closeMenu", "itemMenu1" to "itemMenu5", "buy4Menu" and
// "buy6Menu" (each holding "item"), the header and, while shown, the help box
// "blackBox" (its text "text").
#include "engine/Scene.h"
#include "game/ItemBundleRules.h"

namespace eng {
class Label;
class Menu;
class MenuItem;
class Sprite;
}

class MultiItemBuyPopup : public eng::Layer {
public:
    // The buttons' user data.
    enum {
        kClose = 0,
        kRandomMaching = 1,
        kRandomMachingDouble = 2,
        kChip = 3,
        kBbobgi = 4,
        kSuccessBingo = 5,
        kBuy4 = 6,
        kBuy6 = 7,
    };
    static constexpr int kBuy4Price = ItemBundleRules::kFour.price;
    static constexpr int kBuy6Price = ItemBundleRules::kSix.price;
    static constexpr int kBuy4Exp = ItemBundleRules::kFour.exp;
    static constexpr int kBuy6Exp = ItemBundleRules::kSix.exp;
    static constexpr float kHelpSeconds = 1.5f;
    static constexpr float kHelpScrollSeconds = 2.8f;

    static MultiItemBuyPopup* create();
    bool init() override;

    void UISet();
    void UICallBack(eng::MenuItem* sender);
    // Draws and credits n items, redraws the counts, saves, greys what is no
    // longer affordable.
    void ItemBuyFunc(int n);
    // Scrolls a help text that is too long for its box.
    void ItemExpMove(eng::Label* text);
    // One-shot: removes the help box.
    void ItemExpEraseSchedule(float dt);
    void BackKeyReleased();
    void update(float dt) override;

    // Count label i in the order RandomMaching, RandomMachingDoubleitem,
    // ChipItem, BbobgiItem, SuccessBingoItem.
    eng::Label* GetCountLabel(int i) const { return (i >= 0 && i < 5) ? itemCountLabels[i] : nullptr; }
    eng::Menu* GetBuy4Menu() const { return buy4Menu; }
    eng::Menu* GetBuy6Menu() const { return buy6Menu; }
    eng::Sprite* GetBuyZone() const { return buyZone; }

private:
    void ShowHelp(int button);
    void Buy(const ItemBundleRules::Bundle& bundle);
    void GreyUnaffordable();
    void Close();

    eng::Sprite* buyZone = nullptr;
    eng::Label* itemCountLabels[5] = {};
    eng::Menu* buy4Menu = nullptr;
    eng::Menu* buy6Menu = nullptr;
};
