/*
 * Runs a yes-or-no question whose text, shop tab and back-key flag come from the Kind its subclass
 * passes in. init takes the back key, plays a sound and draws the question. Yes replaces the whole
 * scene with the shop, while no and the back key only remove this layer.
 */
#include "menu/LackQuestion.h"

#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Engine.h"
#include "game_popups/PopupKit.h"
#include "shop/ShopScene.h"

bool LackQuestion::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kind.ownFlag);
    hSound::getInstance()->Sound_Effect("sound/ogg/bingo_02.ogg");
    UISet();
    return true;
}

void LackQuestion::UISet() {
    popupkit::Question question;
    question.wallName = "bgWall";
    question.menuName = "bgBreak";
    question.panelY = 0.3f * popupkit::WinSize().height;
    question.text = hNetworkMessage::GetData()->transLanguage(kind.text);
    question.align = eng::TextHAlign::Center;
    question.buttons = {{"common/yes.webp", kYes, "yes", 0.8f, 0.2f}, {"common/no.webp", kNo, "no", 0.2f, 0.2f}};
    popupkit::AddQuestion(this, question, [this](eng::MenuItem* sender) { UICallBack(sender); });
}

void LackQuestion::UICallBack(eng::MenuItem* sender) {
    if (!sender || answered) return;
    // Removing the layer below may drop its last reference, so it is held until the handler
    // returns.
    eng::RefPtr<eng::Node> keep(this);
    popupkit::Click();
    hDatahandler* data = hDatahandler::GetData();
    switch (sender->getUserData()) {
    case kYes: {
        // The opener has set where the shop returns to.
        eng::Scene* shop = ShopScene::SceneOn(kind.shopTab, data->GetBackSceneKind(), kind.who);
        // Without a shop scene the question stays unanswered, so the player can press yes again or
        // close it.
        if (!shop) return;
        answered = true;
        eng::Engine::instance().replaceScene(shop);
        break;
    }
    case kNo:
        answered = true;
        popupkit::ReleaseBackKey(kind.ownFlag);
        removeFromParent();
        break;
    default:
        break;
    }
}

void LackQuestion::BackKeyReleased() {
    if (answered) return;
    // A refused claim returns before answered is set, which leaves the question usable.
    if (!popupkit::ClaimBackKey(kind.ownFlag)) return;
    eng::RefPtr<eng::Node> keep(this);
    answered = true;
    if (kind.clickOnBack) popupkit::Click();
    removeFromParent();
}
