/*
 * Shows the outcome of an online match, books its statistics and settles what comes next: a
 * rematch, a new opponent, the shop or the way out. init drops old messages and reads the result,
 * UISet builds the screen and books the match, and from then on update handles one network message
 * a frame while UICallBack handles presses. The rematch is a handshake between the two:
 * EnemyRematch records the opponent's offer, askedRematch this side's request, and whichever meets
 * the other ends in AcceptRematch. A visit to the shop replaces the scene, so what must survive it
 * is kept in hDatahandler and hNetworkMessage.
 */
#include "match/MultiResultScene.h"

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Actions.h"
#include "engine/DigitLabel.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "game_popups/PopupKit.h"
#include "match/MatchRules.h"
#include "menu/LackGoldPopup.h"
#include "menu/MainMenuScene.h"
#include "shop/BbobgiScene.h"
#include "shop/ShopScene.h"

namespace {

constexpr int kOwnFlag = ePriorityScene_MultiResultScene;
constexpr float kLeaveDelay = 0.4f;
// The advert needs more than this count: 30 shows none, 31 does.
constexpr int kReviewCountForAdvert = 30;
// Given for a finished match, won or lost; kWinExp comes on top, so a win brings 2 + 5 = 7.
constexpr int kResultExp = 2;
constexpr int kWinExp = 5;
constexpr const char* kWinSound = "sound/ogg/bingo_90.ogg";
constexpr const char* kLoseSound = "sound/ogg/bingo_91.ogg";

using eng::Node;
using eng::Size;
using eng::Sprite;
using eng::Vec2;

// Turns fractions of the parent's size into a position inside it: (0.55, 0.2) on a 240 by 240
// panel is (132, 48).
Vec2 At(const Node* parent, float fx, float fy) {
    const Size s = parent->getContentSize();
    return Vec2(fx * s.width, fy * s.height);
}

// Accepts a null child, so Digits may fail and the rest of the screen is still built. The child is
// returned in either case, which lets callers keep it and hang further nodes on it.
template <class T>
T* Add(Node* parent, T* child, const Vec2& at, const std::string& name = "") {
    if (!parent || !child) return child;
    child->setPosition(at);
    parent->addChild(child, 0, name);
    return child;
}

// A spinning shine: one turn every 5 s, for ever.
Sprite* Shine() {
    Sprite* shine = popupkit::Picture("result/reward_shine.webp", Size(160, 160));
    shine->runAction(eng::RepeatForever::create(eng::RotateBy::create(5.0, 360)));
    return shine;
}

// A number in the result glyphs with the "x" picture at its left.
eng::DigitLabel* Digits(int value) {
    // The glyph strip is cut into cells of 28 by 42, beginning with '0'.
    eng::DigitLabel* label = eng::DigitLabel::create(std::to_string(value), "result/num_result.webp", 28, 42, '0');
    if (!label) {
        eng::log("MultiResultScene: digit glyphs result/num_result.webp missing");
        return nullptr;
    }
    if (Sprite* x = Sprite::create("result/num_g_x.webp")) {
        const Size xs = x->getContentSize();
        // A negative x puts the picture left of the label's own origin, so it stays beside the
        // first digit however long the number is.
        x->setPosition(-0.7f * xs.width, 0.6f * xs.height);
        label->addChild(x, 0, "x");
    }
    return label;
}

// A caption: "result/reward_sub.webp" with its subtitle picture on it.
void Caption(Node* panel, const char* subtitle) {
    Sprite* caption = Add(panel, popupkit::Picture("result/reward_sub.webp", Size(200, 40)), At(panel, 0.5f, 0.85f),
                          "caption");
    Add(caption, popupkit::Picture(subtitle, Size(120, 30)), At(caption, 0.5f, 0.55f), "subtitle");
}

}  // namespace

// If the layer cannot be made, the caller still gets a scene, but an empty one.
eng::Scene* MultiResultScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (MultiResultScene* layer = MultiResultScene::create()) scene->addChild(layer, 0, "MultiResultScene");
    return scene;
}

MultiResultScene* MultiResultScene::create() { return eng::makeRef<MultiResultScene>(); }

bool MultiResultScene::init() {
    if (!eng::Layer::init()) return false;
    hDatahandler* data = hDatahandler::GetData();
    hNetworkMessage* net = hNetworkMessage::GetData();

    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);
    hSound::getInstance()->Sound_StartBg(hSound::kBackgroundTrack);
    net->JniMessage(JNI_HIDE_POPUP_AD, 0);
    net->JniMessage(JNI_HIDE_BANNER, 0);
    // Only what arrives from now on concerns this result.
    net->ClearMessages();
    data->SetBackSceneKind(ePriorityScene_MainMenuScene);
    isWin = data->GetIsMultiWin();
    // A departure whose event was cleared on the way here (at the payout, or
    // while the player was in the shop) still counts.
    if (net->GetIsOpponentGone() && !data->GetIsRoomExit()) {
        // Stored in hDatahandler so that a later rebuild of this screen, after a shop visit, still
        // knows the room is gone. The opponent's offer is dropped with it, since nobody is left to
        // play it.
        data->SetIsRoomExit(true);
        net->SetEnemyRematch(false);
    }
    // Must be read after the correction above and before UISet, which chooses between the rematch
    // and the new-match button by it.
    roomExit = data->GetIsRoomExit();
    UISet();
    scheduleUpdate();
    return true;
}

void MultiResultScene::UISet() {
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* dm = hDataManager::GetData();
    const Size win = popupkit::WinSize();
    auto onPress = [this](eng::MenuItem* sender) { UICallBack(sender); };
    auto at = [&](float x, float y) { return Vec2(x * win.width, y * win.height); };
    // Makes a one-button menu and returns the menu, not the item, because showing, hiding and
    // greying are done on the menu.
    auto button = [&](Node* parent, const std::string& file, int id, const Vec2& pos, const std::string& menuName,
                      const std::string& itemName) {
        eng::MenuItemSprite* item = popupkit::Button(file, id, itemName, Size(250, 100), onPress);
        eng::Menu* menu = eng::Menu::create({item});
        menu->setPosition(pos);
        parent->addChild(menu, 0, menuName);
        return menu;
    };
    // Needs a menu whose item is named "item", as it looks the item up by that name and uses it
    // unchecked. The right anchor fixes the number's end, so longer amounts grow to the left.
    auto shortcutLabel = [&](eng::Menu* menu, const std::string& text, float x, const std::string& name) {
        Node* item = menu->getChildByName("item");
        eng::Label* label = eng::Label::createWithTTF(text, "fonts/arial.ttf", 35);
        label->setColor(eng::Color3B::WHITE);
        label->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_RIGHT);
        label->setPosition(At(item, x, 0.45f));
        item->addChild(label, 0, name);
    };

    Add(this, popupkit::Picture("ingame/bg.webp", win), at(0.5f, 0.5f), "bg");

    // The gold as it was before the match credited its earnings and prize,
    // unless the shop has just brought the player back here.
    const bool backFromShop = data->IsBackFromShop;
    // The betting kind's numeric value is the stake in gold; HasGoldForStake compares it with the
    // player's gold in the same way.
    const int stake = static_cast<int>(data->GetBettingKind());
    const int prize = isWin ? MatchRules::Plus(stake, stake) : 0;
    int shownGold = data->GetGold();
    // Worked back from the current gold. With a stake of 1,000 won, 150 earned in play and 7,150
    // now, it shows 7,150 - 150 - 2,000 = 5,000. After a defeat the prize is 0 and just the
    // earnings come off.
    if (!backFromShop) shownGold = MatchRules::Plus(MatchRules::Plus(shownGold, -data->GetInGameGold()), -prize);
    shortcutLabel(button(this, "common/gold.webp", kGoldShortcut, at(0.3f, 0.85f), "goldMenu", "item"),
                  dm->commaNumberFunc(shownGold), 0.78f, "goldLabel");
    shortcutLabel(button(this, "common/ticket.webp", kTicketShortcut, at(0.7f, 0.85f), "ticketMenu", "item"),
                  dm->commaNumberFunc(data->GetTicket()), 0.74f, "ticketLabel");

    Sprite* board = Add(this, popupkit::Picture("result/result.webp", Size(640, 200)), at(0.5f, 0.76f), "resultBoard");
    button(board, "result/result_share.webp", kShare, At(board, 1.0f, 0.5f), "shareMenu", "item");

    // Booked while the screen is built, so a return from the shop, which builds it again, must
    // skip this or the match would count twice.
    if (!backFromShop) ApplyStatistics(false);
    Add(this, popupkit::Picture(isWin ? "result/win.webp" : "result/lose.webp", Size(500, 200)), at(0.5f, 0.58f),
        "outcome");
    hSound::getInstance()->Sound_Effect(isWin ? kWinSound : kLoseSound);
    // Comes on top of the first call, not in its place: a won match runs both parts of
    // ApplyStatistics.
    if (!backFromShop && isWin) ApplyStatistics(true);
    // The flag marks only the return that has just happened.
    data->IsBackFromShop = false;

    Sprite* zone = Add(this, popupkit::Picture("result/reward_zone.webp", Size(680, 300)), at(0.5f, 0.27f),
                       "rewardZone");
    Sprite* prizePanel = Add(zone, popupkit::Picture("result/reward_rank_right.webp", Size(240, 240)),
                             At(zone, 0.215f, 0.455f), "prizePanel");
    Caption(prizePanel, "result/reward_sub_prize.webp");
    Add(prizePanel, Shine(), At(prizePanel, 0.5f, 0.5f), "shine");
    Add(prizePanel, popupkit::Picture("result/gold_multi.webp", Size(100, 100)), At(prizePanel, 0.5f, 0.5f), "coins");
    Add(prizePanel, Digits(prize), At(prizePanel, 0.55f, 0.2f), "prizeDigits");

    Sprite* earnPanel = Add(zone, popupkit::Picture("result/reward_play_right.webp", Size(380, 240)),
                            At(zone, 0.68f, 0.455f), "earnPanel");
    Caption(earnPanel, "result/reward_sub_play.webp");
    Add(earnPanel, Shine(), At(earnPanel, 0.3f, 0.5f), "goldShine");
    Add(earnPanel, Shine(), At(earnPanel, 0.7f, 0.5f), "cardShine");
    Add(earnPanel, popupkit::Picture("result/gold.webp", Size(90, 90)), At(earnPanel, 0.3f, 0.5f), "goldIcon");
    Add(earnPanel, popupkit::Picture("result/random.webp", Size(90, 90)), At(earnPanel, 0.7f, 0.5f), "cardIcon");
    Add(earnPanel, Digits(data->GetInGameGold()), At(earnPanel, 0.33f, 0.2f), "goldDigits");
    Add(earnPanel, Digits(data->GetInGameBbobgiCard()), At(earnPanel, 0.75f, 0.2f), "cardDigits");

    button(this, "result/exit.webp", kExit, at(0.25f, 0.06f), "exitMenu", "item");
    // Shares its place with the new-match button below, so one of the two has to be hidden. The
    // item name "rematchItem" is the one update looks up for the pulse.
    rematchMenu = button(this, "result/rematch.webp", kRematch, at(0.75f, 0.06f), "rematchMenu", "rematchItem");
    matchMenu = button(this, "result/match.webp", kNewMatch, at(0.75f, 0.06f), "matchMenu", "matchItem");
    matchMenu->setVisible(false);
    if (roomExit) {
        rematchMenu->setVisible(false);
        matchMenu->setVisible(true);
    }
}

// The argument selects a part, not an outcome: false books what any finished match earns, true
// adds the extras of a win. From 100 exp a defeat ends at 102 and a win at 102 + 5 = 107.
void MultiResultScene::ApplyStatistics(bool won) {
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* dm = hDataManager::GetData();
    if (!won) {
        data->SetExp(MatchRules::Plus(data->GetExp(), kResultExp));
        data->SetTotalPlayCount(MatchRules::Plus(data->GetTotalPlayCount(), 1));
        data->SetTotalPlayCount_multi(MatchRules::Plus(data->GetTotalPlayCount_multi(), 1));
        dm->GameDataSave(eDataKind_TotalPlayCount_multi, data->GetTotalPlayCount_multi(), true);
        // Saved as soon as counted: a process killed on this screen keeps them.
        dm->GameDataSave(eDataKind_Exp, data->GetExp(), true);
        dm->GameDataSave(eDataKind_PlayCount, data->GetTotalPlayCount(), true);
        return;
    }
    const int stake = static_cast<int>(data->GetBettingKind());
    data->SetExp(MatchRules::Plus(data->GetExp(), kWinExp));
    data->SetbingoSuccessCount(MatchRules::Plus(data->GetbingoSuccessCount(), 1));
    data->SetWinCount_multi(MatchRules::Plus(data->GetWinCount_multi(), 1));
    // Adds the stake twice, the same amount UISet shows as the prize. Gold picked up during play
    // is not part of this total.
    data->SetMultiTotalGetGold(MatchRules::Plus(data->GetMultiTotalGetGold(), MatchRules::Plus(stake, stake)));
    dm->GameDataSave(eDataKind_MultiTotalGetGold, data->GetMultiTotalGetGold(), true);
    dm->GameDataSave(eDataKind_WinCount_multi, data->GetWinCount_multi(), true);
    dm->GameDataSave(eDataKind_Exp, data->GetExp(), true);
    dm->GameDataSave(eDataKind_bingoSuccessCount, data->GetbingoSuccessCount(), true);
    hNetworkMessage* net = hNetworkMessage::GetData();
    // The three values sent are the new running totals, not this match's share, so they must
    // follow the setters above.
    net->JniMessage(JNI_SUBMIT_MULTI_WINS, data->GetWinCount_multi());
    net->JniMessage(JNI_SUBMIT_MULTI_GOLD, data->GetMultiTotalGetGold());
    net->JniMessage(JNI_SUBMIT_BINGO_COUNT, data->GetbingoSuccessCount());
}

// Takes at most one message a frame; the others wait for the next frames. Kinds other than the two
// handled here are removed and have no further effect.
void MultiResultScene::update(float) {
    hNetworkMessage* net = hNetworkMessage::GetData();
    if (net->messageQueue.empty()) return;
    // Copied before PopMessage takes the front entry away.
    const e_MessageKind kind = net->messageQueue.front();
    // A late mark leaves with its cell, so the next match's marks stay in step.
    net->PopMessage();
    if (kind == eMessageKind_GameEnd) {
        // Besides swapping the buttons now, this lets init choose the new-match button if the
        // player goes to the shop and comes back.
        hDatahandler::GetData()->SetIsRoomExit(true);
        net->JniMessage(JNI_MULTI_ROOM_EXIT_ACK, 0);
        rematchMenu->setVisible(false);
        matchMenu->setVisible(true);
        net->SetEnemyRematch(false);
        askedRematch = false;   // no opponent is left to answer it
    } else if (kind == eMessageKind_ReMatch) {
        if (askedRematch && net->GetIsWaitingForMatch()) {
            // This side asked already: the two requests crossed, and the
            // opponent's counts as the answer to ours. A wait for a new
            // match is no such answer.
            AcceptRematch();
            return;
        }
        if (Node* item = rematchMenu->getChildByName("rematchItem")) {
            // A second offer would otherwise start a second pulse on top of the first. The scale
            // is reset because the old pulse may have been stopped anywhere between 1.0 and 1.2.
            item->stopActionByTag(kRematchPulseTag);
            item->setScale(1.0f);
            eng::Action* pulse = eng::RepeatForever::create(
                eng::Sequence::create({eng::ScaleTo::create(0.25, 1.2f), eng::ScaleTo::create(0.25, 1.0f)}));
            pulse->setTag(kRematchPulseTag);
            item->runAction(pulse);
        }
        // Makes the next press on rematch an acceptance instead of a request.
        net->SetEnemyRematch(true);
    }
}

// More than a test: when the gold is short it opens the question about it and makes this screen
// the one to come back to. Gold equal to the stake passes. The result is false even if the
// question could not be created.
bool MultiResultScene::HasGoldForStake() {
    hDatahandler* data = hDatahandler::GetData();
    if (data->GetGold() >= static_cast<int>(data->GetBettingKind())) return true;
    data->SetBackSceneKind(ePriorityScene_MultiResultScene);
    data->SetIsPopUp(true);
    if (LackGoldPopup* question = LackGoldPopup::create()) addChild(question, 0, "LackGoldPopup");
    return false;
}

void MultiResultScene::UICallBack(eng::MenuItem* sender) {
    if (!sender) return;
    hDatahandler* data = hDatahandler::GetData();
    hNetworkMessage* net = hNetworkMessage::GetData();
    switch (sender->getUserData()) {
    case kGoldShortcut:
    case kTicketShortcut:
        popupkit::Click();
        // The room is not left here, so the opponent may go while the player is shopping; init
        // picks that up on the return. The back scene leads the shop to this screen instead of the
        // main menu set in init.
        data->SetBackSceneKind(ePriorityScene_MultiResultScene);
        data->SetShopKind(sender->getUserData() == kGoldShortcut ? eTapKind_Gold : eTapKind_Ticket);
        if (eng::Scene* shop = ShopScene::scene()) eng::Engine::instance().replaceScene(shop);
        break;
    case kRematch:
        // Gold and draw table are checked before anything is sent, so a refused press leaves both
        // the room and the waiting state unchanged.
        if (!HasGoldForStake()) break;
        if (!MatchRules::DrawTableReady("MultiResultScene")) break;
        popupkit::Click();
        if (net->GetEnemyRematch()) {
            AcceptRematch();
        } else {
            // No offer has come in yet, so this side asks and waits. update accepts a crossing
            // offer only while both the waiting state and askedRematch are set. Greying the button
            // keeps the request from being sent again.
            net->JniMessage(JNI_MULTI_REMATCH_REQUEST, 0);
            net->SetIsWaitingForMatch(true);
            askedRematch = true;
            rematchMenu->setColor(eng::Color3B::GRAY);
            rematchMenu->setEnabled(false);
        }
        break;
    case kNewMatch:
        if (!HasGoldForStake()) break;
        if (!MatchRules::DrawTableReady("MultiResultScene")) break;
        popupkit::Click();
        net->JniMessage(JNI_QUICK_MATCH, 0);
        net->SetIsWaitingForMatch(true);
        askedRematch = false;   // the wait is for a new opponent now
        break;
    case kExit:
        popupkit::ReleaseBackKey(kOwnFlag);
        popupkit::Click();
        Leave();
        break;
    case kShare:
        // Sharing gives up the room. The GameEnd pushed below takes the same path in update as a
        // real departure, so the exit flag, the acknowledgement and the button swap are handled in
        // one place.
        net->JniMessage(JNI_MULTI_LEAVE_ROOM, 0);
        net->SetEnemyRematch(false);
        // The room is left: a rematch asked for before cannot start any more.
        net->SetIsWaitingForMatch(false);
        // The next frame switches to the new-match button as if the opponent had left.
        net->PushMessage(eMessageKind_GameEnd);
        net->JniMessage(JNI_SHARE, 0);
        break;
    default:
        break;
    }
}

// A press without the back key just sets this screen's priority flag; with it, the screen is left
// through the same Leave as the exit button.
void MultiResultScene::BackKeyReleased() {
    if (!popupkit::HasBackKey(kOwnFlag)) {
        hDatahandler::GetData()->SetScenePriority(kOwnFlag, true);
        return;
    }
    popupkit::TakeBackKey(kOwnFlag);
    popupkit::Click();
    Leave();
}

void MultiResultScene::Leave() {
    // The room is left once, however many presses reach the screen before it goes.
    if (leaving) return;
    leaving = true;
    hDatahandler* data = hDatahandler::GetData();
    hNetworkMessage* net = hNetworkMessage::GetData();
    // Sent ahead of the choice of destination, so both ways out leave the room and clear the offer
    // and the wait.
    net->JniMessage(JNI_MULTI_LEAVE_ROOM, 0);
    net->SetEnemyRematch(false);
    net->SetIsWaitingForMatch(false);
    // Cards won in the match lead to BbobgiScene instead of the main menu, and this way has
    // neither the advert nor the delay.
    if (data->GetInGameBbobgiCard() > 0) {
        if (eng::Scene* machine = BbobgiScene::scene()) eng::Engine::instance().replaceScene(machine);
        return;
    }
    if (data->GetReviewCount() > kReviewCountForAdvert) net->JniMessage(JNI_SHOW_INTERSTITIAL, 0);
    // The screen stays up for another 0.4 s and can still take presses, which is why the guard at
    // the top is needed.
    scheduleOnce("GoMainMenuSchedule", [this](float dt) { GoMainMenuSchedule(dt); }, kLeaveDelay);
}

// Reached from the rematch button when an offer is waiting, and from update when both sides asked
// at once. In both cases this side has pressed rematch and passed HasGoldForStake. The offer is
// cleared first so that it is used up by this answer.
void MultiResultScene::AcceptRematch() {
    hNetworkMessage* net = hNetworkMessage::GetData();
    net->SetEnemyRematch(false);
    net->JniMessage(JNI_MULTI_REMATCH_ACCEPT, 0);
    net->SetIsWaitingForMatch(true);
}

// If the menu scene cannot be created, the result screen stays.
void MultiResultScene::GoMainMenuSchedule(float) {
    if (eng::Scene* menu = MainMenuScene::MainScene()) eng::Engine::instance().replaceScene(menu);
}
