/*
 * Builds the in-match panel that shows five owned counts, explains an item when it is tapped and
 * sells two bundles for gold. init takes the back key, builds the nodes in UISet and starts
 * update, which keeps the count labels in step with PowerItemRules. Presses meet in UICallBack:
 * ids 1 to 5 lead to ShowHelp, the bundle ids to Buy, which pays first and then calls ItemBuyFunc
 * to credit, save and grey. The button ids, the kItems rows and the count labels share one order,
 * and the index arithmetic depends on it.
 */
#include "match/MultiItemBuyPopup.h"

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "game/PowerItemRules.h"
#include "game_popups/PopupKit.h"

namespace {

// Names this popup in the back-key calls; taking, releasing and testing must pass the same value.
constexpr int kOwnFlag = ePriorityScene_MultiItemBuyPopup;
constexpr const char* kBuySound = "sound/ogg/bingo_03.ogg";
// Key of the one-shot that removes the help box; ShowHelp cancels a running one through the same
// string.
constexpr const char* kHelpTimer = "ItemExpEraseSchedule";

const eng::Size kZoneSize(705, 209);
const eng::Size kCloseSize(44, 44);
const eng::Size kItemSize(70, 70);
const eng::Size kBundleSize(220, 80);
const eng::Size kBundleItemsSize(120, 40);

// Buttons 1 to 5, in the order of the count labels.
struct ItemButton {
    const char* picture;
    // Goes to PowerItemRules twice: for the owned count and for the choice between a still and a
    // scrolling help text.
    int kind;
    e_transLanguageKind help;
    // Fraction of the zone's width: in a zone 705 wide, 0.2f gives x = 141.
    float x;
};
// Row i belongs to button id kRandomMaching + i and to itemCountLabels[i], so moving a row means
// moving the enum value and the label order with it.
const ItemButton kItems[5] = {
    {"buy/item_star.webp", eGameItemKind_RandomMaching, eTransLanguageKind_RandomMatching, 0.2f},
    {"buy/item_double.webp", eGameItemKind_RandomMachingDouble, eTransLanguageKind_RandomDoubleMatching, 0.35f},
    {"buy/item_gold.webp", eGameItemKind_Chip, eTransLanguageKind_GetGoldItem, 0.5f},
    {"buy/item_random.webp", eGameItemKind_Bbobgi, eTransLanguageKind_GetBbobgiItem, 0.65f},
    {"buy/item_bingo.webp", eGameItemKind_SuccessBingoItem, eTransLanguageKind_SuccessBingoItem, 0.8f},
};

// Gives the item a menu of its own, so that disabling or colouring the menu affects this one
// button. The position goes to the menu, not to the item.
eng::Menu* Lonely(eng::Node* parent, eng::MenuItem* item, const eng::Vec2& at, const std::string& name) {
    eng::Menu* menu = eng::Menu::create({item});
    menu->setPosition(at);
    parent->addChild(menu, 0, name);
    return menu;
}

// The colour shows the state; setEnabled(false) is what stops presses. Nothing in this class turns
// a greyed menu back on.
void Grey(eng::Menu* menu) {
    if (!menu) return;
    menu->setColor(eng::Color3B::GRAY);
    menu->setEnabled(false);
}

}  // namespace

MultiItemBuyPopup* MultiItemBuyPopup::create() { return eng::makeRef<MultiItemBuyPopup>(); }

bool MultiItemBuyPopup::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);
    UISet();
    scheduleUpdate();
    return true;
}

void MultiItemBuyPopup::UISet() {
    hDataManager* dm = hDataManager::GetData();
    const eng::Size win = popupkit::WinSize();
    auto onPress = [this](eng::MenuItem* sender) { UICallBack(sender); };

    // Touches on the zone stop there; the card around it stays playable.
    buyZone = popupkit::Picture("buy/buy_zone.webp", kZoneSize);
    eng::MenuItemSprite* zoneItem = eng::MenuItemSprite::create(buyZone);
    zoneItem->setPressedTint(eng::Color3B::WHITE);
    zoneItem->setName("buyZone");
    buyZone->setName("buyZone");
    Lonely(this, zoneItem, eng::Vec2(0.5f * win.width, 0.81f * win.height), "buyZoneMenu");
    const eng::Size zone = buyZone->getContentSize();

    eng::MenuItemSprite* close = popupkit::Button("buy/close.webp", kClose, "item", kCloseSize, onPress);
    const eng::Size cs = close->getContentSize();
    Lonely(buyZone, close, eng::Vec2(zone.width - 0.6f * cs.width, zone.height - 0.6f * cs.height), "closeMenu");

    for (int i = 0; i < 5; ++i) {
        // Ids run from 1 to 5 as i runs from 0 to 4; ShowHelp subtracts kRandomMaching to get back
        // to the row.
        eng::MenuItemSprite* item = popupkit::Button(kItems[i].picture, kRandomMaching + i, "item", kItemSize, onPress);
        const eng::Size is = item->getContentSize();
        eng::Label* count = eng::Label::createWithTTF(dm->commaNumberFunc(PowerItemRules::OwnedCount(kItems[i].kind)),
                                                      "fonts/arial.ttf", 18);
        count->setColor(eng::Color3B::WHITE);
        count->setPosition(0.76f * is.width, 0.14f * is.height);
        item->addChild(count, 0, "count");
        itemCountLabels[i] = count;
        Lonely(buyZone, item, eng::Vec2(kItems[i].x * zone.width, 0.64f * zone.height),
               "itemMenu" + std::to_string(i + 1));
    }

    struct Bundle {
        int id;
        const char* items;
        int price;
        float x;
        const char* name;
    };
    const Bundle bundles[2] = {{kBuy4, "buy/item4.webp", kBuy4Price, 0.3f, "buy4Menu"},
                               {kBuy6, "buy/item6.webp", kBuy6Price, 0.7f, "buy6Menu"}};
    for (const Bundle& b : bundles) {
        eng::MenuItemSprite* item = popupkit::Button("buy/button_yellow.webp", b.id, "item", kBundleSize, onPress);
        const eng::Size bs = item->getContentSize();
        eng::Sprite* pictures = popupkit::Picture(b.items, kBundleItemsSize);
        pictures->setPosition(0.5f * bs.width, 0.71f * bs.height);
        item->addChild(pictures, 0, "items");
        eng::Label* price = eng::Label::createWithTTF(dm->commaNumberFunc(b.price), "fonts/arial.ttf", 18);
        price->setColor(eng::Color3B::WHITE);
        price->setPosition(0.5f * bs.width, 0.33f * bs.height);
        item->addChild(price, 0, "price");
        eng::Menu* menu = Lonely(buyZone, item, eng::Vec2(b.x * zone.width, 0.25f * zone.height), b.name);
        (b.id == kBuy4 ? buy4Menu : buy6Menu) = menu;
    }
    // Has to follow the loop above: Grey skips a null menu, so an earlier call would leave both
    // bundles enabled whatever the gold.
    GreyUnaffordable();

    // The same English header in every language.
    eng::Label* header = eng::Label::createWithTTF("No more Item", "fonts/arial.ttf", 23);
    header->setColor(eng::Color3B::WHITE);
    header->setPosition(0.5f * zone.width, 0.88f * zone.height);
    buyZone->addChild(header, 0, "header");
}

// The label's own text is the record of what was last shown: "1,234" is turned back into 1234 and
// compared with the owned count, and the string is set again when they differ.
void MultiItemBuyPopup::update(float) {
    hDataManager* dm = hDataManager::GetData();
    for (int i = 0; i < 5; ++i) {
        if (!itemCountLabels[i]) continue;
        const int owned = PowerItemRules::OwnedCount(kItems[i].kind);
        if (dm->commaNumberRemoveFunc(itemCountLabels[i]->getString()) != owned)
            itemCountLabels[i]->setString(dm->commaNumberFunc(owned));
    }
}

void MultiItemBuyPopup::UICallBack(eng::MenuItem* sender) {
    if (!sender) return;
    const int id = sender->getUserData();
    switch (id) {
    case kClose:
        popupkit::ReleaseBackKey(kOwnFlag);
        popupkit::Click();
        Close();
        break;
    case kRandomMaching:
    case kRandomMachingDouble:
    case kChip:
    case kBbobgi:
    case kSuccessBingo:
        ShowHelp(id);
        break;
    case kBuy4:
        Buy(ItemBundleRules::kFour);
        break;
    case kBuy6:
        Buy(ItemBundleRules::kSix);
        break;
    default:
        eng::log("MultiItemBuyPopup: press with unknown id %d ignored", id);
        break;
    }
}

// Gold equal to the price is enough; less returns before any sound, payment or credit. With 1,500
// gold the bundle for 1,200 goes through and the one for 1,710 does nothing.
void MultiItemBuyPopup::Buy(const ItemBundleRules::Bundle& bundle) {
    if (hDatahandler::GetData()->GetGold() < bundle.price) return;
    // The bundles are told apart by price, so the two prices must stay different.
    const bool six = bundle.price == kBuy6Price;
    if (six) hSound::getInstance()->Sound_Effect(kBuySound);
    ItemBundleRules::Pay(bundle);
    if (!six) hSound::getInstance()->Sound_Effect(kBuySound);
    ItemBuyFunc(bundle.items);
}

// Expects the bundle to be paid for already, as Buy does, so that the one save below follows both
// the payment and the credit and the greying sees the gold that is left.
void MultiItemBuyPopup::ItemBuyFunc(int n) {
    ItemBundleRules::DrawAndCredit(n);
    hDataManager* dm = hDataManager::GetData();
    for (int i = 0; i < 5; ++i)
        if (itemCountLabels[i]) itemCountLabels[i]->setString(dm->commaNumberFunc(PowerItemRules::OwnedCount(kItems[i].kind)));
    dm->GameDataSave(eDataKind_All, 0, true);
    GreyUnaffordable();
}

// With 1,500 gold left the six-item menu goes grey and the other stays; with 1,000 both go grey.
void MultiItemBuyPopup::GreyUnaffordable() {
    const int gold = hDatahandler::GetData()->GetGold();
    if (gold < kBuy4Price) Grey(buy4Menu);
    if (gold < kBuy6Price) Grey(buy6Menu);
}

// button must be an item id from 1 to 5, which UICallBack's cases ensure: kChip, 3, reads row 2.
void MultiItemBuyPopup::ShowHelp(int button) {
    if (!buyZone) return;
    // A box still on show takes its timer with it. Otherwise a second tap 1 s after the first
    // would lose its new box after 0.5 s, when the old 1.5 s ran out.
    if (buyZone->getChildByName("blackBox")) {
        unschedule(kHelpTimer);
        buyZone->removeChildByName("blackBox", true);
    }
    popupkit::Click();
    const eng::Size zone = buyZone->getContentSize();
    eng::Sprite* box = eng::Sprite::createBlank(eng::Size(0.99f * zone.width, 0.2f * zone.height), eng::Color3B::BLACK);
    box->setOpacity(240);
    box->setPosition(0.5f * zone.width, 0.87f * zone.height);
    // z 2 draws the box over the header and the menus, which are added to the zone at z 0.
    buyZone->addChild(box, 2, "blackBox");
    const eng::Size bs = box->getContentSize();

    hNetworkMessage* net = hNetworkMessage::GetData();
    eng::Label* text = eng::Label::createWithSystemFont(net->transLanguage(kItems[button - kRandomMaching].help),
                                                        "Helvetica", 23);
    text->setColor(eng::Color3B::WHITE);
    box->addChild(text, 0, "text");
    // Kind and language decide, not the measured width. The left anchor matters to ItemExpMove,
    // whose distance is counted from a left edge at 0.2 of the box.
    if (PowerItemRules::HelpScrolls(kItems[button - kRandomMaching].kind, net->GetLanguageKind())) {
        text->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_LEFT);
        text->setPosition(0.2f * bs.width, 0.5f * bs.height);
        ItemExpMove(text);
    } else {
        text->setPosition(0.5f * bs.width, 0.5f * bs.height);
    }
    scheduleOnce(kHelpTimer, [this](float dt) { ItemExpEraseSchedule(dt); }, kHelpSeconds);
}

void MultiItemBuyPopup::ItemExpMove(eng::Label* text) {
    if (!text || !text->getParent()) return;
    const float boxWidth = text->getParent()->getContentSize().width;
    const float textWidth = text->getContentSize().width;
    // The text's right end stops at 0.9 of the box. Box 700, text 1,000: the left edge starts at
    // 140, the shift is 1,000 - 490 = 510, and the right end moves from 1,140 to 630.
    text->runAction(eng::MoveBy::create(kHelpScrollSeconds, eng::Vec2(-(textWidth - 0.7f * boxWidth), 0)));
}

void MultiItemBuyPopup::ItemExpEraseSchedule(float) {
    if (buyZone) buyZone->removeChildByName("blackBox", true);
}

void MultiItemBuyPopup::Close() { removeFromParentAndCleanup(true); }

// If the back key is not held for this popup, the press just sets its priority flag and the popup
// stays open; otherwise it closes.
void MultiItemBuyPopup::BackKeyReleased() {
    if (!popupkit::HasBackKey(kOwnFlag)) {
        hDatahandler::GetData()->SetScenePriority(kOwnFlag, true);
        return;
    }
    popupkit::TakeBackKey(kOwnFlag);
    popupkit::Click();
    Close();
}
