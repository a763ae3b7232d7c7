/*
 * Offers a single gold pack, chosen while the nodes are built and kept in packageIndex, from which
 * the amount, the price text and the purchase all follow. Closing by button or by back key runs
 * through BackToContinueOffer, which puts a fresh ContinuePopup in this popup's place and sets
 * closed against further input. Buying only sends a message to the platform side and leaves the
 * popup standing.
 */
#include "game_popups/ContinueGoldBuyPopup.h"

#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/DigitLabel.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "game_popups/ContinuePopup.h"
#include "game_popups/PopupKit.h"

namespace {
// ContinuePopup uses the same flag: the two popups replace each other and answer the back key
// under one name.
constexpr int kOwnFlag = ePriorityScene_ContinuePopup;

// The six gold packs (products 0..5) and the gold each gives.
constexpr int kPackGold[6] = {3600, 6600, 13800, 43200, 75000, 156000};
}  // namespace

ContinueGoldBuyPopup* ContinueGoldBuyPopup::create() { return eng::makeRef<ContinueGoldBuyPopup>(); }

// A price of 5,000 against 1,000 gold is a shortfall of 4,000: 3,600 is too little, so pack 1 with
// 6,600 is returned. A shortfall of exactly 3,600 still gets pack 0, as does zero or less. The
// search relies on kPackGold being in rising order.
int ContinueGoldBuyPopup::PackageForShortfall(long long shortfall) {
    // The smallest pack that covers the shortfall; the largest when none does.
    for (int i = 0; i < 5; ++i) {
        if (shortfall <= kPackGold[i]) return i;
    }
    // The loop stops at pack 4, so whatever exceeds 75,000 ends here without being compared with
    // 156,000.
    return 5;
}

int ContinueGoldBuyPopup::PackageGold(int packageIndex) {
    // An index outside the table gives 0 gold instead of a read past the array.
    if (packageIndex < 0 || packageIndex > 5) return 0;
    return kPackGold[packageIndex];
}

bool ContinueGoldBuyPopup::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);
    UISet();
    return true;
}

void ContinueGoldBuyPopup::UISet() {
    const eng::Size win = popupkit::WinSize();
    const float w = win.width, h = win.height;
    hDatahandler* data = hDatahandler::GetData();
    hNetworkMessage* bridge = hNetworkMessage::GetData();

    addChild(popupkit::Veil(win, eng::Vec2(0.5f * w, 0.5f * h), 190, "bgWall", ""));

    eng::Sprite* frame = popupkit::AddPanel(this, 0.4f * h);
    const eng::Size fs = frame->getContentSize();
    popupkit::AddTitleBar(frame, "continue/continue.webp", 0.87f, eng::Size(560, 90));

    eng::Label* text = eng::Label::createWithSystemFont(bridge->transLanguage(eTransLanguageKind_NeedGold),
                                                       "Helvetica", 45);
    text->setName("text");
    text->setColor(eng::Color3B::WHITE);
    text->setPosition(0.5f * fs.width, 0.68f * fs.height);
    frame->addChild(text);

    eng::Sprite* goldIcon = popupkit::Picture("continue/gold.webp", eng::Size(120, 120));
    goldIcon->setName("gold");
    goldIcon->setPosition(0.32f * fs.width, 0.5f * fs.height);
    frame->addChild(goldIcon);

    // Signed shortfall in 64 bits: a price near the largest int against a
    // negative gold cannot overflow.
    const long long shortfall = static_cast<long long>(data->GetContinueCost()) - data->GetGold();
    // Has to be set before the amount and the price text below read it. It is not worked out again
    // while this popup stands.
    packageIndex = PackageForShortfall(shortfall);

    const std::string amount = std::to_string(PackageGold(packageIndex));
    if (eng::DigitLabel* digits = eng::DigitLabel::create(amount, "continue/num_gold.webp", 44, 64)) {
        digits->setName("amount");
        digits->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
        const eng::Size is = goldIcon->getContentSize();
        // The position is in the icon's own space because the digits are its child: on an icon 120
        // wide they start at x = 180 and grow to the right from there.
        digits->setPosition(1.5f * is.width, 0.5f * is.height);
        goldIcon->addChild(digits);
    } else {
        eng::log("ContinueGoldBuyPopup: glyphs continue/num_gold.webp missing, amount %s not drawn",
                 amount.c_str());
    }

    auto onPress = [this](eng::MenuItem* sender) { UICallBack(sender); };
    eng::MenuItemSprite* close = popupkit::Button("common/no.webp", kClose, "no", eng::Size(200, 90), onPress);
    close->setPosition(0.25f * fs.width, 0.2f * fs.height);
    eng::MenuItemSprite* buy =
        popupkit::Button("continue/button_green.webp", kBuy, "buy", eng::Size(280, 100), onPress);
    buy->setPosition(0.7f * fs.width, 0.2f * fs.height);

    // A price the store has not sent yet reads "BUY", as in the shop.
    const std::string& priceText = bridge->inappPrice[packageIndex];
    eng::Label* price = eng::Label::createWithSystemFont(priceText.empty() ? "BUY" : priceText, "Helvetica", 40);
    price->setName("price");
    price->setColor(eng::Color3B::WHITE);
    price->setPosition(0.5f * buy->getContentSize().width, 0.5f * buy->getContentSize().height);
    buy->addChild(price);

    eng::Menu* menu = eng::Menu::create({close, buy});
    menu->setName("menu");
    frame->addChild(menu);
}

void ContinueGoldBuyPopup::UICallBack(eng::MenuItem* sender) {
    if (!sender || closed) return;
    switch (sender->getUserData()) {
    case kClose:
        popupkit::Click();
        BackToContinueOffer();
        break;
    case kBuy: {
        // No sound: the store's own dialog follows. The popup stays open, so
        // only one press a frame buys: two fingers lifted together buy once.
        if (!popupkit::FirstPressThisFrame(boughtFrame)) return;
        // No gold is credited here; the message carries just the pack's index.
        hNetworkMessage::GetData()->JniMessage(JNI_PURCHASE, packageIndex);
        break;
    }
    default:
        break;
    }
}

void ContinueGoldBuyPopup::BackToContinueOffer() {
    // Removing the popup from its parent may drop the last reference to it, so one is held until
    // the method has finished.
    eng::RefPtr<eng::Node> keep(this);
    closed = true;
    if (eng::Node* parent = getParent()) {
        // The new offer is added while the parent is still at hand. It compares gold and price
        // anew when its button is pressed, so gold gained meanwhile counts.
        if (ContinuePopup* offer = ContinuePopup::create()) parent->addChild(offer, 5);
    }
    removeFromParent();
}

void ContinueGoldBuyPopup::BackKeyReleased() {
    if (closed) return;
    // When the claim fails the popup stays as it was, with closed unset, so its buttons go on
    // working.
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    popupkit::Click();
    BackToContinueOffer();
}
