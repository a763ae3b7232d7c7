/*
 * Deals the ball sequence and the cards, and on some cards plants a line that ends on a chosen
 * ball. SystemNumberSet shuffles the balls, SpecialBingoProbability picks the cards and the balls,
 * SpecialBingoSystemNumber moves the needed numbers within the sequence and copies them to the
 * card, and SpecialBingoPlateNumber fills in the rest. Planted cards share one set of numbers kept
 * in GameState, so later cards depend on what earlier ones left there.
 */
#include "game/CardDealer.h"

#include <algorithm>
#include <utility>

#include "engine/Log.h"
#include "engine/Random.h"

namespace {

// The new-player rule covers a player's first sixteen cards.
constexpr int kNewPlayerSerials = 17;
// No planted line ends on these balls: their positions (9, 21, 22) hold the
// shared numbers.
bool IsReservedBall(int j) { return j == 10 || j == 22 || j == 23; }

// Swaps the ball of `value` onto `target`. The value is looked up wherever
// it lies, so a number already moved earlier in the same arrangement is
// found again and nothing placed before is disturbed (all targets differ).
void PlaceByValue(std::vector<tagSystemNumber>& seq, int value, int target) {
    if (target < 0 || target >= static_cast<int>(seq.size())) return;
    for (std::size_t i = 0; i < seq.size(); ++i) {
        if (seq[i].number == value) {
            std::swap(seq[i].number, seq[static_cast<std::size_t>(target)].number);
            return;
        }
    }
}

}  // namespace

// Appends a full set of balls and shuffles only that stretch, so a caller wanting a new sequence
// clears the old one first, as BallStepper::NextBall does. Swapping keeps each number in the set
// exactly once.
void CardDealer::SystemNumberSet(GameState& game) {
    auto& seq = game.systemNumbers;
    const std::size_t base = seq.size();
    for (int n = 1; n <= kBallCount; ++n) seq.push_back(tagSystemNumber{n, 0});
    for (int i = 0; i < 100; ++i) {
        int p = eng::randomInt(0, kBallCount - 1);
        int q = eng::randomInt(0, kBallCount - 1);
        std::swap(seq[base + static_cast<std::size_t>(p)].number,
                  seq[base + static_cast<std::size_t>(q)].number);
    }
}

void CardDealer::SpecialBingoProbability(GameState& game) {
    for (int c = 0; c < game.plateCount; ++c) {
        const int s = game.plateSerial[c];
        if (s < kNewPlayerSerials) {
            // j counts balls from 1, so the position passed on is j - 1. The walk stops at the
            // first ball that passes its draw and may reach the end without one, leaving the card
            // unplanted.
            for (int j = 5; j <= kBallCount; ++j) {
                if (game.earlyPlant && j <= 9) continue;
                if (IsReservedBall(j)) continue;
                bool taken = false;
                for (int k = 0; k < kMaxPlates; ++k) taken = taken || game.plantBall[k] == j;
                if (taken) continue;
                int r = eng::randomInt(1, 100);
                // The chance in percent is half of serial plus ball: serial 1 at ball 5 gives 3,
                // serial 10 at ball 20 gives 15.
                if (static_cast<float>(r) <= static_cast<float>(s + j) * 0.5f) {
                    game.plantBall[c] = j;
                    int k = eng::randomInt(1, 7);
                    int kind = k == 1   ? eBingoSuccessKind_LeftDiagonal
                               : k == 2 ? eBingoSuccessKind_RightDiagonal
                                        : eBingoSuccessKind_Row;
                    game.plantKind = kind;
                    SpecialBingoSystemNumber(game, kind, j - 1, c);
                    break;
                }
            }
        } else {
            const int m = s % 20;
            // Past the new-player cards, only serials with remainder 0, 1 or 2 get a line, such as
            // 20, 21 and 22.
            if (m > 2) continue;
            for (int j = 5; j <= kBallCount; ++j) {
                // Drawn before the skips below, so a skipped ball still uses up a random number.
                int r = eng::randomInt(0, 100);
                if (game.earlyPlant && j <= 9) continue;
                if (IsReservedBall(j)) continue;
                // Card 0 at ball 5 passes with a draw of 0 to 16; at ball 33 its limit is 100 and
                // the draw cannot fail.
                if (r <= 3 * j + c + 1) {
                    int kind = eng::randomInt(eBingoSuccessKind_Row, eBingoSuccessKind_RightDiagonal);
                    game.plantKind = kind;
                    SpecialBingoSystemNumber(game, kind, j - 1, c);
                    break;
                }
            }
        }
    }
}

// Each list runs from column 0 to column 4, so cells[i] takes the i-th value of a line in B, I, N,
// G, O order. The right diagonal therefore starts at the bottom left, cell 20.
void CardDealer::LineCells(int kind, int row, int cells[5]) {
    switch (kind) {
    case eBingoSuccessKind_LeftDiagonal: {
        const int d[5] = {0, 6, 12, 18, 24};
        std::copy(d, d + 5, cells);
        break;
    }
    case eBingoSuccessKind_RightDiagonal: {
        const int d[5] = {20, 16, 12, 8, 4};
        std::copy(d, d + 5, cells);
        break;
    }
    default:
        for (int i = 0; i < 5; ++i) cells[i] = 5 * row + i;
        break;
    }
}

void CardDealer::SpecialBingoSystemNumber(GameState& game, int kind, int a, int card) {
    auto& seq = game.systemNumbers;
    if (card < 0 || card >= kMaxPlates || a < 0 || a >= static_cast<int>(seq.size()) ||
        seq.size() < static_cast<std::size_t>(kBallCount)) {
        eng::log("InGame: planted line for card %d at position %d skipped", card, a);
        return;
    }
    int* pn = game.plantNumbers;
    // Zero means the shared numbers have not been drawn yet; later cards reuse the ones drawn
    // here.
    if (pn[kB1] == 0) {
        int b1 = eng::randomInt(1, 15);
        int b2 = eng::randomInt(1, 15);
        int i1 = eng::randomInt(16, 30);
        int i2 = eng::randomInt(16, 30);
        int n1 = eng::randomInt(31, 45);
        int n2 = eng::randomInt(31, 45);
        int g1 = eng::randomInt(46, 60);
        do {
            n2 = eng::randomInt(31, 45);
            b2 = eng::randomInt(1, 15);
            i2 = eng::randomInt(16, 30);
        } while (i1 == i2 || b1 == b2 || n1 == n2);
        pn[kB1] = b1;
        pn[kI1] = i1;
        pn[kN1] = n1;
        pn[kG1] = g1;
        pn[kN2] = n2;
        pn[kB2] = b2;
        pn[kI2] = i2;
    }

    PlaceByValue(seq, pn[kI1], kPosI1);
    PlaceByValue(seq, pn[kN1], kPosN1);
    PlaceByValue(seq, pn[kB1], kPosB1);
    PlaceByValue(seq, pn[kG1], kPosG1);
    bool shared = false;
    // When an earlier card already ends at this position its ball stays there, and this card takes
    // the same number through S(a).
    for (int k = 0; k < card; ++k) shared = shared || game.plantPosition[k] == a;
    if (!shared) {
        PlaceByValue(seq, kFirstPlantO + card, a);
        game.plantPosition[card] = a;
    }
    PlaceByValue(seq, pn[kN2], kPosN2);
    PlaceByValue(seq, pn[kB2], kPosB2);
    PlaceByValue(seq, pn[kI2], kPosI2);

    auto S = [&seq](int p) { return seq[static_cast<std::size_t>(p)].number; };
    int values[5];
    if (a <= 10) {
        int v[5] = {S(kPosB1), S(kPosI1), S(kPosN1), S(kPosG1), S(a)};
        std::copy(v, v + 5, values);
    } else if (a <= 20) {
        int v[5] = {S(kPosB1), S(kPosI1), S(kPosN2), S(kPosG1), S(a)};
        std::copy(v, v + 5, values);
    } else {
        int v[5] = {S(kPosB2), S(kPosI2), S(kPosN2), S(kPosG1), S(a)};
        std::copy(v, v + 5, values);
    }
    int row = 0;
    if (kind != eBingoSuccessKind_LeftDiagonal && kind != eBingoSuccessKind_RightDiagonal)
        row = eng::randomInt(0, 4);
    int cells[5];
    LineCells(kind, row, cells);
    for (int i = 0; i < 5; ++i) game.plateNumbers[card][cells[i]].number = values[i];

    // Makes SpecialBingoProbability pass over balls 5 to 9 for the next card; each planting sets
    // it anew.
    game.earlyPlant = a <= 10;
}

void CardDealer::SpecialBingoPlateNumber(GameState& game) {
    for (int c = 0; c < game.plateCount; ++c) {
        auto& card = game.plateNumbers[c];
        // The card's numbers as a table, so each pool is the numbers not on it
        // without searching the card for each of the 75.
        bool onCard[kBallCount + 1] = {};
        for (const auto& cell : card)
            if (cell.number >= 1 && cell.number <= kBallCount) onCard[cell.number] = true;
        for (int col = 0; col < 5; ++col) {
            auto& pool = game.columnPools[col];
            pool.clear();
            for (int n = 1; n <= 15; ++n) {
                int number = 15 * col + n;
                if (!onCard[number]) pool.push_back(number);
            }
        }
        for (int k = 0; k < kPlateCells; ++k) {
            auto& cell = card[k];
            cell.isTouched = false;
            cell.isMaching = false;
            cell.itemKind = eGameItemKind_None;
            // Numbers already in range stay, which keeps the planted line; the flags and item
            // above are reset for those cells too. A cell that is to be filled has to arrive with
            // a number out of range, such as 0.
            if (cell.number >= 1 && cell.number <= kBallCount) continue;
            auto& pool = game.columnPools[k % 5];
            if (pool.empty()) {
                // Cannot happen with at most five cells per column; keep the
                // card playable rather than reading past the pool.
                eng::log("InGame: no number left for cell %d of card %d", k, c);
                continue;
            }
            int i = eng::randomInt(0, static_cast<int>(pool.size()) - 1);
            cell.number = pool[static_cast<std::size_t>(i)];
            pool.erase(pool.begin() + i);
        }
        for (auto& pool : game.columnPools) pool.clear();

        // Has to follow the loop, which clears the mark on each cell.
        card[kCentreCell].isMaching = true;

        int items = eng::randomInt(2, 4);
        int placed = 0;
        // Tries again on the centre or on a cell that already has an item; at most 4 of the 24
        // other cells are needed, so a free one is left.
        while (placed < items) {
            int p = eng::randomInt(0, kPlateCells - 1);
            if (p == kCentreCell || card[p].itemKind != eGameItemKind_None) continue;
            card[p].itemKind = eng::randomInt(eGameItemKind_Chip, eGameItemKind_Bbobgi);
            ++placed;
        }
    }
}

// The order matters: planting rearranges an existing sequence, and filling keeps the planted
// numbers and draws around them.
void CardDealer::Deal(GameState& game) {
    SystemNumberSet(game);
    SpecialBingoProbability(game);
    SpecialBingoPlateNumber(game);
}
