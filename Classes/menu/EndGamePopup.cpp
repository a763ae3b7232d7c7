/*
 * Asks whether to leave the game and carries out exactly one answer. init takes the back key,
 * builds the question and has the Java part show its advert; from then on a button press or the
 * back key decides. The answered flag is shared by both ways in, so the first accepted answer
 * shuts out the rest. Yes saves and ends the engine with the popup still up, while the other
 * answers go through Close.
 */
#include "menu/EndGamePopup.h"

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Engine.h"
#include "game_popups/PopupKit.h"
#include "services/MoreScene.h"

namespace {
constexpr int kOwnFlag = ePriorityScene_EndGamePopup;
}  // namespace

EndGamePopup* EndGamePopup::create() { return eng::makeRef<EndGamePopup>(); }

bool EndGamePopup::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);
    UISet();
    hNetworkMessage::GetData()->JniMessage(JNI_SHOW_POPUP_AD, 0);
    return true;
}

void EndGamePopup::UISet() {
    popupkit::Question question;
    question.wallName = "bgWall";
    question.menuName = "bgBreak";
    question.panelY = 0.3f * popupkit::WinSize().height;
    question.text = hNetworkMessage::GetData()->transLanguage(eTransLanguageKind_GameEnd);
    question.align = eng::TextHAlign::Left;
    question.buttons = {{"common/yes.webp", kYes, "yes", 0.83f, 0.2f},
                    {"common/no.webp", kNo, "no", 0.17f, 0.2f},
                    {"common/more.webp", kMore, "more", 0.5f, 0.2f}};
    popupkit::AddQuestion(this, question, [this](eng::MenuItem* sender) { MenuUICallBack(sender); });
}

void EndGamePopup::Close() {
    hNetworkMessage::GetData()->JniMessage(JNI_HIDE_POPUP_AD, 0);
    hDatahandler::GetData()->SetIsPopUp(false);
    removeFromParent();
}

void EndGamePopup::MenuUICallBack(eng::MenuItem* sender) {
    if (!sender || answered) return;
    // Close takes this layer off its parent, which may drop the last reference to it while the
    // handler is still running; this one holds it until the function returns.
    eng::RefPtr<eng::Node> keep(this);
    popupkit::Click();
    switch (sender->getUserData()) {
    case kYes:
        // What lives only in memory (the first day, the name, a spin state
        // read as ready...) goes to disk before the app ends; the cloud gets
        // it with the next upload.
        answered = true;
        hDataManager::GetData()->GameDataSave(eDataKind_All, 0, false);
        eng::Engine::instance().end();
        break;
    case kNo:
        answered = true;
        popupkit::ReleaseBackKey(kOwnFlag);
        Close();
        break;
    case kMore:
        answered = true;
        popupkit::ReleaseBackKey(kOwnFlag);
        Close();
        MoreScene::Open("EndGamePopup");
        break;
    default:
        break;
    }
}

void EndGamePopup::BackKeyReleased() {
    if (answered) return;
    // The claim comes before answered is set, so a press that is turned down here leaves the
    // question open and still able to take an answer.
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    eng::RefPtr<eng::Node> keep(this);
    answered = true;
    popupkit::Click();
    Close();
}
