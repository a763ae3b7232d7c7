/*
 * Supplies the gold question's settings to LackQuestion, with a back key that stays silent.
 */
#include "menu/LackGoldPopup.h"

#include "core/GameTypes.h"

LackGoldPopup::LackGoldPopup()
    : LackQuestion(
          {ePriorityScene_LackGoldPopup, eTransLanguageKind_LackGold, eTapKind_Gold, "LackGoldPopup", false}) {}

LackGoldPopup* LackGoldPopup::create() { return eng::makeRef<LackGoldPopup>(); }
