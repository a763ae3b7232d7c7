#pragma once
// A player some weeks in, with every key of "bingoData.plist": the saved game
// the benchmarks launch over and the fuzzers merge cloud copies into.
#include <map>
#include <string>

namespace bingo_test {

inline const std::map<std::string, std::string>& SampleSavedGame() {
    static const std::map<std::string, std::string> game = {
        {"eDataKind_SpinItemKind", "3"},     {"eDataKind_SpinState", "0"},
        {"eDataKind_Exp", "1250"},           {"eDataKind_Gold", "48200"},
        {"eDataKind_Ticket", "37"},          {"eDataKind_Chip", "4"},
        {"eDataKind_Bbobgi", "2"},           {"eDataKind_RandomMaching", "6"},
        {"eDataKind_RandomMachingDouble", "1"}, {"eDataKind_SuccessBingoItem", "0"},
        {"eDataKind_Name", "Player417"},     {"eDataKind_FirstDay", "2024.1.14"},
        {"eDataKind_PlayCount", "86"},       {"eDataKind_ChampionCount", "9"},
        {"eDataKind_bingoSuccessCount", "131"}, {"eDataKind_TotalPlayCount_multi", "12"},
        {"eDataKind_WinCount_multi", "5"},   {"eDataKind_PlayCard_Count", "344"},
        {"eDataKind_IsAgree", "1"},          {"eDataKind_UseItemCount", "27"},
        {"eDataKind_MultiTotalGetGold", "3400"}, {"eDataKind_MaxGold", "61000"},
    };
    return game;
}

}  // namespace bingo_test
