#pragma once
// The power gauge and the five power items, without the screen.
//
// Three accepted daubs (by touch or automatic daubing) fill the gauge; half a
// second later one kind is offered on the power button. A use of an owned
// kind acts on every card still in play and starts a 10 s cool-down during
// which the gauge takes no step; afterwards it starts again from empty.
//
// powerGauge: 0 cooling down, 1 empty, 2 and 3 one and two segments lit,
// 4 full (the offer made or half a second away).
#include <functional>
#include <string>
#include <vector>

#include "game/GameState.h"

class PowerItemRules {
public:
    static constexpr float kOfferDelay = 0.5f;
    static constexpr float kCoolDownSeconds = 10.0f;
    static constexpr int kFreeCellDraws = 100;

    // What a gauge step changed on the screen.
    enum StepResult {
        kStepNone = 0,   // cooling down or already full: nothing changes
        kStepSegment1,   // 1 -> 2, show "ItemGage1"
        kStepSegment2,   // 2 -> 3, show "ItemGage2"
        kStepFull,       // 3 -> 4, show "ItemGage3" and schedule the offer
    };
    static StepResult GaugeStep(GameState& game);

    // The cool-down after a use, and its end.
    static void StartCoolDown(GameState& game) { game.powerGauge = 0; }
    static void EndCoolDown(GameState& game) { game.powerGauge = 1; }

    // The kind to offer: one of the owned kinds (count not 0), each with the
    // same chance whatever its count; any of the five when none is owned.
    // `owned[k - 1]` is the count of kind k. One draw of the game's generator.
    static int SelectKind(const int owned[5]);
    // The same over the player's counts in the live state.
    static int SelectKind();

    // True for the five kinds 1 to 5.
    static bool IsKind(int kind) { return kind >= eGameItemKind_Chip && kind <= eGameItemKind_SuccessBingoItem; }
    // The player's count of `kind` (0 for anything but 1 to 5), and its
    // setter (ignored for other kinds).
    static int OwnedCount(int kind);
    static void SetOwnedCount(int kind, int count);
    // The saved-game entry of a kind's count; eDataKind_None for other kinds.
    static e_DataKind DataKindOf(int kind);
    // Uses one item of `kind`: count - 1, saved with upload. Does nothing
    // when the player owns none (a count never goes below zero).
    static bool ConsumeOne(int kind);

    // Names of a kind's pictures: its offer picture on the power button,
    // the picture left on a reward cell and the reward's flash. "" where a
    // kind has none.
    static std::string OfferNodeName(int kind);
    static std::string CellPicture(int kind);
    static std::string FlashPicture(int kind);

    // A kind's help text (on the shop's item tab and in both games' item
    // popups) is too long for its strip in `language` and scrolls: those of
    // kinds 1 and 2 in Spanish, Russian, Portuguese, German, French, Italian
    // and Indonesian, that of kind 5 in Spanish, Russian, Portuguese, Italian
    // and Indonesian; those of kinds 3 and 4 never.
    static bool HelpScrolls(int kind, int language);

    // A free cell: neither daubed, nor being daubed, nor holding an item.
    // The centre is marked from the start and so never free.
    static bool IsFreeCell(const tagPlateNumber& cell);
    static bool IsFreeCell(const GameState& game, int card, int cell);
    // Where the search for a free cell looks once its random draws all
    // missed: the single-player game takes the last free cell in cell order,
    // the online match the first.
    enum FreeCellFallback { kLastFreeCell, kFirstFreeCell };
    // A free cell of a card: the first free one among up to 100 random draws
    // of 0 to 24, else the fallback's; -1 when the card has none.
    static int FindFreeCell(const tagPlateNumber (&cells)[kPlateCells], FreeCellFallback fallback);
    // The same on `card` of a single-player game (last free cell); -1 also
    // for a card out of range.
    static int FindFreeCell(const GameState& game, int card);

    // What a use does on one card.
    struct Effect {
        int card;
        int cell;
        int kind;     // 1, 2, 5: a reward placed on the cell; 3, 4: a daub to start
    };
    // Starts the daub of a cell (which marks it isTouched).
    using StartDaubFn = std::function<void(int card, int cell)>;
    // Applies `kind` to every card still in play (neither won nor failed),
    // in card order: kinds 1, 2 and 5 write the cell's itemKind (the screen
    // draws the rewards), kinds 3 and 4 start the daub of their one or two
    // cells at once through `startDaub`, so the second search of kind 4 sees
    // the first cell touched and cannot take it again. Without `startDaub`
    // the cell is only marked isTouched. A card without a free cell gets
    // nothing.
    static std::vector<Effect> ApplyItem(GameState& game, int kind, const StartDaubFn& startDaub = nullptr);
};
