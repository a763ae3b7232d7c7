/*
 * Lays two gold packs over the running game and turns one press into a purchase request, after
 * which the layer removes itself. init claims the back key through the priority flags shared by
 * the scenes, then GoldBuyUISet builds the panel. ButtonCallBack and BackKeyReleased are the two
 * ways out; both set answered and end in Close, which reads the tag and the parent to decide
 * whether the item popup returns. No gold is credited here: a press hands over a product number
 * and nothing waits for its outcome.
 */
#include "shop/GoldBuyPopup.h"

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "game_popups/ItemBuyPopup.h"

namespace {

constexpr const char* kClickSound = "sound/ogg/bingo_01.ogg";
const eng::Vec2 kPanelCentre(360.0f, 1036.8f);
const eng::Size kPanelSize(705.0f, 209.0f);   // the touch catcher's window, the panel's size

// A picture, or a blank of `fallback` size when the file is missing, so the
// offer keeps its layout and buttons without its art.
eng::Sprite* Picture(const std::string& file, const eng::Size& fallback) {
    if (eng::Sprite* s = eng::Sprite::create(file)) return s;
    return eng::Sprite::createStandIn(file, fallback);
}

// Indices run from top down to 0 with top included, so a caller that wants to keep its own flag
// has to set it again afterwards. Flags above top stay as they are.
void ClearFlagsDownFrom(int top) {
    for (int i = top; i >= 0; --i) hDatahandler::GetData()->SetScenePriority(i, false);
}

void SetFlagsDownFrom(int top) {
    for (int i = top; i >= 0; --i) hDatahandler::GetData()->SetScenePriority(i, true);
}

}  // namespace

GoldBuyPopup* GoldBuyPopup::create() { return eng::makeRef<GoldBuyPopup>(); }

bool GoldBuyPopup::init() {
    if (!eng::Layer::init()) return false;

    eng::KeyListener* keys = eng::KeyListener::create();
    keys->onKeyReleased = [this](eng::KeyCode key) {
        if (key == eng::KeyCode::Back) BackKeyReleased();
    };
    addKeyListener(keys);

    // The clearing covers this popup's own flag too, so the order matters: clear first, then raise
    // the own one. Afterwards it is the one raised flag from here down, which is what
    // BackKeyReleased tests.
    ClearFlagsDownFrom(ePriorityScene_GoldBuyPopup);
    hDatahandler::GetData()->SetScenePriority(ePriorityScene_GoldBuyPopup, true);

    GoldBuyUISet();
    return true;
}

void GoldBuyPopup::GoldBuyUISet() {
    hNetworkMessage* net = hNetworkMessage::GetData();
    hDataManager* data = hDataManager::GetData();

    // Stops touches on the panel's area from reaching the game; elsewhere the game still plays.
    eng::Sprite* wallPicture = eng::Sprite::createBlank(kPanelSize, eng::Color3B::BLACK);
    // The wall's item gets no callback, so a touch it takes does nothing, and opacity 0 keeps it
    // out of sight.
    wallPicture->setOpacity(0);
    eng::Menu* wall = eng::Menu::create({eng::MenuItemSprite::create(wallPicture)});
    wall->setPosition(kPanelCentre);
    addChild(wall, 0, "bgWall");

    eng::Sprite* panel = Picture("buy/buy_zone.webp", kPanelSize);
    panel->setPosition(kPanelCentre);
    addChild(panel, 0, "bg");
    const eng::Size ps = panel->getContentSize();

    auto callback = [this](eng::MenuItem* sender) { ButtonCallBack(sender); };
    // Returns the item so that the caller can measure its picture and hang labels on it. The
    // position goes to the item, while its menu stays where it was created.
    auto button = [&](const std::string& file, const eng::Size& fallback, int id, const eng::Vec2& pos,
                      const std::string& name) {
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(Picture(file, fallback), callback);
        item->setUserData(id);
        item->setPosition(pos);
        item->setName("item");
        eng::Menu* menu = eng::Menu::create({item});
        panel->addChild(menu, 0, name);
        return item;
    };

    // Made at the origin first because its place depends on the size of the loaded picture. With
    // the fallback sizes (panel 705 x 209, button 60 x 60) the centre ends at (675, 179).
    eng::MenuItemSprite* close = button("buy/close.webp", eng::Size(60.0f, 60.0f), kClose, eng::Vec2(), "closeButton");
    const eng::Size cs = close->getContentSize();
    close->setPosition(ps.width - cs.width / 2, ps.height - cs.height / 2);   // inside the top right corner

    const eng::Size packFallback(250.0f, 110.0f);
    struct Pack { int id; float x; int product; int gold; const char* name; };
    // product picks the price text here and has to match the number ButtonCallBack sends for the
    // same button: 0 for kBuyFirst, 1 for kBuySecond. The gold figures are display text, so
    // changing one changes no credit.
    const Pack packs[] = {{kBuyFirst, 0.3f, 0, 3600, "buyButton0"}, {kBuySecond, 0.7f, 1, 6600, "buyButton1"}};
    for (const Pack& p : packs) {
        eng::MenuItemSprite* item = button("buy/button_green.webp", packFallback, p.id,
                                           eng::Vec2(ps.width * p.x, ps.height * 0.4f), p.name);
        const eng::Size bs = item->getContentSize();

        // A price the store has not sent yet reads "BUY", as in the shop.
        const std::string& text = net->inappPrice[p.product];
        eng::Label* price = eng::Label::createWithSystemFont(text.empty() ? "BUY" : text, "Helvetica", 25);
        price->setColor(eng::Color3B::WHITE);
        price->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        price->setPosition(bs.width * 0.5f, bs.height * 0.28f);
        item->addChild(price, 0, "price");

        eng::Label* amount = eng::Label::createWithSystemFont(data->commaNumberFunc(p.gold), "Helvetica", 30);
        amount->setColor(eng::Color3B::BLACK);
        amount->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        amount->setPosition(bs.width * 0.69f, bs.height * 0.63f);
        item->addChild(amount, 0, "amount");
    }

    eng::Label* title = eng::Label::createWithSystemFont(net->transLanguage(eTransLanguageKind_NeedGold),
                                                         "Helvetica", 28);
    title->setColor(eng::Color3B::WHITE);
    title->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    title->setPosition(ps.width * 0.5f, ps.height * 0.85f);
    panel->addChild(title, 0, "title");
}

void GoldBuyPopup::ButtonCallBack(eng::MenuItem* sender) {
    // Every answer closes the offer: a second finger lifted in the same frame
    // must not send a second purchase.
    if (!sender || answered) return;
    hSound::getInstance()->Sound_Effect(kClickSound);
    switch (sender->getUserData()) {
    case kBuyFirst:
        hNetworkMessage::GetData()->JniMessage(JNI_PURCHASE, 0);
        break;
    case kBuySecond:
        hNetworkMessage::GetData()->JniMessage(JNI_PURCHASE, 1);
        break;
    case kClose:
        break;
    default:
        // An unknown id leaves before answered is set, so the offer stays open and can still be
        // answered.
        return;
    }
    answered = true;
    // A button press has no back key in flight, so the flags from here down are raised again and
    // the next back key is acted on at once.
    SetFlagsDownFrom(ePriorityScene_GoldBuyPopup);
    Close();
}

void GoldBuyPopup::BackKeyReleased() {
    if (answered) return;
    hDatahandler* data = hDatahandler::GetData();
    // A lowered flag means that another layer has claimed the back key. This release is spent on
    // raising the flag again, and the next one closes the offer.
    if (!data->GetPriority()[ePriorityScene_GoldBuyPopup]) {
        data->SetScenePriority(ePriorityScene_GoldBuyPopup, true);
        return;
    }
    // Unlike a button press, this leaves the flags below lowered: a layer underneath that makes
    // the same test ignores this very key release instead of closing as well.
    ClearFlagsDownFrom(ePriorityScene_GoldBuyPopup);
    data->SetScenePriority(ePriorityScene_GoldBuyPopup, true);
    hSound::getInstance()->Sound_Effect(kClickSound);
    answered = true;
    Close();
}

void GoldBuyPopup::Close() {
    eng::Node* parent = getParent();
    // The parent has to be read before the removal below, which detaches this layer from it. If no
    // item popup can be made, the offer still closes.
    if (getTag() == kFromItemPopup && parent) {
        if (ItemBuyPopup* items = ItemBuyPopup::create()) parent->addChild(items, 5, "itemBuyPopup");
    }
    eng::Engine::instance().resume();
    // Keep this alive to the end of the call: the parent may hold the last reference.
    retain();
    // The pressed button is a descendant of this layer and its callback is still running, so
    // autorelease puts off the final release until the call has unwound.
    removeFromParentAndCleanup(true);
    autorelease();
}
