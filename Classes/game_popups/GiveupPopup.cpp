/*
 * Asks whether to give up and carries out the answer for the single-player game or the online
 * match. Creation takes the back key and notes which kind of game is running; after that one
 * button press or back key gives the single answer. Yes settles the game's data first and then
 * replaces the scene with a result screen, unless the match has already finished. No and the back
 * key put a fresh pause menu on the same parent and remove the question.
 */
#include "game_popups/GiveupPopup.h"

#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Engine.h"
#include "game/InGame.h"
#include "game_popups/PausePopup.h"
#include "game_popups/PopupKit.h"
#include "game_popups/ResultScene.h"
#include "match/MultiInGame.h"
#include "match/MultiPausePopup.h"
#include "match/MultiResultScene.h"

namespace {
constexpr int kOwnFlag = ePriorityScene_GiveupPopup;
}  // namespace

GiveupPopup* GiveupPopup::create() { return eng::makeRef<GiveupPopup>(); }

bool GiveupPopup::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);
    isMultiPlay = hDatahandler::GetData()->GetIsMultiPlay();
    UISet();
    return true;
}

void GiveupPopup::UISet() {
    popupkit::Question question;
    question.wallName = "";
    question.menuName = "";
    question.panelY = 0.3f * popupkit::WinSize().height;
    question.text = hNetworkMessage::GetData()->transLanguage(eTransLanguageKind_GiveUpGame);
    question.align = eng::TextHAlign::Left;
    question.buttons = {{"common/yes.webp", kYes, "yes", 0.83f, 0.2f}, {"common/no.webp", kNo, "no", 0.17f, 0.2f}};
    question.buttonFallback = eng::Size(200, 90);
    popupkit::AddQuestion(this, question, [this](eng::MenuItem* sender) { UICallBack(sender); });
}

void GiveupPopup::UICallBack(eng::MenuItem* sender) {
    if (!sender || answered) return;
    // Answering can take the question off its parent, so this reference keeps the object alive
    // until the handler returns.
    eng::RefPtr<eng::Node> keep(this);
    switch (sender->getUserData()) {
    case kYes:
        popupkit::Click();
        answered = true;
        popupkit::ReleaseBackKey(kOwnFlag);
        if (isMultiPlay) GiveUpMatch();
        else GiveUpSingleGame();
        break;
    case kNo:
        popupkit::Click();
        answered = true;
        // Released before the pause menu is built: the single-player menu takes the key at
        // creation, and a later release would undo that.
        popupkit::ReleaseBackKey(kOwnFlag);
        BackToPauseMenu();
        break;
    default:
        break;
    }
}

void GiveupPopup::GiveUpSingleGame() {
    // The game went on behind the pause menu: automatic cards may have earned
    // since the results were stored when it opened. Store them again now.
    if (InGame* game = dynamic_cast<InGame*>(getParent())) game->StoreGameResults();
    popupkit::HideAdverts();
    if (eng::Scene* result = ResultScene::scene()) eng::Engine::instance().replaceScene(result);
}

void GiveupPopup::GiveUpMatch() {
    hDatahandler* data = hDatahandler::GetData();
    hNetworkMessage* bridge = hNetworkMessage::GetData();
    // Null when the parent is not a MultiInGame; the finished check and the forfeit are then
    // skipped.
    MultiInGame* match = dynamic_cast<MultiInGame*>(getParent());
    if (match && match->IsFinished()) {
        // The end count has begun: the outcome stands, the question just closes.
        removeFromParentAndCleanup(true);
        return;
    }
    bridge->JniMessage(JNI_MULTI_LEAVE_ROOM, 0);
    data->SetIsMultiWin(false);
    if (match) match->ForfeitEarnings();
    // The match is over: its unhandled events and the opponent's cells that
    // go with them are dropped together, so no later match starts on them.
    bridge->ClearMessages();
    popupkit::HideAdverts();
    data->SetIsRoomExit(true);
    if (eng::Scene* result = MultiResultScene::scene()) eng::Engine::instance().replaceScene(result);
}

void GiveupPopup::BackToPauseMenu() {
    // The parent has to be read before the question is removed, as it is where the menu goes.
    if (eng::Node* parent = getParent()) {
        if (isMultiPlay) {
            if (MultiPausePopup* pause = MultiPausePopup::create()) parent->addChild(pause, 10);
        } else {
            if (PausePopup* pause = PausePopup::create()) parent->addChild(pause, 6, "PausePopup");
        }
    }
    removeFromParent();
}

void GiveupPopup::BackKeyReleased() {
    if (answered) return;
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    eng::RefPtr<eng::Node> keep(this);
    answered = true;
    popupkit::Click();
    // Hidden before the single-player menu is built, because that menu asks for an advert at
    // creation and would otherwise lose it at once.
    popupkit::HideAdverts();
    BackToPauseMenu();
}
