#include "menu/LackGoldPopup.h"

#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game_popups/PopupKit.h"
#include "shop/ShopScene.h"

namespace {
constexpr int kOwnFlag = ePriorityScene_LackGoldPopup;
}  // namespace

LackGoldPopup* LackGoldPopup::create() { return eng::makeRef<LackGoldPopup>(); }

bool LackGoldPopup::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);
    hSound::getInstance()->Sound_Effect("sound/ogg/bingo_02.ogg");
    UISet();
    return true;
}

void LackGoldPopup::UISet() {
    popupkit::Question spec;
    spec.wallName = "bgWall";
    spec.menuName = "bgBreak";
    spec.panelY = 0.3f * popupkit::WinSize().height;
    spec.text = hNetworkMessage::GetData()->transLanguage(eTransLanguageKind_LackGold);
    spec.align = eng::TextHAlign::Center;
    spec.buttons = {{"common/yes.webp", kYes, "yes", 0.8f, 0.2f}, {"common/no.webp", kNo, "no", 0.2f, 0.2f}};
    popupkit::AddQuestion(this, spec, [this](eng::MenuItem* sender) { UICallBack(sender); });
}

void LackGoldPopup::UICallBack(eng::MenuItem* sender) {
    if (!sender || answered) return;
    eng::RefPtr<eng::Node> keep(this);
    popupkit::Click();
    hDatahandler* data = hDatahandler::GetData();
    switch (sender->getUserData()) {
    case kYes: {
        // The opener has set where the shop returns to.
        const int previousKind = data->GetShopKind();
        data->SetShopKind(eTapKind_Gold);
        eng::Scene* shop = ShopScene::scene();
        if (!shop) {
            eng::log("LackGoldPopup: the shop could not be made, staying");
            data->SetShopKind(previousKind);
            return;
        }
        answered = true;
        data->SetIsPopUp(false);
        eng::Engine::instance().replaceScene(shop);
        break;
    }
    case kNo:
        answered = true;
        popupkit::ReleaseBackKey(kOwnFlag);
        data->SetIsPopUp(false);
        removeFromParent();
        break;
    default:
        break;
    }
}

void LackGoldPopup::BackKeyReleased() {
    if (answered) return;
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    eng::RefPtr<eng::Node> keep(this);
    answered = true;
    // This question closes by the back key without a click.
    removeFromParent();
    hDatahandler::GetData()->SetIsPopUp(false);
}
