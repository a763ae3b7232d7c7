/*
 * Runs one online bingo match, from taking the stake to handing over to the result scene. The
 * host's timers drive the count, the choice of a draw row and the balls, and messages let the
 * other side take the same steps; what the opponent does arrives in the queue of hNetworkMessage
 * and is handled one message per frame. A daub goes through StartDaub, NumberMachingCallBack and
 * NumberMachingFinishCallBack, which is where items act and lines are found. When the opponent
 * leaves, an AI takes over and feeds its bingo into the same queue. Win and Lose both start the
 * end count, and EndofGameSchedule pays out once it has run down.
 */
#include "match/MultiInGame.h"

#include <cstdio>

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
#include "engine/ProgressTimer.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "game/GameLayout.h"
#include "game/PowerItemRules.h"
#include "game_popups/GiveupPopup.h"
#include "game_popups/PopupKit.h"
#include "match/MatchRules.h"
#include "match/MultiItemBuyPopup.h"
#include "match/MultiPausePopup.h"
#include "match/MultiResultScene.h"
#include "menu/MainMenuScene.h"

using eng::Node;
using eng::Size;
using eng::Sprite;
using eng::Vec2;

namespace {

constexpr float W = 720.0f;
constexpr float H = 1280.0f;
// The index of this screen's back-key flag. It is also where the loops that clear the flags start,
// so flags with a higher index are left as they are.
constexpr int kOwnFlag = ePriorityScene_MultiInGame;

const char* const kClick = "sound/ogg/bingo_01.ogg";
const char* const kOfferSound = "sound/ogg/bingo_04.ogg";
const char* const kUseItemSound = "sound/ogg/bingo_05.ogg";
const char* const kDaubSound = "sound/ogg/bingo_06.ogg";
const char* const kMissSound = "sound/ogg/bingo_07.ogg";
const char* const kBingoSound = "sound/ogg/bingo_08.ogg";
const char* const kDaubMark = "ingame/power_item_use00.webp";

constexpr int kWinExp = 5;
// Paid when the match starts, whatever its outcome. A winner gets kWinExp on top, 2 + 5 = 7 in
// all.
constexpr int kStartExp = 2;
constexpr int kDaubGold = 15;
constexpr int kChipGold = 300;
constexpr float kCountInterval = 1.0f;
constexpr float kFlipStep = 0.1f;
constexpr float kMissSeconds = 1.0f;
constexpr float kOfferDelay = 0.5f;
// How long the announcements of the items dealt at the start stay over their cells before they
// shrink and fade. The host's count reaches its last picture after three ticks of kCountInterval,
// so they outlast it slightly.
constexpr float kCreationAnnounceDelay = 3.3f;

std::string Numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

std::string Format(const char* fmt, int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}

// A picture, or null when its file cannot be loaded (the texture cache logs it).
Sprite* Picture(const std::string& file) { return file.empty() ? nullptr : Sprite::create(file); }

// A picture that holds other elements or that the match looks up. When its
// file cannot be loaded an invisible stand-in of `fallback` size takes its
// place, so what it carries and the names looked up still exist.
Sprite* Holder(const std::string& file, const Size& fallback) {
    if (Sprite* s = Sprite::create(file)) return s;
    eng::log("MultiInGame: %s missing, using an empty holder", file.c_str());
    Sprite* s = Sprite::createStandIn(file, fallback);
    s->setOpacity(0);
    return s;
}

// Null passes through: a picture that could not be loaded is skipped, and the result can still go
// straight into SetVisible. With a null parent the child is returned without being attached.
template <class T>
T* Add(Node* parent, T* child, const Vec2& at, int z = 0, const std::string& name = "") {
    if (!parent || !child) return child;
    child->setPosition(at);
    if (name.empty()) parent->addChild(child, z);
    else parent->addChild(child, z, name);
    return child;
}

// Turns fractions of the parent's size into a position inside it: 0.5 and 0.5 in a 720 x 150 bar
// give (360, 75). Layouts written this way follow the real size of a picture.
Vec2 At(const Node* parent, float fx, float fy) {
    const Size s = parent ? parent->getContentSize() : Size();
    return Vec2(fx * s.width, fy * s.height);
}

eng::DigitLabel* Digits(const std::string& text, const std::string& glyphs, int gw, int gh) {
    eng::DigitLabel* label = eng::DigitLabel::create(text, glyphs, gw, gh, '0');
    if (!label) eng::log("MultiInGame: digit glyphs %s missing", glyphs.c_str());
    return label;
}

void SetVisible(Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

Node* Child(const Node* parent, const std::string& name) { return parent ? parent->getChildByName(name) : nullptr; }

// A flag picture of the rule in MatchRules, or an empty holder.
Sprite* Flag(const std::string& nation) {
    const std::string file = MatchRules::FlagPicture(nation);
    // Empty and "zz" are the ordinary "no country"; anything else refused is bad input.
    if (file == MatchRules::kNoFlag && !nation.empty() && nation != "zz")
        eng::log("MultiInGame: a nation code of %zu bytes is not two letters, no flag shown", nation.size());
    if (Sprite* s = Sprite::create(file)) return s;
    // The second try is made only for a real country code. When the "none" flag itself has just
    // failed to load, asking for it again would gain nothing.
    if (file != MatchRules::kNoFlag) {
        if (Sprite* s = Sprite::create(MatchRules::kNoFlag)) return s;
    }
    return Holder(MatchRules::kNoFlag, Size(60, 40));
}

// The picture on the power button of an offered kind, and its node name.
struct OfferPicture {
    int kind;
    const char* file;
    const char* name;
};
// UISet builds all five pictures hidden on the power button. Later ItemGageFinishSchedule shows
// one and UseItemFunc hides it again, both finding it by the name OfferName gives, so a new kind
// needs its row here.
const OfferPicture kOfferPictures[5] = {
    {eGameItemKind_Chip, "ingame/power_item02.webp", "getGold"},
    {eGameItemKind_Bbobgi, "ingame/power_item04.webp", "getBbobgi"},
    {eGameItemKind_RandomMaching, "ingame/power_item00.webp", "randomMatching"},
    {eGameItemKind_RandomMachingDouble, "ingame/power_item01.webp", "doubleMatching"},
    {eGameItemKind_SuccessBingoItem, "ingame/power_item03.webp", "successBingoItem"},
};
const char* OfferName(int kind) {
    for (const OfferPicture& p : kOfferPictures)
        if (p.kind == kind) return p.name;
    return "";
}

// Cell numbers come from button data and from the peer, and they index plate and enemyMarks, so
// the functions below test them first.
bool ValidCell(int cell) { return cell >= 0 && cell < MatchRules::kCells; }

}  // namespace

// --- creation ------------------------------------------------------------------------

eng::Scene* MultiInGame::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (MultiInGame* layer = MultiInGame::create()) scene->addChild(layer, 0, "MultiInGame");
    return scene;
}

MultiInGame* MultiInGame::create() { return eng::makeRef<MultiInGame>(); }

// Row 0 is at the top while y grows upwards, hence the minus. Both steps come to 92.16 units
// (0.128 x 720 and 0.072 x 1280), so the grid is square. Cell 12 lies at (362.88, 494.08) and cell
// 0 two steps left and up from it, at (178.56, 678.4).
eng::Vec2 MultiInGame::CellPosition(int cell) {
    const int r = cell / 5;
    const int c = cell % 5;
    return Vec2(0.504f * W + (c - 2) * 0.128f * W, 0.386f * H - (r - 2) * 0.072f * H);
}

// The order counts: the stake is checked before anything is taken or built, the card is made
// before the pictures that show its numbers, and the items come last because MakeCard resets the
// cells with their item kinds.
bool MultiInGame::init() {
    if (!eng::Layer::init()) return false;
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* dm = hDataManager::GetData();
    hNetworkMessage* net = hNetworkMessage::GetData();

    // A shop trip between the request and the start can spend the stake:
    // such a match is left at once, and nothing is taken.
    const int stake = static_cast<int>(data->GetBettingKind());
    if (data->GetGold() < stake) {
        eng::log("MultiInGame: %d gold does not cover the stake of %d, leaving the match", data->GetGold(), stake);
        shortOfGold = true;
        net->JniMessage(JNI_MULTI_LEAVE_ROOM, 0);
        // The scene that will hold this layer is still being built here, so the change to the menu
        // is put off to a scheduled call. The init still succeeds, but without keys, update or
        // board.
        scheduleOnce("LeaveShortOfGold", [](float) {
            if (eng::Scene* hub = MainMenuScene::MainScene()) eng::Engine::instance().replaceScene(hub);
        }, 0);
        return true;
    }

    eng::KeyListener* keys = eng::KeyListener::create();
    keys->onKeyReleased = [this](eng::KeyCode key) { onKeyReleased(key); };
    addKeyListener(keys);
    // One flag is left standing, this screen's own. onKeyReleased looks at it to tell whether the
    // back key is meant for the match.
    for (int i = kOwnFlag; i >= 0; --i) data->SetScenePriority(i, false);
    data->SetScenePriority(kOwnFlag, true);

    net->JniMessage(JNI_HIDE_BANNER, 0);
    net->JniMessage(JNI_HIDE_POPUP_AD, 0);

    // The stake leaves the purse now and is saved at once, so leaving halfway does not bring it
    // back. With 1000 gold and a stake of 300 the player goes on with 700; a win later pays 600, a
    // net gain of one stake.
    data->SetGold(MatchRules::Plus(data->GetGold(), -stake));
    dm->GameDataSave(eDataKind_Gold, data->GetGold(), true);

    // The host counts down, picks the draw row and sends the balls. The role can still change:
    // AITakeover makes the other side host when the opponent goes during the count.
    isHost = net->GetIsFirst();
    data->SetIsRoomExit(false);
    data->SetIsMultiPlay(true);
    inGameBbobgiCard = data->GetInGameBbobgiCard();
    // The number of cards owned before this match. ForfeitEarnings goes back to it.
    carriedCards = inGameBbobgiCard;

    data->SetExp(MatchRules::Plus(data->GetExp(), kStartExp));
    dm->GameDataSave(eDataKind_Exp, data->GetExp(), true);

    // A departure left over from the previous match must not end this one.
    const std::vector<e_MessageKind>& queue = net->messageQueue;
    // Only the front message is looked at, and it goes only when it is one of these two kinds.
    // Other messages already waiting, such as an early count, stay for update.
    if (!queue.empty() && (queue.front() == eMessageKind_GameEnd || queue.front() == eMessageKind_LeaveRoom)) {
        net->PopMessage();
    }

    for (tagPlateNumber& cell : plate) cell = tagPlateNumber();
    for (bool& mark : enemyMarks) mark = false;
    // The centre is free on the opponent's card as on the player's own. Without this mark no line
    // through the centre would be found for the opponent.
    enemyMarks[MatchRules::kCentre] = true;
    for (stAppearNumber& slot : appearNumbers) slot = stAppearNumber();

    MakeBingoNumber();
    UISet();
    CreateNumberImage();
    const int items = eng::randomInt(2, 4);
    for (int n = 0; n < items; ++n) {
        int cell = 0;
        // Draws again until the cell is neither the centre nor already holding an item, so the
        // items land on different cells. The loop finds one quickly: even for the fourth item 21
        // of the 25 cells are open.
        do {
            cell = eng::randomInt(0, MatchRules::kCells - 1);
        } while (cell == MatchRules::kCentre || plate[cell].itemKind != eGameItemKind_None);
        PlaceCellItem(cell, eng::randomInt(1, 2), kCreationAnnounceDelay);
    }

    // The other side has no count timer of its own. Its picture moves on when the host's count
    // messages arrive.
    if (isHost) schedule(kCountTimer, [this](float dt) { StartCountSchedule(dt); }, kCountInterval);
    net->sendStringMessage(JNI_SCREEN_NAME, "MultiGame");
    scheduleUpdate();
    return true;
}

void MultiInGame::MakeBingoNumber() { MatchRules::MakeCard(plate); }

void MultiInGame::UISet() {
    hDatahandler* data = hDatahandler::GetData();
    hNetworkMessage* net = hNetworkMessage::GetData();
    auto onPress = [this](eng::MenuItem* sender) { UICallBack(sender); };
    // Puts one picture into a menu of its own and returns the item. The id stored as user data is
    // what UICallBack switches on, and the two names let other code find the button.
    auto button = [&](Node* parent, Sprite* picture, int id, const Vec2& at, int z, const std::string& menuName,
                      const std::string& itemName) {
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(picture, onPress);
        item->setUserData(id);
        item->setName(itemName);
        eng::Menu* menu = eng::Menu::create({item});
        Add(parent, menu, at, z, menuName);
        return item;
    };

    background = Add(this, Holder("ingame/bg.webp", Size(W, H)), Vec2(0.5f * W, 0.5f * H), 0, "bg");
    // Positions on the background use the size of the picture that was loaded, or of its empty
    // holder, and not the fixed W and H.
    const Size bg = background->getContentSize();

    topBar = Holder("multi/ui_top.webp", Size(720, 150));
    Add(background, topBar, Vec2(0.5f * bg.width, bg.height - 0.5f * topBar->getContentSize().height), 0, "topBar");
    button(topBar, Holder("ingame/button_pause.webp", Size(60, 60)), kPause, At(topBar, 0.945f, 0.5f), 0,
           "pauseMenu", "item");

    Sprite* prizeBar = Holder("ingame/card_view.webp", Size(720, 140));
    Add(background, prizeBar, Vec2(0.5f * bg.width, 0.5f * prizeBar->getContentSize().height), 0, "prizeBar");
    const int stake = static_cast<int>(data->GetBettingKind());
    Add(prizeBar, Digits(std::to_string(MatchRules::Plus(stake, stake)), "result/num_result.webp", 28, 42),
        At(prizeBar, 0.55f, 0.5f), 0, "prize");
    // The title moves left as soon as the prize needs a fourth digit: a stake of 300 shows 600, a
    // stake of 500 shows 1000.
    Add(prizeBar, Picture("multi/prizemoney.webp"), At(prizeBar, stake < 500 ? 0.4f : 0.37f, 0.5f), 0, "prizeTitle");

    enemyCard = Add(topBar, Holder("multi/opponent_card.webp", Size(100, 104)), At(topBar, 0.73f, 0.23f), 0,
                    "enemyCard");

    auto player = [&](const stPlayerInfo& who, const std::string& name, float x, const std::string& nodeName) {
        Sprite* flag = Add(topBar, Flag(who.nation), At(topBar, x, 0.5f), 0, nodeName + "Flag");
        flag->setScale(0.8f);
        eng::Label* label = eng::Label::createWithSystemFont(MatchRules::ShortName(name), "Helvetica", 30);
        label->setColor(eng::Color3B::WHITE);
        label->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_LEFT);
        // The name hangs on the flag and starts 1.2 flag widths from its left edge. The left
        // anchor keeps that start fixed however long the name is.
        Add(flag, label, At(flag, 1.2f, 0.5f), 0, nodeName + "Name");
    };
    player(data->GetPlayerInfo(), data->GetPlayerName(), 0.1f, "player");
    player(net->GetEnemyInfo(), net->GetEnemyInfo().name, 0.62f, "enemy");

    eng::Label* stakeLabel = eng::Label::createWithTTF(std::to_string(stake), "fonts/arial.ttf", 32);
    stakeLabel->setColor(eng::Color3B::WHITE);
    stakeLabel->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_RIGHT);
    Add(topBar, stakeLabel, At(topBar, 0.35f, 0.3f), 0, "stake");

    ballZone = Add(background, Holder("ingame/ballzone.webp", Size(460, 110)), At(background, 0.5f, 0.68f), 2,
                   "ballZone");
    Add(ballZone, Picture("ingame/ball_focus0.webp"), At(ballZone, 0.106f, 0.5f), 2, "ballzoneShine1");
    Add(ballZone, Picture("ingame/ball_focus1.webp"), At(ballZone, 0.106f, 0.5f), 2, "ballzoneShine2");

    // The frame and the power button take turns at almost the same place. The frame shows charging
    // and cooling down, the button appears while an item is on offer.
    powerFrame = Add(background, Holder("ingame/power.webp", Size(110, 110)), At(background, 0.91f, 0.68f), 0,
                     "powerFrame");
    const Vec2 mid = At(powerFrame, 0.5f, 0.5f);
    Add(powerFrame, Picture("ingame/power_thunder.webp"), mid, 0, "itemThunder");
    SetVisible(Add(powerFrame, Picture("ingame/power_cooltime.webp"), mid, 0, "coolTimeText"), false);
    SetVisible(Add(powerFrame, Picture("ingame/power_charge0.webp"), mid, 0, "ItemGage1"), false);
    SetVisible(Add(powerFrame, Picture("ingame/power_charge1.webp"), mid, 0, "ItemGage2"), false);
    SetVisible(Add(powerFrame, Picture("ingame/power_charge2.webp"), mid, 0, "ItemGage3"), false);
    // A still picture for the time before the first use. UseItemFunc removes it by this name and
    // puts the running ring in its place, under the same name.
    Add(powerFrame, Picture("ingame/power_cooltimegage.webp"), mid, 0, "coolTimeProgress");

    Sprite* powerPicture = Holder("ingame/power_off.webp", Size(120, 120));
    powerButton = button(background, powerPicture, kPower, At(background, 0.92f, 0.68f), 0, "maxCount", "item");
    powerButton->setScale(0.8f);
    // The parent is the menu that the button helper has just made. Hiding this menu, and not just
    // the picture, takes the whole button off the screen.
    powerMenu = static_cast<eng::Menu*>(powerButton->getParent());
    powerMenu->setVisible(false);
    if (Sprite* shine = Picture("ingame/power_on.webp")) {
        shine->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
        Add(powerButton, shine, Vec2(0, 0), 0, "powerOn");
        shine->runAction(eng::RepeatForever::create(eng::Blink::create(1.0, 3)));
    }
    for (const OfferPicture& p : kOfferPictures)
        SetVisible(Add(powerButton, Picture(p.file), At(powerButton, 0.4f, 0.5f), 0, p.name), false);

    cardSprite = Add(background, Holder("ingame/card.webp", Size(500, 520)), At(background, 0.52f, 0.4f), 0, "card");

    Sprite* bingoPicture = Holder("ingame/button_bingo.webp", Size(300, 100));
    const float bingoY = prizeBar->getContentSize().height + 0.6f * bingoPicture->getContentSize().height;
    eng::MenuItem* bingo =
        button(background, bingoPicture, kBingo, Vec2(0.5f * bg.width, bingoY), 1, "bingoButtonMenu", "bingoButtonItem");
    bingoPulse = Add(bingo, Picture("effect/bingo_button.webp"), At(bingo, 0.5f, 0.5f), 0, "bingoButtonEffect");
    SetVisible(bingoPulse, false);

    // Other methods find the panel by its name, and its presence means that the count is not over
    // yet. ShowCount(3) below needs it to be attached already.
    Sprite* countPanel = Add(this, Holder("multi/count_bg.webp", Size(400, 300)), Vec2(0.5f * W, 0.385f * H), 3,
                             "startCountBg");
    (void)countPanel;
    ShowCount(3);

    // Draws the check for the free centre. It has to come after enemyCard is made, because without
    // that node only the mark is set.
    EnemyBingoMatching(MatchRules::kCentre);
}

// Marked cells get a daub picture and no button; at the start that is just the centre. The others
// get a one-button menu named after the cell, which is how CellButton finds them again.
void MultiInGame::CreateNumberImage() {
    for (int i = 0; i < MatchRules::kCells; ++i) {
        const Vec2 at = CellPosition(i);
        if (plate[i].isMaching) {
            Add(this, Picture(kDaubMark), at, 1, Numbered("maching", i));
            continue;
        }
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(
            Holder("ingame/num_touch.webp", Size(84, 84)), [this](eng::MenuItem* b) { NumberCallBack(b); });
        item->setPressedScale(1.1f);
        // The cell is stored twice because two readers use different fields: NumberCallBack reads
        // the user data, NumberMachingCallBack the tag. Both must hold the same cell.
        item->setUserData(i);
        item->setTag(i);
        item->setName("item");
        Add(item, Digits(std::to_string(plate[i].number), "ingame/bingo_num.webp", 28, 43), At(item, 0.5f, 0.5f), 0,
            "number");
        eng::Menu* menu = eng::Menu::create({item});
        menu->setTag(i);
        Add(this, menu, at, 1, Numbered("BlockNum", i));
    }
}

// Gives null when the menu or its item is missing, as for the centre, which has no button. Callers
// must be ready for that.
eng::MenuItem* MultiInGame::CellButton(int cell) const {
    return dynamic_cast<eng::MenuItem*>(Child(getChildByName(Numbered("BlockNum", cell)), "item"));
}

void MultiInGame::PlaceCellItem(int cell, int kind, float announceDelay) {
    if (!ValidCell(cell)) return;
    // This is the part that counts in play: ItemMatchingFunc reads it when the cell's daub ends.
    // The pictures below only show it.
    plate[cell].itemKind = kind;
    const Vec2 at = CellPosition(cell);
    // What lies on a cell with an item, and the announcement of it: the
    // item's pictures of the single-player game.
    Add(this, Picture(PowerItemRules::CellPicture(kind)), at, 0, Numbered("item", cell));
    if (Sprite* announce = Picture(PowerItemRules::FlashPicture(kind))) {
        announce->setScale(1.5f);
        Add(this, announce, at, 1, Numbered("itemAnnounce", cell));
        announce->runAction(eng::Sequence::create({announceDelay > 0 ? eng::DelayTime::create(announceDelay) : nullptr,
                                                   eng::ScaleBy::create(0.5, 0.8f), eng::FadeOut::create(0.3)}));
    }
}

// The tag of the picture is the one record of how far the count has come. -1 means the panel has
// gone, and other methods take that as the end of the count phase.
int MultiInGame::GetShownCount() const {
    Node* picture = Child(getChildByName("startCountBg"), "startCountNumber");
    return picture ? picture->getTag() : -1;
}

// --- the per-frame update and the events ------------------------------------------------

void MultiInGame::update(float) {
    hNetworkMessage* net = hNetworkMessage::GetData();
    // The message is read at the front, handled, and only then removed, because HandleEvent still
    // needs the cell that belongs to an opponent's mark.
    if (!net->messageQueue.empty()) {
        const e_MessageKind kind = net->messageQueue.front();
        HandleEvent(kind);
        // The event leaves with its cell.
        net->PopMessage();
        handledEvents.push_back(kind);
    }
    if (isAIMode && !isFinished) AIBingoTest();
}

void MultiInGame::HandleEvent(e_MessageKind kind) {
    hNetworkMessage* net = hNetworkMessage::GetData();
    switch (kind) {
    case eMessageKind_StartCount:
    case eMessageKind_SystemNumber:
        // The host runs the count and draws the row itself; a peer that
        // believes itself host too must not move them.
        if (isHost) {
            eng::log("MultiInGame: the host ignores a %s from the peer", kind == eMessageKind_StartCount ? "count" : "row");
        } else if (kind == eMessageKind_StartCount) {
            StartCountRecieve();
        } else {
            MakeSystemNumber(net->GetSystemNumber());
        }
        break;
    case eMessageKind_MatchingIdx: {
        if (net->matchingIdx.empty()) {
            eng::log("MultiInGame: an opponent mark without its cell, dropped");
            break;
        }
        const int cell = net->matchingIdx.front();
        enemyCells.push_back(cell);
        EnemyBingoMatching(cell);
        break;
    }
    // A real opponent's bingo and the one AIBingoTest queues both end here, so the loss has a
    // single path.
    case eMessageKind_SuccessBingo:
        Lose();
        break;
    case eMessageKind_NumberAppear:
        SystemNumberAppearSchedule(0);
        break;
    // The opponent's departure does not end the match. It goes on against the AI.
    case eMessageKind_GameEnd:
        AITakeover();
        break;
    // These kinds change nothing during a match, but update still removes them, so they cannot
    // hold up the messages behind them.
    case eMessageKind_LeaveRoom:
    case eMessageKind_ReMatch:
    default:
        break;
    }
}

// --- the count ---------------------------------------------------------------------------

void MultiInGame::ShowCount(int count) {
    Node* panel = getChildByName("startCountBg");
    if (!panel) return;
    panel->removeChildByName("startCountNumber");
    const std::string file = count == 0 ? "multi/count_play.webp" : Numbered("multi/count_", count) + ".webp";
    Sprite* picture = Holder(file, Size(150, 150));
    picture->setTag(count);
    Add(panel, picture, At(panel, 0.5f, 0.5f), 0, "startCountNumber");
}

void MultiInGame::FadeOutCount() {
    Node* panel = getChildByName("startCountBg");
    if (!panel) return;
    panel->runAction(eng::FadeOut::create(1.0));
    if (Node* picture = panel->getChildByName("startCountNumber")) picture->runAction(eng::FadeOut::create(1.0));
    // The removal waits as long as the fade takes, one second. For the host this timer is also
    // what leads to the first ball.
    scheduleOnce(kCountRemoveTimer, [this](float dt) { StartCountRemoveSchedule(dt); }, 1.0f);
}

// The host's side of the count, one step a second. After 1 second it shows 2, after 2 seconds it
// shows 1 and fixes the draw row, after 3 seconds it shows "play"; a second later the panel is
// removed and the first ball comes.
void MultiInGame::StartCountSchedule(float) {
    hNetworkMessage* net = hNetworkMessage::GetData();
    const int shown = GetShownCount();
    if (shown < 0) {
        // The panel has gone (this side took over in the last second of the count).
        unschedule(kCountTimer);
        return;
    }
    switch (shown) {
    case 3:
        // The number sent is the one shown before the step. The receiver answers 3 by showing 2,
        // just as this side does in the next line.
        net->JniMessage(JNI_MULTI_START_COUNT, 3);
        ShowCount(2);
        break;
    case 2: {
        net->JniMessage(JNI_MULTI_START_COUNT, 2);
        ShowCount(1);
        // The row goes out two seconds before the first ball, so the other side can have it in
        // time. Both sides then walk through the same 75 numbers, and a ball message needs no
        // number of its own.
        const int row = eng::randomInt(MatchRules::kFirstRow, MatchRules::kLastRow);
        net->JniMessage(JNI_MULTI_SYSTEM_NUMBER, row);
        MakeSystemNumber(row);
        break;
    }
    case 1:
        net->JniMessage(JNI_MULTI_START_COUNT, 1);
        ShowCount(0);
        FadeOutCount();
        unschedule(kCountTimer);
        break;
    // At 0 nothing is left to do here. A side that took over while "play" was showing comes
    // through this case until the panel is removed and the timer stops itself.
    default:
        break;
    }
}

// The other side's half of the count: it takes the same steps as StartCountSchedule, but sends
// nothing and picks no row.
void MultiInGame::StartCountRecieve() {
    if (GetShownCount() < 0) {
        eng::log("MultiInGame: a count message after the count, ignored");
        return;
    }
    const int count = hNetworkMessage::GetData()->GetStartCount();
    switch (count) {
    case 3:
        ShowCount(2);
        break;
    case 2:
        ShowCount(1);
        break;
    case 1:
        ShowCount(0);
        FadeOutCount();
        break;
    case 0:
        break;
    default:
        eng::log("MultiInGame: count %d from the peer out of range, ignored", count);
        break;
    }
}

void MultiInGame::StartCountRemoveSchedule(float) {
    removeChildByName("startCountBg");
    // The other side is done once the panel is gone and waits for ball messages. The host sends
    // the first ball and shows it at once, and the relay brings the following ones.
    if (!isHost || isFinished) return;
    hNetworkMessage::GetData()->JniMessage(JNI_MULTI_NUMBER_APPEAR, 0);
    SystemNumberAppearSchedule(0);
    // An opponent who left during the count left the ball timer as the only source of balls.
    if (!isScheduled(kBallTimer)) StartRelay();
}

void MultiInGame::MakeSystemNumber(int row) {
    // The row may come from the peer and is used as an index into the table, so it is checked
    // before the table is read.
    if (row < MatchRules::kFirstRow || row > MatchRules::kLastRow) {
        eng::log("MultiInGame: draw-table row %d out of range, ignored", row);
        return;
    }
    hDataManager* dm = hDataManager::GetData();
    if (dm->multiSystemBall[1][1] == 0) dm->LoadMultiSystemNum();
    // All 75 balls are added at the end of the list. State 0 means not drawn yet, 1 is one of the
    // newest five and 2 an older ball.
    for (int i = 0; i < MatchRules::kBalls; ++i) {
        tagSystemNumber ball;
        ball.number = dm->multiSystemBall[row][i];
        ball.state = 0;
        systemNumbers.push_back(ball);
    }
}

// --- the balls ------------------------------------------------------------------------------

void MultiInGame::StartRelay() {
    schedule(kRelayTimer, [this](float dt) { MessageDelayTimeSchedule(dt); }, kBallInterval);
}

// A ball timer already running is left alone. Setting it again would start its interval from zero
// and push the next ball back.
void MultiInGame::StartBallTimer() {
    if (isScheduled(kBallTimer)) return;
    schedule(kBallTimer, [this](float dt) { SystemNumberAppearSchedule(dt); }, kBallInterval);
}

void MultiInGame::StopBallSources() {
    unschedule(kRelayTimer);
    // This one-shot timer may be waiting between message and ball. Left running, it would bring
    // one more ball after the match has ended.
    unschedule(kRelayBallTimer);
    unschedule(kBallTimer);
}

void MultiInGame::MessageDelayTimeSchedule(float) {
    if (isFinished) return;
    hNetworkMessage::GetData()->JniMessage(JNI_MULTI_NUMBER_APPEAR, 0);
    scheduleOnce(kRelayBallTimer, [this](float dt) { SystemNumberAppearSchedule(dt); }, kRelayDelay);
}

// Brings the next ball of the row: the tray moves on by one, the ball becomes valid for daubs, and
// the AI gets its chance to mark. The host's timers and the other side's messages all come through
// here.
void MultiInGame::SystemNumberAppearSchedule(float) {
    if (systemNumbers.empty() && isAIMode) {
        // Nobody is left to agree a row with: this side draws its own.
        const int row = eng::randomInt(MatchRules::kFirstRow, MatchRules::kLastRow);
        eng::log("MultiInGame: no draw row arrived before the opponent left, drawing row %d", row);
        MakeSystemNumber(row);
    }
    if (systemNumbers.empty()) {
        eng::log("MultiInGame: a ball before any draw row, skipped");
        return;
    }
    if (systemIndex < 0 || systemIndex >= static_cast<int>(systemNumbers.size())) systemIndex = 0;

    // Runs from the back so that each slot takes its neighbour's value before that is overwritten.
    // Slot 0 becomes free for the new ball and the oldest, in slot 5, drops out.
    for (int k = 5; k > 0; --k) appearNumbers[k] = appearNumbers[k - 1];
    tagSystemNumber& ball = systemNumbers[systemIndex];
    appearNumbers[0].number = ball.number;
    appearNumbers[0].letter = MatchRules::LetterOf(ball.number);
    ball.state = 1;
    // Drawing index 7 moves index 2 to state 2, which leaves 3 to 7, the newest five, in state 1.
    // NumberCallBack accepts both states, so an older ball can still be daubed.
    if (systemIndex > 4) systemNumbers[systemIndex - 5].state = 2;

    RebuildTray();
    // Has to run before systemIndex moves on, because AIMarkChance leaves out the balls at index 0
    // to 4 by looking at it.
    AIMarkChance();
    // After the 75th ball the same sequence comes round again, on both sides alike.
    systemIndex = systemIndex >= MatchRules::kBalls - 1 ? 0 : systemIndex + 1;
}

// Builds the balls anew for each draw instead of moving the old ones. A ball is placed where its
// number stood one draw ago and slides to its new slot, which looks like one continuous row.
void MultiInGame::RebuildTray() {
    if (!ballZone) return;
    const Size zone = ballZone->getContentSize();
    const float w = zone.width, h = zone.height;
    for (int k = 0; k < 6; ++k) {
        const stAppearNumber& slot = appearNumbers[k];
        // A number of 0 marks a slot not filled yet, so the first ball comes alone and the tray
        // fills up over the first six draws.
        if (slot.number == 0) continue;
        const std::string name = Numbered("appearNumber", k);
        ballZone->removeChildByName(name);
        Sprite* ball = Picture(GameLayout::BallPicture(slot.letter));
        if (!ball) continue;
        const float b = ball->getContentSize().width;
        eng::DigitLabel* label = Digits(std::to_string(slot.number), "ingame/ball_num.webp", 17, 26);
        Add(ball, label, At(ball, 0.5f, 0.33f), 0, name);
        if (k == 0) {
            Add(ballZone, ball, Vec2(0.106f * w, 0.5f * h), 0, name);
            ball->setScale(0.5f);
            ball->setOpacity(0);
            // The newest ball waits a full second. In that time the others pause for 0.5 seconds
            // and slide for 0.5 seconds, so it grows into a place that is already free.
            ball->runAction(eng::Sequence::create(
                {eng::DelayTime::create(1.0),
                 eng::Spawn::create({eng::ScaleTo::create(0.5, 2.0f), eng::FadeIn::create(0.5)})}));
            if (label) {
                label->setOpacity(0);
                label->setScale(0.5f);
                label->runAction(eng::Sequence::create({eng::DelayTime::create(1.0), eng::FadeIn::create(0.5)}));
            }
            scheduleOnce(kSoundTimer, [this](float dt) { SystemNumberSoundSchedule(dt); }, kVoiceDelay);
        } else if (k == 1) {
            Add(ballZone, ball, Vec2(0.106f * w, 0.5f * h), 0, name);
            ball->runAction(eng::Sequence::create(
                {eng::DelayTime::create(0.5), eng::MoveTo::create(0.5, Vec2(w / 2 - 1.05f * b, h / 2))}));
        } else if (k <= 4) {
            // Ball k starts one slot left of its goal. With b as the ball's width, k = 2 slides
            // from w/2 - 1.05b to w/2, and k = 4 from w/2 + 1.05b to w/2 + 2.1b.
            Add(ballZone, ball, Vec2(w / 2 + (k - 3) * 1.05f * b, h / 2), 0, name);
            ball->runAction(eng::Sequence::create(
                {eng::DelayTime::create(0.5), eng::MoveTo::create(0.5, Vec2(w / 2 + (k - 2) * 1.05f * b, h / 2))}));
        } else {
            // Slot 5 begins where slot 4 ends, shrinks and fades out. Its number is faded by an
            // action of its own.
            Add(ballZone, ball, Vec2(w / 2 + 2.1f * b, h / 2), 0, name);
            ball->runAction(eng::Spawn::create({eng::ScaleTo::create(0.5, 0.5f), eng::FadeOut::create(0.5)}));
            if (label) label->runAction(eng::FadeOut::create(0.5));
        }
    }

    Node* shine1 = ballZone->getChildByName("ballzoneShine1");
    Node* shine2 = ballZone->getChildByName("ballzoneShine2");
    // Both shines stand still for a second and then swap every 0.1 seconds in opposite phase. Old
    // actions are stopped first, or the loop of the last draw would go on beside the new one. The
    // endless loop starts from a callback because a Sequence takes actions that end.
    auto blink = [](Node* shine, bool firstVisible) {
        if (!shine) return;
        shine->stopAllActions();
        shine->setOpacity(255);
        shine->runAction(eng::Sequence::create({eng::DelayTime::create(1.0), eng::CallFunc::create([shine, firstVisible] {
            auto set = [shine](std::uint8_t o) { return eng::CallFunc::create([shine, o] { shine->setOpacity(o); }); };
            const std::uint8_t first = firstVisible ? 255 : 0;
            const std::uint8_t second = firstVisible ? 0 : 255;
            shine->runAction(eng::RepeatForever::create(eng::Sequence::create(
                {set(first), eng::DelayTime::create(0.1), set(second), eng::DelayTime::create(0.1)})));
        })}));
    };
    blink(shine2, true);
    blink(shine1, false);
}

// Speaks the newest number and makes it blink on the card if it is there and still open. It reads
// slot 0 when the timer fires, not when it was set.
void MultiInGame::SystemNumberSoundSchedule(float) {
    const int newest = appearNumbers[0].number;
    if (newest < 1 || newest > 75) return;
    hSound::getInstance()->Sound_Effect(GameLayout::BallVoice(newest));
    for (int i = 0; i < MatchRules::kCells; ++i) {
        const tagPlateNumber& cell = plate[i];
        if (cell.isMaching || cell.isTouched || cell.number != newest) continue;
        Node* label = Child(CellButton(i), "number");
        if (!label || !label->isVisible()) continue;
        // One blink takes half a second, so six last 3 seconds, followed by a pause of 5. This
        // goes on until StartDaub stops it by its tag.
        eng::Sequence* flash = eng::Sequence::create(
            {eng::Hide::create(), eng::DelayTime::create(0.25), eng::Show::create(), eng::DelayTime::create(0.25)});
        eng::Action* hint = eng::RepeatForever::create(
            eng::Sequence::create({eng::Repeat::create(flash, 6), eng::DelayTime::create(5.0)}));
        hint->setTag(kHintActionTag);
        label->runAction(hint);
    }
}

// --- the opponent leaves: the AI opponent -----------------------------------------------------

void MultiInGame::AITakeover() {
    if (isHost) {
        StopBallSources();
        StartBallTimer();
    } else if (GetShownCount() >= 0) {
        // The count goes on here from the number shown; this side now runs the match.
        isHost = true;
        schedule(kCountTimer, [this](float dt) { StartCountSchedule(dt); }, kCountInterval);
    } else {
        StartBallTimer();
    }
    // From here on AIMarkChance and AIBingoTest are active, and a draw without any row lets this
    // side pick one.
    isAIMode = true;
    hDatahandler::GetData()->SetIsRoomExit(true);
}

void MultiInGame::AIMarkChance() {
    // The AI plays only the match: once it has ended it marks nothing more.
    if (!isAIMode || isFinished || systemIndex <= 4) return;
    // Random numbers 1 to 10 of 100 pass, so a ball brings the AI a mark one time in ten. The mark
    // goes to a random open cell, whatever number was drawn.
    if (eng::randomInt(1, 100) > 10) return;
    int open = 0;
    for (bool mark : enemyMarks) open += mark ? 0 : 1;
    if (open == 0) return;
    int cell = -1;
    for (int draw = 0; draw < 1000 && cell < 0; ++draw) {
        const int c = eng::randomInt(0, MatchRules::kCells - 1);
        if (!enemyMarks[c]) cell = c;
    }
    // Used when a thousand draws hit only marked cells. The count above has shown that an open
    // cell exists, so this search finds one and the cell passed on is not -1.
    for (int c = 0; c < MatchRules::kCells && cell < 0; ++c)
        if (!enemyMarks[c]) cell = c;
    // The mark is not set here. It goes to hNetworkMessage, as an opponent's cell would, and takes
    // effect when it is handled as an event.
    hNetworkMessage::GetData()->MatchingIdxReceive(cell);
}

void MultiInGame::AIBingoTest() {
    if (aiBingoQueued || !MatchRules::HasLine(enemyMarks)) return;
    // Queued once: the next frames handle it like the opponent's bingo.
    aiBingoQueued = true;
    hNetworkMessage::GetData()->PushMessage(eMessageKind_SuccessBingo);
}

// --- buttons and the back key ---------------------------------------------------------------

void MultiInGame::UICallBack(eng::MenuItem* sender) {
    if (!sender) return;
    switch (sender->getUserData()) {
    case kPause:
        hSound::getInstance()->Sound_Effect(kClick);
        OpenPause();
        break;
    case kBingo:
        // State 1 means a complete line is waiting to be called. In state 0 the press counts as a
        // miss, and in state 2, after a win, it does nothing.
        if (bingoState == 1) Win();
        else if (bingoState == 0) MissImageCreate();
        break;
    case kPower:
        // Daubs stop charging the gauge from this press until CoolTimeFinishFunc turns it on
        // again. If UseItemFunc returns early, the gauge stays off and the offer stays on the
        // button.
        gaugeOn = false;
        gaugeCount = 0;
        UseItemFunc();
        break;
    default:
        break;
    }
}

void MultiInGame::onKeyReleased(eng::KeyCode key) {
    if (key != eng::KeyCode::Back) return;
    // Once the end count runs the outcome stands: no pause, no way to give up.
    if (isFinished) return;
    hDatahandler* data = hDatahandler::GetData();
    // While the flag is off, something else holds the back key. This release then only takes the
    // key back, and the next one opens the pause popup.
    if (!data->GetPriority()[kOwnFlag]) {
        data->SetScenePriority(kOwnFlag, true);
        return;
    }
    for (int i = kOwnFlag; i >= 0; --i) data->SetScenePriority(i, false);
    data->SetScenePriority(kOwnFlag, true);
    hSound::getInstance()->Sound_Effect(kClick);
    OpenPause();
}

// The running totals live in this layer, and hDatahandler gets a copy just before the popup opens.
// Daubs that finish afterwards change the members only, until EndofGameSchedule copies them again.
// At z 10 the popup lies above the other children.
void MultiInGame::OpenPause() {
    hDatahandler* data = hDatahandler::GetData();
    data->SetInGameBbobgiCard(inGameBbobgiCard);
    data->SetInGameGold(inGameGold);
    if (MultiPausePopup* pause = MultiPausePopup::create()) addChild(pause, 10, "MultiPausePopup");
}

// --- the card -----------------------------------------------------------------------------------

void MultiInGame::NumberCallBack(eng::MenuItem* sender) {
    if (!sender) return;
    const int cell = sender->getUserData();
    if (!ValidCell(cell)) return;
    if (plate[cell].isMaching || plate[cell].isTouched) return;
    bool drawn = false;
    // Any ball drawn so far counts, not just those still in the tray.
    for (const tagSystemNumber& ball : systemNumbers) {
        if (ball.state != 0 && ball.number == plate[cell].number) {
            drawn = true;
            break;
        }
    }
    if (!drawn) {
        MissImageCreate();
        return;
    }
    // The gauge is charged here and not in StartDaub, so cells daubed by a power item do not help
    // to earn the next one.
    ItemGageUp();
    StartDaub(cell);
}

void MultiInGame::StartDaub(int cell) {
    if (!ValidCell(cell)) return;
    // Reserves the cell while it turns. Until the daub is finished, a second press is ignored and
    // SystemNumberSoundSchedule gives it no hint.
    plate[cell].isTouched = true;
    eng::MenuItem* button = CellButton(cell);
    if (!button) {
        // A cell without its button still finishes its daub on time.
        eng::log("MultiInGame: cell %d has no button", cell);
        scheduleOnce(Numbered("daub", cell), [this, cell](float) { NumberMachingFinishCallBack(cell); }, 2 * kFlipStep);
        return;
    }
    Node* label = button->getChildByName("number");
    eng::FiniteTimeAction* half = eng::CallFunc::create([this, button] { NumberMachingCallBack(button); });
    if (label) {
        // A hint still blinking would show the number again over its daub mark.
        label->stopAllActionsByTag(kHintActionTag);
        // The hint may have been stopped while it had the number hidden, and then the turn would
        // not be seen.
        label->setVisible(true);
        label->runAction(eng::Sequence::create({eng::RotateYTo::create(kFlipStep, 90), half}));
    } else {
        button->runAction(eng::Sequence::create({eng::DelayTime::create(kFlipStep), half}));
    }
}

// The middle of the turn, when the number is edge-on: the number is swapped for the mark, the
// opponent is told and the gold is counted. The second half of the turn then leads to
// NumberMachingFinishCallBack.
void MultiInGame::NumberMachingCallBack(Node* button) {
    if (!button) return;
    const int cell = button->getTag();
    if (!ValidCell(cell)) return;
    hSound::getInstance()->Sound_Effect(kDaubSound);
    // Once the match has ended, a daub still turning is completed here, but it is no longer
    // reported to the opponent.
    if (!isFinished) hNetworkMessage::GetData()->JniMessage(JNI_MULTI_MATCHING_IDX, cell);
    SetVisible(button->getChildByName("number"), false);

    eng::FiniteTimeAction* finish = eng::CallFunc::create([this, cell] { NumberMachingFinishCallBack(cell); });
    Sprite* mark = Picture(kDaubMark);
    if (mark) {
        // The mark starts edge-on at 90 degrees and turns by another 90, so it ends at 180.
        mark->setRotationY(90);
        Add(button, mark, At(button, 0.5f, 0.5f), 0, Numbered("maching", cell));
        mark->runAction(eng::Sequence::create({eng::RotateYBy::create(kFlipStep, 90), finish}));
    } else {
        // Without the picture the finish still comes after the same 0.1 seconds. The cell would
        // otherwise stay reserved and unmarked.
        button->runAction(eng::Sequence::create({eng::DelayTime::create(kFlipStep), finish}));
    }

    // Counted before the test for a missing picture, so the gold does not depend on what can be
    // drawn. Cells daubed by a power item earn it too.
    inGameGold = MatchRules::Plus(inGameGold, kDaubGold);
    if (!mark) return;
    if (eng::DigitLabel* reward = Digits(std::to_string(kDaubGold), "ingame/get_num.webp", 28, 39)) {
        // The mark ends turned by 180 degrees, so the reward on it is turned by 180 as well.
        // Together that makes a full turn, and the digits read the right way round.
        reward->setRotationY(180);
        Add(mark, reward, At(mark, 0.3f, 0.7f), 0, "reward");
        reward->runAction(eng::Sequence::create(
            {eng::DelayTime::create(0.2),
             eng::Spawn::create({eng::MoveBy::create(0.5, Vec2(0, 40)), eng::FadeOut::create(0.5)})}));
        if (Sprite* plus = Picture("ingame/get_plus.webp")) {
            plus->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_RIGHT);
            Add(reward, plus, At(reward, 0.0f, 0.5f), 0, "plus");
            plus->runAction(eng::Sequence::create({eng::DelayTime::create(0.2), eng::FadeOut::create(0.5)}));
        }
    }
}

// The cell must be marked before the item acts and before the lines are tested. The item goes
// first because it may win the match at once: bingoState is then 2, the line test leaves it alone
// and no pulse starts.
void MultiInGame::NumberMachingFinishCallBack(int cell) {
    if (!ValidCell(cell)) return;
    plate[cell].isTouched = false;
    plate[cell].isMaching = true;
    ItemMatchingFunc(cell);
    BingoSuccessCheck();
    if (bingoState == 1 && bingoPulse && !bingoPulse->isVisible() && !isFinished && !isBingoPulse) {
        bingoPulse->setVisible(true);
        bingoPulse->stopActionByTag(kPulseActionTag);
        Sprite* pulse = bingoPulse;
        // A beat lasts 1.8 seconds: 0.8 growing and fading, then 1.0 hidden. Size and opacity are
        // reset at the start of a beat, or the second one would begin large and invisible.
        eng::Action* beat = eng::RepeatForever::create(eng::Sequence::create(
            {eng::Show::create(), eng::CallFunc::create([pulse] {
                 pulse->setScale(1.0f);
                 pulse->setOpacity(255);
             }),
             eng::Spawn::create({eng::ScaleTo::create(0.8, 1.8f), eng::FadeOut::create(0.8)}), eng::Hide::create(),
             eng::DelayTime::create(1.0)}));
        beat->setTag(kPulseActionTag);
        bingoPulse->runAction(beat);
        isBingoPulse = true;
    }
}

void MultiInGame::BingoSuccessCheck() {
    // State 2 is final. Without this test a daub that finishes after the win would set the state
    // back to 1.
    if (bingoState == 2) return;
    if (MatchRules::HasLine(plate)) bingoState = 1;
}

// Covers the card with an invisible button for one second, so a wrong press costs time. While it
// is there, another miss adds no second cover and no sound. Its 457 units are close to the five
// cell steps of 92.16, about 461.
void MultiInGame::MissImageCreate() {
    if (getChildByName("touchBlockMenu")) return;
    hSound::getInstance()->Sound_Effect(kMissSound);
    Sprite* rect = Sprite::createBlank(Size(457, 457), eng::Color3B::WHITE);
    rect->setOpacity(0);
    rect->setName("touchBlock");
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(rect);
    item->setName("touchBlockItem");
    item->setPressedTint(eng::Color3B::WHITE);
    Add(item, Picture("ingame/miss.webp"), At(item, 0.5f, 0.5f), 0, "MissSprite");
    eng::Menu* menu = eng::Menu::create({item});
    Add(this, menu, Vec2(0.504f * W, 0.386f * H), 1, "touchBlockMenu");
    menu->runAction(eng::Sequence::create({eng::DelayTime::create(kMissSeconds), eng::RemoveSelf::create()}));
}

void MultiInGame::EnemyBingoMatching(int cell) {
    if (!ValidCell(cell)) {
        eng::log("MultiInGame: opponent cell %d out of range, ignored", cell);
        return;
    }
    // The mark is recorded before the pictures are looked at, so the AI's line test works even
    // when the check picture cannot be loaded.
    enemyMarks[cell] = true;
    if (!enemyCard) return;
    Sprite* check = Picture("multi/card_check.webp");
    if (!check) return;
    const Size card = enemyCard->getContentSize();
    const Size c = check->getContentSize();
    // Columns are counted from the middle and rows from the top. Cell 7 is column 2 of row 1, so
    // its check sits at the centre of the card's width, 1.05 check heights below the first row.
    Add(enemyCard, check,
        Vec2(0.5f * card.width + (cell % 5 - 2) * 1.053f * c.width, 0.775f * card.height - (cell / 5) * 1.05f * c.height),
        0, "enemyMatching");
}

// --- the end ------------------------------------------------------------------------------------------

void MultiInGame::Win() {
    // A match ends once: a late instant-bingo daub cannot turn a lost (or
    // already won) match into a new win.
    if (isFinished) return;
    // Set before everything else so that the steps below, and timers firing later, already see the
    // match as ended.
    isFinished = true;
    StopBallSources();
    hNetworkMessage::GetData()->JniMessage(JNI_MULTI_SUCCESS_BINGO, 0);
    bingoState = 2;
    SuccessImageSet();
    EnemyFailImageSet();
    FinishTouchBlock();
    BuildEndOverlay();
    StartEndCount();
    // EndofGameSchedule reads this flag when the end count is over and decides by it whether the
    // prize is paid.
    hDatahandler::GetData()->SetIsMultiWin(true);
    CloseGiveUpQuestion();
}

// The guard is isLost and not isFinished, so an opponent's bingo handled after a win still gets
// through. The end count then keeps running, and the flag set below makes the payout that of a
// loss.
void MultiInGame::Lose() {
    if (isLost) return;
    isFinished = true;
    isLost = true;
    StopBallSources();
    EnemySuccessImageSet();
    FailureBingoImageSet();
    FinishTouchBlock();
    BuildEndOverlay();
    StartEndCount();
    hDatahandler::GetData()->SetIsMultiWin(false);
    CloseGiveUpQuestion();
}

void MultiInGame::CloseGiveUpQuestion() {
    // Works on a copy of the list because removing a child changes the original during the loop.
    // The counted pointers keep the nodes alive meanwhile.
    std::vector<eng::RefPtr<Node>> children(getChildren().begin(), getChildren().end());
    for (const eng::RefPtr<Node>& child : children) {
        if (!dynamic_cast<GiveupPopup*>(child.get())) continue;
        // Its yes would turn the ended match into a loss.
        child->removeFromParentAndCleanup(true);
        // The popup can no longer hand back the back key itself once it has been removed, so its
        // flag is released here.
        popupkit::ReleaseBackKey(ePriorityScene_GiveupPopup);
    }
}

// Changes the copies in hDatahandler and not the members of this layer. The match's gold goes to 0
// and the cards return to the number held at the start.
void MultiInGame::ForfeitEarnings() {
    hDatahandler* data = hDatahandler::GetData();
    data->SetInGameGold(0);
    data->SetInGameBbobgiCard(carriedCards);
}

// isBingoPulse is not reset here, so the pulse stays off for the rest of the match.
void MultiInGame::StopBingoPulse() {
    if (!bingoPulse) return;
    bingoPulse->stopActionByTag(kPulseActionTag);
    bingoPulse->setVisible(false);
}

void MultiInGame::SuccessImageSet() {
    hSound::getInstance()->Sound_Effect(kBingoSound);
    Sprite* bg = Holder("effect/bingo_bg.webp", Size(500, 520));
    Add(this, bg, Vec2(0.505f * W, 0.387f * H), 1, "successBg");
    const Vec2 mid = At(bg, 0.5f, 0.5f);
    if (Sprite* shine = Add(bg, Picture("effect/bingo_shine.webp"), mid)) {
        shine->setOpacity(100);
        shine->runAction(eng::RepeatForever::create(eng::RotateBy::create(8.0, 360)));
    }
    // The same picture again, smaller and 20 degrees ahead. Both turn once in 8 seconds, so the
    // angle between them stays the same.
    if (Sprite* shine = Add(bg, Picture("effect/bingo_shine.webp"), mid)) {
        shine->setScale(0.8f);
        shine->setRotation(20);
        shine->runAction(eng::RepeatForever::create(eng::RotateBy::create(8.0, 360)));
    }
    if (Sprite* star = Add(bg, Picture("effect/bingo_star.webp"), mid)) {
        star->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::ScaleTo::create(0.3, 1.05f), eng::ScaleTo::create(0.3, 1.0f)})));
    }
    if (Sprite* word = Add(bg, Picture("effect/bingo.webp"), mid)) {
        word->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::ScaleTo::create(0.3, 0.95f), eng::ScaleTo::create(0.3, 1.0f)})));
    }
    if (Sprite* particle = Add(bg, Picture("effect/bingo_particle00.webp"), mid)) {
        std::vector<std::string> frames;
        // The 0 before the number is a fixed part of the name, so the eleven frames run from
        // bingo_particle00 to bingo_particle010.
        for (int i = 0; i <= 10; ++i) frames.push_back(Format("effect/bingo_particle0%d.webp", i));
        if (eng::Animation* animation = eng::Animation::createWithFiles(frames, 0.1f))
            particle->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
    }
    StopBingoPulse();
}

void MultiInGame::FailureBingoImageSet() {
    Sprite* board = Holder("170317/popup_message.webp", Size(420, 300));
    // At z 2 the board lies above the success picture, which is at z 1, in case a loss follows a
    // win.
    Add(this, board, Vec2(0.505f * W, 0.387f * H), 2, "failBg");
    Add(board, Picture("170317/fail.webp"), At(board, 0.5f, 0.5f), 0, "fail");
    if (bingoPulse && bingoPulse->isVisible()) StopBingoPulse();
}

void MultiInGame::EnemyFailImageSet() {
    if (!enemyCard) return;
    Sprite* fail = Holder("multi/opponent_fail0.webp", Size(100, 104));
    Add(enemyCard, fail, At(enemyCard, 0.51f, 0.46f), 2, "enemyFail");
    Add(fail, Picture("multi/opponent_fail1.webp"), At(fail, 0.5f, 0.5f), 0, "enemyFailText");
}

void MultiInGame::EnemySuccessImageSet() {
    if (!enemyCard) return;
    Sprite* bingo = Holder("multi/opponent_bingo00.webp", Size(100, 104));
    Add(enemyCard, bingo, At(enemyCard, 0.51f, 0.46f), 2, "enemyBingo");
    Sprite* bar = Picture("multi/opponent_bingo01.webp");
    enemyBingoProgress = eng::ProgressTimer::create(bar);
    if (!enemyBingoProgress) return;
    enemyBingoProgress->setType(eng::ProgressType::Bar);
    enemyBingoProgress->setMidpoint(Vec2(0, 0));
    enemyBingoProgress->setBarChangeRate(Vec2(1, 1));
    Add(bingo, enemyBingoProgress, At(bingo, 0.5f, 0.5f), 0, "enemyBingoProgress");
    // One round takes 2.9 seconds: fill, wait, blink, wait, empty. The midpoint is switched twice
    // per round, before and after the emptying, so the toggle is back where it was when the next
    // round begins.
    enemyBingoProgress->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::ProgressFromTo::create(0.3, 0, 100), eng::DelayTime::create(0.5), eng::Blink::create(1.3, 3),
         eng::DelayTime::create(0.5), eng::CallFunc::create([this] { TextChangeMidPoint(); }),
         eng::ProgressFromTo::create(0.3, 100, 0), eng::CallFunc::create([this] { TextChangeMidPoint(); })})));
}

void MultiInGame::TextChangeMidPoint() {
    if (enemyBingoProgress) enemyBingoProgress->setMidpoint(midPointToggle ? Vec2(0, 0) : Vec2(1, 1));
    midPointToggle = !midPointToggle;
}

// An invisible button without a callback, as large as the screen, catches presses once the match
// is over. At z 3 it covers the card and the bingo button, while the popups at z 5 and 10 stay
// above it. A second end finds it in place and adds none.
void MultiInGame::FinishTouchBlock() {
    if (getChildByName("finishBlockMenu")) return;
    Sprite* rect = Sprite::createBlank(Size(W, H), eng::Color3B::WHITE);
    rect->setOpacity(0);
    rect->setName("touchBlock");
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(rect);
    item->setPressedTint(eng::Color3B::WHITE);
    item->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    item->setName("touchBlockItem");
    eng::Menu* menu = eng::Menu::create({item});
    item->setPosition(0, 0);
    Add(this, menu, Vec2(0, 0), 3, "finishBlockMenu");
}

void MultiInGame::BuildEndOverlay() {
    // A second end must not add another clock, because EndofGameSchedule finds the one to update
    // by its name.
    if (!ballZone || ballZone->getChildByName("endBg")) return;
    Sprite* end = Holder("ingame/end.webp", Size(420, 100));
    Add(ballZone, end, At(ballZone, 0.5f, 0.5f), 2, "endBg");
    Add(end, Picture("ingame/text_end.webp"), At(end, 0.4f, 0.5f), 0, "endText");
    Add(end, Digits("00", "ingame/num_end.webp", 29, 38), At(end, 0.62f, 0.5f), 0, "endFrontTime");
    Add(end, Picture("ingame/time_colon.webp"), At(end, 0.67f, 0.5f), 0, "endColon");
    Add(end, Digits(Format("%02d", endCount), "ingame/num_end.webp", 29, 38), At(end, 0.72f, 0.5f), 0,
        "endBehindTime");
}

void MultiInGame::StartEndCount() {
    // One end count per match: a second end leaves the running one alone.
    if (isScheduled(kEndTimer)) return;
    schedule(kEndTimer, [this](float dt) { EndofGameSchedule(dt); }, 1.0f);
}

// Lowers the clock once a second and settles the match on the tick after it has reached 0. From 3
// it would take three ticks to get to 0 and pay on the fourth.
void MultiInGame::EndofGameSchedule(float) {
    if (endCount > 0) {
        --endCount;
        if (auto* label = dynamic_cast<eng::DigitLabel*>(Child(Child(ballZone, "endBg"), "endBehindTime")))
            label->setString(Format("%02d", endCount));
        return;
    }
    // Stopped before the payout, so the gold cannot be paid a second time while the scene is being
    // changed.
    unschedule(kEndTimer);
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* dm = hDataManager::GetData();
    hNetworkMessage* net = hNetworkMessage::GetData();
    // The members hold the true totals, and the sum below reads the gold back from hDatahandler.
    // Without these two lines the daubs made since the last pause would be missing.
    data->SetInGameBbobgiCard(inGameBbobgiCard);
    data->SetInGameGold(inGameGold);
    net->ClearMessages();
    int gold = MatchRules::Plus(data->GetGold(), data->GetInGameGold());
    const int stake = static_cast<int>(data->GetBettingKind());
    // With 700 gold after a stake of 300 and five daubs worth 75, a win gives 700 + 75 + 600 =
    // 1375. A loss gives 775: the match's gold is kept, and the stake was already taken at the
    // start.
    if (data->GetIsMultiWin()) gold = MatchRules::Plus(gold, MatchRules::Plus(stake, stake));
    data->SetGold(gold);
    dm->GameDataSave(eDataKind_Gold, data->GetGold(), true);
    if (data->GetIsMultiWin()) {
        data->SetExp(MatchRules::Plus(data->GetExp(), kWinExp));
        dm->GameDataSave(eDataKind_Exp, data->GetExp(), true);
    }
    data->IsBackFromShop = false;
    if (eng::Scene* result = MultiResultScene::scene()) eng::Engine::instance().replaceScene(result);
}

// --- the power gauge and the items ----------------------------------------------------------------

void MultiInGame::ItemGageUp() {
    if (!gaugeOn) return;
    ++gaugeCount;
    switch (gaugeCount) {
    case 1:
        SetVisible(Child(powerFrame, "ItemGage1"), true);
        break;
    case 2:
        SetVisible(Child(powerFrame, "ItemGage2"), true);
        break;
    case 3:
        SetVisible(Child(powerFrame, "ItemGage3"), true);
        scheduleOnce(kOfferTimer, [this](float dt) { ItemGageFinishSchedule(dt); }, kOfferDelay);
        break;
    default:
        break;
    }
}

void MultiInGame::ItemGageFinishSchedule(float) {
    hSound::getInstance()->Sound_Effect(kOfferSound);
    // The kind is kept until the next offer. If the player owns none and the buy popup opens, a
    // later press still means the same item.
    readyItem = PowerItemRules::SelectKind();
    SetVisible(powerFrame, false);
    SetVisible(powerMenu, true);
    SetVisible(Child(powerButton, OfferName(readyItem)), true);
}

// The checks come before any change: without an owned item or a free cell the method returns with
// the offer still showing and nothing used up. After that the item acts, the button gives way to
// the cooling frame, and one item is taken from the stock.
void MultiInGame::UseItemFunc() {
    const int kind = readyItem;
    if (!PowerItemRules::IsKind(kind)) return;
    if (PowerItemRules::OwnedCount(kind) < 1) {
        if (!getChildByName("multiItemBuyPopup")) {
            if (MultiItemBuyPopup* popup = MultiItemBuyPopup::create()) addChild(popup, 5, "multiItemBuyPopup");
        }
        return;
    }
    hSound::getInstance()->Sound_Effect(kUseItemSound);
    const int cell = MatchRules::FindFreeCell(plate);
    if (cell < 0) return;

    switch (kind) {
    case eGameItemKind_Chip:
    case eGameItemKind_Bbobgi:
    case eGameItemKind_SuccessBingoItem:
        // These kinds are only laid on the cell here. They take effect in ItemMatchingFunc once
        // that cell is daubed.
        PlaceCellItem(cell, kind, 0);
        break;
    case eGameItemKind_RandomMaching:
        // Daubs the cell directly, without asking whether its number has been drawn. That is what
        // sets this item apart from a press on the card.
        StartDaub(cell);
        break;
    case eGameItemKind_RandomMachingDouble: {
        StartDaub(cell);
        // With no second free cell the first daub stands and the item is used.
        const int second = MatchRules::FindFreeCell(plate);
        if (second >= 0) StartDaub(second);
        break;
    }
    default:
        break;
    }

    SetVisible(Child(powerFrame, "itemThunder"), false);
    SetVisible(Child(powerFrame, "coolTimeText"), true);
    SetVisible(powerFrame, true);
    // The segments are cleared now and not at the end of the cool-down, so the gauge is empty when
    // charging starts again.
    for (const char* segment : {"ItemGage1", "ItemGage2", "ItemGage3"}) SetVisible(Child(powerFrame, segment), false);
    SetVisible(Child(powerButton, OfferName(kind)), false);
    SetVisible(powerMenu, false);
    eng::ProgressTimer* ring = nullptr;
    if (powerFrame) {
        // The old ring, or the still picture from UISet, has to go first because the new ring
        // takes over its name.
        powerFrame->removeChildByName("coolTimeProgress");
        ring = eng::ProgressTimer::create(Picture("ingame/power_cooltimegage.webp"));
    }
    if (ring) {
        ring->setType(eng::ProgressType::Radial);
        Add(powerFrame, ring, At(powerFrame, 0.5f, 0.5f), 0, "coolTimeProgress");
        // The ring's own animation is the clock of the cool-down: when it is full,
        // CoolTimeFinishFunc lets the gauge charge again.
        ring->runAction(eng::Sequence::create({eng::ProgressTo::create(kCoolDownSeconds, 100),
                                               eng::CallFunc::create([this] { CoolTimeFinishFunc(); })}));
    } else {
        // Without its ring the cool-down still ends on time.
        scheduleOnce(kCoolTimer, [this](float) { CoolTimeFinishFunc(); }, kCoolDownSeconds);
    }
    PowerItemRules::ConsumeOne(kind);
}

void MultiInGame::CoolTimeFinishFunc() {
    gaugeOn = true;
    SetVisible(Child(powerFrame, "coolTimeText"), false);
    SetVisible(Child(powerFrame, "itemThunder"), true);
}

// Called when a daub ends and gives what lies on the cell. A chip adds 300 to the match's gold and
// a Bbobgi item adds one card, while a cell without an item falls through to the default.
void MultiInGame::ItemMatchingFunc(int cell) {
    if (!ValidCell(cell)) return;
    const int kind = plate[cell].itemKind;
    switch (kind) {
    case eGameItemKind_Chip:
    case eGameItemKind_Bbobgi: {
        if (kind == eGameItemKind_Chip) inGameGold = MatchRules::Plus(inGameGold, kChipGold);
        else inGameBbobgiCard = MatchRules::Plus(inGameBbobgiCard, 1);
        // The item's picture is hidden and a larger flash takes its place, which removes itself
        // after one second (0.5 + 0.3 + 0.2).
        SetVisible(getChildByName(Numbered("item", cell)), false);
        if (Sprite* flash = Picture(PowerItemRules::FlashPicture(kind))) {
            Add(this, flash, CellPosition(cell), 2, Numbered("appearItem", cell));
            flash->runAction(eng::Sequence::create({eng::ScaleBy::create(0.5, 1.5f), eng::FadeOut::create(0.3),
                                                    eng::DelayTime::create(0.2), eng::RemoveSelf::create()}));
        }
        break;
    }
    case eGameItemKind_SuccessBingoItem:
        // Wins at once, without a complete line. If the match has already ended, Win returns
        // without doing anything.
        Win();
        break;
    default:
        break;
    }
}
