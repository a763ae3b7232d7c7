/*
 * Supplies the ticket question's settings to LackQuestion, with a back key that plays the click.
 */
#include "menu/LackTicketPopup.h"

#include "core/GameTypes.h"

LackTicketPopup::LackTicketPopup()
    : LackQuestion(
          {ePriorityScene_LackTicketPopup, eTransLanguageKind_LackTicket, eTapKind_Ticket, "LackTicketPopup", true}) {}

LackTicketPopup* LackTicketPopup::create() { return eng::makeRef<LackTicketPopup>(); }
