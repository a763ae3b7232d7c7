/*
 * Turns the gauge value, the item counts and the plate cells into decisions and state changes,
 * drawing nothing itself. Gauge steps and item effects are written into the GameState passed in,
 * while the counts live in the shared hDatahandler and are saved through hDataManager. The kind
 * number ties it together: one switch per mapping turns it into a count, a save entry or a
 * picture, with a neutral result for an unknown kind. ApplyItem leaves the counts alone and
 * ConsumeOne leaves the cards alone, so a caller has to pair the two.
 */
#include "game/PowerItemRules.h"

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "engine/Log.h"
#include "engine/Random.h"

// Values 0 and 4 reach the default, so a daub during the cool-down or on a full gauge is dropped,
// not stored up. From 1, three calls return segment 1, segment 2 and full; a fourth returns
// kStepNone and leaves 4 standing.
PowerItemRules::StepResult PowerItemRules::GaugeStep(GameState& game) {
    switch (game.powerGauge) {
    case 1:
        game.powerGauge = 2;
        return kStepSegment1;
    case 2:
        game.powerGauge = 3;
        return kStepSegment2;
    case 3:
        game.powerGauge = 4;
        return kStepFull;
    default:
        return kStepNone;
    }
}

// Packs the owned kinds at the front of kinds and draws a position in that part alone. Counts {0,
// 3, 0, 1, 0} give kinds {2, 4} and n = 2, so a draw of 1 brings kind 2 and a draw of 2 brings
// kind 4.
int PowerItemRules::SelectKind(const int owned[5]) {
    int kinds[5];
    int n = 0;
    for (int k = eGameItemKind_Chip; k <= eGameItemKind_SuccessBingoItem; ++k)
        if (owned[k - 1] != 0) kinds[n++] = k;
    if (n == 0) return eng::randomInt(1, 5);
    return kinds[eng::randomInt(1, n) - 1];
}

int PowerItemRules::SelectKind() {
    // The order matters: position k - 1 must hold the count of kind k, because the overload turns
    // positions back into kinds.
    const int owned[5] = {OwnedCount(1), OwnedCount(2), OwnedCount(3), OwnedCount(4), OwnedCount(5)};
    return SelectKind(owned);
}

int PowerItemRules::OwnedCount(int kind) {
    hDatahandler* data = hDatahandler::GetData();
    switch (kind) {
    case eGameItemKind_Chip: return data->GetChipItem();
    case eGameItemKind_Bbobgi: return data->GetBbobgiItem();
    case eGameItemKind_RandomMaching: return data->GetRandomMaching();
    case eGameItemKind_RandomMachingDouble: return data->GetRandomMachingDoubleitem();
    case eGameItemKind_SuccessBingoItem: return data->GetSuccessBingoItem();
    default: return 0;
    }
}

// Changes the live count; saving it is a separate step, which ConsumeOne takes through DataKindOf.
void PowerItemRules::SetOwnedCount(int kind, int count) {
    hDatahandler* data = hDatahandler::GetData();
    switch (kind) {
    case eGameItemKind_Chip: data->SetChipItem(count); break;
    case eGameItemKind_Bbobgi: data->SetBbobgiItem(count); break;
    case eGameItemKind_RandomMaching: data->SetRandomMaching(count); break;
    case eGameItemKind_RandomMachingDouble: data->SetRandomMachingDoubleitem(count); break;
    case eGameItemKind_SuccessBingoItem: data->SetSuccessBingoItem(count); break;
    default: break;
    }
}

e_DataKind PowerItemRules::DataKindOf(int kind) {
    switch (kind) {
    case eGameItemKind_Chip: return eDataKind_Chip;
    case eGameItemKind_Bbobgi: return eDataKind_Bbobgi;
    case eGameItemKind_RandomMaching: return eDataKind_RandomMaching;
    case eGameItemKind_RandomMachingDouble: return eDataKind_RandomMachingDouble;
    case eGameItemKind_SuccessBingoItem: return eDataKind_SuccessBingoItem;
    default: return eDataKind_None;
    }
}

// The live and the saved count are written from the same local value, so both become count - 1.
// With one item owned the call stores 0 and returns true; the next call finds 0, logs it and
// returns false with nothing written.
bool PowerItemRules::ConsumeOne(int kind) {
    if (!IsKind(kind)) return false;
    const int count = OwnedCount(kind);
    if (count < 1) {
        eng::log("PowerItemRules: no item of kind %d to use", kind);
        return false;
    }
    SetOwnedCount(kind, count - 1);
    hDataManager::GetData()->GameDataSave(DataKindOf(kind), count - 1, true);
    return true;
}

std::string PowerItemRules::OfferNodeName(int kind) {
    switch (kind) {
    case eGameItemKind_Chip: return "getGold";
    case eGameItemKind_Bbobgi: return "getBbobgi";
    case eGameItemKind_RandomMaching: return "randomMaching";
    case eGameItemKind_RandomMachingDouble: return "doubleMaching";
    case eGameItemKind_SuccessBingoItem: return "successBingoItem";
    default: return "";
    }
}

// Kinds 3 and 4 get an empty name, since ApplyItem daubs their cells and places no reward there.
std::string PowerItemRules::CellPicture(int kind) {
    switch (kind) {
    case eGameItemKind_Chip: return "ingame/power_item_use01.webp";
    case eGameItemKind_Bbobgi: return "ingame/power_item_use02.webp";
    case eGameItemKind_SuccessBingoItem: return "ingame/power_item_use03.webp";
    default: return "";
    }
}

std::string PowerItemRules::FlashPicture(int kind) {
    switch (kind) {
    case eGameItemKind_Chip: return "ingame/power_item02.webp";
    case eGameItemKind_Bbobgi: return "ingame/power_item04.webp";
    case eGameItemKind_SuccessBingoItem: return "ingame/power_item03.webp";
    default: return "";
    }
}

bool PowerItemRules::HelpScrolls(int kind, int language) {
    switch (kind) {
    case eGameItemKind_Chip:
    case eGameItemKind_Bbobgi:
        return language == eLanguageKind_Spanish || language == eLanguageKind_Russian ||
               language == eLanguageKind_Portuguese || language == eLanguageKind_German ||
               language == eLanguageKind_French || language == eLanguageKind_Italian ||
               language == eLanguageKind_Indonesian;
    // German and French scroll for kinds 1 and 2 but not here, so the two cases cannot share one
    // list.
    case eGameItemKind_SuccessBingoItem:
        return language == eLanguageKind_Spanish || language == eLanguageKind_Russian ||
               language == eLanguageKind_Portuguese || language == eLanguageKind_Italian ||
               language == eLanguageKind_Indonesian;
    default:
        return false;
    }
}

bool PowerItemRules::IsFreeCell(const tagPlateNumber& cell) {
    return !cell.isMaching && !cell.isTouched && cell.itemKind == eGameItemKind_None;
}

bool PowerItemRules::IsFreeCell(const GameState& game, int card, int cell) {
    // The ranges are checked before the array is read, so a bad card or cell simply counts as not
    // free.
    if (card < 0 || card >= game.plateCount || card >= kMaxPlates) return false;
    if (cell < 0 || cell >= kPlateCells) return false;
    return IsFreeCell(game.plateNumbers[card][cell]);
}

// Random draws may hit the same cell again, so they alone could miss the last free one: with 1 of
// 25 free, all 100 draws fail in about 1.7 % of searches. The full scan afterwards makes -1 mean
// that the card really has no free cell.
int PowerItemRules::FindFreeCell(const tagPlateNumber (&cells)[kPlateCells], FreeCellFallback fallback) {
    for (int i = 0; i < kFreeCellDraws; ++i) {
        const int cell = eng::randomInt(0, kPlateCells - 1);
        if (IsFreeCell(cells[cell])) return cell;
    }
    int found = -1;
    for (int cell = 0; cell < kPlateCells; ++cell) {
        if (!IsFreeCell(cells[cell])) continue;
        found = cell;
        // Without this break each later free cell replaces the one found: with 3, 11 and 20 free
        // the scan ends on 20, with the break on 3.
        if (fallback == kFirstFreeCell) break;
    }
    return found;
}

int PowerItemRules::FindFreeCell(const GameState& game, int card) {
    if (card < 0 || card >= game.plateCount || card >= kMaxPlates) return -1;
    return FindFreeCell(game.plateNumbers[card], kLastFreeCell);
}

std::vector<PowerItemRules::Effect> PowerItemRules::ApplyItem(GameState& game, int kind,
                                                              const StartDaubFn& startDaub) {
    std::vector<Effect> effects;
    if (!IsKind(kind)) return effects;
    // Zero marks the reward kinds, which take one cell per card; 1 or 2 is the number of cells to
    // daub.
    const int daubs = kind == eGameItemKind_RandomMaching         ? 1
                      : kind == eGameItemKind_RandomMachingDouble ? 2
                                                                  : 0;
    for (int c = 0; c < game.plateCount && c < kMaxPlates; ++c) {
        if (!game.IsPlateOpen(c)) continue;
        if (daubs == 0) {
            const int cell = FindFreeCell(game, c);
            if (cell < 0) continue;
            game.plateNumbers[c][cell].itemKind = kind;
            effects.push_back(Effect{c, cell, kind});
            continue;
        }
        for (int d = 0; d < daubs; ++d) {
            const int cell = FindFreeCell(game, c);
            if (cell < 0) continue;
            // Listed whether or not a callback is given, so a caller without one still learns
            // which cells were taken. Kind 4 on two open cards with enough room lists four
            // effects.
            effects.push_back(Effect{c, cell, kind});
            if (startDaub) startDaub(c, cell);
            // Whatever the daub's start did, the cell is taken now.
            game.plateNumbers[c][cell].isTouched = true;
        }
    }
    return effects;
}
