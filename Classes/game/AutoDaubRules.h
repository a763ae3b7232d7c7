#pragma once
// Buying automatic daubing for a card during a game, without the screen: the
// rising price, whether the card can be bought for, and the catch-up over the
// numbers drawn before the purchase.
//
// The lobby's automatic cards count as purchases: a game with three of them
// starts at the fourth price. Eight purchases sell the game out.
#include <functional>
#include <vector>

#include "game/GameState.h"

class AutoDaubRules {
public:
    static constexpr float kCatchUpInterval = 0.1f;
    static constexpr int kSoldOut = 8;

    // The price of the next purchase after `bought` purchases: 200, 300,
    // 450, 675, 1,013, 1,518, 2,278, 3,418; 0 when sold out (or below 0).
    static int Price(int bought);
    static int NextPrice(const GameState& game) { return Price(game.autoBuyCount); }

    // Whether the button may sell automatic daubing for `card`: not sold
    // out, the card in play, not automatic already and neither won nor
    // failed (a finished card has nothing left to gain from it).
    static bool CanBuyFor(const GameState& game, int card);

    // The purchase's rules for `card`: one more purchase, the card
    // automatic, its catch-up pending. The caller has taken the gold.
    static void Buy(GameState& game, int card);

    // One daub of a catch-up step.
    struct Daub {
        int card;
        int cell;
    };
    // One catch-up step: for each card with a catch-up pending that has not
    // won (a failed card is caught up too), the first cell in cell order,
    // the centre excepted, that is neither daubed nor being daubed and whose
    // number has been drawn. Its daub is started through `startDaub` (which
    // marks it isTouched; without one the cell is only marked) and it is
    // returned. A card's catch-up is complete in the step whose scan reaches
    // the last cell. An empty result means the catch-up timer stops.
    using StartDaubFn = std::function<void(int card, int cell)>;
    static std::vector<Daub> CatchUpStep(GameState& game, const StartDaubFn& startDaub = nullptr);
};
