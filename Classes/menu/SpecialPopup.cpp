/*
 * Builds a veiled offer with a priced buy button and a close button, and leads both buttons and
 * the back key to a single exit. init takes the back key under the popup's own flag before it
 * builds the pictures. Whichever way out comes first sets the shared closed flag and removes the
 * node, so a second press arriving in between does nothing more.
 */
#include "menu/SpecialPopup.h"

#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "game_popups/PopupKit.h"

namespace {
constexpr int kOwnFlag = ePriorityScene_SpecialPopup;
}  // namespace

SpecialPopup* SpecialPopup::create() { return eng::makeRef<SpecialPopup>(); }

bool SpecialPopup::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);
    UISet();
    return true;
}

void SpecialPopup::UISet() {
    const eng::Size win = popupkit::WinSize();
    auto onPress = [this](eng::MenuItem* sender) { MenuUICallBack(sender); };
    addChild(popupkit::Veil(win, eng::Vec2(0.5f * win.width, 0.5f * win.height), 190, "bgWall", "bgBreak"));

    eng::Sprite* offer = popupkit::Picture("special/special.webp", eng::Size(640, 900));
    offer->setName("bg");
    offer->setPosition(0.5f * win.width, 0.4f * win.height);
    addChild(offer);

    eng::MenuItemSprite* buy = popupkit::Button("special/button_buy.webp", kBuy, "buy", eng::Size(360, 110), onPress);
    // The price text comes from the network data. While it is still empty the button reads BUY, so
    // it never shows a blank face.
    const std::string& price = hNetworkMessage::GetData()->inappPrice[kPackageProduct];
    eng::Label* priceLabel = eng::Label::createWithSystemFont(price.empty() ? "BUY" : price, "Helvetica", 55);
    priceLabel->setName("price");
    priceLabel->setColor(eng::Color3B::WHITE);
    priceLabel->setPosition(popupkit::At(buy, 0.5f, 0.5f));
    buy->addChild(priceLabel);
    eng::Menu* buyMenu = eng::Menu::create({buy});
    buyMenu->setName("buyMenu");
    buyMenu->setPosition(popupkit::At(offer, 0.5f, 0.145f));
    offer->addChild(buyMenu);

    eng::MenuItemSprite* close = popupkit::Button("common/close.webp", kClose, "close", eng::Size(80, 80), onPress);
    eng::Menu* closeMenu = eng::Menu::create({close});
    closeMenu->setName("closeMenu");
    closeMenu->setPosition(popupkit::At(offer, 0.96f, 0.99f));
    offer->addChild(closeMenu);
}

void SpecialPopup::MenuUICallBack(eng::MenuItem* sender) {
    popupkit::Click();
    if (!sender || closed) return;
    // removeFromParent may drop the last outside reference while this method still runs. The local
    // reference keeps the object alive until the return.
    eng::RefPtr<eng::Node> keep(this);
    switch (sender->getUserData()) {
    case kClose:
        closed = true;
        popupkit::ReleaseBackKey(kOwnFlag);
        removeFromParent();
        break;
    case kBuy:
        closed = true;
        // The purchase request goes out before the popup removes itself. Nothing here waits for
        // its result.
        hNetworkMessage::GetData()->JniMessage(JNI_PURCHASE, kPackageProduct);
        popupkit::ReleaseBackKey(kOwnFlag);
        removeFromParent();
        break;
    default: break;
    }
}

void SpecialPopup::BackKeyReleased() {
    popupkit::Click();
    if (closed) return;
    // An unclaimed press leaves the popup open and closed unset, so a later press or button can
    // still end it.
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    eng::RefPtr<eng::Node> keep(this);
    closed = true;
    removeFromParent();
}
