/*
 * Sells automatic daubing for a card and then daubs the drawn numbers it missed, one cell per card
 * and step. Buy leaves autoCatchUp set, which keeps BallStepper::CallTargets off the card until
 * repeated CatchUpStep calls have cleared it.
 */
#include "game/AutoDaubRules.h"

#include "engine/Log.h"
#include "game/BallStepper.h"
#include "game/GameLayout.h"

int AutoDaubRules::Price(int bought) { return GameLayout::AutoPrice(bought); }

bool AutoDaubRules::CanBuyFor(const GameState& game, int card) {
    if (game.autoBuyCount < 0 || game.autoBuyCount >= kSoldOut) return false;
    if (card < 0 || card >= game.plateCount || card >= kMaxPlates) return false;
    if (game.isAutoPlate[card]) return false;
    return game.IsPlateOpen(card);
}

// Checks the range only, so CanBuyFor has to be asked first; a second call for the same card would
// count another purchase.
void AutoDaubRules::Buy(GameState& game, int card) {
    if (card < 0 || card >= game.plateCount || card >= kMaxPlates) {
        eng::log("AutoDaubRules: purchase for card %d out of range", card);
        return;
    }
    game.autoBuyCount += 1;
    game.isAutoPlate[card] = true;
    game.autoCatchUp[card] = 1;
}

std::vector<AutoDaubRules::Daub> AutoDaubRules::CatchUpStep(GameState& game, const StartDaubFn& startDaub) {
    std::vector<Daub> daubs;
    for (int c = 0; c < game.plateCount && c < kMaxPlates; ++c) {
        if (game.autoCatchUp[c] == 0 || game.plateState[c] == ePlateState_Success) continue;
        bool daubed = false;
        for (int k = 0; k < kPlateCells; ++k) {
            tagPlateNumber& cell = game.plateNumbers[c][k];
            const bool candidate = k != kCentreCell && !cell.isMaching && !cell.isTouched &&
                                   BallStepper::IsDrawn(game, cell.number);
            if (candidate) {
                daubs.push_back(Daub{c, k});
                daubed = true;
                if (startDaub) startDaub(c, k);
                cell.isTouched = true;
            }
            // Comes before the break, or a daub in the last cell would need one more step to clear
            // the flag. With cells 3 and 24 to daub, the first step returns 3, the second returns
            // 24 and clears it.
            if (k == kPlateCells - 1) game.autoCatchUp[c] = 0;
            if (daubed) break;
        }
    }
    return daubs;
}
