/*
 * Credits randomly drawn power items to the player's owned counts and settles a bundle's price and
 * experience. Paying and drawing are separate calls; neither triggers the other.
 */
#include "game/ItemBundleRules.h"

#include <climits>

#include "core/GameTypes.h"
#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "engine/Random.h"
#include "game/PowerItemRules.h"

// Splits a roll of 1 to 100 into five equal bands: 20 gives band 1, 21 gives band 2, 81 and above
// band 5.
int ItemBundleRules::DrawBand(int r) {
    if (r <= 20) return 1;
    if (r <= 40) return 2;
    if (r <= 60) return 3;
    if (r <= 80) return 4;
    return 5;
}

int ItemBundleRules::KindOfBand(int band) {
    switch (band) {
    case 1: return eGameItemKind_RandomMaching;
    case 2: return eGameItemKind_Chip;
    case 3: return eGameItemKind_Bbobgi;
    case 4: return eGameItemKind_RandomMachingDouble;
    case 5: return eGameItemKind_SuccessBingoItem;
    default: return eGameItemKind_None;
    }
}

// A kind that IsKind rejects is dropped silently, leaving the counts unchanged.
void ItemBundleRules::CreditOne(int kind) {
    if (!PowerItemRules::IsKind(kind)) return;
    PowerItemRules::SetOwnedCount(kind, PlusSaturated(PowerItemRules::OwnedCount(kind), 1));
}

// Each draw is independent, so kinds can repeat; zero or negative n draws nothing.
void ItemBundleRules::DrawAndCredit(int n) {
    for (int i = 0; i < n; ++i) CreditOne(KindFor(eng::randomInt(1, 100)));
}

void ItemBundleRules::Pay(const Bundle& bundle) {
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* dm = hDataManager::GetData();
    data->SetExp(PlusSaturated(data->GetExp(), bundle.exp));
    dm->GameDataSave(eDataKind_Exp, data->GetExp(), true);
    data->SetGold(data->GetGold() - bundle.price);
    dm->GameDataSave(eDataKind_Gold, data->GetGold(), true);
}

int ItemBundleRules::PlusSaturated(int value, int add) {
    // Widened before adding because int overflow is undefined; INT_MAX plus 1 stays INT_MAX.
    const long long sum = static_cast<long long>(value) + add;
    return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}
