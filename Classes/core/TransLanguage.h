#pragma once
// The game's localised texts: one table per text id, 16 UTF-8 texts each,
// indexed by e_LanguageKind (0 English .. 15 Turkish). hNetworkMessage::transLanguage
// picks the entry for the language the Java part reported.
#include <string>

// Text ids. 8..14 have no table (their texts were dropped from the game);
// keep the numbering, other screens and saved tables refer to these values.
enum e_transLanguageKind {
    eTransLanguageKind_LevelUp = 0,
    eTransLanguageKind_EveryDay = 1,
    eTransLanguageKind_PlayBingo = 2,
    eTransLanguageKind_SuccessBingo = 3,
    eTransLanguageKind_BuyItem4 = 4,
    eTransLanguageKind_BuyItem6 = 5,
    eTransLanguageKind_Continue = 6,
    eTransLanguageKind_InApp = 7,
    eTransLanguageKind_Loading = 15,
    eTransLanguageKind_RandomMatching = 16,
    eTransLanguageKind_GetGoldItem = 17,
    eTransLanguageKind_GetBbobgiItem = 18,
    eTransLanguageKind_SuccessBingoItem = 19,
    eTransLanguageKind_RandomDoubleMatching = 20,
    eTransLanguageKind_LackTicket = 21,
    eTransLanguageKind_LackGold = 22,
    eTransLanguageKind_NeedGold = 23,
    eTransLanguageKind_GameEnd = 24,
    eTransLanguageKind_GiveUpGame = 25,
    eTransLanguageKind_Review = 26,
};

// Number of languages, the size of every table below.
constexpr int kTransLanguageCount = 16;

extern const char* const trans_LevelUp[kTransLanguageCount];
extern const char* const trans_EveryDay[kTransLanguageCount];
extern const char* const trans_PlayBingo[kTransLanguageCount];
extern const char* const trans_SuccessBingo[kTransLanguageCount];
extern const char* const trans_BuyItem4[kTransLanguageCount];
extern const char* const trans_BuyItem6[kTransLanguageCount];
extern const char* const trans_Continue[kTransLanguageCount];
extern const char* const trans_InApp[kTransLanguageCount];
extern const char* const trans_Loading[kTransLanguageCount];
extern const char* const trans_RandomMatching[kTransLanguageCount];
extern const char* const trans_GetGoldItem[kTransLanguageCount];
extern const char* const trans_GetBbobgiItem[kTransLanguageCount];
extern const char* const trans_SuccessBingoItem[kTransLanguageCount];
extern const char* const trans_RandomDoubleMatching[kTransLanguageCount];
extern const char* const trans_LackTicket[kTransLanguageCount];
extern const char* const trans_LackGold[kTransLanguageCount];
extern const char* const trans_NeedGold[kTransLanguageCount];
extern const char* const trans_GameEnd[kTransLanguageCount];
extern const char* const trans_GiveUpGame[kTransLanguageCount];
extern const char* const trans_Review[kTransLanguageCount];

// The table of a text id, or nullptr when the id has none (8..14 and any
// value outside 0..26).
const char* const* TransLanguageTable(int id);

// The text of `id` in `languageKind`, as a new string.
// - An id without a table returns an empty text.
// - A language outside 0..15 never indexes a table: it returns the English
//   text (the language the game shows before the Java part reports one).
std::string TransLanguageText(int id, int languageKind);
