/*
 * Asks for a store review and turns the answer into a new review counter. Yes, no and the back key
 * each set `answered`, so that later input is ignored, then store the counter and remove the
 * popup.
 */
#include "menu/ReviewPopup.h"

#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Settings.h"
#include "game_popups/PopupKit.h"

namespace {
constexpr int kOwnFlag = ePriorityScene_ReviewPopup;
constexpr const char* kCountKey = "eDataKind_ReviewCount";
}  // namespace

ReviewPopup* ReviewPopup::create() { return eng::makeRef<ReviewPopup>(); }

// The 50 given here lies in the middle range itself: a refusal at 51 gives 50 again, and the count
// has to reach 55 before a refusal is final.
int ReviewPopup::RefusedCount(int count) {
    if (count > 54) return kDone;
    if (count > 1) return 50;
    return count;
}

// Both copies are written together so that the live counter and the stored one agree.
void ReviewPopup::StoreCount(int count) {
    hDatahandler::GetData()->SetReviewCount(count);
    eng::Settings::instance().setInt(kCountKey, count);
}

bool ReviewPopup::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);
    UISet();
    return true;
}

void ReviewPopup::UISet() {
    popupkit::Question question;
    question.wallName = "";
    question.menuName = "blackWall";
    question.panelY = 0.4f * popupkit::WinSize().height;
    question.text = hNetworkMessage::GetData()->transLanguage(eTransLanguageKind_Review);
    question.align = eng::TextHAlign::Left;
    question.buttons = {{"common/yes.webp", kYes, "yes", 0.83f, 0.2f}, {"common/no.webp", kNo, "no", 0.17f, 0.2f}};
    question.buttonFallback = eng::Size(200, 90);
    popupkit::AddQuestion(this, question, [this](eng::MenuItem* sender) { UICallBack(sender); });
}

void ReviewPopup::UICallBack(eng::MenuItem* sender) {
    if (!sender || answered) return;
    // removeFromParent() can drop the last reference to the popup; this one keeps it alive until
    // the handler returns.
    eng::RefPtr<eng::Node> keep(this);
    switch (sender->getUserData()) {
    case kYes:
        popupkit::Click();
        answered = true;
        popupkit::ReleaseBackKey(kOwnFlag);
        StoreCount(kDone);
        hNetworkMessage::GetData()->JniMessage(JNI_OPEN_REVIEW, 0);
        removeFromParent();
        break;
    case kNo:
        popupkit::Click();
        answered = true;
        popupkit::ReleaseBackKey(kOwnFlag);
        Refuse();
        removeFromParent();
        break;
    default:
        break;
    }
}

void ReviewPopup::Refuse() {
    StoreCount(RefusedCount(hDatahandler::GetData()->GetReviewCount()));
}

void ReviewPopup::BackKeyReleased() {
    if (answered) return;
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    eng::RefPtr<eng::Node> keep(this);
    answered = true;
    Refuse();
    popupkit::Click();
    removeFromParent();
}
