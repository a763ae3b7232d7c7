#include "core/TransLanguage.h"

// Placeholder tables until the translations land: English in every slot.
#define TL_SAME(text) {text, text, text, text, text, text, text, text, text, text, text, text, text, text, text, text}
const char* const trans_LevelUp[kTransLanguageCount] = TL_SAME("How to Get Level Up Points");
const char* const trans_EveryDay[kTransLanguageCount] = TL_SAME("Login Every Day: 1 point");
const char* const trans_PlayBingo[kTransLanguageCount] = TL_SAME("Play Bingo: 2 points");
const char* const trans_SuccessBingo[kTransLanguageCount] = TL_SAME("Complete a Bingo: 5 points");
const char* const trans_BuyItem4[kTransLanguageCount] = TL_SAME("Buy Power-up Item x 4: 10 points");
const char* const trans_BuyItem6[kTransLanguageCount] = TL_SAME("Buy Power-up Item x 6: 15 points");
const char* const trans_Continue[kTransLanguageCount] = TL_SAME("Continue Failed Bingo: 20 points");
const char* const trans_InApp[kTransLanguageCount] = TL_SAME("Buy Cash Items: 50 points");
const char* const trans_Loading[kTransLanguageCount] = TL_SAME("Searching the playroom...");
const char* const trans_RandomMatching[kTransLanguageCount] = TL_SAME("Mark one number randomly in Play Card");
const char* const trans_GetGoldItem[kTransLanguageCount] = TL_SAME("Add one additional gold reward icon randomly in Play Card");
const char* const trans_GetBbobgiItem[kTransLanguageCount] = TL_SAME("Add one additional draw reward icon randomly in Play Card");
const char* const trans_SuccessBingoItem[kTransLanguageCount] = TL_SAME("Add one instant Bingo icon randomly in Play Card");
const char* const trans_RandomDoubleMatching[kTransLanguageCount] = TL_SAME("Mark two number randomly in Play Card");
const char* const trans_LackTicket[kTransLanguageCount] = TL_SAME("Not enough tickets.\nWould you like to move to buy tickets?");
const char* const trans_LackGold[kTransLanguageCount] = TL_SAME("Not enough gold.\nWould you like to go and purchase gold?");
const char* const trans_NeedGold[kTransLanguageCount] = TL_SAME("Not enough gold.");
const char* const trans_GameEnd[kTransLanguageCount] = TL_SAME("Are you sure you want to close the game?");
const char* const trans_GiveUpGame[kTransLanguageCount] = TL_SAME("Do you want to forfeit the game?");
const char* const trans_Review[kTransLanguageCount] = TL_SAME("Did you enjoy the game?\nPlease review if you liked the game");
#undef TL_SAME

const char* const* TransLanguageTable(int id) {
    switch (id) {
        case eTransLanguageKind_LevelUp: return trans_LevelUp;
        case eTransLanguageKind_EveryDay: return trans_EveryDay;
        case eTransLanguageKind_PlayBingo: return trans_PlayBingo;
        case eTransLanguageKind_SuccessBingo: return trans_SuccessBingo;
        case eTransLanguageKind_BuyItem4: return trans_BuyItem4;
        case eTransLanguageKind_BuyItem6: return trans_BuyItem6;
        case eTransLanguageKind_Continue: return trans_Continue;
        case eTransLanguageKind_InApp: return trans_InApp;
        case eTransLanguageKind_Loading: return trans_Loading;
        case eTransLanguageKind_RandomMatching: return trans_RandomMatching;
        case eTransLanguageKind_GetGoldItem: return trans_GetGoldItem;
        case eTransLanguageKind_GetBbobgiItem: return trans_GetBbobgiItem;
        case eTransLanguageKind_SuccessBingoItem: return trans_SuccessBingoItem;
        case eTransLanguageKind_RandomDoubleMatching: return trans_RandomDoubleMatching;
        case eTransLanguageKind_LackTicket: return trans_LackTicket;
        case eTransLanguageKind_LackGold: return trans_LackGold;
        case eTransLanguageKind_NeedGold: return trans_NeedGold;
        case eTransLanguageKind_GameEnd: return trans_GameEnd;
        case eTransLanguageKind_GiveUpGame: return trans_GiveUpGame;
        case eTransLanguageKind_Review: return trans_Review;
        default: return nullptr;
    }
}

std::string TransLanguageText(int id, int languageKind) {
    const char* const* table = TransLanguageTable(id);
    if (table == nullptr) return std::string();
    if (languageKind < 0 || languageKind >= kTransLanguageCount) languageKind = 0;
    return std::string(table[languageKind]);
}
