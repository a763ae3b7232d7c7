#pragma once
// The power-item bundle popup of a single-player game: 4 items for 1,200 gold
// (+10 experience) or 6 for 1,710 gold (+15 experience), each item one of the
// five kinds with equal chance. Shows the owned counts (kept up to date every
// frame) and a help text per kind. Short of gold it gives way to the in-game
// gold offer, which brings a new bundle popup back when it closes.
//
// The game goes on behind it: nothing is paused and only the panel takes
// touches. Whoever opens it names it "itemBuyPopup" and adds it to the game
// layer at z 5.
#include "engine/Scene.h"
#include "game/ItemBundleRules.h"

namespace eng {
class Label;
class MenuItem;
class Sprite;
}

class ItemBuyPopup : public eng::Layer {
public:
    // The buttons' user data.
    enum {
        kClose = 0,
        kRandomMaching = 1,
        kRandomMachingDouble = 2,
        kChip = 3,
        kBbobgi = 4,
        kSuccessBingo = 5,
        kBundle4 = 6,
        kBundle6 = 7,
    };

    static constexpr int kBundle4Price = ItemBundleRules::kFour.price;
    static constexpr int kBundle6Price = ItemBundleRules::kSix.price;
    static constexpr int kBundle4Exp = ItemBundleRules::kFour.exp;
    static constexpr int kBundle6Exp = ItemBundleRules::kSix.exp;
    static constexpr float kHelpSeconds = 3.0f;
    static constexpr float kHelpScrollSeconds = 2.8f;

    ENG_CREATE_FUNC(ItemBuyPopup);
    bool init() override;

    // Builds the panel and its elements; called once at creation.
    void PopUpUISet();
    // The handler of the eight buttons; tells them apart by user data.
    void ButtonCallBack(eng::MenuItem* sender);
    // Draws and credits n items, then saves the whole game.
    void BuyItemFunc(int n);
    // One-shot: removes the help strip.
    void ItemExpEraseSchedule(float dt);
    // Scrolls a help text across its strip.
    void ItemExpMove(eng::Label* text);
    // Refreshes the count labels.
    void update(float dt) override;
    // The Android back key.
    void BackKeyReleased();

    // The count labels, in the order RandomMaching, RandomMachingDoubleitem,
    // ChipItem, BbobgiItem, SuccessBingoItem.
    eng::Label* countLabel(int i) const { return (i >= 0 && i < 5) ? countLabels[i] : nullptr; }

private:
    void showHelp(int button);
    void buyBundle(const ItemBundleRules::Bundle& bundle);
    void close();
    int ownedCount(int i) const;

    eng::Sprite* buyZone = nullptr;          // owned by the layer
    eng::Label* countLabels[5] = {};         // owned by their buttons
    unsigned long answeredFrame = ~0UL;      // the engine frame of the last press taken
};
