/*
 * Shows the consent board opened from the options and passes the player's answer on. UISet builds
 * the board with one shared handler, BtListener, which tells the buttons apart by tag; the back
 * key arrives through onBackKey. Agreeing is stored in GdprManager, while disagreeing opens
 * GdprAppExitPopup in this popup's place. closed_ lets only the first closing answer count.
 */
#include "services/OptionGdprPopup.h"

#include "core/GameTypes.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "game_popups/PopupKit.h"
#include "services/GdprAppExitPopup.h"
#include "services/GdprBoard.h"
#include "services/GdprManager.h"

namespace {
constexpr int kOwnFlag = ePriorityScene_GdprPopup;
}

bool OptionGdprPopup::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { onBackKey(); });
    popupkit::TakeBackKey(kOwnFlag);
    UISet();
    return true;
}

void OptionGdprPopup::UISet() {
    eng::Sprite* board = gdprboard::AddBoard(this);
    const eng::Size b = board->getContentSize();
    auto handler = [this](eng::MenuItem* sender) { BtListener(sender); };

    const float titleY = gdprboard::AddTitle(board, "gdpr/title_gdpr.webp", 0.4f);
    // Carries the agree tag, so closing the board takes the same path as the agree button.
    gdprboard::AddButton(board, "menu", "gdpr/bt_close.webp", eng::Size(60, 60), kTagAgree, "close",
                         eng::Vec2(0.9f * b.width, titleY), handler);
    gdprboard::AddText(board, "gdpr/content_gdpr.webp");
    gdprboard::AddAnswers(board, kTagLearnMore, {"gdpr/bt_agree_b.webp", kTagAgree, "agree"},
                          {"gdpr/bt_disagree.webp", kTagDisagree, "disagree"}, handler);
}

void OptionGdprPopup::BtListener(eng::MenuItem* sender) {
    if (!sender || closed_) return;
    // removeFromParent may drop the last other reference, so this one keeps the popup alive until
    // the handler returns.
    eng::RefPtr<eng::Node> keep(this);
    switch (sender->getTag()) {
        case kTagAgree:
            closed_ = true;
            popupkit::ReleaseBackKey(kOwnFlag);
            GdprManager::getInstance()->setAgree();
            removeFromParent();
            break;
        case kTagDisagree: {
            closed_ = true;
            // Must come before the notice is created; released afterwards, the flag the notice has
            // just taken would be cleared.
            popupkit::ReleaseBackKey(kOwnFlag);
            eng::Node* parent = getParent();
            // The notice takes the back-key flag again as it is made.
            if (parent) {
                if (GdprAppExitPopup* notice = GdprAppExitPopup::create())
                    parent->addChild(notice, getLocalZOrder() + 1, "GdprAppExitPopup");
            }
            removeFromParent();
            break;
        }
        case kTagLearnMore:
            GdprManager::getInstance()->goDetailView();
            break;
        default:
            break;
    }
}

void OptionGdprPopup::onBackKey() {
    if (closed_) return;
    // closed_ is set only after the claim succeeds, so a refused key press leaves the popup open
    // and usable.
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    eng::RefPtr<eng::Node> keep(this);
    closed_ = true;
    popupkit::Click();
    GdprManager::getInstance()->setAgree();
    removeFromParent();
}
