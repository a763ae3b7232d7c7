#pragma once
// The shop: gold and ticket packs for real money (the purchase goes to the
// Java part; its credit comes back through the bridge), and the item tab with
// the owned power items, their help strips and the slot machine that sells
// power-item bundles for gold. The opener sets ShopKind (the tab) and
// BackSceneKind (where to return) and replaces the running scene with
// ShopScene::scene().
//
// Each frame the shop takes at most one completed purchase from the bridge's
// purchase queue and redraws the counter it changed.
//
// The slot machine comes in two presentations of the same draw, chosen at each
// press from the player's nation: strips that scroll through the reel windows
// and slow down to land on their items (the normal variant), or reels that
// flicker between random items, slow their flicker and then show every result
// at once (the flicker variant, for the nations "kr", "zz" and none). The reels
// are texture windows moved over one strip picture per reel.
#include <string>

#include "core/GameTypes.h"
#include "engine/Geometry.h"
#include "engine/Scene.h"

namespace eng {
class Label;
class MenuItem;
class MenuItemToggle;
class Node;
class Sprite;
}

class ShopScene : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum {
        kBack = 0,
        kGoldTab = 1,
        kFirstGoldPack = 2,     // 2..7: products 0..5
        kTicketTab = 8,
        kFirstTicketPack = 9,   // 9..14: products 6..11
        kItemTab = 15,
        kBundle4 = 16,
        kBundle6 = 17,
        kGoldCounter = 18,
        kTicketCounter = 19,
        kItemStar = 20,         // RandomMaching
        kItemGold = 21,         // ChipItem
        kItemRandom = 22,       // BbobgiItem
        kItemDouble = 23,       // RandomMachingDoubleitem
        kItemBingo = 24,        // SuccessBingoItem
    };

    // What one reel lands on.
    enum SlotResultKind {
        eSlotResult_None = 0,
        eSlotResult_RandomMaching = 1,
        eSlotResult_Chip = 2,
        eSlotResult_Bbobgi = 3,
        eSlotResult_RandomMachingDouble = 4,
        eSlotResult_SuccessBingo = 5,
    };

    static constexpr int kReels = 6;

    // A new scene holding a new shop; null when the shop cannot be made.
    static eng::Scene* scene();
    // The trip to the shop: ShopKind := `tab` and BackSceneKind := `back`
    // (the shop reads both as it is made), then the shop's scene. When it
    // cannot be made both are put back as they were, the failure is logged
    // under `who`, and the answer is null: the caller stays.
    static eng::Scene* SceneOn(int tab, e_PriorityScene back, const char* who);
    static ShopScene* create();
    bool init() override;

    void ShopUISet();
    // Shows the page of a tab (1 gold, 2 ticket, 3 item); other values change nothing.
    void TapKindUISet(int kind);
    void ShopUICallBack(eng::MenuItem* sender);
    void BackKeyReleased();
    void update(float dt) override;

    // --- the slot machine --------------------------------------------------------
    // Start a spin of n reels (4 or 6) in either presentation.
    void NomalVer_SlotStart(int n);
    void KrVer_SlotStart(int n);
    // Timer targets.
    void SlotItemSchedule(float dt);          // normal tick, every 0.005 s
    void SlotItemStopSchedule(float dt);      // the one-shot stop request
    void SlotSoundSchedule(float dt);         // normal tick sounds
    void SlotSoundScheduleHelper(float dt);
    void KrVer_SlotSchedule(float dt);        // flicker tick
    void ItemExpEraseSchedule(float dt);      // removes the help strip
    // Hides a strip and shows its reel's cover, unless a new spin runs.
    void slotChangeImage(eng::Node* strip);
    // Tints the two bundle menus (grey while a spin runs, white otherwise).
    void ButtonColorChange(const eng::Color3B& color);

    // The landing row (window top in the strip picture) of a result; -1 for none.
    static int LandingRow(int result);
    // The result of a draw r from 1 to 100.
    static int SlotResultOf(int r);

    // --- what tests read -------------------------------------------------------------
    eng::Label* GetGoldLabel() const { return goldLabel; }
    eng::Label* GetTicketLabel() const { return ticketLabel; }
    // The count label of an item button id (20 to 24), or null.
    eng::Label* GetItemCountLabel(int id) const;
    eng::Sprite* GetReelStrip(int i) const { return (i >= 0 && i < kReels) ? reelStrip[i] : nullptr; }
    eng::Sprite* GetReelLight(int i) const { return (i >= 0 && i < kReels) ? reelLight[i] : nullptr; }
    int GetReelResult(int i) const { return (i >= 0 && i < kReels) ? reelResult[i] : 0; }
    int GetReelCount() const { return reelCount; }
    float GetSpinSpeed() const { return spinSpeed; }
    bool IsSlotReady() const { return slotReady; }
    bool GetUploadNext() const { return uploadNext; }
    // A spin's repeating tick is scheduled (the back key then only clicks).
    bool IsSpinning() const;

private:
    void BuildPackPage(eng::Node* page, int firstProduct, int firstId, const char* pictureStem);
    void BuildItemPage();
    void BuildSlotMachine(eng::Node* machine);
    void SelectTab(int kind);
    void ShowItemHelp(int id);
    void PressBundle(int n);
    // The steps both presentations share at a spin's start; `normal` picks the variant.
    void SlotStart(int n, bool normal);
    void EndSpin();
    void SetReelWindow(int reel, float y, float width, float height);
    // Replaces the shop with the screen BackSceneKind names.
    void LeaveShop();

    eng::Sprite* shopBg = nullptr;
    eng::MenuItemToggle* goldTabToggle = nullptr;
    eng::MenuItemToggle* ticketTabToggle = nullptr;
    eng::MenuItemToggle* itemTabToggle = nullptr;
    eng::Label* goldLabel = nullptr;
    eng::Label* ticketLabel = nullptr;
    eng::Label* randomMachingCountLabel = nullptr;
    eng::Label* chipItemCountLabel = nullptr;
    eng::Label* successBingoCountLabel = nullptr;
    eng::Label* randomMachingDoubleCountLabel = nullptr;
    eng::Label* bbobgiItemCountLabel = nullptr;
    eng::Sprite* reelLight[kReels] = {};
    eng::Sprite* reelStrip[kReels] = {};
    eng::Node* itemPage = nullptr;

    int reelCount = 0;
    bool stopRequested = false;
    bool reelStopped[kReels] = {};
    float spinSpeed = 5.0f;
    int stopCount = 0;
    bool slotReady = true;
    bool uploadNext = true;
    int reelResult[kReels] = {};
    float stripWidth = 100.0f;
};
