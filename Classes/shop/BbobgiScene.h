#pragma once
// The prize-draw machine, where the prize-draw cards won in a game are spent.
// Each card together with 100 gold buys one draw from the prize table
// ("bbobgidb.csv"); a drawn ball drops out of the machine and reveals its
// prizes one after another, and a reward list keeps one running total per
// prize kind. A purchase credits its prizes with its payment in one save
// before the reveal begins; the reveal only shows them.
//
// Leaving it (Pass or the back key) forfeits the cards not spent and returns
// to the main menu 0.4 s later, after the full-screen advert when its rule
// says so. Its gold and ticket buttons (and the not-enough-gold question) go
// to the shop, which brings the player back to a new machine with the same
// cards and the same row totals.
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "engine/Scene.h"

namespace eng {
class Label;
class MenuItem;
class Node;
class Sprite;
}

// The kind of a prize (the kind of an stGetItem), found from the prize
// table's name column.
enum BbobgiPrizeKind {
    eBbobgiPrize_Chip = 0,              // "ITEM_CHIP": gold
    eBbobgiPrize_Coupon = 1,            // "ITEM_COUPON": tickets
    eBbobgiPrize_RandomMaching = 2,     // "ITEM_POWERUP_03"
    eBbobgiPrize_ChipItem = 3,          // "ITEM_POWERUP_01"
    eBbobgiPrize_BbobgiItem = 4,        // "ITEM_POWERUP_02"
    eBbobgiPrize_RandomMachingDouble = 5,  // "ITEM_POWERUP_04"
    eBbobgiPrize_SuccessBingo = 6,      // "ITEM_POWERUP_05"
};

class BbobgiScene : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kPass = 0, kAll = 1, kOnce = 2, kGoldShop = 4, kTicketShop = 5 };

    static constexpr int kPrizeKinds = 7;
    static constexpr int kBalls = 25;
    static constexpr int kDrawPrice = 100;

    // A new scene holding a new machine; null when the machine cannot be made.
    static eng::Scene* scene();
    static BbobgiScene* create();
    ~BbobgiScene() override;
    bool init() override;

    void BbobgiSceneUISet();
    void BbobgiUICallBack(eng::MenuItem* sender);
    void BackKeyReleased();

    // One purchase of n draws (the gold is already paid).
    void UseBbobgi(int n);
    // Rolls n prizes onto the prize list.
    void BbobgiDataReceive(int n);
    // Reveals the prize at showIndex on the drawn ball.
    void ShowGetItem();
    // Ends the reveal of the prize at showIndex - 1: its row grows.
    void ItemBbobgiResult();
    // The decorative balls: run ball i's current path / pick its next one.
    void BallMoveReStart(int ball);
    void BallMoveFinish(int ball);
    // One-shot timer target: replaces the running scene with the main menu.
    void GoMainMenuSchedule(float dt);

    // The kind of a prize-table name, or -1 for a name of no kind.
    static int PrizeKindOf(const std::string& name);
    // Where a kind's row total is kept in hDatahandler::BbobgiRowCounts.
    static int RowCountIndexOf(int kind);

    // --- what tests read -----------------------------------------------------------
    const std::vector<stGetItem>& GetItemList() const { return getItemList; }
    int GetRowTotal(int kind) const { return ValidKind(kind) ? rowTotal[kind] : 0; }
    int GetRollTotal(int kind) const { return ValidKind(kind) ? rollTotal[kind] : 0; }
    eng::Label* GetRowLabel(int kind) const { return ValidKind(kind) ? rowLabel[kind] : nullptr; }
    eng::Label* GetGoldLabel() const { return goldLabel; }
    eng::Label* GetTicketLabel() const { return ticketLabel; }
    eng::Label* GetAllPriceLabel() const { return allPriceLabel; }
    eng::Label* GetOncePriceLabel() const { return oncePriceLabel; }
    // The card count's text ("" when its glyph picture is missing).
    std::string GetCardCountText() const;
    int GetBallMoveKind(int ball) const { return (ball >= 0 && ball < kBalls) ? ballMoveKind[ball] : -1; }
    bool IsPurchaseRunning() const;

private:
    static bool ValidKind(int kind) { return kind >= 0 && kind < kPrizeKinds; }
    // Buys n draws: pays, or asks to go and buy gold.
    void BuyDraws(int n);
    void OpenLackGold();
    void StoreRowCounts();
    void GoToShop(int tab);
    // The purchase is over: the touch blocker goes.
    void FinishPurchase();
    void RefreshCardButtons();
    // Credits the prizes rolled from `first` on and saves them with the payment.
    void CreditPurchase(std::size_t first);
    // The top counters: the holdings less what the reveal has not shown yet.
    std::string ShownGold() const;
    std::string ShownTickets() const;
    // Cards and row totals forfeited, then the advert rule and the timer.
    void Forfeit();
    void ApplyLeaveRule();

    std::vector<stGetItem> getItemList;
    int showIndex = 0;
    int showRemain = 0;
    int rollTotal[kPrizeKinds] = {};
    int rowTotal[kPrizeKinds] = {};
    int ballColor = 0;
    int ballMoveKind[kBalls] = {};
    bool leaving = false;
    // Gold and tickets credited by the running purchase but not revealed yet.
    long long unshownGold = 0;
    long long unshownTickets = 0;

    eng::Label* goldLabel = nullptr;
    eng::Label* ticketLabel = nullptr;
    eng::Label* allPriceLabel = nullptr;
    eng::Label* oncePriceLabel = nullptr;
    eng::Label* rowLabel[kPrizeKinds] = {};
    eng::Node* cardCount = nullptr;   // a digit label, when its glyphs load
    eng::Sprite* balls[kBalls] = {};
    eng::Sprite* machineBody = nullptr;
};
