#include "shop/ShopScene.h"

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
#include "game_popups/ResultScene.h"
#include "match/MultiResultScene.h"
#include "menu/MainMenuScene.h"
#include "shop/BbobgiScene.h"

namespace {

constexpr const char* kClickSound = "sound/ogg/bingo_01.ogg";
const char* const kPageNames[3] = {"goldTapBottom", "ticketTapBottom", "itemTapBottom"};
constexpr float kPackRows[6] = {0.765f, 0.634f, 0.503f, 0.372f, 0.241f, 0.11f};

eng::Sprite* Picture(const std::string& file, const eng::Size& fallback) {
    if (eng::Sprite* s = eng::Sprite::create(file)) return s;
    return eng::Sprite::createBlank(fallback);
}

void SetFlagsDownFrom(int top, bool value) {
    for (int i = top; i >= 0; --i) hDatahandler::GetData()->SetScenePriority(i, value);
}

}  // namespace

eng::Scene* ShopScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (ShopScene* layer = ShopScene::create()) scene->addChild(layer, 0, "ShopScene");
    return scene;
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

    ShopUISet();

    if (data->GetShopKind() < eTapKind_Gold || data->GetShopKind() > eTapKind_Item) data->SetShopKind(eTapKind_Gold);
    TapKindUISet(data->GetShopKind());

    scheduleUpdate();
    return true;
}

void ShopScene::ShopUISet() {
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* manager = hDataManager::GetData();
    hNetworkMessage* net = hNetworkMessage::GetData();
    auto callback = [this](eng::MenuItem* sender) { ShopUICallBack(sender); };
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
    for (int page = 0; page < 3; ++page) {
        eng::Sprite* p = eng::Sprite::createBlank(bg);
        p->setOpacity(0);
        p->setVisible(false);
        p->setPosition(bg.width * 0.5f, bg.height * 0.5f);
        shopBg->addChild(p, 0, kPageNames[page]);
        if (page == 2) break;   // the item tab's slot machine is not built here
        for (int row = 0; row < 6; ++row) {
            const int product = page * 6 + row;
            const int id = page == 0 ? kFirstGoldPack + row : kFirstTicketPack + row;
            const std::string file = std::string(page == 0 ? "shop/gold_list" : "shop/ticket_list") +
                                     std::to_string(row) + ".webp";
            eng::MenuItemSprite* pack = button(p, file, eng::Size(600, 110), id,
                                               eng::Vec2(bg.width * 0.5f, bg.height * kPackRows[row]),
                                               "pack" + std::to_string(product));
            eng::Label* price = eng::Label::createWithSystemFont(net->inappPrice[product], "Helvetica", 42);
            price->setColor(eng::Color3B::WHITE);
            price->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
            price->setPosition(pack->getContentSize().width * 0.79f, pack->getContentSize().height * 0.5f);
            pack->addChild(price, 0, "price");
        }
    }
}

void ShopScene::TapKindUISet(int kind) {
    if (kind < eTapKind_Gold || kind > eTapKind_Item || !shopBg) return;
    for (int page = 0; page < 3; ++page) {
        if (eng::Node* p = shopBg->getChildByName(kPageNames[page])) p->setVisible(page == kind - 1);
    }
}

void ShopScene::ShopUICallBack(eng::MenuItem* sender) {
    if (!sender) return;
    hSound::getInstance()->Sound_Effect(kClickSound);
    const int id = sender->getUserData();
    if (id == kBack) {
        SetFlagsDownFrom(ePriorityScene_ShopScene, true);
        LeaveShop();
    } else if (id >= kFirstGoldPack && id < kFirstGoldPack + 6) {
        hNetworkMessage::GetData()->JniMessage(JNI_PURCHASE, id - kFirstGoldPack);
    } else if (id >= kFirstTicketPack && id < kFirstTicketPack + 6) {
        hNetworkMessage::GetData()->JniMessage(JNI_PURCHASE, id - kFirstTicketPack + 6);
    } else if (id == kGoldCounter) {
        TapKindUISet(eTapKind_Gold);
    } else if (id == kTicketCounter) {
        TapKindUISet(eTapKind_Ticket);
    }
}

void ShopScene::BackKeyReleased() {
    hDatahandler* data = hDatahandler::GetData();
    if (!data->GetPriority()[ePriorityScene_ShopScene]) {
        data->SetScenePriority(ePriorityScene_ShopScene, true);
        return;
    }
    SetFlagsDownFrom(ePriorityScene_ShopScene, false);
    data->SetScenePriority(ePriorityScene_ShopScene, true);
    hSound::getInstance()->Sound_Effect(kClickSound);
    LeaveShop();
}

void ShopScene::LeaveShop() {
    hDatahandler* data = hDatahandler::GetData();
    eng::Scene* next = nullptr;
    switch (data->GetBackSceneKind()) {
    case ePriorityScene_ResultScene:
        data->SetBackSceneKind(ePriorityScene_MainMenuScene);
        next = ResultScene::scene();
        break;
    case ePriorityScene_BbobgiScene:
        data->SetBackSceneKind(ePriorityScene_MainMenuScene);
        next = BbobgiScene::scene();
        break;
    case ePriorityScene_MultiResultScene:
        data->IsBackFromShop = true;
        data->SetBackSceneKind(ePriorityScene_MainMenuScene);
        next = MultiResultScene::scene();
        break;
    case ePriorityScene_MyInfoScene:
        // The profile screen is not part of the game yet: its visitors return to the main menu.
        data->SetBackSceneKind(ePriorityScene_MainMenuScene);
        next = MainMenuScene::MainScene();
        break;
    default:
        // The main menu reads BackSceneKind to reopen the lobby (4) or the stake popup (5).
        next = MainMenuScene::MainScene();
        break;
    }
    if (next) eng::Engine::instance().replaceScene(next);
}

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
    net->boughtItems.erase(net->boughtItems.begin());
}
