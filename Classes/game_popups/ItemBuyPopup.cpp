/*
 * Sells bundles of power items from a panel over the running game. Presses arrive in one handler,
 * which closes the panel, shows a help strip for a kind, or tries to buy. A purchase pays first,
 * then draws and credits the items, refreshes the counts and saves everything; without enough gold
 * the popup is replaced on its parent by the gold offer. One table ties button ids, count labels
 * and item kinds together by position, and a per-frame update keeps the labels equal to the owned
 * counts.
 */
#include "game_popups/ItemBuyPopup.h"

#include "core/GameTypes.h"
#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Actions.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "game/PowerItemRules.h"
#include "game_popups/PopupKit.h"
#include "shop/GoldBuyPopup.h"

namespace {

// Usual sizes of the pictures, used when a picture file is missing so that the
// panel keeps its layout.
const eng::Size kZoneSize(705, 209);
const eng::Size kCloseSize(44, 44);
const eng::Size kItemSize(70, 70);
const eng::Size kBundleSize(220, 80);
const eng::Size kBundleItemsSize(120, 40);

// Buttons 1 to 5, in the order of the count labels.
struct KindButton {
    const char* picture;
    const char* countName;
    int kind;
    e_transLanguageKind help;
    float x;   // fraction of the panel's width
};
// The order is fixed by the button ids: entry i belongs to id kRandomMaching + i, and showHelp()
// subtracts again to find it. Id 4 (kBbobgi) therefore reads entry 3. Moving a row without its id
// would give a button the wrong picture, count and help.
const KindButton kKinds[5] = {
    {"buy/item_star.webp", "singleCheckNum", eGameItemKind_RandomMaching, eTransLanguageKind_RandomMatching, 0.2f},
    {"buy/item_double.webp", "doubleCheckNum", eGameItemKind_RandomMachingDouble,
     eTransLanguageKind_RandomDoubleMatching, 0.35f},
    {"buy/item_gold.webp", "getChipNum", eGameItemKind_Chip, eTransLanguageKind_GetGoldItem, 0.5f},
    {"buy/item_random.webp", "getBbobgiNum", eGameItemKind_Bbobgi, eTransLanguageKind_GetBbobgiItem, 0.65f},
    {"buy/item_bingo.webp", "getSuccessBingoNum", eGameItemKind_SuccessBingoItem, eTransLanguageKind_SuccessBingoItem,
     0.8f},
};

// Wraps one item in a menu of its own, so that the menu carries the position and can be found by
// id, for example "menu6" for the four-item bundle.
eng::Menu* lonelyMenu(eng::MenuItem* item, const eng::Vec2& at, int id) {
    eng::Menu* menu = eng::Menu::create({item});
    menu->setPosition(at);
    menu->setName("menu" + std::to_string(id));
    return menu;
}

}  // namespace

bool ItemBuyPopup::init() {
    if (!eng::Layer::init()) return false;

    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(ePriorityScene_ItemBuyPopup);

    // Only the panel takes touches; the game around it stays playable.
    const eng::Size win = popupkit::WinSize();
    // Fully transparent, there only to give the touch blocker its area. Its size repeats kZoneSize
    // and its centre repeats that of buyZone, so the three have to change together.
    eng::Sprite* wall = eng::Sprite::createBlank(eng::Size(705, 209), eng::Color3B::WHITE);
    wall->setOpacity(0);
    wall->setName("bgWall");
    eng::MenuItemSprite* blocker = eng::MenuItemSprite::create(wall, nullptr);
    eng::Menu* breakMenu = eng::Menu::create({blocker});
    breakMenu->setPosition(win.width / 2, win.height * 0.81f);
    addChild(breakMenu, 0, "bgBreak");

    PopUpUISet();
    // From here on update() runs every frame; the labels it compares were built just above.
    scheduleUpdate();
    return true;
}

void ItemBuyPopup::PopUpUISet() {
    const eng::Size win = popupkit::WinSize();
    buyZone = popupkit::Picture("buy/buy_zone.webp", kZoneSize);
    buyZone->setPosition(win.width / 2, win.height * 0.81f);
    addChild(buyZone, 0, "bg");
    const eng::Size zone = buyZone->getContentSize();
    hDataManager* dm = hDataManager::GetData();
    auto onPress = [this](eng::MenuItem* sender) { ButtonCallBack(sender); };

    eng::MenuItemSprite* closeItem = popupkit::Button("buy/close.webp", kClose, "button", kCloseSize, onPress);
    const eng::Size cs = closeItem->getContentSize();
    buyZone->addChild(lonelyMenu(closeItem, eng::Vec2(zone.width - 0.6f * cs.width, zone.height - 0.6f * cs.height),
                                 kClose));

    for (int i = 0; i < 5; ++i) {
        const int id = kRandomMaching + i;
        eng::MenuItemSprite* item = popupkit::Button(kKinds[i].picture, id, "button", kItemSize, onPress);
        const eng::Size bs = item->getContentSize();
        eng::Label* count = eng::Label::createWithTTF(dm->commaNumberFunc(ownedCount(i)), "fonts/arial.ttf", 18);
        count->setColor(eng::Color3B::WHITE);
        count->setPosition(0.76f * bs.width, 0.14f * bs.height);
        item->addChild(count, 0, kKinds[i].countName);
        // Kept as a plain pointer for update() and BuyItemFunc(); the label lives as long as the
        // button that holds it.
        countLabels[i] = count;
        buyZone->addChild(lonelyMenu(item, eng::Vec2(kKinds[i].x * zone.width, 0.64f * zone.height), id));
    }

    struct Bundle { int id; const char* items; int price; float x; };
    // The prices shown come from the same ItemBundleRules entries that buyBundle() compares with
    // the player's gold, so label and check cannot drift apart.
    const Bundle bundles[2] = {{kBundle4, "buy/item4.webp", kBundle4Price, 0.3f},
                               {kBundle6, "buy/item6.webp", kBundle6Price, 0.7f}};
    for (const Bundle& b : bundles) {
        eng::MenuItemSprite* item = popupkit::Button("buy/button_yellow.webp", b.id, "button", kBundleSize, onPress);
        const eng::Size bs = item->getContentSize();
        eng::Sprite* items = popupkit::Picture(b.items, kBundleItemsSize);
        items->setPosition(0.5f * bs.width, 0.71f * bs.height);
        item->addChild(items, 0, "items");
        eng::Label* price = eng::Label::createWithTTF(dm->commaNumberFunc(b.price), "fonts/arial.ttf", 18);
        price->setColor(eng::Color3B::WHITE);
        price->setPosition(0.5f * bs.width, 0.33f * bs.height);
        item->addChild(price, 0, "price");
        buyZone->addChild(lonelyMenu(item, eng::Vec2(b.x * zone.width, 0.25f * zone.height), b.id));
    }

    // The same English header in every language.
    eng::Label* header = eng::Label::createWithTTF("No more Item.", "fonts/arial.ttf", 23);
    header->setColor(eng::Color3B::WHITE);
    header->setPosition(0.5f * zone.width, 0.88f * zone.height);
    buyZone->addChild(header, 0, "header");
}

int ItemBuyPopup::ownedCount(int i) const {
    return (i >= 0 && i < 5) ? PowerItemRules::OwnedCount(kKinds[i].kind) : 0;
}

void ItemBuyPopup::update(float) {
    hDataManager* dm = hDataManager::GetData();
    for (int i = 0; i < 5; ++i) {
        if (!countLabels[i]) continue;
        const int owned = ownedCount(i);
        // The label's own text is the only record of the last count shown. Reading it back lets
        // the text be set again only when the count has changed, not every frame.
        if (dm->commaNumberRemoveFunc(countLabels[i]->getString()) != owned)
            countLabels[i]->setString(dm->commaNumberFunc(owned));
    }
}

void ItemBuyPopup::ButtonCallBack(eng::MenuItem* sender) {
    if (!sender) return;
    // One answer a frame: a second finger lifted in the same frame as the
    // first would otherwise pay for a second bundle.
    if (!popupkit::FirstPressThisFrame(answeredFrame)) return;
    popupkit::Click();
    const int id = sender->getUserData();
    switch (id) {
        case kClose:
            popupkit::ReleaseBackKey(ePriorityScene_ItemBuyPopup);
            close();
            break;
        case kRandomMaching:
        case kRandomMachingDouble:
        case kChip:
        case kBbobgi:
        case kSuccessBingo:
            showHelp(id);
            break;
        case kBundle4:
            buyBundle(ItemBundleRules::kFour);
            break;
        case kBundle6:
            buyBundle(ItemBundleRules::kSix);
            break;
        default:
            eng::log("ItemBuyPopup: press with unknown id %d ignored", id);
            break;
    }
}

// Leaves the back-key flags alone, so a caller sets them before it comes here.
void ItemBuyPopup::close() {
    // The popup goes away from inside its own button's or key's handler: keep
    // it alive until the frame ends.
    retain();
    autorelease();
    eng::Engine::instance().resume();
    removeFromParentAndCleanup(true);
}

void ItemBuyPopup::showHelp(int button) {
    // Only one strip is shown at a time, and the old one's timer has to go with it. Otherwise a
    // second press 2 seconds after the first would lose its strip after 1 second instead of 3.
    if (buyZone->getChildByName("blackBox")) {
        unschedule("ItemExpEraseSchedule");
        buyZone->removeChildByName("blackBox", true);
    }
    const eng::Size zone = buyZone->getContentSize();
    eng::Sprite* strip = eng::Sprite::create();
    strip->setTextureRect(eng::Rect(0, 0, 0.99f * zone.width, 0.2f * zone.height));
    strip->setColor(eng::Color3B::BLACK);
    strip->setOpacity(240);
    strip->setPosition(0.5f * zone.width, 0.87f * zone.height);
    // Added under its name before the text is placed, because ItemExpMove() looks the strip up by
    // that name and does nothing without it.
    buyZone->addChild(strip, 2, "blackBox");
    const eng::Size ss = strip->getContentSize();

    const int language = hNetworkMessage::GetData()->GetLanguageKind();
    // Valid for the ids 1 to 5 only; there is no range check here, so ButtonCallBack() passes no
    // others.
    const KindButton& entry = kKinds[button - kRandomMaching];
    eng::Label* text = eng::Label::createWithSystemFont(
        hNetworkMessage::GetData()->transLanguage(entry.help), "Helvetica", 23);
    text->setColor(eng::Color3B::WHITE);
    if (PowerItemRules::HelpScrolls(entry.kind, language)) {
        const float tw = text->getContentSize().width;
        // A scrolling text starts with its left edge a fifth of the way into the strip, whatever
        // its width; a text that does not scroll is centred.
        text->setPosition(0.2f * ss.width + tw / 2, ss.height / 2);
        ItemExpMove(text);
    } else {
        text->setPosition(ss.width / 2, ss.height / 2);
    }
    strip->addChild(text, 0, "text");
    // The key has to match the one unscheduled above. The strip stays 3 seconds and the scroll
    // takes 2.8, so the end of a long text rests briefly before it goes.
    scheduleOnce("ItemExpEraseSchedule", [this](float dt) { ItemExpEraseSchedule(dt); }, kHelpSeconds);
}

void ItemBuyPopup::ItemExpMove(eng::Label* text) {
    eng::Node* strip = buyZone ? buyZone->getChildByName("blackBox") : nullptr;
    if (!text || !strip) return;
    const float sw = strip->getContentSize().width;
    const float tw = text->getContentSize().width;
    // Together with the start at 0.2 of the strip, this distance stops the text with its right
    // edge at 0.9 of the strip. For a strip of 698 and a text of 1000 the move is -302 - 209.4 =
    // -511.4, and the right edge goes from 1139.6 to 628.2. The move is leftward only for a text
    // wider than 0.7 of the strip.
    text->runAction(eng::MoveBy::create(kHelpScrollSeconds, eng::Vec2(-(tw - sw) - 0.3f * sw, 0)));
}

void ItemBuyPopup::ItemExpEraseSchedule(float) {
    if (buyZone) buyZone->removeChildByName("blackBox", true);
}

void ItemBuyPopup::buyBundle(const ItemBundleRules::Bundle& bundle) {
    // Exactly the price is enough: 1,200 gold buys the four-item bundle, while 1,199 leads to the
    // gold offer.
    if (hDatahandler::GetData()->GetGold() >= bundle.price) {
        // Paid before BuyItemFunc(), whose save of all data then covers both the payment and the
        // items.
        ItemBundleRules::Pay(bundle);
        BuyItemFunc(bundle.items);
        return;
    }

    eng::Node* parent = getParent();
    if (!parent) {
        eng::log("ItemBuyPopup: short of gold but not on a screen; closing");
        popupkit::ReleaseBackKey(ePriorityScene_ItemBuyPopup);
        close();
        return;
    }
    // Released before the offer is built, so that no back-key flag set during its creation is
    // overwritten. If the offer cannot be built, the key is taken back and this popup stays
    // usable.
    popupkit::ReleaseBackKey(ePriorityScene_ItemBuyPopup);
    GoldBuyPopup* offer = GoldBuyPopup::create();
    if (!offer) {
        eng::log("ItemBuyPopup: gold offer could not be built; staying open");
        popupkit::TakeBackKey(ePriorityScene_ItemBuyPopup);
        return;
    }
    offer->setName("GoldBuyPopup");
    offer->setTag(5);
    parent->addChild(offer, 5);
    // This runs inside a bundle button's handler, so the popup is kept alive until the frame ends,
    // as in close().
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

// Takes no payment itself: a caller has to charge the player first. The labels are set here at
// once, without waiting for the next update().
void ItemBuyPopup::BuyItemFunc(int n) {
    ItemBundleRules::DrawAndCredit(n);
    hDataManager* dm = hDataManager::GetData();
    for (int i = 0; i < 5; ++i)
        if (countLabels[i]) countLabels[i]->setString(dm->commaNumberFunc(ownedCount(i)));
    dm->GameDataSave(eDataKind_All, 0, true);
}

void ItemBuyPopup::BackKeyReleased() {
    // While the flag is off the press is not answered here. The flag is set for the next press and
    // the popup stays open.
    if (!popupkit::HasBackKey(ePriorityScene_ItemBuyPopup)) {
        hDatahandler::GetData()->SetScenePriority(ePriorityScene_ItemBuyPopup, true);
        return;
    }
    popupkit::TakeBackKey(ePriorityScene_ItemBuyPopup);
    popupkit::Click();
    close();
}
