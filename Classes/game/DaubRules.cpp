/*
 * Moves one cell of a card through a daub by two flags: Start sets isTouched and Finish sets
 * isMaching, while gold and prize counts add up in the GameState. JudgeTouch only reads, so an
 * accepted touch still needs Start to claim the cell. Start and Finish refuse a cell already
 * marked, but Halfway is given no cell and pays on every call, so the caller must call it once per
 * daub.
 */
#include "game/DaubRules.h"

#include "engine/Log.h"
#include "game/BallStepper.h"

bool DaubRules::IsCell(const GameState& game, int card, int cell) {
    return card >= 0 && card < game.plateCount && card < kMaxPlates && cell >= 0 && cell < kPlateCells;
}

DaubRules::Touch DaubRules::JudgeTouch(const GameState& game, int card, int cell) {
    if (!IsCell(game, card, cell)) {
        eng::log("InGame: touch on cell %d of card %d, which is not in play", cell, card);
        return kIgnored;
    }
    // A finished card hides its cells (won) or covers them (failed); a touch
    // that still reaches one changes nothing.
    if (!game.IsPlateOpen(card)) return kIgnored;
    const tagPlateNumber& p = game.plateNumbers[card][cell];
    if (p.isMaching || p.isTouched) return kIgnored;
    return BallStepper::IsDrawn(game, p.number) ? kAccepted : kMissed;
}

bool DaubRules::Start(GameState& game, int card, int cell) {
    if (!IsCell(game, card, cell)) return false;
    tagPlateNumber& p = game.plateNumbers[card][cell];
    if (p.isMaching || p.isTouched) return false;
    p.isTouched = true;
    return true;
}

void DaubRules::Halfway(GameState& game) { game.earnedGold += kDaubGold; }

int DaubRules::Finish(GameState& game, int card, int cell) {
    if (!IsCell(game, card, cell)) return eGameItemKind_None;
    tagPlateNumber& p = game.plateNumbers[card][cell];
    // Only the final mark is tested, not isTouched, so Finish relies on its caller to have gone
    // through Start.
    if (p.isMaching) return eGameItemKind_None;
    p.isMaching = true;
    switch (p.itemKind) {
    case eGameItemKind_Chip:
        game.earnedGold += kChipGold;
        return eGameItemKind_Chip;
    case eGameItemKind_Bbobgi:
        game.earnedBbobgi += 1;
        return eGameItemKind_Bbobgi;
    case eGameItemKind_SuccessBingoItem:
        return eGameItemKind_SuccessBingoItem;
    default:
        return eGameItemKind_None;
    }
}
