/*
 * Lets the player choose a stake and ask for a quick match, with shortcuts to the shop for gold
 * and items. `stake` holds the choice; ChooseStake() keeps it in step with the toggles and the
 * cost labels, and it reaches the shared data only when Play passes the gold and draw-table
 * checks. The popup stays open after the request, and Close() withdraws the waiting mark. The
 * back-scene value decides whether the shop returns here, so closing for good clears it while
 * going to the shop sets it.
 */
#include "match/BettingPopup.h"

#include <climits>
#include <cstdio>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "game_popups/PopupKit.h"
#include "match/MatchRules.h"
#include "menu/LackGoldPopup.h"
#include "shop/ShopScene.h"

namespace {

constexpr int kOwnFlag = ePriorityScene_BettingPopup;
const eng::Color3B kChosenTint(100, 100, 100);
const eng::Color3B kLossColour(67, 218, 236);

const eng::Size kBoardSize(640, 900);
const eng::Size kCloseSize(60, 60);
const eng::Size kShortcutSize(250, 70);
const eng::Size kPanelSize(560, 60);
const eng::Size kStakeSize(170, 170);
const eng::Size kPlaySize(300, 100);

struct Spot {
    float x, y;
};
// Positions as fractions of the board, two rows of three. Index k means the same stake here, in
// kLabelSpots, in kStakes and in stakeToggles, so a change of order has to be made in all of them.
constexpr Spot kToggleSpots[BettingPopup::kStakeCount] = {{0.21f, 0.66f}, {0.5f, 0.66f}, {0.79f, 0.66f},
                                                          {0.21f, 0.34f}, {0.5f, 0.34f}, {0.79f, 0.34f}};
// Each label stands 0.09 to the right of its toggle's centre and 0.10 below it; move the two
// tables together.
constexpr Spot kLabelSpots[BettingPopup::kStakeCount] = {{0.3f, 0.56f}, {0.59f, 0.56f}, {0.88f, 0.56f},
                                                         {0.3f, 0.24f}, {0.59f, 0.24f}, {0.88f, 0.24f}};

eng::Label* Text(const std::string& text, float size, const eng::Color3B& colour) {
    eng::Label* label = eng::Label::createWithTTF(text, "fonts/arial.ttf", size);
    label->setColor(colour);
    return label;
}

// Puts `item` alone in a menu named `name` at `at` of `parent`.
eng::Menu* Lonely(eng::Node* parent, eng::MenuItem* item, const eng::Vec2& at, const std::string& name) {
    eng::Menu* menu = eng::Menu::create({item});
    menu->setPosition(at);
    parent->addChild(menu, 0, name);
    return menu;
}

// The five power items together (a cloud copy may bring any counts).
int ItemTotal() {
    hDatahandler* data = hDatahandler::GetData();
    // The cast on the first term makes the whole chain of additions 64-bit; without it the sum
    // could overflow before the clamp below sees it.
    const long long sum = static_cast<long long>(data->GetBbobgiItem()) + data->GetChipItem() +
                          data->GetRandomMachingDoubleitem() + data->GetRandomMaching() +
                          data->GetSuccessBingoItem();
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

}  // namespace

// Before C++17 a static constexpr array that is indexed at run time also needs this definition
// outside the class, or the program does not link.
constexpr int BettingPopup::kStakes[];

BettingPopup* BettingPopup::create() { return eng::makeRef<BettingPopup>(); }

// The stake is cleared before UISet() builds the toggles, which all start on their plain face, so
// the choice and the picture agree from the start.
bool BettingPopup::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);
    stake = eBettingKind_None;
    // The match draws its balls from this table.
    hDataManager* dm = hDataManager::GetData();
    // A zero in this one entry is taken to mean that the table has not been loaded yet, so a
    // filled table is not loaded again each time the popup opens.
    if (dm->multiSystemBall[1][1] == 0) dm->LoadMultiSystemNum();
    UISet();
    return true;
}

// Everything but the veil hangs on the board and is placed by fractions of the board's real size,
// so a board picture of another size carries its contents along.
void BettingPopup::UISet() {
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* dm = hDataManager::GetData();
    const eng::Size win = popupkit::WinSize();
    auto onPress = [this](eng::MenuItem* sender) { MenuUICallBack(sender); };

    addChild(popupkit::Veil(win, eng::Vec2(0.5f * win.width, 0.5f * win.height), 190, "bgTouchBlock",
                            "bgTouchBlockMenu"));

    board = popupkit::Picture("common/popup2.webp", kBoardSize);
    board->setPosition(0.5f * win.width, 0.42f * win.height);
    addChild(board, 0, "board");
    const eng::Size bs = board->getContentSize();
    auto at = [&](float x, float y) { return eng::Vec2(x * bs.width, y * bs.height); };

    Lonely(board, popupkit::Button("common/close.webp", kClose, "item", kCloseSize, onPress), at(0.96f, 0.98f),
           "closeMenu");

    eng::MenuItemSprite* gold = popupkit::Button("common/gold.webp", kGoldShortcut, "item", kShortcutSize, onPress);
    eng::Label* goldLabel = Text(dm->commaNumberFunc(data->GetGold()), 35, eng::Color3B::WHITE);
    goldLabel->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_RIGHT);
    goldLabel->setPosition(0.75f * gold->getContentSize().width, 0.5f * gold->getContentSize().height);
    gold->addChild(goldLabel, 0, "goldLabel");
    Lonely(board, gold, at(0.3f, 0.92f), "goldMenu");

    eng::MenuItemSprite* items =
        popupkit::Button("menu_main/power.webp", kItemShortcut, "item", kShortcutSize, onPress);
    eng::Label* itemLabel = Text(dm->commaNumberFunc(ItemTotal()), 35, eng::Color3B::WHITE);
    itemLabel->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_RIGHT);
    itemLabel->setPosition(0.6f * items->getContentSize().width, 0.5f * items->getContentSize().height);
    items->addChild(itemLabel, 0, "itemLabel");
    Lonely(board, items, at(0.7f, 0.92f), "itemMenu");

    eng::Sprite* panel = popupkit::Picture("multi/winlose.webp", kPanelSize);
    panel->setPosition(at(0.5f, 0.85f));
    board->addChild(panel, 0, "winLose");
    const eng::Size ps = panel->getContentSize();
    const int played = data->GetTotalPlayCount_multi();
    const int wins = data->GetWinCount_multi();

    eng::Label* winTitle = Text("WIN", 25, eng::Color3B::YELLOW);
    winTitle->setPosition(0.3f * ps.width, 0.5f * ps.height);
    panel->addChild(winTitle, 0, "winTitle");
    char percent[32];
    // The text is put together from three pieces: 12 wins at 40 percent give "12", "(40" and "%)",
    // shown as 12(40%).
    std::snprintf(percent, sizeof percent, "(%d", MatchRules::WinPercent(wins, played));
    eng::Label* winCount = Text(dm->commaNumberFunc(wins) + percent + "%)", 25, eng::Color3B::YELLOW);
    winCount->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_LEFT);
    // The count is a child of its title and starts at 1.2 times the title's width, which leaves a
    // gap of a fifth of that width whatever the font yields.
    winCount->setPosition(1.2f * winTitle->getContentSize().width, 0.5f * winTitle->getContentSize().height);
    winTitle->addChild(winCount, 0, "wins");

    eng::Label* lossTitle = Text("LOSE", 25, kLossColour);
    lossTitle->setPosition(0.6f * ps.width, 0.5f * ps.height);
    panel->addChild(lossTitle, 0, "loseTitle");
    // Losses are not read from a counter but derived from matches played and wins: 40 played with
    // 12 won shows 28. A played match that was not recorded as a win therefore appears as a loss.
    eng::Label* lossCount = Text(dm->commaNumberFunc(MatchRules::Plus(played, -wins)), 25, kLossColour);
    lossCount->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_LEFT);
    lossCount->setPosition(1.2f * lossTitle->getContentSize().width, 0.5f * lossTitle->getContentSize().height);
    lossTitle->addChild(lossCount, 0, "losses");

    // Each toggle has two faces made from the same picture, index 0 plain and index 1 darkened.
    // Its id is kFirstStake + k, from which MenuUICallBack() gets k back.
    for (int k = 0; k < kStakeCount; ++k) {
        eng::MenuItemSprite* plain =
            eng::MenuItemSprite::create(popupkit::Picture("multi/card_multi.webp", kStakeSize));
        eng::Sprite* dark = popupkit::Picture("multi/card_multi.webp", kStakeSize);
        dark->setColor(kChosenTint);
        eng::MenuItemSprite* chosen = eng::MenuItemSprite::create(dark);
        eng::MenuItemToggle* toggle = eng::MenuItemToggle::create(onPress, {plain, chosen});
        toggle->setUserData(kFirstStake + k);
        toggle->setName("item");
        toggle->setSelectedIndex(0);
        stakeToggles[k] = toggle;
        Lonely(board, toggle, at(kToggleSpots[k].x, kToggleSpots[k].y), "stakeMenu" + std::to_string(k + 1));
    }
    for (int k = 0; k < kStakeCount; ++k) {
        eng::Label* cost = Text(dm->commaNumberFunc(kStakes[k]), 30, eng::Color3B::WHITE);
        cost->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_RIGHT);
        cost->setPosition(at(kLabelSpots[k].x, kLabelSpots[k].y));
        // The name is the only link to the label: GetStakeLabel() looks it up as "Cost" plus k +
        // 1, so both places must use the same pattern.
        board->addChild(cost, 0, "Cost" + std::to_string(k + 1));
    }

    eng::MenuItemSprite* play = popupkit::Button("common/play.webp", kPlay, "item", kPlaySize, onPress);
    play->setPressedTint(kChosenTint);
    Lonely(board, play, at(0.5f, 0.11f), "playMenu");
}

// Null for an index out of range, before the board is built, or when no such label is found;
// callers test the result before colouring it.
eng::Label* BettingPopup::GetStakeLabel(int k) const {
    if (!board || k < 0 || k >= kStakeCount) return nullptr;
    return board->getChildByName<eng::Label>("Cost" + std::to_string(k + 1));
}

void BettingPopup::MenuUICallBack(eng::MenuItem* sender) {
    if (!sender) return;
    popupkit::Click();
    hDatahandler* data = hDatahandler::GetData();
    const int id = sender->getUserData();
    switch (id) {
    case kClose:
        popupkit::ReleaseBackKey(kOwnFlag);
        ForgetWayBack();
        Close();
        break;
    case kPlay:
        // Gold equal to the stake is enough. When it falls short, the question is laid over this
        // popup, which stays open with its choice kept, and the way back is set so that a visit to
        // the shop can return here.
        if (data->GetGold() < stake) {
            data->SetIsPopUp(true);
            data->SetBackSceneKind(ePriorityScene_BettingPopup);
            if (LackGoldPopup* question = LackGoldPopup::create()) addChild(question, 1, "LackGoldPopup");
            break;
        }
        // Checked before anything is recorded: without a usable draw table no stake is passed on
        // and no match is asked for.
        if (!MatchRules::DrawTableReady("BettingPopup")) break;
        // Recorded before the request goes out, so the stake is in place when the match starts. No
        // gold is taken here.
        data->SetBettingKind(static_cast<e_BettingKind>(stake));
        // Opened over the game-service panel, the flag is the panel's.
        if (data->GetIsSlideMulti()) data->SetIsPopUp(false);
        hNetworkMessage::GetData()->JniMessage(JNI_QUICK_MATCH, 0);
        hNetworkMessage::GetData()->SetIsWaitingForMatch(true);
        break;
    case kGoldShortcut:
        GoToShop(eTapKind_Gold);
        break;
    case kItemShortcut:
        GoToShop(eTapKind_Item);
        break;
    default:
        // The range test guarantees ChooseStake() an index inside kStakes; other ids are only
        // logged.
        if (id >= kFirstStake && id < kFirstStake + kStakeCount) ChooseStake(id - kFirstStake);
        else eng::log("BettingPopup: press with unknown id %d ignored", id);
        break;
    }
}

// Needs k within 0..kStakeCount - 1. A press on a new stake selects it and deselects the rest; a
// second press on the same one goes back to no stake. All labels are whitened first, so both
// outcomes start from the same state, and every toggle's face is set explicitly instead of relying
// on what the press did to it.
void BettingPopup::ChooseStake(int k) {
    for (int i = 0; i < kStakeCount; ++i)
        if (eng::Label* label = GetStakeLabel(i)) label->setColor(eng::Color3B::WHITE);
    const int value = kStakes[k];
    if (stake == value) {
        stake = eBettingKind_None;
        for (eng::MenuItemToggle* toggle : stakeToggles)
            if (toggle) toggle->setSelectedIndex(0);
        return;
    }
    stake = value;
    if (eng::Label* label = GetStakeLabel(k)) label->setColor(eng::Color3B::GRAY);
    for (int i = 0; i < kStakeCount; ++i)
        if (stakeToggles[i]) stakeToggles[i]->setSelectedIndex(i == k ? 1 : 0);
}

// The tab and the way back are set before the shop is made, since it opens on the tab it finds
// then. ForgetWayBack() is left out on purpose of the return here. After Close() only the local
// values are used, as this popup has been removed from its parent by then.
void BettingPopup::GoToShop(int tab) {
    hDatahandler* data = hDatahandler::GetData();
    data->SetShopKind(tab);
    data->SetIsPopUp(false);
    data->SetBackSceneKind(ePriorityScene_BettingPopup);
    Close();
    if (eng::Scene* shop = ShopScene::scene()) eng::Engine::instance().replaceScene(shop);
}

// The shared ending of the close button, the back key and the shop shortcuts. It does not touch
// the way back, which each caller settles beforehand.
void BettingPopup::Close() {
    hDatahandler* data = hDatahandler::GetData();
    // Whoever closes the popup no longer waits for the match it asked for.
    hNetworkMessage::GetData()->SetIsWaitingForMatch(false);
    if (data->GetIsSlideMulti()) data->SetIsPopUp(false);
    // Removed from inside its own handler: the frame keeps it alive.
    removeFromParentAndCleanup(true);
}

void BettingPopup::ForgetWayBack() {
    // A not-enough-gold question answered "no" left the way back to this
    // popup set; closed, the popup must not come back at the next visit.
    hDatahandler* data = hDatahandler::GetData();
    // Resets the value only when it names this popup; a way back set for another screen is kept.
    if (data->GetBackSceneKind() == ePriorityScene_BettingPopup) data->SetBackSceneKind(ePriorityScene_MainMenuScene);
}

// The click comes before the claim, so it sounds even for a press that belonged to a popup above,
// such as the not-enough-gold question; that press leaves this popup open.
void BettingPopup::BackKeyReleased() {
    popupkit::Click();
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    ForgetWayBack();
    Close();
}
