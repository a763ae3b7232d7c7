/*
 * Runs the shop screen: gold packs, ticket packs and an item page with a slot machine. A pack
 * press sends a product number from 0 to 11 to the bridge; finished purchases come back through
 * boughtItems, which update drains to refresh the counters. A bundle press pays, rolls, credits
 * and saves in SlotStart, so the spin that follows is pure presentation, run by either a scrolling
 * or a flickering timer and closed by EndSpin. slotReady locks the machine from the press until
 * EndSpin. LeaveShop picks the next scene from the back kind that the opener stored.
 */
#include "shop/ShopScene.h"

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Actions.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "game/ItemBundleRules.h"
#include "game/PowerItemRules.h"
#include "game_popups/ResultScene.h"
#include "match/MultiResultScene.h"
#include "menu/LackGoldPopup.h"
#include "menu/MainMenuScene.h"
#include "menu/MyInfoScene.h"
#include "shop/BbobgiScene.h"

namespace {

constexpr const char* kClickSound = "sound/ogg/bingo_01.ogg";
constexpr const char* kReelSound = "sound/ogg/bingo_92.ogg";
constexpr const char* kSpinEndSound = "sound/ogg/bingo_88.ogg";
constexpr float kReelSoundGain = 0.3f;

const char* const kPageNames[3] = {"goldTapBottom", "ticketTapBottom", "itemTapBottom"};
constexpr float kPackRows[6] = {0.765f, 0.634f, 0.503f, 0.372f, 0.241f, 0.11f};

// The reel scroll: the window top runs from kStripWrap down to 0 and jumps back.
constexpr float kStripWrap = 500.0f;
// Strip pixels per tick until the stop is asked for. From 500 that is 100 steps down to 0 and one
// more tick for the jump back.
constexpr float kFreeScrollStep = 5.0f;
// The value spinSpeed starts each spin with, though the two presentations use it differently. The
// scroll reads it as pixels per tick and lowers it towards 1; the flicker raises it to kFlickerEnd
// and reads it as hundredths of a second between ticks.
constexpr float kIdleSpinSpeed = 5.0f;
// Taken off once for each reel still moving, so more reels brake sooner: from 5 down to 1 takes
// about 200 ticks with four reels (0.02 a tick) and about 134 with six (0.03 a tick).
constexpr float kSlowDownPerReel = 0.005f;
constexpr float kNormalTick = 0.005f;
constexpr float kFlickerTick = 0.05f;
// Added per tick once the stop is asked for. From 5 it takes 22 steps to pass 20 (5 + 22 * 0.7 =
// 20.4), with waits growing from 0.057 s to 0.204 s, about 2.9 s in all.
constexpr float kFlickerSlowDown = 0.7f;
constexpr float kFlickerEnd = 20.0f;
constexpr float kRowHeight = 100.0f;
// A scrolling reel shows a little more than one row, so part of the neighbouring item is seen
// passing. Landing trims the window to kRowHeight.
constexpr float kScrollWindowHeight = 120.0f;
constexpr float kCoverDelay = 2.0f;

constexpr float kHelpStripLife = 3.0f;
constexpr unsigned char kHelpStripOpacity = 240;

// A picture, or a blank of `fallback` size when the file is missing, so the
// shop keeps its layout and buttons without its art.
eng::Sprite* Picture(const std::string& file, const eng::Size& fallback) {
    if (eng::Sprite* s = eng::Sprite::create(file)) return s;
    return eng::Sprite::createStandIn(file, fallback);
}

// Writes the flags from top down to 0, top included. Lowering them is followed by raising the
// shop's own flag again; raising them is for leaving by button.
void SetFlagsDownFrom(int top, bool value) {
    for (int i = top; i >= 0; --i) hDatahandler::GetData()->SetScenePriority(i, value);
}

using Bundle = ItemBundleRules::Bundle;
constexpr const Bundle& kFourBundle = ItemBundleRules::kFour;
constexpr const Bundle& kSixBundle = ItemBundleRules::kSix;

// A bundle has one reel per item.
const Bundle& BundleOf(int reels) { return reels == kFourBundle.items ? kFourBundle : kSixBundle; }

// One item button of the item tab: its picture, place on the owned-items
// panel, power-item kind and help text.
struct ItemButton {
    int id;
    const char* picture;
    float x;
    int kind;
    e_transLanguageKind help;
};

const std::vector<ItemButton>& ItemButtons() {
    // Built on the first call and kept from then on, so the entry pointer that ShowItemHelp takes
    // stays valid.
    static const std::vector<ItemButton> buttons = {
        {ShopScene::kItemStar, "shop/item_star.webp", 0.14f, eGameItemKind_RandomMaching,
         eTransLanguageKind_RandomMatching},
        {ShopScene::kItemGold, "shop/item_gold.webp", 0.32f, eGameItemKind_Chip, eTransLanguageKind_GetGoldItem},
        {ShopScene::kItemBingo, "shop/item_bingo.webp", 0.5f, eGameItemKind_SuccessBingoItem,
         eTransLanguageKind_SuccessBingoItem},
        {ShopScene::kItemDouble, "shop/item_double.webp", 0.68f, eGameItemKind_RandomMachingDouble,
         eTransLanguageKind_RandomDoubleMatching},
        {ShopScene::kItemRandom, "shop/item_random.webp", 0.86f, eGameItemKind_Bbobgi, eTransLanguageKind_GetBbobgiItem},
    };
    return buttons;
}

// The item button that shows the count of a kind; -1 for none.
int ItemButtonOf(int kind) {
    for (const ItemButton& b : ItemButtons())
        if (b.kind == kind) return b.id;
    // GetItemCountLabel answers null for -1, so a kind without a button simply updates no label.
    return -1;
}

// reelResult holds band numbers of the draw, not item kinds, so KindOfBand has to stand between
// the two.
void CreditSlotResult(int result) { ItemBundleRules::CreditOne(ItemBundleRules::KindOfBand(result)); }

// The nations whose players see the flicker presentation.
bool UsesFlicker(const std::string& nation) { return nation.empty() || nation == "kr" || nation == "zz"; }

}  // namespace

eng::Scene* ShopScene::scene() {
    ShopScene* layer = ShopScene::create();
    if (!layer) return nullptr;   // the callers have their own way on
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer, 0, "ShopScene");
    return scene;
}

// Opens the shop on a given tab with a given way back. Both values are stored before the scene is
// made, because init reads the tab while it builds. If making it fails, both old values return and
// the scene that stays on screen keeps its own navigation state.
eng::Scene* ShopScene::SceneOn(int tab, e_PriorityScene back, const char* who) {
    hDatahandler* data = hDatahandler::GetData();
    const int previousKind = data->GetShopKind();
    const e_PriorityScene previousBack = data->GetBackSceneKind();
    data->SetShopKind(tab);
    data->SetBackSceneKind(back);
    eng::Scene* shop = scene();
    if (!shop) {
        eng::log("%s: the shop could not be made, staying", who);
        data->SetShopKind(previousKind);
        data->SetBackSceneKind(previousBack);
    }
    return shop;
}

ShopScene* ShopScene::create() { return eng::makeRef<ShopScene>(); }

bool ShopScene::init() {
    if (!eng::Layer::init()) return false;

    eng::KeyListener* keys = eng::KeyListener::create();
    keys->onKeyReleased = [this](eng::KeyCode key) {
        if (key == eng::KeyCode::Back) BackKeyReleased();
    };
    addKeyListener(keys);

    hDatahandler* data = hDatahandler::GetData();
    hNetworkMessage* net = hNetworkMessage::GetData();
    SetFlagsDownFrom(ePriorityScene_ShopScene, false);
    // Prices the store never sent read "BUY", here and for every later reader.
    for (std::string& price : net->inappPrice) {
        if (price.empty()) price = "BUY";
    }
    data->SetScenePriority(ePriorityScene_ShopScene, true);
    net->JniMessage(JNI_HIDE_BANNER, 0);
    uploadNext = true;

    ShopUISet();

    // The range is checked before SelectTab, since TapKindUISet shows nothing for a kind it does
    // not know: a stray value would open the shop with its three pages hidden. The corrected kind
    // is stored as well.
    if (data->GetShopKind() < eTapKind_Gold || data->GetShopKind() > eTapKind_Item) data->SetShopKind(eTapKind_Gold);
    SelectTab(data->GetShopKind());

    for (int i = 0; i < kReels; ++i) {
        reelResult[i] = eSlotResult_None;
        reelStopped[i] = false;
    }
    reelCount = 0;
    stopRequested = false;
    spinSpeed = kIdleSpinSpeed;
    stopCount = 0;
    slotReady = true;

    // Started last, because update writes to goldLabel and ticketLabel, which ShopUISet creates.
    scheduleUpdate();
    return true;
}

void ShopScene::ShopUISet() {
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* manager = hDataManager::GetData();
    auto callback = [this](eng::MenuItem* sender) { ShopUICallBack(sender); };
    // For the buttons that need no more than a picture, an id and a place. It returns the item, so
    // the two counters can size and carry their labels.
    auto button = [&](eng::Node* parent, const std::string& file, const eng::Size& fallback, int id,
                      const eng::Vec2& pos, const std::string& name) {
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(Picture(file, fallback), callback);
        item->setUserData(id);
        item->setPosition(pos);
        item->setName("item");
        parent->addChild(eng::Menu::create({item}), 0, name);
        return item;
    };

    eng::Sprite* background = Picture("ingame/bg.webp", eng::Size(720, 1280));
    background->setPosition(360, 640);
    addChild(background);

    shopBg = Picture("shop/shop_bg.webp", eng::Size(680, 900));
    shopBg->setPosition(360, 524.8f);
    addChild(shopBg, 0, "shopBg");

    eng::MenuItemSprite* gold = button(this, "common/gold.webp", eng::Size(260, 70), kGoldCounter,
                                       eng::Vec2(216, 1088), "goldCounter");
    goldLabel = eng::Label::createWithTTF(manager->commaNumberFunc(data->GetGold()), "fonts/arial.ttf", 35);
    // Anchored at the right edge, so a longer amount grows to the left and keeps its last digit in
    // place.
    goldLabel->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_RIGHT);
    goldLabel->setPosition(gold->getContentSize().width * 0.78f, gold->getContentSize().height * 0.45f);
    gold->addChild(goldLabel, 0, "goldLabel");

    eng::MenuItemSprite* ticket = button(this, "common/ticket.webp", eng::Size(260, 70), kTicketCounter,
                                         eng::Vec2(504, 1088), "ticketCounter");
    ticketLabel = eng::Label::createWithTTF(manager->commaNumberFunc(data->GetTicket()), "fonts/arial.ttf", 32);
    ticketLabel->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_RIGHT);
    ticketLabel->setPosition(ticket->getContentSize().width * 0.74f, ticket->getContentSize().height * 0.45f);
    ticket->addChild(ticketLabel, 0, "ticketLabel");

    button(this, "common/back_s.webp", eng::Size(70, 70), kBack, eng::Vec2(43.2f, 1088), "backButton");

    const eng::Size bg = shopBg->getContentSize();

    // The tabs: two pictures each (idle 0, selected 1), no pressed tint.
    struct Tab {
        int id;
        const char* stem;
        float x;
        const char* name;
        eng::MenuItemToggle** member;
    };
    // Each row carries the address of the member that keeps its toggle, so the loop below fills
    // goldTabToggle, ticketTabToggle and itemTabToggle without a switch.
    const Tab tabs[] = {
        {kGoldTab, "shop/button_gold", 0.2f, "goldTab", &goldTabToggle},
        {kTicketTab, "shop/button_ticket", 0.5f, "ticketTab", &ticketTabToggle},
        {kItemTab, "shop/button_item", 0.8f, "itemTab", &itemTabToggle},
    };
    for (const Tab& tab : tabs) {
        std::vector<eng::MenuItem*> states;
        for (int state = 0; state < 2; ++state) {
            eng::MenuItemSprite* picture = eng::MenuItemSprite::create(
                Picture(std::string(tab.stem) + "0" + std::to_string(state) + ".webp", eng::Size(200, 80)));
            picture->setPressedTint(eng::Color3B::WHITE);
            states.push_back(picture);
        }
        eng::MenuItemToggle* toggle = eng::MenuItemToggle::create(callback, states);
        toggle->setUserData(tab.id);
        toggle->setName("item");
        toggle->setPosition(bg.width * tab.x, bg.height * 0.9f);
        shopBg->addChild(eng::Menu::create({toggle}), 0, tab.name);
        *tab.member = toggle;
    }

    auto page = [&](const char* name) {
        // A page is an invisible sheet of the background's size, so fractions of the page and of
        // the background mean the same place. It starts hidden until SelectTab shows one of the
        // three.
        eng::Sprite* p = eng::Sprite::createBlank(bg);
        p->setOpacity(0);
        p->setVisible(false);
        p->setPosition(bg.width * 0.5f, bg.height * 0.5f);
        shopBg->addChild(p, 0, name);
        return p;
    };
    BuildPackPage(page(kPageNames[0]), 0, kFirstGoldPack, "shop/gold_list");
    BuildPackPage(page(kPageNames[1]), 6, kFirstTicketPack, "shop/ticket_list");
    itemPage = page(kPageNames[2]);
    BuildItemPage();
}

// Two numberings run side by side: the product number picks the price and the node name, while the
// button id tells the callback what was pressed. Row 2 of the ticket page has product 8, id
// kFirstTicketPack + 2, picture "shop/ticket_list2.webp" and name "pack8"; the callback turns that
// id back into 8.
void ShopScene::BuildPackPage(eng::Node* page, int firstProduct, int firstId, const char* pictureStem) {
    hNetworkMessage* net = hNetworkMessage::GetData();
    const eng::Size size = page->getContentSize();
    for (int row = 0; row < 6; ++row) {
        const int product = firstProduct + row;
        eng::MenuItemSprite* pack = eng::MenuItemSprite::create(
            Picture(std::string(pictureStem) + std::to_string(row) + ".webp", eng::Size(600, 110)),
            [this](eng::MenuItem* sender) { ShopUICallBack(sender); });
        pack->setUserData(firstId + row);
        pack->setName("item");
        pack->setPosition(size.width * 0.5f, size.height * kPackRows[row]);
        page->addChild(eng::Menu::create({pack}), 0, "pack" + std::to_string(product));

        eng::Label* price = eng::Label::createWithSystemFont(net->inappPrice[product], "Helvetica", 42);
        price->setColor(eng::Color3B::WHITE);
        price->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        price->setPosition(pack->getContentSize().width * 0.79f, pack->getContentSize().height * 0.5f);
        pack->addChild(price, 0, "price");
    }
}

void ShopScene::BuildItemPage() {
    const eng::Size pageSize = itemPage->getContentSize();

    eng::Sprite* owned = Picture("shop/myitem.webp", eng::Size(640, 160));
    owned->setPosition(pageSize.width * 0.5f, pageSize.height * 0.72f);
    itemPage->addChild(owned, 0, "myItem");
    const eng::Size ownedSize = owned->getContentSize();

    for (const ItemButton& b : ItemButtons()) {
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(
            Picture(b.picture, eng::Size(100, 100)), [this](eng::MenuItem* sender) { ShopUICallBack(sender); });
        item->setUserData(b.id);
        item->setName("item");
        item->setPosition(ownedSize.width * b.x, ownedSize.height * 0.47f);
        owned->addChild(eng::Menu::create({item}), 0, "itemButton" + std::to_string(b.id));

        // The count is read once here. Later changes reach the label through the member stored
        // below, which GetItemCountLabel finds by the same id; a new item button needs a case in
        // both switches.
        eng::Label* count =
            eng::Label::createWithTTF(std::to_string(PowerItemRules::OwnedCount(b.kind)), "fonts/arial.ttf", 25);
        count->setColor(eng::Color3B::WHITE);
        count->setPosition(item->getContentSize().width * 0.5f, item->getContentSize().height * 0.12f);
        item->addChild(count, 0, "count");
        switch (b.id) {
        case kItemStar: randomMachingCountLabel = count; break;
        case kItemGold: chipItemCountLabel = count; break;
        case kItemBingo: successBingoCountLabel = count; break;
        case kItemDouble: randomMachingDoubleCountLabel = count; break;
        case kItemRandom: bbobgiItemCountLabel = count; break;
        default: break;
        }
    }

    eng::Sprite* machine = Picture("shop/item_slot.webp", eng::Size(620, 520));
    machine->setPosition(pageSize.width * 0.5f, pageSize.height * 0.32f);
    itemPage->addChild(machine, 0, "machineRound");
    BuildSlotMachine(machine);
}

void ShopScene::BuildSlotMachine(eng::Node* machine) {
    const eng::Size size = machine->getContentSize();
    const float pageHeight = itemPage->getContentSize().height;
    const float xs[3] = {0.2f, 0.5f, 0.8f};
    for (int i = 0; i < kReels; ++i) {
        eng::Sprite* frame = Picture("shop/slot.webp", eng::Size(140, 130));
        // Three columns in two rows: i % 3 gives the column and i < 3 the upper row. Reel 4 stands
        // in the middle of the lower one. A four-item spin therefore uses the upper row and the
        // lower left reel.
        frame->setPosition(size.width * xs[i % 3], size.height * (i < 3 ? 0.8f : 0.5f));
        machine->addChild(frame, 0, "reel" + std::to_string(i));
        const eng::Size fs = frame->getContentSize();
        const eng::Vec2 centre(fs.width * 0.5f, fs.height * 0.5f);

        reelLight[i] = Picture("shop/slot_light.webp", fs);
        reelLight[i]->setPosition(centre);
        frame->addChild(reelLight[i], 0, "light");

        reelStrip[i] = Picture("shop/slot_item.webp", eng::Size(100, 620));
        // The width is read while the sprite still shows its whole picture, before the next line
        // cuts the window down to one row.
        stripWidth = reelStrip[i]->getContentSize().width;
        reelStrip[i]->setTextureRect(eng::Rect(0, 0, stripWidth, kRowHeight));
        // Hidden under the question picture until SlotStart swaps the two; slotChangeImage swaps
        // them back after the spin.
        reelStrip[i]->setVisible(false);
        reelStrip[i]->setPosition(centre);
        frame->addChild(reelStrip[i], 0, "strip");

        eng::Sprite* cover = Picture("shop/slot_none.webp", eng::Size(100, 100));
        cover->setPosition(centre);
        frame->addChild(cover, 0, "question");
    }

    struct BundleButton {
        int id;
        float x;
        const char* picture;
        int price;
        const char* menu;
    };
    // The prices shown come from the same bundle constants that PressBundle checks and SlotStart
    // charges, so label and charge cannot drift apart.
    const BundleButton buttons[] = {
        {kBundle4, 0.27f, "shop/item4.webp", kFourBundle.price, "item4Menu"},
        {kBundle6, 0.73f, "shop/item6.webp", kSixBundle.price, "item6Menu"},
    };
    for (const BundleButton& b : buttons) {
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(
            Picture("shop/button_gold.webp", eng::Size(260, 110)), [this](eng::MenuItem* sender) { ShopUICallBack(sender); });
        item->setUserData(b.id);
        item->setName("item");
        const eng::Size is = item->getContentSize();

        eng::Sprite* bundle = Picture(b.picture, eng::Size(120, 50));
        bundle->setPosition(is.width * 0.5f, is.height * 0.68f);
        item->addChild(bundle, 0, "bundle");
        eng::Label* price = eng::Label::createWithTTF(hDataManager::GetData()->commaNumberFunc(b.price),
                                                      "fonts/arial.ttf", 35);
        price->setColor(eng::Color3B::WHITE);
        price->setPosition(is.width * 0.6f, is.height * 0.3f);
        item->addChild(price, 0, "price");

        eng::Menu* menu = eng::Menu::create({item});
        // The menu hangs on the machine, yet its height comes from the item page: a page 900 high
        // puts it at y 90 in the machine's coordinates.
        menu->setPosition(size.width * b.x, pageHeight * 0.1f);
        machine->addChild(menu, 0, b.menu);
    }
}

// Kinds count from 1 and pages from 0, so kind 2 shows "ticketTapBottom" and hides the other two.
// A kind out of range changes nothing.
void ShopScene::TapKindUISet(int kind) {
    if (kind < eTapKind_Gold || kind > eTapKind_Item || !shopBg) return;
    for (int page = 0; page < 3; ++page) {
        if (eng::Node* p = shopBg->getChildByName(kPageNames[page])) p->setVisible(page == kind - 1);
    }
}

// Keeps page and tab pictures in step and puts the other two toggles back to idle. ShopKind is not
// written, so it keeps the tab the shop was opened on.
void ShopScene::SelectTab(int kind) {
    TapKindUISet(kind);
    eng::MenuItemToggle* toggles[3] = {goldTabToggle, ticketTabToggle, itemTabToggle};
    for (int i = 0; i < 3; ++i) {
        if (toggles[i]) toggles[i]->setSelectedIndex(i == kind - 1 ? 1 : 0);
    }
}

void ShopScene::ShopUICallBack(eng::MenuItem* sender) {
    if (!sender) return;
    hSound::getInstance()->Sound_Effect(kClickSound);
    const int id = sender->getUserData();
    switch (id) {
    case kBack:
        // Raising the flags lets the next scene act on its first back key instead of spending it
        // on its own flag.
        SetFlagsDownFrom(ePriorityScene_ShopScene, true);
        LeaveShop();
        return;
    case kGoldTab:
    case kTicketTab:
    case kItemTab: {
        auto* toggle = dynamic_cast<eng::MenuItemToggle*>(sender);
        if (!toggle) return;
        const int kind = id == kGoldTab ? eTapKind_Gold : id == kTicketTab ? eTapKind_Ticket : eTapKind_Item;
        // A tab cannot be closed: pressing the open one only selects it again.
        if (toggle->getSelectedIndex() == 1) {
            // The toggle has already flipped when this runs, so index 1 means an idle tab was
            // pressed: its page opens and the other tabs go idle.
            SelectTab(kind);
        } else {
            // Index 0 means the open tab was pressed and flipped itself to idle. Its page is still
            // showing, so putting the picture back is enough.
            toggle->setSelectedIndex(1);
        }
        return;
    }
    case kGoldCounter:
        SelectTab(eTapKind_Gold);
        return;
    case kTicketCounter:
        SelectTab(eTapKind_Ticket);
        return;
    case kBundle4:
        PressBundle(kFourBundle.items);
        return;
    case kBundle6:
        PressBundle(kSixBundle.items);
        return;
    default:
        break;
    }
    if (id >= kFirstGoldPack && id < kFirstGoldPack + 6) {
        hNetworkMessage::GetData()->JniMessage(JNI_PURCHASE, id - kFirstGoldPack);
    } else if (id >= kFirstTicketPack && id < kFirstTicketPack + 6) {
        // Ticket products follow the six gold ones, so the third ticket pack sends 2 + 6 = 8.
        hNetworkMessage::GetData()->JniMessage(JNI_PURCHASE, id - kFirstTicketPack + 6);
    } else if (id >= kItemStar && id <= kItemBingo) {
        // The range test is a coarse filter; ShowItemHelp ignores an id that has no entry in
        // ItemButtons.
        ShowItemHelp(id);
    }
}

void ShopScene::ShowItemHelp(int id) {
    if (!itemPage) return;
    const ItemButton* button = nullptr;
    for (const ItemButton& b : ItemButtons()) {
        if (b.id == id) button = &b;
    }
    if (!button) return;

    if (eng::Node* old = itemPage->getChildByName("blackBox")) {
        // The old strip's timer goes with it. Otherwise a second press 2 s after the first would
        // have its new strip erased 1 s later instead of 3.
        unschedule("ItemExpEraseSchedule");
        old->removeFromParent();
    }
    const eng::Size winSize = eng::Engine::instance().getWinSize();
    const eng::Size stripSize(winSize.width, winSize.height * 0.05f);
    eng::Sprite* strip = eng::Sprite::createBlank(stripSize, eng::Color3B::BLACK);
    strip->setOpacity(kHelpStripOpacity);
    strip->setPosition(360, 640);
    itemPage->addChild(strip, 2, "blackBox");

    eng::Label* text = eng::Label::createWithSystemFont(hNetworkMessage::GetData()->transLanguage(button->help),
                                                        "Helvetica", 25);
    text->setColor(eng::Color3B::WHITE);
    strip->addChild(text, 0, "text");

    const int language = hNetworkMessage::GetData()->GetLanguageKind();
    if (PowerItemRules::HelpScrolls(button->kind, language)) {
        // Too long for the strip: it starts left and slides until its end shows.
        text->setAnchorPoint(eng::Vec2(0, 0.5f));
        text->setPosition(stripSize.width * 0.2f, stripSize.height * 0.5f);
        // The text starts at 0.2 of the strip's width and this distance brings its right end to
        // 0.9. On a strip 720 wide a text of 900 moves 396: its left end goes from 144 to -252 and
        // its right end stops at 648.
        const float distance = text->getContentSize().width - stripSize.width * 0.7f;
        text->runAction(eng::Sequence::create(
            {eng::DelayTime::create(0.3), eng::MoveBy::create(2.4, eng::Vec2(-distance, 0))}));
    } else {
        text->setPosition(stripSize.width * 0.5f, stripSize.height * 0.5f);
    }
    // The slide ends after 0.3 + 2.4 = 2.7 s, so the end of a long text rests for about 0.3 s
    // before the strip goes.
    scheduleOnce("ItemExpEraseSchedule", [this](float dt) { ItemExpEraseSchedule(dt); }, kHelpStripLife);
}

void ShopScene::ItemExpEraseSchedule(float) {
    if (itemPage) itemPage->removeChildByName("blackBox");
}

// Null for an id without a count label, including the -1 from ItemButtonOf, so callers have to
// test the result.
eng::Label* ShopScene::GetItemCountLabel(int id) const {
    switch (id) {
    case kItemStar: return randomMachingCountLabel;
    case kItemGold: return chipItemCountLabel;
    case kItemBingo: return successBingoCountLabel;
    case kItemDouble: return randomMachingDoubleCountLabel;
    case kItemRandom: return bbobgiItemCountLabel;
    default: return nullptr;
    }
}

// --- the slot machine ---------------------------------------------------------------

// A reel's result is the band of the bundle draw: SlotResultKind numbers the
// five kinds in the draw's order.
int ShopScene::SlotResultOf(int r) { return ItemBundleRules::DrawBand(r); }

// The top y of a result's picture on the strip, in steps of one row. The picture order differs
// from the draw order, hence the table. eSlotResult_None gives -1, which is no row, so reels are
// landed before EndSpin clears their results.
int ShopScene::LandingRow(int result) {
    switch (result) {
    case eSlotResult_RandomMaching: return 0;
    case eSlotResult_Chip: return 100;
    case eSlotResult_Bbobgi: return 400;
    case eSlotResult_RandomMachingDouble: return 300;
    case eSlotResult_SuccessBingo: return 200;
    default: return -1;
    }
}

// Judged by the two tick timers, one of which runs for the whole spin. EndSpin has to unschedule
// both, or the back key would stay blocked.
bool ShopScene::IsSpinning() const { return isScheduled("SlotItemSchedule") || isScheduled("KrVer_SlotSchedule"); }

// The tint is a sign to the player and locks nothing: slotReady is what refuses a press.
void ShopScene::ButtonColorChange(const eng::Color3B& color) {
    if (!itemPage) return;
    eng::Node* machine = itemPage->getChildByName("machineRound");
    if (!machine) return;
    for (const char* name : {"item4Menu", "item6Menu"}) {
        if (eng::Node* menu = machine->getChildByName(name)) menu->setColor(color);
    }
}

// y is the top edge of the visible part, so y 200 with height 100 shows the third row. The guard
// covers a reel number out of range or a strip not built yet.
void ShopScene::SetReelWindow(int reel, float y, float width, float height) {
    if (reel < 0 || reel >= kReels || !reelStrip[reel]) return;
    reelStrip[reel]->setTextureRect(eng::Rect(0, y, width, height));
}

void ShopScene::PressBundle(int n) {
    if (!slotReady) return;
    const Bundle& bundle = BundleOf(n);
    hDatahandler* data = hDatahandler::GetData();
    // This is the one gold check before the charge, as SlotStart subtracts without testing. Gold
    // equal to the price is enough. The refusal comes before slotReady is cleared, so the machine
    // stays usable behind the question.
    if (data->GetGold() < bundle.price) {
        if (LackGoldPopup* question = LackGoldPopup::create()) addChild(question, 5);
        return;
    }
    // Cleared before the spin starts, so a second press in the same frame is turned away before it
    // can pay again.
    slotReady = false;
    if (UsesFlicker(data->GetPlayerInfo().nation)) {
        KrVer_SlotStart(n);
    } else {
        NomalVer_SlotStart(n);
    }
    ButtonColorChange(eng::Color3B::GRAY);
    if (n == kFourBundle.items) {
        // Reels 4 and 5 take no part: cover them even if the last spin left them showing.
        for (int i = 4; i < kReels; ++i) {
            // A cover still due from the last spin gives up while slotReady is false. A four-item
            // spin started within 2 s of a six-item one would otherwise leave two old results on
            // show.
            reelStrip[i]->setVisible(false);
            if (eng::Node* cover = reelStrip[i]->getParent()->getChildByName("question")) cover->setVisible(true);
        }
    }
}

// SlotStart has to come first, since the ticks do nothing while reelCount is 0. The stop is asked
// for after 1 to 2.5 s, and the reels then brake for a while longer. At speed 5 the first sound
// comes after 1 / (2 * 5) = 0.1 s.
void ShopScene::NomalVer_SlotStart(int n) {
    SlotStart(n, true);
    schedule("SlotItemSchedule", [this](float dt) { SlotItemSchedule(dt); }, kNormalTick);
    scheduleOnce("SlotItemStopSchedule", [this](float dt) { SlotItemStopSchedule(dt); }, eng::randomFloat(1.0f, 2.5f));
    scheduleOnce("SlotSoundSchedule", [this](float dt) { SlotSoundSchedule(dt); }, 1.0f / (2.0f * spinSpeed));
}

// Needs no sound timer, because each flicker tick plays the reel sound itself. Passing false skips
// the separate experience save; the full save at the end of SlotStart follows either way.
void ShopScene::KrVer_SlotStart(int n) {
    SlotStart(n, false);
    schedule("KrVer_SlotSchedule", [this](float dt) { KrVer_SlotSchedule(dt); }, kFlickerTick);
    scheduleOnce("SlotItemStopSchedule", [this](float dt) { SlotItemStopSchedule(dt); }, eng::randomFloat(0.5f, 1.5f));
}

// Does the whole transaction before the first tick: experience, touch blocker, payment, rolls,
// credit, save. The caller must have checked the gold. A count that matches neither bundle returns
// before anything is changed.
void ShopScene::SlotStart(int n, bool normal) {
    if (n != kFourBundle.items && n != kSixBundle.items) return;
    const Bundle& bundle = BundleOf(n);
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* manager = hDataManager::GetData();

    data->SetExp(ItemBundleRules::PlusSaturated(data->GetExp(), bundle.exp));
    if (normal) manager->GameDataSave(eDataKind_Exp, data->GetExp(), true);

    // Nothing on the shop takes a touch until the spin ends, the back button included.
    eng::Sprite* blockerPicture = eng::Sprite::createBlank(eng::Size(720, 1280), eng::Color3B::WHITE);
    blockerPicture->setOpacity(0);
    eng::Menu* blocker = eng::Menu::create({eng::MenuItemSprite::create(blockerPicture)});
    blocker->setPosition(360, 640);
    addChild(blocker, 0, "clickBreakMenu");

    // Ends the blinking from the last spin, which may still be running when the player presses
    // again quickly.
    for (eng::Sprite* light : reelLight) {
        if (light) light->stopAllActions();
    }
    stopCount = 0;
    reelCount = n;

    data->SetGold(data->GetGold() - bundle.price);
    goldLabel->setString(manager->commaNumberFunc(data->GetGold()));
    stopRequested = false;

    for (int i = 0; i < n; ++i) {
        reelStrip[i]->setVisible(true);
        if (eng::Node* cover = reelStrip[i]->getParent()->getChildByName("question")) cover->setVisible(false);
        // The starting row is for show and has no bearing on the outcome. The item comes from a
        // separate roll of 1 to 100 on the next line, and the reel is later steered to it.
        const int k = eng::randomInt(0, 4);
        reelResult[i] = SlotResultOf(eng::randomInt(1, 100));
        SetReelWindow(i, kRowHeight * k, stripWidth, kScrollWindowHeight);
    }

    // The items are the player's from the moment the gold is taken: both go
    // into the saved game together, so a spin cut short by the end of the
    // process never leaves the gold spent and the items missing. The count
    // labels show them when the reels land.
    for (int i = 0; i < n; ++i) CreditSlotResult(reelResult[i]);
    // The last argument asks for no cloud upload here; EndSpin saves again and decides about the
    // upload.
    manager->GameDataSave(eDataKind_All, 0, false);
}

// Touches no reel itself: the running tick sees the flag at its next call and starts to slow down.
void ShopScene::SlotItemStopSchedule(float) { stopRequested = true; }

void ShopScene::SlotItemSchedule(float) {
    if (reelCount <= 0) return;
    if (!stopRequested) {
        for (int i = 0; i < reelCount; ++i) {
            const eng::Rect window = reelStrip[i]->getTextureRect();
            // The window starts on a multiple of 100 and moves by 5, so in this phase it meets 0
            // exactly before it jumps back to 500.
            const float y = window.origin.y > 0 ? window.origin.y - kFreeScrollStep : kStripWrap;
            SetReelWindow(i, y, window.size.width, window.size.height);
        }
        return;
    }

    // Keeps the landing sound to one per tick, however many reels land together.
    bool stopSoundPending = true;
    for (int i = 0; i < reelCount; ++i) {
        if (reelStopped[i]) continue;
        const eng::Rect window = reelStrip[i]->getTextureRect();
        const float y = window.origin.y;
        const float landing = static_cast<float>(LandingRow(reelResult[i]));
        // Landing waits for a step of at most 1 pixel, because the accepted band is 2 pixels wide
        // and cannot be stepped over at that speed. At 5 a strip aiming for 100 could go from 102
        // to 97 and miss it.
        if (spinSpeed <= 1.0f && landing - 1.0f <= y && y <= landing + 1.0f) {
            if (stopSoundPending) {
                hSound::getInstance()->Sound_Effect(kReelSound, kReelSoundGain);
                stopSoundPending = false;
            }
            ++stopCount;
            reelStopped[i] = true;
            // Snaps the strip from within a pixel of its row onto the exact row.
            SetReelWindow(i, landing, stripWidth, kRowHeight);
        } else {
            SetReelWindow(i, y > 0 ? y - spinSpeed : kStripWrap, window.size.width, window.size.height);
            // The speed is shared by the reels and stops falling once it is 1 or less, so the
            // strips keep creeping until each one meets its row.
            if (spinSpeed > 1.0f) spinSpeed -= kSlowDownPerReel;
        }
    }
    if (stopCount == reelCount) {
        // The two sound timers hand over to each other, so either may be the one pending; both
        // names are cancelled.
        unschedule("SlotSoundSchedule");
        unschedule("SlotSoundScheduleHelper");
        EndSpin();
    }
}

// Plays one sound and hands over to the helper, which hands back. Each wait is worked out anew
// from the current speed, from 0.1 s at speed 5 to nearly 0.5 s close to 1. At 1 or below the
// chain ends by itself.
void ShopScene::SlotSoundSchedule(float) {
    hSound::getInstance()->Sound_Effect(kReelSound, kReelSoundGain);
    if (spinSpeed > 1.0f) {
        scheduleOnce("SlotSoundScheduleHelper", [this](float dt) { SlotSoundScheduleHelper(dt); },
                     1.0f / (2.0f * spinSpeed));
    }
}

void ShopScene::SlotSoundScheduleHelper(float) {
    hSound::getInstance()->Sound_Effect(kReelSound, kReelSoundGain);
    if (spinSpeed > 1.0f) {
        scheduleOnce("SlotSoundSchedule", [this](float dt) { SlotSoundSchedule(dt); }, 1.0f / (2.0f * spinSpeed));
    }
}

// Each tick shows another random item per reel instead of scrolling. After the stop request the
// ticks grow further apart, and then the reels jump to their results together.
void ShopScene::KrVer_SlotSchedule(float) {
    if (reelCount <= 0) return;
    hSound::getInstance()->Sound_Effect(kReelSound, kReelSoundGain);

    auto flicker = [this]() {
        for (int i = 0; i < reelCount; ++i) {
            const eng::Rect window = reelStrip[i]->getTextureRect();
            // The row on show is recognised by its centre: a window of 100 on row 2 has its centre
            // at 250, so drawing k = 2 is repeated.
            const float centre = window.getMidY();
            int k = eng::randomInt(0, 4);
            // A new item every tick; the bound only guards against a generator gone wrong.
            for (int tries = 0; kRowHeight * k + kRowHeight * 0.5f == centre && tries < 64; ++tries) {
                k = eng::randomInt(0, 4);
            }
            SetReelWindow(i, kRowHeight * k, kRowHeight, kRowHeight);
        }
    };

    if (!stopRequested) {
        flicker();
        return;
    }
    if (spinSpeed < kFlickerEnd) {
        spinSpeed += kFlickerSlowDown;
        flicker();
        // The timer is registered again to give it the new, longer interval; the first step sets
        // it to 5.7 * 0.01 = 0.057 s.
        unschedule("KrVer_SlotSchedule");
        schedule("KrVer_SlotSchedule", [this](float dt) { KrVer_SlotSchedule(dt); }, spinSpeed * 0.01f);
        return;
    }
    for (int i = 0; i < reelCount; ++i) {
        SetReelWindow(i, static_cast<float>(LandingRow(reelResult[i])), kRowHeight, kRowHeight);
    }
    EndSpin();
}

// Reached from both presentations once the reels show their results, and puts the machine back in
// its idle state. Credit and payment are already done, so this shows the new counts, unlocks the
// shop and saves. The ticks return early for a reelCount of 0, so the loop runs at least once and
// its unlocking lines are reached.
void ShopScene::EndSpin() {
    hDataManager* manager = hDataManager::GetData();
    for (int i = 0; i < reelCount; ++i) {
        // The item was credited when the spin started; its count shows now.
        const int kind = ItemBundleRules::KindOfBand(reelResult[i]);
        // Two reels with the same item write the same label twice with the same final count, which
        // already holds both.
        if (eng::Label* label = GetItemCountLabel(ItemButtonOf(kind)))
            label->setString(std::to_string(PowerItemRules::OwnedCount(kind)));
        reelLight[i]->runAction(eng::Blink::create(1.0, 5));
        slotReady = true;
        ButtonColorChange(eng::Color3B::WHITE);
        removeChildByName("clickBreakMenu");
        eng::Sprite* strip = reelStrip[i];
        // The delay runs as an action on the strip itself and carries the strip's pointer, so each
        // reel is covered on its own.
        strip->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kCoverDelay), eng::CallFunc::create([this, strip]() { slotChangeImage(strip); })}));
        // Cleared after the kind was read above; the next spin needs reelStopped false, or its
        // reel would be skipped and never counted.
        reelResult[i] = eSlotResult_None;
        reelStopped[i] = false;
    }
    hSound::getInstance()->Sound_Effect(kSpinEndSound);
    // Every second spin of a visit uploads the cloud save, starting with the first.
    manager->GameDataSave(eDataKind_All, 0, uploadNext);
    uploadNext = !uploadNext;
    spinSpeed = kIdleSpinSpeed;
    reelCount = 0;
    // One of these two was never started in this spin; cancelling both saves asking which
    // presentation ran.
    unschedule("SlotItemSchedule");
    unschedule("KrVer_SlotSchedule");
}

void ShopScene::slotChangeImage(eng::Node* strip) {
    // If a new spin has begun within the 2 s delay, the strip is in use again and must stay
    // visible.
    if (!slotReady || !strip) return;
    strip->setVisible(false);
    if (eng::Node* frame = strip->getParent()) {
        if (eng::Node* cover = frame->getChildByName("question")) cover->setVisible(true);
    }
}

// --- leaving and the purchase queue -----------------------------------------------------

void ShopScene::BackKeyReleased() {
    hDatahandler* data = hDatahandler::GetData();
    // A lowered flag means another layer took the back key, such as a popup that has just closed.
    // This release raises the flag again, and the next one leaves the shop.
    if (!data->GetPriority()[ePriorityScene_ShopScene]) {
        data->SetScenePriority(ePriorityScene_ShopScene, true);
        return;
    }
    SetFlagsDownFrom(ePriorityScene_ShopScene, false);
    data->SetScenePriority(ePriorityScene_ShopScene, true);
    hSound::getInstance()->Sound_Effect(kClickSound);
    // The touch blocker does not stop keys, so the back key needs its own test here.
    if (IsSpinning()) return;   // a spin cannot be left half-way
    LeaveShop();
}

void ShopScene::LeaveShop() {
    hDatahandler* data = hDatahandler::GetData();
    eng::Scene* next = nullptr;
    switch (data->GetBackSceneKind()) {
    case ePriorityScene_MyInfoScene:
        // The way back is used up before the next scene is made, so that scene and later shop
        // visits do not inherit it. The default case leaves the value alone.
        data->SetBackSceneKind(ePriorityScene_MainMenuScene);
        next = MyInfoScene::scene();
        break;
    case ePriorityScene_ResultScene:
        data->SetBackSceneKind(ePriorityScene_MainMenuScene);
        next = ResultScene::scene();
        break;
    case ePriorityScene_BbobgiScene:
        data->SetBackSceneKind(ePriorityScene_MainMenuScene);
        next = BbobgiScene::scene();
        break;
    case ePriorityScene_MultiResultScene:
        // Set before the scene is made, so it can be read while that scene is being built.
        data->IsBackFromShop = true;
        data->SetBackSceneKind(ePriorityScene_MainMenuScene);
        next = MultiResultScene::scene();
        break;
    default:
        // The main menu reads BackSceneKind to reopen the lobby (4) or the stake popup (5).
        next = MainMenuScene::MainScene();
        break;
    }
    // If the scene could not be made, the player stays in the shop. In the cases above the back
    // kind is already the main menu by then, so another try leads there.
    if (next) eng::Engine::instance().replaceScene(next);
}

// Takes one finished purchase per frame, so three queued ones need three frames. It credits
// nothing: it reads the current holdings and redraws the counter that the product belongs to.
void ShopScene::update(float) {
    hNetworkMessage* net = hNetworkMessage::GetData();
    if (net->boughtItems.empty()) return;
    const int product = net->boughtItems.front();
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* manager = hDataManager::GetData();
    if (product >= 0 && product <= 5) {
        goldLabel->setString(manager->commaNumberFunc(data->GetGold()));
    } else if (product >= 6 && product <= 11) {
        ticketLabel->setString(manager->commaNumberFunc(data->GetTicket()));
    }
    // Removed even when the number fits neither range, so an unknown product cannot hold up the
    // ones behind it.
    net->boughtItems.erase(net->boughtItems.begin());
}
