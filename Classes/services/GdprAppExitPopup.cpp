/*
 * Asks for confirmation before consent is withdrawn, on a board built from the gdprboard pieces.
 * All buttons go through BtListener, while the back key goes through popupkit's flag, which init
 * takes and a normal exit gives up. closed_ marks the final answer: after yes the layer stays up,
 * blocked, until the delayed end of the application.
 */
#include "services/GdprAppExitPopup.h"

#include "core/GameTypes.h"
#include "engine/Engine.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "game_popups/PopupKit.h"
#include "services/GdprBoard.h"
#include "services/GdprManager.h"

namespace {
constexpr int kOwnFlag = ePriorityScene_GdprPopup;
const char* const kEndName = "GdprAppExitPopup::EndSchedule";
}  // namespace

bool GdprAppExitPopup::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { onBackKey(); });
    popupkit::TakeBackKey(kOwnFlag);
    UISet();
    return true;
}

void GdprAppExitPopup::UISet() {
    eng::Sprite* board = gdprboard::AddBoard(this);
    gdprboard::AddTitle(board, "gdpr/title_notice.webp", 0.5f);
    gdprboard::AddText(board, "gdpr/content_notice.webp");
    gdprboard::AddAnswers(board, kTagLearnMore, {"gdpr/bt_yes.webp", kTagYes, "yes"}, {"gdpr/bt_no.webp", kTagNo, "no"},
                          [this](eng::MenuItem* sender) { BtListener(sender); });
}

void GdprAppExitPopup::BtListener(eng::MenuItem* sender) {
    if (!sender || closed_) return;
    // Removing the layer under no may release it, so it is kept until the handler returns.
    eng::RefPtr<eng::Node> keep(this);
    switch (sender->getTag()) {
        case kTagYes:
            // Consent is withdrawn for good: from here on the notice only
            // waits to end the application, whatever is pressed.
            closed_ = true;
            GdprManager::getInstance()->setDisAgree();
            // Fully transparent, but at z-order 100 it lies over the board and takes the touches
            // during the delay.
            addChild(gdprboard::Shield(eng::Color3B(255, 255, 255), 0, "shield"), 100);
            scheduleOnce(kEndName, [this](float dt) { EndSchedule(dt); }, kEndDelay);
            break;
        case kTagNo:
            closed_ = true;
            popupkit::ReleaseBackKey(kOwnFlag);
            removeFromParent();
            break;
        case kTagLearnMore:
            // Leaves closed_ false, so the notice still waits for yes or no.
            GdprManager::getInstance()->goDetailView();
            break;
        default:
            break;
    }
}

void GdprAppExitPopup::EndSchedule(float) { eng::Engine::instance().end(); }

void GdprAppExitPopup::onBackKey() {
    if (closed_) {
        // Ending after yes: the key must not bring consent back, but the
        // flag hand-over still keeps the menu beneath from acting on it.
        popupkit::TakeBackKey(kOwnFlag);
        return;
    }
    // A key press that this popup cannot claim belongs to another layer and is left alone.
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    eng::RefPtr<eng::Node> keep(this);
    closed_ = true;
    popupkit::Click();
    // Stores consent as given and turns the start-up check off; the no button, by contrast, writes
    // nothing.
    GdprManager::getInstance()->setAgree();
    removeFromParent();
}
