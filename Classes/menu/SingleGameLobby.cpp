/*
 * Lets the player choose on a digit reel how many cards play automatically, then charges for the
 * game and starts it. An arrow press changes selectAutoNum at once and schedules a tick; Step()
 * moves digits and cards until the cards have arrived, and EndStep() settles the reel, shows the
 * new cost and allows the next press. Play() checks gold and tickets before it charges. The reel's
 * slots run from 0 at the top to 4 at the bottom, with the selection in slot 2. `leaving` blocks
 * input once the lobby is on its way out.
 */
#include "menu/SingleGameLobby.h"

#include <cstdio>

#include "core/LoadingScene.h"
#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "game_popups/PopupKit.h"
#include "menu/LackGoldPopup.h"
#include "menu/LackTicketPopup.h"
#include "shop/ShopScene.h"

namespace {

constexpr int kOwnFlag = ePriorityScene_SingleGameLobby;
constexpr int kMaxCards = 8;
// Indexed by the number of automatic cards, so 3 of them cost 516 gold. A larger kMaxCards needs
// more prices here, as missing entries would be zero.
constexpr int kCost[kMaxCards + 1] = {0, 100, 260, 516, 926, 1581, 2630, 4307, 6992};
const eng::Color3B kTint200(200, 200, 200);

// Fractions of the window's height. Slots 0 and 4 have a shown height of 0 at rest and wait unseen
// for the next step.
constexpr float kRestY[SingleGameLobby::kSlots] = {0.96f, 0.72f, 0.48f, 0.24f, 0.0f};
// The visible part of each slot at rest: (y from the image's top, height).
constexpr float kRestTop[SingleGameLobby::kSlots] = {0, 20, 0, 0, 0};
constexpr float kRestHeight[SingleGameLobby::kSlots] = {0, 23, 43, 20, 0};

// Movement is counted in ticks and not scaled by elapsed time, so these values and the schedule's
// interval set the speed together.
constexpr float kReelMove = 10;   // px per tick
constexpr float kCentreExtra = 2;
constexpr float kCardMove = 8;
constexpr float kCardDown = 0.9f;
constexpr float kCardUp = 1.02f;

std::string DigitFile(int digit) {
    char file[40];
    std::snprintf(file, sizeof file, "auto/auto_num%d.webp", digit);
    return file;
}

// The part of a digit shown: `fromTop` true shows its upper `height` px (a
// picture near the window's bottom edge), false its lower part (near the top).
void ShowPart(eng::Sprite* digit, float height, bool fromTop) {
    // The height is held between 0 and the full digit, so callers can add or subtract a whole tick
    // without checking the ends. A lower part of 23 px starts at h - 23.
    const float h = static_cast<float>(SingleGameLobby::kDigitHeight);
    if (height < 0) height = 0;
    if (height > h) height = h;
    digit->setTextureRect(eng::Rect(0, fromTop ? 0 : h - height, SingleGameLobby::kDigitWidth, height));
}

float Shown(const eng::Sprite* digit) { return digit->getTextureRect().size.height; }

}  // namespace

SingleGameLobby* SingleGameLobby::create() { return eng::makeRef<SingleGameLobby>(); }

int SingleGameLobby::AutoPlayCost(int autoCards) {
    if (autoCards < 0 || autoCards > kMaxCards) return 0;
    return kCost[autoCards];
}

// Holds the number of cards to 1 to 8: 0 counts as 1 and 12 as 8. With the raw number the
// selection could run past the end of the price table.
int SingleGameLobby::CardCount() {
    const int n = hDatahandler::GetData()->GetBingoBlockNum();
    if (n < 1) return 1;
    if (n > kMaxCards) return kMaxCards;
    return n;
}

bool SingleGameLobby::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);

    const eng::Size win = popupkit::WinSize();
    addChild(popupkit::Veil(win, eng::Vec2(0.5f * win.width, 0.5f * win.height), 190, "bgWall", "bgBreak"));

    isReelIdle = true;
    selectAutoNum = 0;
    const int n = hDatahandler::GetData()->GetBingoBlockNum();
    if (n < 1 || n > kMaxCards) eng::log("SingleGameLobby: %d cards is out of range, %d used", n, CardCount());
    UISet();
    return true;
}

void SingleGameLobby::UISet() {
    hDatahandler* data = hDatahandler::GetData();
    const eng::Size win = popupkit::WinSize();
    const int cards = CardCount();
    auto onPress = [this](eng::MenuItem* sender) { MenuUICallback(sender); };
    auto button = [&](const std::string& file, int tag, const std::string& name, const eng::Size& fallback) {
        eng::MenuItemSprite* item = popupkit::Button(file, tag, name, fallback, onPress);
        // MenuUICallback() tells the buttons apart by tag, so the id is set as the tag too.
        item->setTag(tag);
        return item;
    };

    eng::Sprite* popup = popupkit::Picture("common/popup2.webp", eng::Size(640, 900));
    popup->setName("bg");
    popup->setPosition(0.5f * win.width, 0.5f * win.height);
    addChild(popup, 0);

    popupkit::AddTitleBar(popup, "auto/autoplay.webp", 0.905f, eng::Size(400, 90));

    eng::MenuItemSprite* gold = button("common/gold.webp", kGold, "gold", eng::Size(250, 70));
    gold->setPosition(popupkit::At(popup, 0.5f, 0.79f));
    eng::Label* goldLabel =
        eng::Label::createWithTTF(hDataManager::GetData()->commaNumberFunc(data->GetGold()), "fonts/arial.ttf", 35);
    goldLabel->setName("count");
    goldLabel->setColor(eng::Color3B::WHITE);
    goldLabel->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
    goldLabel->setPosition(popupkit::At(gold, 0.75f, 0.5f));
    gold->addChild(goldLabel);

    autoPanel = popupkit::Picture("auto/auto_bg.webp", eng::Size(600, 400));
    autoPanel->setName("autoPanel");
    autoPanel->setPosition(popupkit::At(popup, 0.5f, 0.45f));
    popup->addChild(autoPanel);
    const eng::Size ps = autoPanel->getContentSize();

    for (int i = 1; i <= cards; ++i) {
        char file[40], name[20];
        std::snprintf(file, sizeof file, "auto/autocard0%d.webp", i);
        std::snprintf(name, sizeof name, "autoCard%d", i);
        eng::Sprite* card = popupkit::Picture(file, eng::Size(60, 90));
        card->setName(name);
        // The factor (2 * i - 9) runs from -7 to 7 for eight cards, which puts them 1.1 widths
        // apart around the centre. The places do not depend on the count: four cards take -7 to -1
        // and fill the left half.
        card->setPosition(0.5f * ps.width + (2 * i - 9) * 0.55f * card->getContentSize().width, kCardDown * ps.height);
        autoPanel->addChild(card);
    }

    reelWindow = popupkit::Picture("auto/auto00.webp", eng::Size(120, 180));
    reelWindow->setName("reelWindow");
    reelWindow->setPosition(popupkit::At(autoPanel, 0.5f, 0.6f));
    autoPanel->addChild(reelWindow);
    for (int slot = 0; slot < kSlots; ++slot) {
        eng::Sprite* digit = eng::Sprite::create(DigitFile(0));
        if (!digit) {
            eng::log("SingleGameLobby: picture %s missing, blank stand-in used", DigitFile(0).c_str());
            digit = eng::Sprite::createStandIn(DigitFile(0), eng::Size(kDigitWidth, kDigitHeight));
        }
        char name[16];
        std::snprintf(name, sizeof name, "reel%d", slot);
        digit->setName(name);
        reelDigits[slot] = digit;
        reelWindow->addChild(digit);
    }
    // From top to bottom the reel counts down and wraps: with 4 cards it reads 2, 1, 0, 4, 3. With
    // one card 0 and 1 alternate, which is why slots 0 and 4 have a case of their own.
    SetDigit(0, cards == 1 ? 0 : 2);
    SetDigit(1, 1);
    SetDigit(2, 0);
    SetDigit(3, cards);
    SetDigit(4, cards == 1 ? 0 : cards - 1);
    PlaceReelAtRest();

    eng::MenuItemSprite* up = button("auto/button_up.webp", kUp, "up", eng::Size(60, 60));
    up->setPosition(popupkit::At(reelWindow, 0.87f, 0.71f));
    eng::MenuItemSprite* down = button("auto/button_down.webp", kDown, "down", eng::Size(60, 60));
    down->setPosition(popupkit::At(reelWindow, 0.87f, 0.29f));
    eng::Menu* reelMenu = eng::Menu::create({up, down});
    reelMenu->setName("reelMenu");
    reelWindow->addChild(reelMenu);

    eng::Sprite* caption = popupkit::Picture("auto/cost.webp", eng::Size(120, 40));
    caption->setPosition(0.35f * ps.width, 0.6f * caption->getContentSize().height);
    autoPanel->addChild(caption);
    costLabel = eng::Label::createWithTTF("0", "fonts/arial.ttf", 45);
    costLabel->setName("costNumber");
    costLabel->setColor(eng::Color3B::WHITE);
    costLabel->setAnchorPoint(eng::Vec2(1.0f, 0.0f));
    costLabel->setPosition(popupkit::At(autoPanel, 0.7f, 0.04f));
    autoPanel->addChild(costLabel);

    eng::MenuItemSprite* play = button("common/play.webp", kPlay, "play", eng::Size(300, 100));
    play->setPressedTint(kTint200);
    play->setPosition(popupkit::At(popup, 0.5f, 0.13f));
    eng::MenuItemSprite* close = button("common/close.webp", kClose, "close", eng::Size(80, 80));
    close->setPressedTint(kTint200);
    close->setPosition(popup->getContentSize().width - 0.5f * close->getContentSize().width,
                       popup->getContentSize().height);
    eng::Menu* menu = eng::Menu::create({gold, play});
    menu->setName("menu");
    popup->addChild(menu);
    eng::Menu* closeMenu = eng::Menu::create({close});
    closeMenu->setName("closeMenu");
    popup->addChild(closeMenu, 1);
}

int SingleGameLobby::GetReelDigit(int slot) const {
    if (slot < 0 || slot >= kSlots || !reelDigits[slot]) return -1;
    return reelDigits[slot]->getTag();
}

eng::Sprite* SingleGameLobby::GetReelSlot(int slot) const {
    if (slot < 0 || slot >= kSlots) return nullptr;
    return reelDigits[slot];
}

// The tag holds the slot's digit and is what GetReelDigit() reads back, so it is set even for a
// sprite without a texture, whose picture is left alone.
void SingleGameLobby::SetDigit(int slot, int digit) {
    eng::Sprite* sprite = reelDigits[slot];
    if (!sprite) return;
    sprite->setTag(digit);
    if (sprite->getTexture()) sprite->setTexture(DigitFile(digit));
}

void SingleGameLobby::PlaceReelAtRest() {
    const eng::Size ws = reelWindow->getContentSize();
    for (int slot = 0; slot < kSlots; ++slot) {
        eng::Sprite* digit = reelDigits[slot];
        digit->setPosition(0.56f * ws.width, kRestY[slot] * ws.height);
        digit->setTextureRect(eng::Rect(0, kRestTop[slot], kDigitWidth, kRestHeight[slot]));
    }
}

// --- the buttons ---------------------------------------------------------------

void SingleGameLobby::MenuUICallback(eng::MenuItem* sender) {
    popupkit::Click();
    if (!sender || leaving) return;
    // Closing removes the lobby from its parent, which can drop the last reference; this one lasts
    // until the handler returns.
    eng::RefPtr<eng::Node> keep(this);
    switch (sender->getTag()) {
    case kUp:
    case kDown: {
        // One step at a time: the selection moves on before the reel does, so a second press
        // during the motion would leave the reel's centre behind it.
        if (!isReelIdle || isScheduled("ButtonUpSchedule") || isScheduled("ButtonDownSchedule")) return;
        const int cards = CardCount();
        const bool up = sender->getTag() == kUp;
        // Both directions wrap: with 4 cards, up from 4 gives 0 and down from 0 gives 4.
        if (up) selectAutoNum = selectAutoNum >= cards ? 0 : selectAutoNum + 1;
        else selectAutoNum = selectAutoNum <= 0 ? cards : selectAutoNum - 1;
        isReelIdle = false;
        if (up) schedule("ButtonUpSchedule", [this](float dt) { ButtonUpSchedule(dt); }, 0.01f);
        else schedule("ButtonDownSchedule", [this](float dt) { ButtonDownSchedule(dt); }, 0.01f);
        break;
    }
    case kPlay: Play(); break;
    case kGold: GoToShop(); break;
    case kClose:
        popupkit::ReleaseBackKey(kOwnFlag);
        Close();
        break;
    default: break;
    }
}

// Example: 4 cards with 2 automatic ones take 4 tickets and 260 gold; a game with one card takes
// no ticket. When either falls short, a popup is laid over the lobby and `leaving` stays false, so
// the lobby goes on working beneath it.
void SingleGameLobby::Play() {
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* saved = hDataManager::GetData();
    const int cards = CardCount();
    const int cost = AutoPlayCost(selectAutoNum);
    if (data->GetGold() < cost) {
        data->SetBackSceneKind(ePriorityScene_SingleGameLobby);
        data->SetIsPopUp(false);
        if (LackGoldPopup* lack = LackGoldPopup::create()) addChild(lack, 5, "LackGoldPopup");
        return;
    }
    // The menu checked the tickets when it opened the lobby; a lobby reopened
    // after the shop may find fewer (a cloud copy came in meanwhile), and a
    // game is never charged into negative tickets.
    if (cards != 1 && data->GetTicket() < cards) {
        eng::log("SingleGameLobby: %d tickets do not cover %d cards", data->GetTicket(), cards);
        data->SetBackSceneKind(ePriorityScene_SingleGameLobby);
        data->SetIsPopUp(false);
        if (LackTicketPopup* lack = LackTicketPopup::create()) addChild(lack, 5, "LackTicketPopup");
        return;
    }
    eng::Node* menu = getParent();
    // The loading screen is made before the charge, so a failure here costs the player nothing.
    eng::Scene* loading = menu ? LoadingScene::LoadingLayerScene(eSceneKind_SingleGame) : nullptr;
    if (!loading) {
        eng::log("SingleGameLobby: the loading screen could not be made, nothing charged");
        return;
    }
    // Set before the charge, so a second press cannot pay twice. The live values change first
    // because the saves below read them back.
    leaving = true;
    data->SetAutoBingoNum(selectAutoNum);
    data->SetIsPopUp(false);
    if (cards != 1) data->SetTicket(data->GetTicket() - cards);
    data->SetGold(data->GetGold() - cost);
    saved->GameDataSave(eDataKind_Ticket, data->GetTicket(), true);
    saved->GameDataSave(eDataKind_Gold, data->GetGold(), true);
    removeChildByName("bgBreak");
    data->SetBackSceneKind(ePriorityScene_MainMenuScene);
    menu->addChild(loading, 0, "LoadingScene");
}

void SingleGameLobby::GoToShop() {
    // Without a shop the method ends before it changes anything, and the lobby stays usable.
    eng::Scene* shop = ShopScene::SceneOn(eTapKind_Gold, ePriorityScene_SingleGameLobby, "SingleGameLobby");
    if (!shop) return;
    leaving = true;
    hDatahandler::GetData()->SetIsPopUp(false);
    removeChildByName("bgBreak");
    eng::Engine::instance().replaceScene(shop);
}

void SingleGameLobby::Close() {
    leaving = true;
    hDatahandler* data = hDatahandler::GetData();
    data->SetBackSceneKind(ePriorityScene_MainMenuScene);
    data->SetIsPopUp(false);
    removeFromParent();
}

void SingleGameLobby::BackKeyReleased() {
    if (leaving) return;
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    eng::RefPtr<eng::Node> keep(this);
    popupkit::Click();
    Close();
}

// --- the reel ------------------------------------------------------------------

void SingleGameLobby::ButtonUpSchedule(float) { Step(true); }
void SingleGameLobby::ButtonDownSchedule(float) { Step(false); }

// One tick of the motion. Up moves the digits down, so the next higher number comes in from the
// top; down is the reverse. The cards decide when the step ends, not the reel: on a panel 400 px
// high a card rises from 360 to 408 in six ticks of 8 px, and the seventh finds it arrived.
void SingleGameLobby::Step(bool up) {
    if (isReelIdle) return;
    const float H = reelWindow->getContentSize().height;
    const float P = autoPanel->getContentSize().height;
    const int cards = CardCount();
    const float dir = up ? -1.0f : 1.0f;

    // 1. The digits move.
    for (eng::Sprite* digit : reelDigits) digit->setPositionY(digit->getPositionY() + dir * kReelMove);

    // 2. Clipping at the window's edges. Up: slot 3 leaves at the bottom,
    // slot 1 comes whole, the centre goes down to the bottom and slot 0 comes
    // in at the top. Down: the mirror image.
    eng::Sprite* leavingSlot = reelDigits[up ? 3 : 1];
    eng::Sprite* growing = reelDigits[up ? 1 : 3];
    // Going up, slot 3 shrinks from 20 px to 10 and then 0 while slot 1 grows by 10 px a tick.
    // Once nothing is left to hide, slot 1 is shown whole.
    if (Shown(leavingSlot) > 0) {
        ShowPart(leavingSlot, Shown(leavingSlot) - kReelMove, up);
        ShowPart(growing, Shown(growing) + kReelMove, !up);
    } else {
        ShowPart(growing, static_cast<float>(kDigitHeight), !up);
    }
    eng::Sprite* centre = reelDigits[2];
    eng::Sprite* incoming = reelDigits[up ? 0 : 4];
    // Going up in a window 180 px high, the edge is 53.2 and the centre starts at 86.4. With the
    // extra 2 px it reaches 74.4 and then 62.4; on the third tick 52.4 is past the edge, so
    // cropping starts and slot 0 begins to show.
    const float edge = (up ? 0.24f : 0.72f) * H + 10;
    if (up ? centre->getPositionY() > edge : centre->getPositionY() < edge) {
        centre->setPositionY(centre->getPositionY() + dir * kCentreExtra);
    } else {
        ShowPart(centre, Shown(centre) - kReelMove, up);
        ShowPart(incoming, Shown(incoming) + kReelMove, !up);
    }

    // 3. The cards: the automatic ones are always the right-most, raised.
    int first = 1, last = cards;
    // selectAutoNum already holds the new value. With 5 cards, going up to 2 raises cards 4 and 5,
    // of which 5 is up already; going down to 2 lowers cards 1 to 3, of which 3 was up. On a wrap
    // the whole row moves: up to 0 lowers it, down to 5 raises it.
    float target = kCardDown * P;
    if (up) {
        if (selectAutoNum >= 1) {
            first = cards - selectAutoNum + 1;
            target = kCardUp * P;
        }
    } else if (selectAutoNum == cards) {
        target = kCardUp * P;
    } else {
        last = cards - selectAutoNum;
    }
    bool allArrived = true;
    for (int i = first; i <= last; ++i) {
        char name[20];
        std::snprintf(name, sizeof name, "autoCard%d", i);
        eng::Node* card = autoPanel->getChildByName(name);
        if (!card) continue;
        const float y = card->getPositionY();
        // Half a pixel of margin tells the raised target from the lowered one without comparing
        // floats for equality.
        const bool rising = target > kCardDown * P + 0.5f;
        if (rising ? y >= target : y <= target) {
            card->setPositionY(target);
        } else {
            card->setPositionY(y + (rising ? kCardMove : -kCardMove));
            allArrived = false;
        }
    }

    // 4. The end of the step.
    if (allArrived) EndStep(up);
}

void SingleGameLobby::EndStep(bool up) {
    const int cards = CardCount();
    if (up) {
        // Copying starts at the bottom so that each slot reads its neighbour before that one is
        // overwritten. With 4 cards, 2, 1, 0, 4, 3 becomes 3, 2, 1, 0, 4: slot 0 takes the number
        // after the new slot 1, or 0 past the last.
        for (int slot = kSlots - 1; slot >= 1; --slot) SetDigit(slot, GetReelDigit(slot - 1));
        const int above = GetReelDigit(1);
        SetDigit(0, above >= cards ? 0 : above + 1);
    } else {
        // The mirror image, copied from the top: 2, 1, 0, 4, 3 becomes 1, 0, 4, 3, 2, and below 0
        // the reel goes on with the highest number.
        for (int slot = 0; slot <= kSlots - 2; ++slot) SetDigit(slot, GetReelDigit(slot + 1));
        const int below = GetReelDigit(3);
        SetDigit(4, below <= 0 ? cards : below - 1);
    }
    // Comes after the digits have been passed on, so the centre slot, back in its place, shows the
    // new selection and the rest crops apply to the new pictures.
    PlaceReelAtRest();
    costLabel->setString(hDataManager::GetData()->commaNumberFunc(AutoPlayCost(selectAutoNum)));
    isReelIdle = true;
    unschedule(up ? "ButtonUpSchedule" : "ButtonDownSchedule");
}
