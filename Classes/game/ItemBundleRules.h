#pragma once
// The power-item bundles, sold alike by the shop's slot machine and by the
// item popups of both games: 4 items for 1,200 gold with 10 experience, or 6
// for 1,710 gold with 15. Each item is drawn at the purchase, every one of the
// five kinds with a 20 % chance. The screens keep their own presentation and
// decide when to save; the rule is here.
class ItemBundleRules {
public:
    struct Bundle {
        int items;
        int price;
        int exp;
    };
    static constexpr Bundle kFour{4, 1200, 10};
    static constexpr Bundle kSix{6, 1710, 15};

    // Which fifth of 1 to 100 a draw r falls in: 1 for r <= 20, 2 for <= 40,
    // 3 for <= 60, 4 for <= 80, else 5. The shop's reel results are these.
    static int DrawBand(int r);
    // The kind a band brings: 1 RandomMaching, 2 Chip, 3 Bbobgi,
    // 4 RandomMachingDouble, 5 SuccessBingo; eGameItemKind_None for any other.
    static int KindOfBand(int band);
    // The kind of one item for a draw r of 1 to 100.
    static int KindFor(int r) { return KindOfBand(DrawBand(r)); }

    // Adds one to the player's count of `kind` (never past the top of int).
    static void CreditOne(int kind);
    // Draws n items, one random(1, 100) of the game's generator each, and
    // credits them. Saves nothing.
    static void DrawAndCredit(int n);

    // The popups' payment, the gold already checked: experience plus the
    // bundle's, saved with upload; then gold minus the price, saved with upload.
    static void Pay(const Bundle& bundle);

    // An addition that stops at the top of int (holdings and experience may
    // stand there: a cloud copy brings any number).
    static int PlusSaturated(int value, int add);
};
