/*
 * Asks whether to pay gold for extra balls and carries out the answer. Grant takes the payment,
 * raises the price and resumes the engine; Decline resumes it and moves on to the result scene;
 * too little gold swaps this popup for ContinueGoldBuyPopup. Price, gold, continue count and
 * experience are held in the shared hDatahandler, so they outlast the popup. The answered flag
 * lets the first accepted answer win, be it a button or the back key.
 */
#include "game_popups/ContinuePopup.h"

#include <climits>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hSound.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "game/GameEventLog.h"
#include "game_popups/ContinueGoldBuyPopup.h"
#include "game_popups/PopupKit.h"
#include "game_popups/ResultScene.h"

namespace {
constexpr int kOwnFlag = ePriorityScene_ContinuePopup;
constexpr int kExpPerContinue = 20;
}  // namespace

ContinuePopup* ContinuePopup::create() { return eng::makeRef<ContinuePopup>(); }

bool ContinuePopup::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);
    UISet();
    // Logged after UISet, which may replace a price below 1, so the event carries the price on the
    // button.
    GameEventLog::ContinueOffer(hDatahandler::GetData()->GetContinueCost());
    return true;
}

void ContinuePopup::UISet() {
    const eng::Size win = popupkit::WinSize();
    const float w = win.width, h = win.height;

    addChild(popupkit::Veil(eng::Size(w, 0.9f * h), eng::Vec2(0.5f * w, 0.44f * h), 190, "bgWall", ""));

    eng::Sprite* frame = popupkit::AddPanel(this, 0.4f * h);
    const eng::Size fs = frame->getContentSize();
    popupkit::AddTitleBar(frame, "continue/continue.webp", 0.87f, eng::Size(560, 90));

    eng::Sprite* ball = popupkit::Picture("continue/ball.webp", eng::Size(150, 150));
    ball->setPosition(0.32f * fs.width, 0.5f * fs.height);
    frame->addChild(ball);
    eng::Sprite* five = popupkit::Picture("continue/num_g05.webp", eng::Size(60, 80));
    five->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    five->setPosition(0.55f * fs.width, 0.45f * fs.height);
    frame->addChild(five);
    eng::Sprite* balls = popupkit::Picture("continue/balls.webp", eng::Size(120, 50));
    balls->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    balls->setPosition(0.7f * fs.width, 0.45f * fs.height);
    frame->addChild(balls);

    auto onPress = [this](eng::MenuItem* sender) { ButtonCallBack(sender); };
    eng::MenuItemSprite* no = popupkit::Button("common/no.webp", kNo, "no", eng::Size(200, 90), onPress);
    no->setPosition(0.25f * fs.width, 0.2f * fs.height);
    eng::MenuItemSprite* yes =
        popupkit::Button("continue/button_yellow.webp", kContinue, "continue", eng::Size(280, 100), onPress);
    yes->setPosition(0.7f * fs.width, 0.2f * fs.height);

    hDatahandler* data = hDatahandler::GetData();
    // Corrected in the shared data, not just on the label, because the gold check and Grant read
    // the price from there again. A price of 0 would grant the balls for nothing, and a negative
    // one would add gold.
    if (data->GetContinueCost() < 1) {
        eng::log("ContinuePopup: continue price %d is not positive, base price used", data->GetContinueCost());
        data->SetContinueCost(kBaseCost);
    }
    const int cost = data->GetContinueCost();
    eng::Label* price =
        eng::Label::createWithTTF(hDataManager::GetData()->commaNumberFunc(cost), "fonts/arial.ttf", 40);
    price->setName("price");
    price->setColor(eng::Color3B::WHITE);
    price->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
    price->setPosition(0.4f * yes->getContentSize().width, 0.5f * yes->getContentSize().height);
    yes->addChild(price);

    eng::Menu* menu = eng::Menu::create({no, yes});
    menu->setName("menu");
    frame->addChild(menu);
}

// Half as much again, rounded up for odd prices: 1,000 gives 3,001 / 2 = 1,500 and 1,001 gives
// 3,004 / 2 = 1,502. The product needs 64 bits, since three times a price passes the top of int
// from about 716 million on; the result then stops at INT_MAX if it is still too large.
int ContinuePopup::NextCost(int price) {
    if (price < 1) return kBaseCost;
    const long long next = (3LL * price + 1) / 2;
    return next > INT_MAX ? INT_MAX : static_cast<int>(next);
}

void ContinuePopup::ButtonCallBack(eng::MenuItem* sender) {
    if (!sender || answered) return;
    // Grant and the gold branch remove this popup from its parent and Decline replaces the scene,
    // so a reference keeps it alive until the method returns.
    eng::RefPtr<eng::Node> keep(this);
    switch (sender->getUserData()) {
    case kNo:
        answered = true;
        popupkit::Click();
        Decline();
        break;
    case kContinue: {
        hDatahandler* data = hDatahandler::GetData();
        // Set before anything is paid, so a second press in the same frame cannot pay twice.
        answered = true;
        // Equal gold is enough: 1,500 against a price of 1,500 goes to Grant and leaves 0.
        if (data->GetGold() >= data->GetContinueCost()) {
            Grant();
        } else {
            popupkit::Click();
            if (eng::Node* parent = getParent()) {
                if (ContinueGoldBuyPopup* offer = ContinueGoldBuyPopup::create()) parent->addChild(offer, 5);
            }
            // Neither resume nor ReleaseBackKey is called on this way out, since the gold popup
            // takes over with the game still paused.
            removeFromParent();
        }
        break;
    }
    default:
        break;
    }
}

void ContinuePopup::Grant() {
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* saved = hDataManager::GetData();
    hSound::getInstance()->Sound_Effect("sound/ogg/bingo_10.ogg");

    // Sets the number of extra balls; it does not add to what is there.
    data->SetContinueSystemBalls(kExtraBalls);
    data->SetContinueCount(data->GetContinueCount() + 1);

    // The continue is paid before the price rises; the offer grants it only
    // when the gold covers the price, so the gold never goes below zero.
    const int cost = data->GetContinueCost();
    GameEventLog::ContinueTaken(cost, kExtraBalls);
    data->SetGold(data->GetGold() - cost);
    saved->GameDataSave(eDataKind_Gold, data->GetGold(), true);
    data->SetContinueCost(NextCost(cost));

    popupkit::ReleaseBackKey(kOwnFlag);

    // Added in 64 bits and capped: from 2,147,483,640 the sum would be 2,147,483,660, and
    // 2,147,483,647 is stored.
    const long long exp = static_cast<long long>(data->GetExp()) + kExpPerContinue;
    data->SetExp(exp > INT_MAX ? INT_MAX : static_cast<int>(exp));
    saved->GameDataSave(eDataKind_Exp, data->GetExp(), true);

    // Comes after balls, gold and price are settled, so the game runs on with the new values.
    eng::Engine::instance().resume();
    removeFromParent();
}

void ContinuePopup::Decline() {
    // The offer stands over a paused engine, and that pause belongs to the engine, not to the
    // scene; it has to be lifted for the result scene to run.
    eng::Engine::instance().resume();
    if (eng::Scene* result = ResultScene::scene()) eng::Engine::instance().replaceScene(result);
}

// The back key counts as No. The answer is marked only after the claim succeeds, so a refused
// claim leaves both buttons usable.
void ContinuePopup::BackKeyReleased() {
    if (answered) return;
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    eng::RefPtr<eng::Node> keep(this);
    answered = true;
    popupkit::Click();
    Decline();
}
