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
    addChild(gdprboard::Shield(eng::Color3B(0, 0, 0), 255, "backdrop"), 0);
    eng::Sprite* board = gdprboard::AddBoard(this);
    const eng::Size b = board->getContentSize();
    auto handler = [this](eng::MenuItem* sender) { BtListener(sender); };

    const float titleY = gdprboard::AddTitle(board, "gdpr/title_gdpr.webp", 0.4f);
    gdprboard::AddButton(board, "menu", "gdpr/bt_close.webp", eng::Size(60, 60), kTagAgree, "close",
                         eng::Vec2(0.9f * b.width, titleY), handler);
    gdprboard::AddText(board, "gdpr/content_gdpr.webp");
    gdprboard::AddButton(board, "buttons", "gdpr/learnmore.webp", eng::Size(160, 50), kTagLearnMore, "learnMore",
                         eng::Vec2(0.85f * b.width, 0.43f * b.height), handler);
    gdprboard::AddButton(board, "buttons", "gdpr/bt_agree_b.webp", eng::Size(260, 90), kTagAgree, "agree",
                         eng::Vec2(0.26f * b.width, 0.19f * b.height), handler);
    gdprboard::AddButton(board, "buttons", "gdpr/bt_disagree.webp", eng::Size(260, 90), kTagDisagree, "disagree",
                         eng::Vec2(0.74f * b.width, 0.19f * b.height), handler);
}

void OptionGdprPopup::BtListener(eng::MenuItem* sender) {
    if (!sender || closed_) return;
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
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    eng::RefPtr<eng::Node> keep(this);
    closed_ = true;
    popupkit::Click();
    GdprManager::getInstance()->setAgree();
    removeFromParent();
}
