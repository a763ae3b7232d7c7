// The power gauge's steps, the choice of the offered kind, the free cells and
// what each item does to the cards, without the screen.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/hDatahandler.h"
#include "engine/Random.h"
#include "game/PowerItemRules.h"
#include "game/rules3_fixture.h"
#include "support/GameHarness.h"

using rules3_test::MakeGame;

// The gauge runs 1 (empty), 2, 3, 4 (full), with 0 kept for the cool-down. Both ends of that range
// refuse a step: 0 until the cool-down ends, 4 until the item is used.
TEST(PowerGauge, StepsFillOnceAndStopDuringCoolDownAndWhenFull) {
    struct Case {
        int before, after;
        PowerItemRules::StepResult result;
    };
    const Case cases[] = {{0, 0, PowerItemRules::kStepNone},
                          {1, 2, PowerItemRules::kStepSegment1},
                          {2, 3, PowerItemRules::kStepSegment2},
                          {3, 4, PowerItemRules::kStepFull},
                          {4, 4, PowerItemRules::kStepNone}};
    for (const Case& c : cases) {
        GameState g = MakeGame(1);
        g.powerGauge = c.before;
        // GaugeStep both changes the state and returns what happened, so it must run before the
        // gauge is read on the next line.
        EXPECT_EQ(PowerItemRules::GaugeStep(g), c.result) << c.before;
        EXPECT_EQ(g.powerGauge, c.after) << c.before;
    }
    // Three steps from empty fill it; a use cools down; the cool-down's end empties it.
    GameState g = MakeGame(1);
    int full = 0;
    // Five steps from 1 give 2, 3, 4, 4, 4. Only the step that reaches 4 reports full, so a caller
    // reacting to it makes one offer per fill.
    for (int i = 0; i < 5; ++i) full += PowerItemRules::GaugeStep(g) == PowerItemRules::kStepFull;
    EXPECT_EQ(full, 1);
    PowerItemRules::StartCoolDown(g);
    EXPECT_EQ(PowerItemRules::GaugeStep(g), PowerItemRules::kStepNone);
    EXPECT_EQ(g.powerGauge, 0);
    PowerItemRules::EndCoolDown(g);
    // Ending at 1 rather than 0 is what lets steps count again.
    EXPECT_EQ(g.powerGauge, 1);
}

TEST(PowerGauge, OfferedKindIsUniformOverTheOwnedKinds) {
    struct Case {
        // Index 0 belongs to kind 1, so a count in the last place means kind 5.
        int owned[5];
        std::set<int> kinds;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, {1, 2, 3, 4, 5}},  // nothing owned: any kind
        {{0, 0, 0, 0, 7}, {5}},              // one kind owned: always it
        {{1, 0, 50, 0, 0}, {1, 3}},          // the count does not weigh
        {{-2, 3, 0, 0, 0}, {1, 2}},          // a count that is not 0 counts as owned
    };
    for (const Case& c : cases) {
        // The fixed seed repeats the same draws on every run, so the tolerance below cannot fail
        // by chance.
        eng::seedRandomForTest(11);
        std::map<int, int> seen;
        const int draws = 5000;
        for (int i = 0; i < draws; ++i) seen[PowerItemRules::SelectKind(c.owned)]++;
        std::set<int> kinds;
        for (const auto& kv : seen) kinds.insert(kv.first);
        // Comparing whole sets catches both a kind that should not come and one that never comes.
        EXPECT_EQ(kinds, c.kinds);
        // For {1, 0, 50, 0, 0} the share is 1/2: kinds 1 and 3 must each come 2350 to 2650 times
        // in 5000, although one count is fifty times the other.
        const double share = 1.0 / static_cast<double>(c.kinds.size());
        for (const auto& kv : seen)
            EXPECT_NEAR(kv.second / static_cast<double>(draws), share, 0.03) << "kind " << kv.first;
    }
}

TEST(PowerItems, FreeCellsAreNeverMarkedTouchedHoldingAnItemOrTheCentre) {
    GameState g = MakeGame(2);
    EXPECT_FALSE(PowerItemRules::IsFreeCell(g, 0, kCentreCell));
    g.plateNumbers[0][0].isMaching = true;
    g.plateNumbers[0][1].isTouched = true;
    g.plateNumbers[0][2].itemKind = eGameItemKind_Chip;
    // Each of the three cells carries just one of the marks, so any single mark is enough to make
    // a cell not free.
    for (int k : {0, 1, 2}) EXPECT_FALSE(PowerItemRules::IsFreeCell(g, 0, k));
    EXPECT_TRUE(PowerItemRules::IsFreeCell(g, 0, 3));
    // A game of two cards has cards 0 and 1, so index 2 must be refused rather than read.
    EXPECT_FALSE(PowerItemRules::IsFreeCell(g, 2, 3));  // not a card of this game
    EXPECT_FALSE(PowerItemRules::IsFreeCell(g, 0, 25));

    for (int i = 0; i < 200; ++i) {
        int cell = PowerItemRules::FindFreeCell(g, 0);
        ASSERT_TRUE(PowerItemRules::IsFreeCell(g, 0, cell)) << cell;
    }
    // Only one free cell left: it is found (by draw or by the scan).
    for (int k = 0; k < kPlateCells; ++k) g.plateNumbers[1][k].isMaching = k != 17;
    // Different seeds change which cells are tried first; the one free cell must be found whatever
    // the luck.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        eng::seedRandomForTest(seed);
        EXPECT_EQ(PowerItemRules::FindFreeCell(g, 1), 17);
    }
    g.plateNumbers[1][17].itemKind = eGameItemKind_SuccessBingoItem;
    // With the last free cell taken the answer is -1, the same as for a card that does not exist,
    // so callers have to check it before indexing.
    EXPECT_EQ(PowerItemRules::FindFreeCell(g, 1), -1);
    EXPECT_EQ(PowerItemRules::FindFreeCell(g, 5), -1);
}

TEST(PowerItems, EachKindActsOnEveryCardStillInPlay) {
    for (int kind = 1; kind <= 5; ++kind) {
        GameState g = MakeGame(5);
        g.plateState[1] = ePlateState_BingoReady;  // waits for its claim: still gets the item
        g.plateState[2] = ePlateState_Success;
        g.plateState[3] = ePlateState_Fail;
        // Without a callback ApplyItem marks the daubed cells as touched itself, which the loop at
        // the end relies on.
        const std::vector<PowerItemRules::Effect> effects = PowerItemRules::ApplyItem(g, kind);

        const int perCard = kind == 4 ? 2 : 1;
        // A set drops duplicates, so two entries for a card under kind 4 prove two different
        // cells.
        std::map<int, std::set<int>> cells;
        for (const auto& e : effects) {
            EXPECT_EQ(e.kind, kind);
            EXPECT_NE(e.cell, kCentreCell);
            cells[e.card].insert(e.cell);
        }
        // Of five cards two are finished, leaving three: 3 effects for most kinds, 6 for kind 4.
        EXPECT_EQ(effects.size(), static_cast<std::size_t>(3 * perCard)) << "kind " << kind;
        for (int c : {0, 1, 4}) EXPECT_EQ(cells[c].size(), static_cast<std::size_t>(perCard)) << kind;
        // count is used because indexing the map would create the very entries that must be
        // missing.
        EXPECT_EQ(cells.count(2) + cells.count(3), 0u);

        for (const auto& e : effects) {
            const tagPlateNumber& p = g.plateNumbers[e.card][e.cell];
            if (kind == 3 || kind == 4) {
                EXPECT_TRUE(p.isTouched);  // a daub is to start there
                EXPECT_EQ(p.itemKind, 0);
            } else {
                EXPECT_EQ(p.itemKind, kind);
                EXPECT_FALSE(p.isTouched);
            }
        }
    }
}

TEST(PowerItems, DaubsTakeOnlyFreeCellsAndCardsWithoutOneGetNothing) {
    GameState g = MakeGame(3);
    // Card 0: a single free cell; kind 4 daubs it once.
    for (int k = 0; k < kPlateCells; ++k) g.plateNumbers[0][k].isMaching = k != 8;
    // Card 1: every other cell holds an item or is touched: nothing.
    for (int k = 0; k < kPlateCells; ++k) {
        if (k == kCentreCell) continue;
        // Odd cells hold an item and even ones are touched, so both reasons for refusing a cell
        // occur on one card.
        if (k % 2) g.plateNumbers[1][k].itemKind = eGameItemKind_Chip;
        else g.plateNumbers[1][k].isTouched = true;
    }
    // Card 2: two free cells, both daubed.
    for (int k = 0; k < kPlateCells; ++k) g.plateNumbers[2][k].itemKind = (k == 3 || k == 21) ? 0 : 2;
    // The loop above gave the centre an item too. Clearing it leaves its position as the only
    // reason it is not free, so a daub there would show up.
    g.plateNumbers[2][kCentreCell].itemKind = 0;

    // Each daub starts as soon as its cell is found.
    std::vector<std::pair<int, int>> started;
    // The cell is still untouched when the callback runs, and the callback marks it. On card 0
    // that mark leaves no free cell for the second daub of kind 4.
    const auto effects = PowerItemRules::ApplyItem(g, eGameItemKind_RandomMachingDouble, [&](int card, int cell) {
        EXPECT_FALSE(g.plateNumbers[card][cell].isTouched);
        g.plateNumbers[card][cell].isTouched = true;
        started.emplace_back(card, cell);
    });
    // One daub on card 0, none on card 1 and two on card 2. The ASSERT guards the indexing below.
    ASSERT_EQ(effects.size(), 3u);
    ASSERT_EQ(started.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(started[i], std::make_pair(effects[i].card, effects[i].cell));
    EXPECT_EQ(effects[0].card, 0);
    EXPECT_EQ(effects[0].cell, 8);
    EXPECT_EQ(effects[1].card, 2);
    EXPECT_EQ(effects[2].card, 2);
    // Which of the two cells comes first depends on the draw, so they are compared as a set.
    EXPECT_EQ((std::set<int>{effects[1].cell, effects[2].cell}), (std::set<int>{3, 21}));

    // Kinds run from 1 to 5; the values just outside give an empty list.
    EXPECT_TRUE(PowerItemRules::ApplyItem(g, 0).empty());
    EXPECT_TRUE(PowerItemRules::ApplyItem(g, 6).empty());
}

TEST(PowerItems, KindsMapToTheirCountsSavesAndPictures) {
    // Counts and saves need the harness, while the tests above work on a plain GameState.
    bingo_test::GameHarness game;
    hDatahandler* data = hDatahandler::GetData();
    data->SetChipItem(2);
    data->SetBbobgiItem(0);
    data->SetRandomMaching(5);
    data->SetRandomMachingDoubleitem(1);
    data->SetSuccessBingoItem(3);
    // All five counts differ, so two kinds swapped in the mapping would be noticed.
    const int counts[5] = {2, 0, 5, 1, 3};
    const char* keys[5] = {"eDataKind_Chip", "eDataKind_Bbobgi", "eDataKind_RandomMaching",
                           "eDataKind_RandomMachingDouble", "eDataKind_SuccessBingoItem"};
    const char* offers[5] = {"getGold", "getBbobgi", "randomMaching", "doubleMaching", "successBingoItem"};
    for (int kind = 1; kind <= 5; ++kind) {
        EXPECT_EQ(PowerItemRules::OwnedCount(kind), counts[kind - 1]);
        EXPECT_EQ(PowerItemRules::OfferNodeName(kind), offers[kind - 1]);
        const bool used = PowerItemRules::ConsumeOne(kind);
        // The return value tells whether an item was taken. Kind 2 starts at 0, so it returns
        // false and its count stays.
        EXPECT_EQ(used, counts[kind - 1] > 0) << kind;
        if (used) {
            EXPECT_EQ(PowerItemRules::OwnedCount(kind), counts[kind - 1] - 1);
            EXPECT_EQ(game.savedGame()[keys[kind - 1]], std::to_string(counts[kind - 1] - 1));
        }
    }
    EXPECT_EQ(data->GetBbobgiItem(), 0);  // never below zero
    EXPECT_EQ(PowerItemRules::OwnedCount(0), 0);
    // An unknown kind counts as not owned, so nothing can be taken from it.
    EXPECT_FALSE(PowerItemRules::ConsumeOne(9));
    EXPECT_EQ(PowerItemRules::CellPicture(1), "ingame/power_item_use01.webp");
    EXPECT_EQ(PowerItemRules::CellPicture(2), "ingame/power_item_use02.webp");
    EXPECT_EQ(PowerItemRules::CellPicture(5), "ingame/power_item_use03.webp");
    // The numbers in the file names do not follow the kinds: kind 1 flashes with 02, kind 2 with
    // 04 and kind 5 with 03.
    EXPECT_EQ(PowerItemRules::FlashPicture(1), "ingame/power_item02.webp");
    EXPECT_EQ(PowerItemRules::FlashPicture(2), "ingame/power_item04.webp");
    EXPECT_EQ(PowerItemRules::FlashPicture(5), "ingame/power_item03.webp");
    EXPECT_EQ(PowerItemRules::CellPicture(3), "");
}
