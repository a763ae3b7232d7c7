/*
 * Resets the shared state for a new game and answers small questions about balls and cards.
 * BeginGame fixes the card counts first, then draws the simulated players, then clears the
 * per-card data that depends on both. It leaves the draw sequence and column pools empty, to be
 * filled by the deal.
 */
#include "game/GameState.h"

#include <climits>

#include "engine/Log.h"
#include "engine/Random.h"

GameState::GameState() = default;

int GameState::ClampPlateCount(int cards) {
    if (cards < 1 || cards > kMaxPlates) {
        int clamped = cards < 1 ? 1 : kMaxPlates;
        eng::log("InGame: card count %d out of range, playing %d", cards, clamped);
        return clamped;
    }
    return cards;
}

int GameState::ClampAutoPlateCount(int autoCards, int cards) {
    if (autoCards < 0 || autoCards > cards) {
        int clamped = autoCards < 0 ? 0 : cards;
        eng::log("InGame: automatic card count %d out of range for %d cards, using %d", autoCards,
                 cards, clamped);
        return clamped;
    }
    return autoCards;
}

void GameState::BeginGame(int cards, int autoCards, int totalPlayCount) {
    plateCount = ClampPlateCount(cards);
    // Must follow the line above, because the limit is the corrected card count.
    autoPlateCount = ClampAutoPlateCount(autoCards, plateCount);

    currentPlate = 0;
    ballIndex = 0;

    // Two draws from the engine's generator, players first; swapping or adding draws would change
    // the game a given seed produces.
    fakePlayers = eng::randomInt(60, 200);
    fakeCards = fakePlayers * eng::randomInt(1, 7);
    // A quarter of the players, rounded down: 60 gives 15, 63 also gives 15, and 200 gives 50.
    bingosLeft = static_cast<int>(static_cast<double>(fakePlayers) * 0.25);
    initialBingosLeft = bingosLeft;

    powerGauge = 1;
    earlyPlant = false;
    earnedBbobgi = 0;
    earnedGold = 0;
    endCountdown = 3;
    readyItem = 0;
    slideFrom = slideTo = 0;
    allBallsUsed = false;
    plantKind = 0;

    for (int c = 0; c < kMaxPlates; ++c) {
        isAutoPlate[c] = false;
        plateState[c] = ePlateState_Play;
        plateRank[c] = bingosLeft;
        plantBall[c] = 0;
        autoCatchUp[c] = 0;
        lastChanceUsed[c] = false;
        plantNumbers[c] = 0;
        plantPosition[c] = 0;
        plateSerial[c] = 0;
    }
    // The automatic cards are the last ones: with four cards, two of them automatic, indexes 2 and
    // 3 are set.
    for (int c = plateCount - autoPlateCount; c < plateCount; ++c) isAutoPlate[c] = true;
    autoBuyCount = autoPlateCount;

    for (int c = 0; c < plateCount; ++c) {
        // The play count may be anything a cloud copy brought, the top of
        // int included: the serial stops there instead of wrapping.
        const long long serial = static_cast<long long>(totalPlayCount) + c + 1;
        plateSerial[c] = serial > INT_MAX ? INT_MAX : static_cast<int>(serial);
        for (auto& cell : plateNumbers[c]) cell = tagPlateNumber{};
    }
    for (auto& ball : recentBalls) ball = stRecentBall{};
    // SystemNumberSet appends without clearing, so a leftover sequence would put every ball in
    // twice.
    systemNumbers.clear();
    for (auto& pool : columnPools) pool.clear();
}

int GameState::LetterOf(int number) {
    if (number < 1 || number > kBallCount) return 0;
    // Subtracting 1 first keeps 15 with letter 1 and starts letter 2 at 16.
    return (number - 1) / 15 + 1;
}

int GameState::ColumnOf(int number) {
    if (number < 1 || number > kBallCount) return -1;
    return (number - 1) / 15;
}

bool GameState::IsPlateOpen(int card) const {
    if (card < 0 || card >= plateCount) return false;
    return plateState[card] != ePlateState_Success && plateState[card] != ePlateState_Fail;
}
