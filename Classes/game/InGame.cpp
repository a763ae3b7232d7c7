/*
 * Runs one single-player game on the screen. init takes the counts from the stored data, has the
 * game state set up, builds the nodes, deals, and starts the ball timers. A ball step fills the
 * tray, lets the simulated callers move, and about 1.5 seconds later HistoryNumberChange calls the
 * ball: manual cells blink, automatic cells are daubed. Touches, automatic daubs and items meet in
 * StartDaub, whose two timed halves lead to the line check, the bingo and, once the cards or the
 * pool are finished, the end count. Child names and the "endofGameBg" node serve as shared state
 * between these routines.
 */
#include "game/InGame.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Actions.h"
#include "engine/DigitLabel.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/Engine.h"
#include "game/BallStepper.h"
#include "game/BingoClaims.h"
#include "game/BingoLines.h"
#include "game/CardDealer.h"
#include "game/DaubRules.h"
#include "game/GameEndRules.h"
#include "game/AutoDaubRules.h"
#include "game/GameEventLog.h"
#include "game/GameLayout.h"
#include "game/PowerItemRules.h"
#include "game_popups/ItemBuyPopup.h"
#include "game_popups/ResultScene.h"
#include "menu/MainMenuScene.h"
#include "shop/GoldBuyPopup.h"
#include "game/SimulatedCallers.h"
#include "game_popups/ContinuePopup.h"
#include "game_popups/PausePopup.h"

using eng::Color3B;
using eng::Node;
using eng::Size;
using eng::Sprite;
using eng::Vec2;

namespace {

constexpr float W = GameLayout::kDesignWidth;
constexpr float H = GameLayout::kDesignHeight;

constexpr int kIdBingo = 600;
constexpr int kIdAuto = 604;
constexpr int kIdRightArrow = 602;
constexpr int kIdLeftArrow = 603;
constexpr int kIdPause = 613;
constexpr int kIdPower = 614;
// The mini cards take the ids from 605 up to 612, one for each of the kMaxPlates places, so the
// range ends just below kIdPause (613). A larger kMaxPlates would make the last mini card's id
// equal to the pause button's, and MenuCallback would open the pause popup for it.
constexpr int kIdFirstMini = 605;

const char* const kClick = "sound/ogg/bingo_01.ogg";
const char* const kDaubSound = "sound/ogg/bingo_06.ogg";
const char* const kRefuseSound = "sound/ogg/bingo_02.ogg";
const char* const kOfferSound = "sound/ogg/bingo_04.ogg";
const char* const kUseItemSound = "sound/ogg/bingo_05.ogg";
const char* const kSlideSound = "sound/ogg/bingo_09.ogg";
const char* const kMissSound = "sound/ogg/bingo_07.ogg";
const char* const kBingoSound = "sound/ogg/bingo_08.ogg";

// The pictures of every daub, made once rather than as a text for each picture.
const std::string kMiniCheckPicture = "ingame/card_mini_check.webp";
const std::string kDaubMarkPicture = "ingame/power_item_use00.webp";
const std::string kGainGlyphs = "ingame/get_num.webp";
const std::string kGainPlusPicture = "ingame/get_plus.webp";
const std::string kDaubGain = "15";

// The won card's pictures, shown for every win.
const std::string kWinBackground = "effect/bingo_bg.webp";
const std::string kWinShine = "effect/bingo_shine.webp";
const std::string kWinStar = "effect/bingo_star.webp";
const std::string kWinWord = "effect/bingo.webp";
const std::string kWinParticle = "effect/bingo_particle00.webp";
const std::string kMiniWon = "effect/bingo_sub00.webp";
const std::string kMiniGlow = "effect/bingo_sub01.webp";
const std::string kBallGlyphs = "ingame/ball_num.webp";

// The tray's ball pictures (and their numbers) are named by this and the ball.
const char* const kBallPrefix = "appearNumber";
const std::string kHistoryLitGlyphs = "ingame/num_history1.webp";

// The size is compared first, so memcmp does not read past the end of a name shorter than the
// head.
bool StartsWith(const std::string& text, std::string_view head) {
    return text.size() >= head.size() && std::memcmp(text.data(), head.data(), head.size()) == 0;
}

constexpr int kBingoPulseTag = 30;
constexpr int kMiniPulseTag = 40;

// Declared apart from its definition to carry the attribute, with which the compiler checks the
// arguments against the format text. The buffer holds 63 characters and the terminator; a longer
// result is cut off there without notice.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
    char buf[64];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// "<prefix><a>,<b>", as Format("%s%d,%d") makes it: the names of a card's
// cells, looked up 75 times for a won card, where the formatted print was
// most of the work of the frame.
// Written into a buffer and made a string once: the card's set-up names
// some two thousand cells, and every append was a call of its own.
std::string CellName(const char* prefix, int a, int b) {
    char buf[64];
    const std::size_t n = std::strlen(prefix);
    // A prefix of up to 40 characters is built in the buffer. The error code of to_chars is not
    // looked at, so the room has to be certain beforehand; a longer prefix takes the slower path.
    // With the prefix "BlockNum", card 2 and number 57 the result is "BlockNum2,57".
    if (n > sizeof buf - 24) {  // no prefix of ours; two ints and a comma need 23
        char digits[12];        // an int's digits and sign
        std::string name(prefix);
        name.append(digits, std::to_chars(digits, digits + sizeof digits, a).ptr);
        name += ',';
        name.append(digits, std::to_chars(digits, digits + sizeof digits, b).ptr);
        return name;
    }
    std::memcpy(buf, prefix, n);
    char* p = std::to_chars(buf + n, buf + sizeof buf, a).ptr;
    *p++ = ',';
    p = std::to_chars(p, buf + sizeof buf, b).ptr;
    return std::string(buf, p);
}

// "<prefix><n><suffix>", as Format("%s%d%s") makes it: node and picture
// names made for every ball and every card, where vsnprintf cost more than
// the look-up the name was for.
std::string Numbered(const char* prefix, int n, const char* suffix = "") {
    char buf[64];
    const std::size_t pn = std::strlen(prefix), sn = std::strlen(suffix);
    // Prefix and suffix may have 52 characters together for the fast path: an int needs at most 11
    // (ten digits and a sign), which leaves one to spare.
    if (pn + sn > sizeof buf - 12) {  // no name of ours; an int needs 11
        char digits[12];              // an int's digits and sign
        std::string name(prefix);
        name.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
        name += suffix;
        return name;
    }
    std::memcpy(buf, prefix, pn);
    char* p = std::to_chars(buf + pn, buf + sizeof buf, n).ptr;
    std::memcpy(p, suffix, sn);
    return std::string(buf, p + sn);
}

// The second number of a cell node's name of one card, "<prefix><card>,<b>"
// as CellName writes it (no sign, no leading zero), given its head
// "<prefix><card>,"; -1 for any other name and for b of more than two digits
// (no cell and no ball has one).
int CellOfName(const std::string& name, const std::string& head) {
    // This subtraction wraps round when the name is shorter than the head. That does no harm,
    // since the size test on the next line comes first and ends the function before the wrapped
    // value counts. For "BlockNum2,57" and the head "BlockNum2," n is 2 and the result 57; the
    // name "BlockNum21,5" differs from the head at its comma and gives -1.
    const std::size_t n = name.size() - head.size();
    if (name.size() <= head.size() || n > 2 || std::memcmp(name.data(), head.data(), head.size()) != 0) return -1;
    const char* d = name.data() + head.size();
    if (d[0] < '0' || d[0] > '9') return -1;
    if (n == 1) return d[0] - '0';
    // A two-digit text that starts with 0 is refused, because CellName does not write leading
    // zeros: "05" is no name of cell 5.
    if (d[0] == '0' || d[1] < '0' || d[1] > '9') return -1;
    return 10 * (d[0] - '0') + (d[1] - '0');
}

// "<prefix><card>,", the head of a card's cell names.
std::string CellHead(const char* prefix, int card) {
    // Makes a full name with 0 as the second number and drops that one digit, so "BlockNum2,0"
    // becomes "BlockNum2,". The comma stays in the head and keeps card 2 apart from names that
    // begin with a longer card number.
    std::string head = CellName(prefix, card, 0);
    head.pop_back();
    return head;
}

// A picture, or null when the file cannot be loaded (the texture cache has
// logged it); callers then add nothing.
Sprite* Picture(const std::string& file) { return Sprite::create(file); }

// A picture that holds other elements. When its file cannot be loaded an
// invisible stand-in of `fallback` size takes its place, so the elements it
// carries and the names other routines look up still exist.
Sprite* Holder(const std::string& file, const Size& fallback) {
    // Callers use the result without testing it for null, unlike that of Picture. Several holders
    // are also looked up later as a sign that something has begun, such as "endofGameBg" and
    // "bingoSuccessBg", so they have to exist even when their picture is missing.
    if (Sprite* s = Sprite::create(file)) return s;
    eng::log("InGame: %s missing, using an empty holder", file.c_str());
    Sprite* s = Sprite::createStandIn(file, fallback);
    s->setOpacity(0);
    return s;
}

// Adds `child` to `parent` when both exist. Returns the child.
template <class T>
T* Add(Node* parent, T* child, const Vec2& at, int z = 0, const std::string& name = "") {
    // A missing parent leaves the child unattached but still returned, so a non-null result does
    // not prove that it is on the screen. Code that depends on this tests getParent() afterwards,
    // as DaubHalfway does for its mark.
    if (!parent || !child) return child;
    child->setPosition(at);
    if (name.empty()) parent->addChild(child, z);
    else parent->addChild(child, z, name);
    return child;
}

eng::DigitLabel* Digits(const std::string& text, const std::string& glyphs, int gw, int gh) {
    eng::DigitLabel* label = eng::DigitLabel::create(text, glyphs, gw, gh, '0');
    if (!label) eng::log("InGame: digit glyphs %s missing", glyphs.c_str());
    return label;
}

// A one-button menu at `at` on `parent` holding `item` centred on it.
eng::Menu* OneButtonMenu(Node* parent, eng::MenuItem* item, const Vec2& at, int z,
                         const std::string& name) {
    // Null comes back when the parent or the item is missing, so a caller that goes on to use the
    // menu has to test it. The menu carries the position and the item sits at its origin; showing
    // or hiding the menu therefore covers the button too.
    if (!parent || !item) return nullptr;
    eng::Menu* menu = eng::Menu::create({item});
    item->setPosition(Vec2(0, 0));
    Add(parent, menu, at, z, name);
    return menu;
}

Size SizeOf(const Node* node, const Size& fallback = Size(0, 0)) {
    return node ? node->getContentSize() : fallback;
}

void SetVisible(Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// A null parent gives a null child, so look-ups can be nested: a name missing at one level makes
// the whole chain null, and SetVisible then does nothing.
Node* Child(const Node* parent, const std::string& name) {
    return parent ? parent->getChildByName(name) : nullptr;
}

}  // namespace

// --- creation -------------------------------------------------------------

eng::Scene* InGame::MainScene() {
    // A layer that cannot be set up gives a null scene, so the caller has to test the result
    // before showing it.
    InGame* layer = InGame::create();
    if (!layer) {
        eng::log("InGame: the game could not be set up");
        return nullptr;
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

InGame* InGame::create() { return eng::makeRef<InGame>(); }

InGame::~InGame() = default;

bool InGame::init() {
    if (!eng::Layer::init()) return false;

    eng::KeyListener* keys = eng::KeyListener::create();
    keys->onKeyReleased = [this](eng::KeyCode key) { onKeyReleased(key); };
    addKeyListener(keys);

    hNetworkMessage* bridge = hNetworkMessage::GetData();
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* store = hDataManager::GetData();

    bridge->JniMessage(JNI_HIDE_BANNER, 0);
    data->SetSingleCountAD(data->GetSingleCountAD() + 1);
    // Experience may stand at the top of int (a cloud copy): no wrap.
    data->SetExp(data->GetExp() > INT_MAX - 2 ? INT_MAX : data->GetExp() + 2);
    store->GameDataSave(eDataKind_Exp, data->GetExp(), true);

    // The live state's counts are made good here so that every screen after
    // the game (the result reads the card count) sees the cards played.
    const int cards = ClampPlateCount(data->GetBingoBlockNum());
    // The automatic cards are limited by the card count that has just been clamped, not by the
    // stored one, so these two lines have to stay in this order.
    const int autoCards = ClampAutoPlateCount(data->GetAutoBingoNum(), cards);
    if (cards != data->GetBingoBlockNum()) data->SetBingoBlockNum(cards);
    if (autoCards != data->GetAutoBingoNum()) data->SetAutoBingoNum(autoCards);

    // Both lists are loaded before play: the names are fetched into callerNames further down, and
    // CallersTurn passes the bingos-left data to the simulated callers at its turns.
    store->LoadBingosLeftData();
    store->LoadNameData();

    // The continue state belongs to one game. ContinueBallsSpent and the tests for a spent pool
    // read these values, so leftovers of the last game would affect when this one ends.
    data->SetContinueCount(0);
    data->SetContinueSystemBalls(0);
    data->SetContinueCost(kBaseContinueCost);
    for (int c = 0; c < cards; ++c) data->SetIsSuccess(c, false);

    // This has to come before the screen is built: InGameUISet reads plateCount, isAutoPlate,
    // bingosLeft and the simulated field to decide which nodes to make and what they show.
    BeginGame(cards, autoCards, data->GetTotalPlayCount());
    data->BeginSingleGame();
    data->SetMaxFakeBingosLeft(bingosLeft);
    callerNames = store->GetNameData();
    ticker.Reset(initialBingosLeft);

    InGameUISet();

    // The numbers are dealt after the card nodes exist and before the cells are filled.
    // NumberSettingInBottom hangs the buttons on those nodes and names them by the dealt numbers,
    // so it cannot run earlier than either step.
    CardDealer::Deal(*this);
    GameEventLog::GameStart(plateCount, autoPlateCount, fakePlayers, bingosLeft);
    for (int c = 0; c < plateCount; ++c) GameEventLog::CardDealt(c, plateNumbers[c], isAutoPlate[c]);
    NumberSettingInBottom();
    PreloadWinPictures();
    // Card nodes are made hidden; this shows the first one. ItemFlourish below needs the dealt
    // items as well as the node, so it comes last.
    BingoPlateSet(0, currentPlate);
    for (auto& ball : recentBalls) ball = stRecentBall{};
    ItemFlourish();

    ClearBackFlagsAndSet(ePriorityScene_InGame);

    // The first ball has a one-shot timer of its own with its own delay, and the repeating timer
    // brings the later ones. Both end in RunBallStep. Stopping kBallTimer alone, as the end of a
    // game does, leaves the one-shot timer untouched.
    scheduleOnce(kFirstBallTimer, [this](float dt) { StartNumberAppear(dt); }, kFirstBallDelay);
    schedule(kBallTimer, [this](float dt) { SystemNumberAppear(dt); }, kBallInterval);

    bridge->sendStringMessage(JNI_SCREEN_NAME, "SingleGame");
    // A pause request left over from before the game is dropped before update starts to run;
    // otherwise the first frame would open the pause popup.
    bridge->SetIsPause(false);
    scheduleUpdate();
    return true;
}

// The pictures of a won card, found on disk now rather than in the frame of
// the first bingo (where several cards may win at once): that frame would
// otherwise open some sixteen files.
void InGame::PreloadWinPictures() {
    for (const char* file : {"effect/bingo_bg.webp", "effect/bingo_shine.webp", "effect/bingo_star.webp",
                             "effect/bingo.webp", "effect/bingo_sub00.webp", "effect/bingo_sub01.webp"})
        eng::TextureCache::instance().load(file);
    // Called for its side effect: the animation is stored in bingoParticle, so the first win finds
    // it ready.
    ParticleAnimation();
}

// The won card's particle, made once a game; one with a frame that failed to
// load serves its card and is made again for the next.
eng::Animation* InGame::ParticleAnimation() {
    if (bingoParticle) return bingoParticle.get();
    static const std::vector<std::string> frames = [] {
        std::vector<std::string> files;
        // The leading zero is part of the prefix, so the eleven files run from
        // "effect/bingo_particle00.webp" to "effect/bingo_particle010.webp".
        for (int f = 0; f <= 10; ++f) files.push_back(Numbered("effect/bingo_particle0", f, ".webp"));
        return files;
    }();
    eng::Animation* animation = eng::Animation::createWithFiles(frames, 0.1f);
    if (animation && animation->frames().size() == frames.size()) bingoParticle = animation;
    return animation;
}

// Clears the flags from `flag` down to 0 and then sets `flag` alone. Flags with a higher number
// keep their value.
void InGame::ClearBackFlagsAndSet(int flag) {
    hDatahandler* data = hDatahandler::GetData();
    for (int i = flag; i >= 0; --i) data->SetScenePriority(i, false);
    data->SetScenePriority(flag, true);
}

// Lets the item pictures flash on the card in view at the start, for chip and bbobgi cells; cells
// with other items are passed over. The flash stands above the cell at z 2 and is gone from sight
// after 1.3 seconds: 0.5 waiting, 0.5 scaling and 0.3 fading.
void InGame::ItemFlourish() {
    Node* card = plateNodes[currentPlate];
    if (!card) return;
    for (int k = 0; k < kPlateCells; ++k) {
        const int kind = plateNumbers[currentPlate][k].itemKind;
        if (kind != eGameItemKind_Chip && kind != eGameItemKind_Bbobgi) continue;
        Sprite* flash = Picture(PowerItemRules::FlashPicture(kind));
        if (!flash) continue;
        flash->setScale(1.5f);
        Add(card, flash, GameLayout::CellCentre(k), 2, CellName("GetItem", currentPlate, k));
        flash->runAction(eng::Sequence::create(
            {eng::DelayTime::create(0.5), eng::ScaleBy::create(0.5, 0.8f), eng::FadeOut::create(0.3)}));
    }
}

// --- back key and pause requests -------------------------------------------

void InGame::onKeyReleased(eng::KeyCode key) {
    if (key != eng::KeyCode::Back || endedAndPaused) return;
    hDatahandler* data = hDatahandler::GetData();
    // The flag tells whether the game itself is the receiver of the back key. When it is clear,
    // this press merely sets it again, and the next press opens the pause popup.
    if (data->GetPriority()[ePriorityScene_InGame]) {
        ClearBackFlagsAndSet(ePriorityScene_InGame);
        hSound::getInstance()->Sound_Effect(kClick);
        OpenPausePopup();
    } else {
        // A popup above the game took the key.
        data->SetScenePriority(ePriorityScene_InGame, true);
    }
}

void InGame::update(float /*dt*/) {
    // Frames run only while the engine does: the ended game was continued.
    endedAndPaused = false;
    if (hNetworkMessage::GetData()->GetIsPause()) PauseRequested();
}

// Out of the frame's path, which then saves no registers for it.
[[gnu::noinline]] void InGame::PauseRequested() {
    // The request is cleared before the test for an open popup. Asked for while one is open, it
    // counts as answered and does not bring up a second popup once the first is closed.
    hNetworkMessage::GetData()->SetIsPause(false);
    if (getChildByName("PausePopup") || getChildByName("GiveUpPopup")) return;
    OpenPausePopup();
}

// Copies the totals and the cards' states to the data that outlives this screen. It writes whole
// values rather than additions, so it can be called at several points of a game, as the pause
// popup, the end count and the end itself do, without counting gold twice.
void InGame::StoreGameResults() {
    hDatahandler* data = hDatahandler::GetData();
    data->SetInGameGold(earnedGold);
    data->SetInGameBbobgiCard(earnedBbobgi);
    for (int c = 0; c < plateCount; ++c) {
        data->SetIsSuccess(c, plateState[c] == ePlateState_Success);
        data->SetBingosRank(c, plateRank[c]);
    }
}

void InGame::OpenPausePopup() {
    StoreGameResults();
    PausePopup* popup = PausePopup::create();
    if (!popup) {
        eng::log("InGame: the pause popup could not be made");
        return;
    }
    addChild(popup, 6, "PausePopup");
}

// --- the deal --------------------------------------------------------------

void InGame::SystemNumberSet() { CardDealer::SystemNumberSet(*this); }
void InGame::SpecialBingoProbability() { CardDealer::SpecialBingoProbability(*this); }
void InGame::SpecialBingoSystemNumber(int kind, int position, int card) {
    CardDealer::SpecialBingoSystemNumber(*this, kind, position, card);
}
void InGame::SpecialBingoPlateNumber() { CardDealer::SpecialBingoPlateNumber(*this); }

// --- the screen --------------------------------------------------------------

void InGame::InGameUISet() {
    // 1. Background and top bar.
    background = Holder("ingame/bg.webp", Size(W, H));
    Add(this, background, Vec2(W / 2, H / 2));

    // Positions from here on are mostly fractions of the parent picture's own size, so they follow
    // the picture. The sizes given to Holder stand in for that when a picture is missing and keep
    // the children in sensible places.
    historyBoard = Holder("ingame/ui_top.webp", Size(W, 300));
    const Size top = SizeOf(historyBoard);
    Add(background, historyBoard, Vec2(W / 2, H - top.height / 2));
    Add(historyBoard, Picture("ingame/speaker.webp"), Vec2(0.04f * top.width, 0.222f * top.height));
    Add(historyBoard, Picture("ingame/speaker.webp"), Vec2(0.96f * top.width, 0.222f * top.height));
    Add(historyBoard, Digits(std::to_string(fakePlayers), "ingame/player_num.webp", 12, 18),
        Vec2(0.095f * top.width, 0.485f * top.height), 0, "fakePlayers");
    Add(historyBoard, Digits(std::to_string(fakeCards), "ingame/player_num.webp", 12, 18),
        Vec2(0.265f * top.width, 0.485f * top.height), 0, "fakeCards");

    const float tickerX[3] = {0.38f, 0.55f, 0.72f};
    // The rank label is a child of the name label and starts with no visibility setting of its
    // own, so DrawTicker switches just the name. "NULL" is a placeholder text behind a hidden
    // label until the first winner is drawn.
    for (int i = 0; i < 3; ++i) {
        eng::Label* name = eng::Label::createWithSystemFont("NULL", "Helvetica", 20);
        name->setColor(Color3B::WHITE);
        name->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
        name->setVisible(false);
        Add(historyBoard, name, Vec2(tickerX[i] * top.width, 0.485f * top.height));
        eng::Label* rank = eng::Label::createWithSystemFont("NULL", "Helvetica", 20);
        rank->setColor(Color3B::WHITE);
        rank->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
        Add(name, rank, Vec2(0, 1.5f * name->getContentSize().height));
        tickerNameLabels[i] = name;
        tickerRankLabels[i] = rank;
    }

    static const std::string kHistoryDigits = "ingame/num_history0.webp";
    for (int n = 1; n <= kBallCount; ++n) {
        // The numbers are named "history1" to "history75". HistoryNumberChange finds the called
        // number by that name and puts the lit one in its place under the same name.
        Add(historyBoard, Digits(std::to_string(n), kHistoryDigits, 11, 15),
            GameLayout::HistoryPosition(n, top), 0, Numbered("history", n));
    }

    // 2. Power gauge and power button.
    const Size bg = SizeOf(background);
    powerBase = Holder("ingame/power.webp", Size(110, 110));
    Add(background, powerBase, Vec2(0.91f * bg.width, 0.68f * bg.height));
    const Size gauge = SizeOf(powerBase);
    const Vec2 gaugeMid(0.5f * gauge.width, 0.5f * gauge.height);
    // The names given here are how PowerGaugeStep, UseItemFunc and ItemCountSchedule find these
    // pictures later. A renamed one would simply stop changing, because SetVisible ignores a null
    // node.
    Add(powerBase, Picture("ingame/power_thunder.webp"), gaugeMid, 0, "ItemThunder");
    SetVisible(Add(powerBase, Picture("ingame/power_cooltime.webp"), gaugeMid, 0, "coolTimeLabel"), false);
    SetVisible(Add(powerBase, Picture("ingame/power_charge0.webp"), gaugeMid, 0, "ItemGage1"), false);
    SetVisible(Add(powerBase, Picture("ingame/power_charge1.webp"), gaugeMid, 0, "ItemGage2"), false);
    SetVisible(Add(powerBase, Picture("ingame/power_charge2.webp"), gaugeMid, 0, "ItemGage3"), false);
    Add(powerBase, Picture("ingame/power_cooltimegage.webp"), gaugeMid, 0, "coolTime");

    powerButton = eng::MenuItemImage::create("ingame/power_off.webp",
                                             [this](eng::MenuItem* item) { MenuCallback(item); });
    if (powerButton) {
        // The button and its menu share the name "maxCount", but visibility is switched on the
        // menu, which is the button's parent. It stays hidden until ItemCountFinish offers an
        // item.
        powerButton->setName("maxCount");
        powerButton->setScale(0.8f);
        powerButton->setUserData(kIdPower);
        const Vec2 at(0.92f * bg.width, 0.68f * bg.height);
        if (eng::Menu* menu = OneButtonMenu(background, powerButton, at, 0, "maxCount")) {
            menu->setVisible(false);
            menu->runAction(eng::RepeatForever::create(eng::JumpTo::create(0.6, at, 10, 1)));
        }
        const Size b = SizeOf(powerButton);
        if (Sprite* shine = Add(powerButton, Picture("ingame/power_on.webp"), Vec2(0, 0), 0, "maxCountShine")) {
            const Size s = shine->getContentSize();
            shine->setPosition(s.width / 2, s.height / 2);
            shine->runAction(eng::RepeatForever::create(eng::Blink::create(1.0, 3)));
        }
        const Vec2 icon(0.4f * b.width, 0.5f * b.height);
        // The second column has to match what PowerItemRules::OfferNodeName returns, since the
        // offered item's icon is shown and hidden by that name. All five icons lie at the same
        // spot and start hidden.
        const char* const icons[5][2] = {{"ingame/power_item00.webp", "randomMaching"},
                                         {"ingame/power_item01.webp", "doubleMaching"},
                                         {"ingame/power_item02.webp", "getGold"},
                                         {"ingame/power_item03.webp", "successBingoItem"},
                                         {"ingame/power_item04.webp", "getBbobgi"}};
        for (const auto& entry : icons)
            SetVisible(Add(powerButton, Picture(entry[0]), icon, 0, entry[1]), false);
    }

    // 3. Bingos-left badge.
    Add(background, Picture("ingame/bingoleft.webp"), Vec2(0.09f * bg.width, 0.68f * bg.height));
    Add(background, Picture("ingame/bingoleft_circle.webp"), Vec2(0.09f * bg.width, 0.68f * bg.height));
    bingosLeftLabel = Digits(std::to_string(bingosLeft), "ingame/left_num.webp", 31, 50);
    if (bingosLeftLabel) bingosLeftLabel->setScale(0.8f);
    Add(background, bingosLeftLabel, Vec2(0.09f * bg.width, 0.668f * bg.height));

    // 4. Mini-card bar, card nodes and ball zone.
    cardView = Holder("ingame/card_view.webp", Size(W, 140));
    const Size bar = SizeOf(cardView);
    Add(background, cardView, Vec2(W / 2, bar.height / 2), 0, "bgbottom");

    for (int c = 0; c < plateCount; ++c) {
        Sprite* node = Sprite::create();
        node->setTextureRect(eng::Rect(0, 0, W, H));
        node->setTag(c);
        node->setOpacity(0);
        node->setVisible(false);
        // Card c stands c screen widths to the right of the centre: card 0 at W/2, card 1 at W/2 +
        // W. PlaceCards(0) would give the same row.
        node->setPosition(W / 2 + W * static_cast<float>(c), H / 2);
        addChild(node, 0, c);
        plateNodes[c] = node;
        plateSprites[c] = Add(node, Picture("ingame/card.webp"), Vec2(0.52f * W, 0.4f * H));
    }

    ballZone = Holder("ingame/ballzone.webp", Size(460, 110));
    Add(background, ballZone, Vec2(W / 2, 0.68f * bg.height));
    const Size zone = SizeOf(ballZone);
    ballShines[0] = Add(ballZone, Picture("ingame/ball_focus0.webp"), Vec2(0.106f * zone.width, 0.5f * zone.height),
                        2, "ballzoneShine1");
    ballShines[1] = Add(ballZone, Picture("ingame/ball_focus1.webp"), Vec2(0.106f * zone.width, 0.5f * zone.height),
                        2, "ballzoneShine2");

    // 5. Mini cards and cursor.
    for (int k = 1; k <= kMaxPlates; ++k) {
        const Vec2 at = GameLayout::MiniCardPosition(k, bar);
        // Places beyond the cards in play get a darkened picture without a button, so a touch
        // there has no callback, and miniPlateButtons keeps no entry for them.
        if (k > plateCount) {
            Sprite* dim = Picture("ingame/card_mini.webp");
            if (dim) dim->setColor(Color3B(50, 50, 50));
            Add(cardView, dim, at, 1);
            continue;
        }
        eng::MenuItemImage* mini = eng::MenuItemImage::create(
            "ingame/card_mini.webp", [this](eng::MenuItem* item) { MenuCallback(item); });
        if (!mini) continue;
        const std::string name = Numbered("miniBingoPlate", k);
        mini->setPressedTint(Color3B(50, 50, 50));
        // The id counts from kIdFirstMini: k = 1 gives 605, from which MenuCallback takes 605 and
        // gets card 0. While k starts at 1 here, card indexes elsewhere in the class start at 0.
        mini->setUserData(604 + k);
        mini->setName(name);
        // The menu gets the same name as the button inside it, which is why MiniPlateButton asks
        // for that name twice when it has to search.
        OneButtonMenu(cardView, mini, at, 1, name);
        miniPlateItem = mini;
        miniPlateButtons[k - 1] = mini;
        const Size m = mini->getContentSize();
        if (Sprite* number = Picture(Numbered("ingame/card_mini_num0", k, ".webp"))) {
            const Size s = number->getContentSize();
            Add(mini, number, Vec2(s.width / 2, m.height + s.height / 2));
        }
        // Uses the same name as the marks that StartDaub adds, so a win removes this centre mark
        // together with them.
        Add(mini, Picture("ingame/card_mini_check.webp"), Vec2(m.width / 2, m.height / 2), 1, "miniBingoCheck");
        if (isAutoPlate[k - 1]) {
            if (Sprite* mark = Picture("ingame/card_mini_auto.webp")) {
                mark->setAnchorPoint(Vec2::ANCHOR_MIDDLE_RIGHT);
                Add(mini, mark, Vec2(m.width, m.height + mark->getContentSize().height / 2), 3);
            }
        }
    }
    miniCursor = Picture("ingame/card_mini_cursor.webp");
    if (miniCursor)
        Add(cardView, miniCursor, Vec2(GameLayout::MiniCursorX(0, bar.width), miniCursor->getContentSize().height / 2), 0);

    // 6. Buttons.
    eng::MenuItemImage* bingo = eng::MenuItemImage::create(
        "ingame/button_bingo.webp", [this](eng::MenuItem* item) { MenuCallback(item); });
    // The automatic button below is placed by this height too, so a missing bingo picture falls
    // back to 100 instead of leaving the layout without a value.
    const float hb = bingo ? bingo->getContentSize().height : 100.0f;
    if (bingo) {
        bingo->setName("bingoButtonItem");
        bingo->setUserData(kIdBingo);
        OneButtonMenu(this, bingo, Vec2(W / 2, bar.height + 0.6f * hb), 1, "bingoButtonMenu");
    }
    if (Sprite* rank = Picture("ingame/rank.webp")) {
        rank->setVisible(false);
        Add(this, rank, Vec2(W / 2, bar.height + 0.6f * rank->getContentSize().height), 1, "rankButton");
    }
    if (bingo) {
        const Size b = bingo->getContentSize();
        for (int k = 1; k <= plateCount; ++k) {
            // The button holds one label per card, "1card" to "8card" at most, stacked on one
            // spot. Just the first is visible at the start, and SwitchControls hides the old one
            // and shows the new one.
            Sprite* plate = Picture(Numbered("ingame/button_", k, "card.webp"));
            SetVisible(Add(bingo, plate, Vec2(0.5f * b.width, 0.8f * b.height), 0, Numbered("", k, "card")), false);
        }
        SetVisible(Child(bingo, "1card"), true);
        SetVisible(Add(bingo, Picture("effect/bingo_button.webp"), Vec2(0.5f * b.width, 0.5f * b.height), 0,
                       "bingoButtonEffect"),
                   false);
    }

    autoButtonItem = eng::MenuItemImage::create(
        "ingame/button_auto.webp", [this](eng::MenuItem* item) { MenuCallback(item); });
    if (autoButtonItem) {
        autoButtonItem->setUserData(kIdAuto);
        const Size a = autoButtonItem->getContentSize();
        OneButtonMenu(background, autoButtonItem, Vec2(0.6f * a.width, bar.height + 0.6f * hb), 1, "");
        // Settles the button for card 0. Later changes of card or state go through
        // RefreshAutoButton.
        if (isAutoPlate[0]) {
            autoButtonItem->setColor(Color3B::GRAY);
            autoButtonItem->setEnabled(false);
        }
        autoPriceLabel = eng::Label::createWithTTF(
            hDataManager::GetData()->commaNumberFunc(GameLayout::AutoPrice(autoBuyCount)), "fonts/arial.ttf", 30);
        autoPriceLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE_RIGHT);
        autoPriceLabel->setColor(Color3B::WHITE);
        Add(autoButtonItem, autoPriceLabel, Vec2(0.85f * a.width, 0.3f * a.height));
    }

    // A single card gets no arrows. ArrowPress refuses that case as well, so its arithmetic need
    // not handle a row of one.
    if (plateCount > 1) {
        eng::MenuItemImage* right = eng::MenuItemImage::create(
            "ingame/arrow_r.webp", [this](eng::MenuItem* item) { MenuCallback(item); });
        if (right) right->setUserData(kIdRightArrow);
        OneButtonMenu(this, right, Vec2(0.9f * W, 0.4f * H), 1, "RightArrowButton");
        eng::MenuItemImage* left = eng::MenuItemImage::create(
            "ingame/arrow_l.webp", [this](eng::MenuItem* item) { MenuCallback(item); });
        if (left) left->setUserData(kIdLeftArrow);
        OneButtonMenu(this, left, Vec2(0.1f * W, 0.4f * H), 1, "LeftArrowButton");
    }

    eng::MenuItemImage* pause = eng::MenuItemImage::create(
        "ingame/button_pause.webp", [this](eng::MenuItem* item) { MenuCallback(item); });
    if (pause) pause->setUserData(kIdPause);
    OneButtonMenu(historyBoard, pause, Vec2(0.945f * top.width, 0.52f * top.height), 0, "");
}

void InGame::NumberSettingInBottom() {
    // Named once: a name longer than a short string is an allocation each
    // time it is passed, and these go with every cell of every card.
    static const std::string kCellButton = "ingame/num_touch.webp";
    static const std::string kCellDigits = "ingame/bingo_num.webp";
    for (int c = 0; c < plateCount; ++c) {
        Node* card = plateNodes[c];
        if (!card) continue;
        for (int k = 0; k < kPlateCells; ++k) {
            const tagPlateNumber& p = plateNumbers[c][k];
            const Vec2 at = GameLayout::CellCentre(k);
            // The item lies at z 0, under the number button or the daub mark at z 1. Its name is
            // what DaubFinish uses to hide it once the item is collected, and what the win uses to
            // clear the card.
            const std::string item = PowerItemRules::CellPicture(p.itemKind);
            if (!item.empty()) Add(card, Picture(item), at, 0, CellName("BlockItem", c, k));
            // A cell that counts as daubed from the start gets the mark and no button. CellButton
            // therefore returns null for it, and it cannot be touched.
            if (p.isMaching) {
                Add(card, Picture(kDaubMarkPicture), at, 1, CellName("Bingomaching", c, k));
                continue;
            }
            eng::MenuItemImage* button =
                eng::MenuItemImage::create(kCellButton, [this](eng::MenuItem* b) { BingoNumberCallback(b); });
            if (!button) continue;
            button->setPressedScale(1.05f);
            // ReadCellButton gets the card back from this name and the cell from the tag. Both are
            // needed: a button without them is refused by the touch and daub callbacks.
            button->setName(std::to_string(c));
            button->setTag(k);
            button->setUserData(k);
            const Size b = button->getContentSize();
            Add(button, Digits(std::to_string(p.number), kCellDigits, 28, 43),
                Vec2(b.width / 2, b.height / 2));
            // The holder is named by the number, not the cell, so a called ball leads straight to
            // it: number 57 of card 2 is in "BlockNum2,57". The cell is kept as the button's tag,
            // by which CellButton finds it inside the holder.
            if (eng::Menu* menu = OneButtonMenu(card, button, at, 1, CellName("BlockNum", c, p.number))) {
                menu->setTag(k);
                menu->setUserData(c);
            }
        }
    }
}

void InGame::BingoPlateSet(int from, int to) {
    // The old card is hidden before the new one is shown, so a call with both the same, as init
    // may make, leaves the card visible.
    if (from >= 0 && from < plateCount) SetVisible(plateNodes[from], false);
    if (to >= 0 && to < plateCount) SetVisible(plateNodes[to], true);
}

eng::Node* InGame::MiniPlateButton(int card) const {
    // The button made at the set-up while it stands in its menu on the bar,
    // else the look-up by name the button is known by.
    if (card >= 0 && card < kMaxPlates && cardView) {
        Node* button = miniPlateButtons[card].get();
        if (button && button->getParent() && button->getParent()->getParent() == cardView) return button;
    }
    const std::string name = Numbered("miniBingoPlate", card + 1);
    return Child(Child(cardView, name), name);
}

eng::Node* InGame::BallShine(int i) const {
    Node* shine = ballShines[i].get();
    // The stored pointer counts only while the shine still hangs on the ball zone; otherwise the
    // name decides.
    if (shine && ballZone && shine->getParent() == ballZone) return shine;
    return Child(ballZone, i == 0 ? "ballzoneShine1" : "ballzoneShine2");
}

eng::Node* InGame::NumberHolder(int card, int number) const {
    Node* node = card >= 0 && card < kMaxPlates ? plateNodes[card] : nullptr;
    if (!node || number < 1 || number > kBallCount) return Child(node, CellName("BlockNum", card, number));
    // The walk over the children is made once per card, at the first look-up, and fills the whole
    // table. A holder added or replaced later is not entered, but it is still found: a null entry
    // or one with another parent falls through to the search by name at the end.
    if (!numberHoldersFound[card]) {
        // The first child of each name, as the look-up by name finds it.
        numberHoldersFound[card] = true;
        const std::string head = CellHead("BlockNum", card);
        for (Node* child : node->getChildren()) {
            const int x = CellOfName(child->getName(), head);
            if (x >= 1 && x <= kBallCount && !numberHolders[card][x]) numberHolders[card][x] = child;
        }
    }
    Node* holder = numberHolders[card][number].get();
    // The parent is compared so that an entry for a holder taken off the card is not handed out.
    if (holder && holder->getParent() == node) return holder;
    return Child(node, CellName("BlockNum", card, number));
}

eng::MenuItem* InGame::CellButton(int card, int cell) const {
    if (card < 0 || card >= plateCount || cell < 0 || cell >= kPlateCells) return nullptr;
    // Goes from the cell to its number, from the number to the holder, and from there to the child
    // tagged with the cell. The result is null for cells without a button.
    Node* holder = NumberHolder(card, plateNumbers[card][cell].number);
    Node* button = holder ? holder->getChildByTag(cell) : nullptr;
    // Every cell button is a picture button: its type settles the cast without a search.
    if (button && typeid(*button) == typeid(eng::MenuItemImage)) return static_cast<eng::MenuItemImage*>(button);
    return dynamic_cast<eng::MenuItem*>(button);
}

// --- buttons -----------------------------------------------------------------

void InGame::MenuCallback(eng::MenuItem* sender) {
    // Once the ended game is paused, buttons under the continue offer do nothing. update clears
    // the flag when frames run again.
    if (!sender || endedAndPaused) return;
    const int id = sender->getUserData();
    switch (id) {
    case kIdBingo:
        ClaimBingo();
        break;
    case kIdRightArrow:
        ArrowPress(true);
        break;
    case kIdLeftArrow:
        ArrowPress(false);
        break;
    case kIdAuto:
        BuyAutoDaub();
        break;
    case kIdPause:
        hSound::getInstance()->Sound_Effect(kClick);
        OpenPausePopup();
        break;
    case kIdPower:
        PowerPress();
        break;
    default:
        if (id >= kIdFirstMini && id < kIdFirstMini + kMaxPlates) MiniCardPress(id - kIdFirstMini);
        break;
    }
}

// --- the BINGO claim -------------------------------------------------------------

void InGame::ClaimBingo() {
    const int c = currentPlate;
    if (c < 0 || c >= plateCount) return;
    // A ready card gets its bingo. A card in play has made a false claim: the first one is
    // forgiven with a message, the second one fails the card. Cards that have won or failed fall
    // to the default.
    switch (plateState[c]) {
    case ePlateState_BingoReady:
        hSound::getInstance()->Sound_Effect(kClick);
        // The pulse is stopped before the bingo is taken, because winning hides the menu around it
        // and nothing on that path would stop it.
        if (Node* effect = Child(Child(getChildByName("bingoButtonMenu"), "bingoButtonItem"), "bingoButtonEffect")) {
            effect->setVisible(false);
            effect->stopAllActions();
        }
        TakeBingo(c);
        break;
    case ePlateState_Play:
        hSound::getInstance()->Sound_Effect(kMissSound);
        if (!lastChanceUsed[c]) {
            lastChanceUsed[c] = true;
            GameEventLog::ClaimFailed(c, false);
            Sprite* message = Holder("ingame/popup_message.webp", Size(500, 300));
            const Size m = message->getContentSize();
            Add(message, Picture("ingame/text_complete.webp"), Vec2(0.5f * m.width, 0.7f * m.height));
            Add(message, Picture("ingame/last_chance.webp"), Vec2(0.5f * m.width, 0.25f * m.height));
            Add(plateNodes[c], message, Vec2(0.504f * W, 0.386f * H), 100, "failSprite");
            // The timer sits on the message itself and removes it after one second. It is separate
            // from lastChanceUsed, which stays set for the rest of the game.
            message->scheduleOnce("LastChanceSchedule", [this, message](float) { LastChanceSchedule(message); },
                                  1.0f);
        } else {
            FailClaim(c);
        }
        break;
    default:
        break;  // won or failed: nothing, without sound
    }
}

void InGame::FailClaim(int c) {
    // The state is set first: RefreshAutoButton and the test for the end of the game below both
    // read it, and would otherwise still see an open card.
    plateState[c] = ePlateState_Fail;
    GameEventLog::ClaimFailed(c, true);
    // A button without action over the cells: it takes every touch meant for them.
    Sprite* picture = Holder("ingame/popup_message.webp", Size(500, 300));
    eng::MenuItemSprite* wall = eng::MenuItemSprite::create(picture, nullptr);
    const Size m = picture->getContentSize();
    Add(wall, Picture("ingame/fail.webp"), Vec2(0.5f * m.width, 0.5f * m.height), 100);
    // The wall lies at z 100, above the number buttons at z 1, and hangs on the card's own node,
    // so it slides along with the card.
    OneButtonMenu(plateNodes[c], wall, Vec2(0.504f * W, 0.386f * H), 100, "failSprite");
    if (Node* mini = MiniPlateButton(c)) {
        mini->setColor(Color3B::GRAY);
        const Size s = mini->getContentSize();
        Add(mini, Picture("result/x.webp"), Vec2(s.width / 2, s.height / 2), 2);
    }
    if (c == currentPlate) RefreshAutoButton(c);
    // A failed card can be the last one open, so the end is tested here as well as after a win.
    // Ball drawing stops before the count starts.
    if (GameEndRules::AllFinished(*this)) {
        StoreGameResults();
        unschedule(kBallTimer);
        if (!Child(ballZone, "endofGameBg")) StartEndCount();
    }
}

// --- the card carousel -----------------------------------------------------------

bool InGame::Sliding() const { return isScheduled(kRightSlideTimer) || isScheduled(kLeftSlideTimer); }

// Lays the cards out in a row with card `centred` in the middle. With four cards and centred = 2,
// card 0 stands at W/2 - 2W, card 2 at W/2 and card 3 at W/2 + W. This also brings back a card
// that ArrowPress moved to the other end for a slide round the corner.
void InGame::PlaceCards(int centred) {
    for (int i = 0; i < plateCount; ++i)
        if (plateNodes[i]) plateNodes[i]->setPositionX(W / 2 + W * static_cast<float>(i - centred));
}

void InGame::SwitchControls(int from, int to) {
    Node* bingoMenu = getChildByName("bingoButtonMenu");
    Node* rankPlate = getChildByName("rankButton");
    Node* bingoItem = Child(bingoMenu, "bingoButtonItem");
    // Starts from the controls of an ordinary card, with the bingo button shown and the rank plate
    // hidden, and then changes them for a won card. Without this, coming from a won card would
    // leave its rank on view.
    SetVisible(bingoMenu, true);
    SetVisible(rankPlate, false);
    switch (plateState[to]) {
    case ePlateState_Success:
        SetVisible(rankPlate, true);
        SetVisible(bingoMenu, false);
        BuildRankBadge(to);
        break;
    case ePlateState_BingoReady:
        RunBingoPulse();
        break;
    // The button is shared by the cards, so a pulse started for the card being left has to be
    // stopped when the new card has no line waiting.
    default:
        if (Node* effect = Child(bingoItem, "bingoButtonEffect")) {
            effect->setVisible(false);
            effect->stopAllActions();
        }
        break;
    }
    SetVisible(Child(bingoItem, Numbered("", from + 1, "card")), false);
    SetVisible(Child(bingoItem, Numbered("", to + 1, "card")), true);
    RefreshAutoButton(to);
}

void InGame::FinishSwitch(int to) {
    // ArrowPress gets here while the slide has just begun, so claims and automatic purchases
    // already concern the incoming card during the movement.
    currentPlate = to;
    if (miniCursor && cardView)
        miniCursor->setPosition(GameLayout::MiniCursorX(to, cardView->getContentSize().width),
                                miniCursor->getContentSize().height / 2);
}

void InGame::ArrowPress(bool right) {
    // A press during a slide is dropped. It would overwrite slideFrom and slideTo, and two timers
    // could then move the cards at once.
    if (Sliding() || plateCount <= 1) return;
    hSound::getInstance()->Sound_Effect(kSlideSound);
    const int s = currentPlate;
    int t;
    if (right) {
        t = s + 1;
        // From the last card the way right leads to card 0. With three cards and s = 2 at W/2,
        // card 0 stands far to the left and is first moved to W/2 + W; the slide then covers one
        // screen width, as between neighbours.
        if (s == plateCount - 1) {
            t = 0;
            // The first card comes in from the right.
            if (plateNodes[0] && plateNodes[s]) plateNodes[0]->setPositionX(plateNodes[s]->getPositionX() + W);
        }
    } else {
        t = s - 1;
        // The mirror case: from card 0 the last card is placed one width to the left before the
        // slide.
        if (s == 0) {
            t = plateCount - 1;
            if (plateNodes[t] && plateNodes[0]) plateNodes[t]->setPositionX(plateNodes[0]->getPositionX() - W);
        }
    }
    SwitchControls(s, t);
    // SlideStep has no arguments for the two cards and reads them from here. They differ here
    // because there are at least two cards.
    slideFrom = s;
    slideTo = t;
    SetVisible(plateNodes[t], true);
    schedule(right ? kRightSlideTimer : kLeftSlideTimer, [this, right](float) { SlideStep(right); },
             kSlideInterval);
    FinishSwitch(t);
}

void InGame::RightArrowSchedule(float /*dt*/) { SlideStep(true); }

void InGame::LeftArrowSchedule(float /*dt*/) { SlideStep(false); }

void InGame::SlideStep(bool right) {
    // Equal values mean that no slide is under way; a finished slide leaves both at 0.
    if (slideFrom == slideTo) return;
    const char* timer = right ? kRightSlideTimer : kLeftSlideTimer;
    Node* incoming = (slideTo >= 0 && slideTo < plateCount) ? plateNodes[slideTo] : nullptr;
    // The timer has to be stopped on this path too. While it is scheduled, Sliding stays true and
    // the arrows and mini cards refuse to work.
    if (!incoming) {
        eng::log("InGame: the card sliding in is gone");
        slideFrom = slideTo = 0;
        unschedule(timer);
        return;
    }
    // The right arrow brings the next card in from the right, so the whole row moves left, and the
    // other way round for the left arrow.
    const float step = right ? -kSlideStep : kSlideStep;
    for (int i = 0; i < plateCount; ++i)
        if (plateNodes[i]) plateNodes[i]->setPositionX(plateNodes[i]->getPositionX() + step);
    const float x = incoming->getPositionX();
    // The slide goes on until the incoming card has reached or passed the centre. A step need not
    // land on it exactly, so PlaceCards then puts the row at its exact positions.
    if (right ? x > W / 2 : x < W / 2) return;
    const int t = slideTo;
    PlaceCards(t);
    for (int i = 0; i < plateCount; ++i) SetVisible(plateNodes[i], i == t);
    slideFrom = slideTo = 0;
    unschedule(timer);
}

void InGame::MiniCardPress(int k) {
    if (Sliding() || k < 0 || k >= plateCount) return;
    hSound::getInstance()->Sound_Effect(kSlideSound);
    // Pressing the card already in view gives the sound and changes nothing. Another card is shown
    // at once, without a slide, so the steps of ArrowPress and the end of SlideStep happen here in
    // one go.
    if (k == currentPlate) return;
    const int s = currentPlate;
    SwitchControls(s, k);
    PlaceCards(k);
    BingoPlateSet(s, k);
    FinishSwitch(k);
}

// --- automatic daubing -------------------------------------------------------------

void InGame::RefreshAutoButton(int card) {
    if (!autoButtonItem) return;
    // A card that has won or failed has nothing to gain: shown unavailable.
    const bool available = card >= 0 && card < plateCount && !isAutoPlate[card] && IsPlateOpen(card);
    autoButtonItem->setColor(available ? Color3B::WHITE : Color3B::GRAY);
    autoButtonItem->setEnabled(available);
}

void InGame::ShowAutoPrice() {
    if (autoPriceLabel)
        autoPriceLabel->setString(hDataManager::GetData()->commaNumberFunc(AutoDaubRules::NextPrice(*this)));
}

void InGame::BuyAutoDaub() {
    const int c = currentPlate;
    // The price is fixed before Buy runs, so the amount charged does not depend on what Buy
    // changes in the state. ShowAutoPrice asks for the price again afterwards.
    const int price = AutoDaubRules::NextPrice(*this);
    if (autoBuyCount >= AutoDaubRules::kSoldOut || price <= 0) return;  // sold out: silent
    // The button is shown unavailable for such a card; a press that still
    // comes (in the frame the card finished) buys nothing.
    if (!AutoDaubRules::CanBuyFor(*this, c)) return;

    hDatahandler* data = hDatahandler::GetData();
    // Too little gold buys nothing and leads to the gold offer. An item popup gives way to it,
    // just as UseItemFunc removes the gold offer for its own popup, so the two are not stacked.
    // With the offer already open the press does nothing.
    if (data->GetGold() < price) {
        if (getChildByName("GoldBuyPopup")) return;
        if (Node* items = getChildByName("itemBuyPopup")) removeChild(items, true);
        hSound::getInstance()->Sound_Effect(kRefuseSound);
        if (GoldBuyPopup* offer = GoldBuyPopup::create()) addChild(offer, 5, "GoldBuyPopup");
        else eng::log("InGame: the gold offer could not be made");
        return;
    }

    hSound::getInstance()->Sound_Effect(kClick);
    AutoDaubRules::Buy(*this, c);
    ShowAutoPrice();
    const int gold = data->GetGold() - price;
    data->SetGold(gold);
    hDataManager::GetData()->GameDataSave(eDataKind_Gold, gold, true);
    RefreshAutoButton(c);
    if (Node* mini = MiniPlateButton(c)) {
        if (Sprite* mark = Picture("ingame/card_mini_auto.webp")) {
            const Size m = mini->getContentSize();
            mark->setAnchorPoint(Vec2::ANCHOR_MIDDLE_RIGHT);
            Add(mini, mark, Vec2(m.width, m.height + mark->getContentSize().height / 2), 3);
        }
    }
    GameEventLog::AutoBought(c, price);
    // One timer serves every card whose catch-up is pending.
    if (!isScheduled(kCatchUpTimer))
        schedule(kCatchUpTimer, [this](float dt) { AutoButtonMachingSchedule(dt); }, AutoDaubRules::kCatchUpInterval);
}

void InGame::AutoButtonMachingSchedule(float /*dt*/) {
    // Each daub reported by CatchUpStep goes through the usual daub and charges the gauge as a
    // touch does. A tick that yields nothing ends the timer, and the next purchase starts it
    // again.
    const auto daubs = AutoDaubRules::CatchUpStep(*this, [this](int card, int cell) {
        StartDaub(card, cell);
        PowerGaugeStep();
    });
    if (daubs.empty()) unschedule(kCatchUpTimer);
}

// --- the power gauge and the power items -------------------------------------------

void InGame::PowerGaugeStep() {
    // GaugeStep moves powerGauge on and tells which picture has to follow. Touches, called
    // automatic cells and catch-up daubs come through here; cells daubed by a power item do not,
    // so an item does not charge the next one.
    switch (PowerItemRules::GaugeStep(*this)) {
    case PowerItemRules::kStepSegment1:
        SetVisible(Child(powerBase, "ItemGage1"), true);
        break;
    case PowerItemRules::kStepSegment2:
        SetVisible(Child(powerBase, "ItemGage2"), true);
        break;
    case PowerItemRules::kStepFull:
        SetVisible(Child(powerBase, "ItemGage3"), true);
        // A full gauge does not offer its item at once; ItemCountFinish picks and shows it after
        // the delay.
        scheduleOnce(kOfferTimer, [this](float dt) { ItemCountFinish(dt); }, PowerItemRules::kOfferDelay);
        break;
    case PowerItemRules::kStepNone:
        break;
    }
}

int InGame::PowerItemSelect() { return PowerItemRules::SelectKind(); }

void InGame::ItemCountFinish(float /*dt*/) {
    hSound::getInstance()->Sound_Effect(kOfferSound);
    readyItem = PowerItemSelect();
    GameEventLog::ItemOffered(readyItem);
    // The item takes the place of the gauge: the menu around the button appears and the gauge is
    // hidden. UseItemFunc turns this round when the item is used.
    if (powerButton) SetVisible(powerButton->getParent(), true);
    SetVisible(powerBase, false);
    SetVisible(Child(powerButton, PowerItemRules::OfferNodeName(readyItem)), true);
}

void InGame::PowerPress() {
    // No item can be used during the end count, nor when no card is open any more. In both cases
    // the press is silent and the offer stays.
    if (Child(ballZone, "endofGameBg")) return;
    bool open = false;
    for (int c = 0; c < plateCount; ++c) open = open || IsPlateOpen(c);
    if (open) UseItemFunc();
}

void InGame::UseItemFunc() {
    const int kind = readyItem;
    if (!PowerItemRules::IsKind(kind)) return;
    hSound* sound = hSound::getInstance();

    // With none in stock the function ends before it touches the gauge or readyItem, so the offer
    // stays and can be pressed again after a purchase. For a chip a repeated press with the popup
    // open is silent; for the other kinds the refusal sound comes each time.
    if (PowerItemRules::OwnedCount(kind) < 1) {
        if (kind == eGameItemKind_Chip) {
            if (getChildByName("itemBuyPopup")) return;
            sound->Sound_Effect(kRefuseSound);
        } else {
            sound->Sound_Effect(kRefuseSound);
            if (getChildByName("itemBuyPopup")) return;
        }
        if (Node* offer = getChildByName("GoldBuyPopup")) removeChild(offer, true);
        if (ItemBuyPopup* popup = ItemBuyPopup::create()) addChild(popup, 5, "itemBuyPopup");
        else eng::log("InGame: the item bundle popup could not be made");
        // The count -1 in the log tells this case from a real use, where the number left is
        // logged.
        GameEventLog::ItemUsed(kind, -1);
        return;
    }

    sound->Sound_Effect(kUseItemSound);
    SetVisible(Child(powerBase, "coolTime"), false);
    SetVisible(Child(powerBase, "ItemThunder"), false);
    SetVisible(Child(powerBase, "coolTimeLabel"), true);

    eng::ProgressTimer* ring = nullptr;
    if (powerBase) {
        if (Sprite* gauge = Picture("ingame/power_cooltimegage.webp")) ring = eng::ProgressTimer::create(gauge);
    }
    if (ring) {
        ring->setType(eng::ProgressType::Radial);
        const Size b = powerBase->getContentSize();
        Add(powerBase, ring, Vec2(b.width / 2, b.height / 2), 0, "coolTimeProgress");
        // The cool-down is ended by the ring's own action, not by a timer: when the ring is full,
        // ItemCountSchedule removes it and has the gauge count again.
        ring->runAction(eng::Sequence::create({eng::ProgressTo::create(PowerItemRules::kCoolDownSeconds, 100),
                                               eng::CallFunc::create([this] { ItemCountSchedule(); })}));
    } else {
        // Without its ring the cool-down still ends on time.
        eng::log("InGame: no cool-down ring, timing the cool-down alone");
        scheduleOnce("ItemCountSchedule", [this](float) { ItemCountSchedule(); }, PowerItemRules::kCoolDownSeconds);
    }

    // The two daubing kinds act through the StartDaub call given to ApplyItem, so they need no
    // picture here. The remaining kinds put something on a cell, which PlaceItemReward has to
    // draw.
    const auto effects =
        PowerItemRules::ApplyItem(*this, kind, [this](int card, int cell) { StartDaub(card, cell); });
    for (const PowerItemRules::Effect& e : effects)
        if (e.kind != eGameItemKind_RandomMaching && e.kind != eGameItemKind_RandomMachingDouble)
            PlaceItemReward(e.card, e.cell, e.kind);

    SetVisible(powerBase, true);
    for (const char* segment : {"ItemGage1", "ItemGage2", "ItemGage3"}) SetVisible(Child(powerBase, segment), false);
    if (powerButton) SetVisible(powerButton->getParent(), false);
    // The icon is hidden by the kind that was used. Left visible, it would lie under the icon of
    // the next offer, since they share one place.
    SetVisible(Child(powerButton, PowerItemRules::OfferNodeName(kind)), false);
    PowerItemRules::StartCoolDown(*this);
    // One item is used however many cards it reached.
    PowerItemRules::ConsumeOne(kind);
    GameEventLog::ItemUsed(kind, PowerItemRules::OwnedCount(kind));
}

void InGame::PlaceItemReward(int card, int cell, int kind) {
    Node* node = plateNodes[card];
    if (!node) return;
    const Vec2 at = GameLayout::CellCentre(cell);
    // Uses the name that NumberSettingInBottom gives to dealt items, so a reward placed during the
    // game is hidden by the same look-ups when it is collected or the card wins.
    Add(node, Picture(PowerItemRules::CellPicture(kind)), at, 0, CellName("BlockItem", card, cell));
    if (Sprite* flash = Picture(PowerItemRules::FlashPicture(kind))) {
        flash->setScale(1.5f);
        Add(node, flash, at, 1, CellName("GetItem", card, cell));
        flash->runAction(eng::Sequence::create({eng::ScaleBy::create(0.5, 0.8f), eng::FadeOut::create(0.3)}));
    }
}

void InGame::ItemCountSchedule() {
    // There is no ring when the cool-down was timed alone, and the rest has to happen all the
    // same.
    if (Node* ring = Child(powerBase, "coolTimeProgress")) ring->removeFromParentAndCleanup(true);
    SetVisible(Child(powerBase, "coolTime"), true);
    SetVisible(Child(powerBase, "coolTimeLabel"), false);
    SetVisible(Child(powerBase, "ItemThunder"), true);
    PowerItemRules::EndCoolDown(*this);
}

// --- the end of the game -------------------------------------------------------------

void InGame::CloseGamePopups() {
    // The inner loop removes a popup as long as one of that name is found, so several under one
    // name go too.
    for (const char* name : {"itemBuyPopup", "GoldBuyPopup", "PausePopup", "GiveUpPopup"}) {
        while (Node* popup = getChildByName(name)) removeChild(popup, true);
    }
}

void InGame::StartEndCount() {
    // The overlay made below is the sign that the count is running. It stops RunBallStep and
    // PowerPress and keeps a second count from starting when the last card and the pool finish
    // together.
    if (Child(ballZone, "endofGameBg")) return;
    GameEventLog::EndCount(bingosLeft);
    if (ballZone) {
        // Made by Holder because the overlay is needed as that sign even when its picture is
        // missing.
        Sprite* bg = Holder("ingame/end.webp", Size(460, 110));
        const Size z = ballZone->getContentSize();
        Add(ballZone, bg, Vec2(z.width / 2, z.height / 2), 10, "endofGameBg");
        const Size b = bg->getContentSize();
        Add(bg, Picture("ingame/text_end.webp"), Vec2(0.4f * b.width, 0.5f * b.height));
        if (eng::DigitLabel* minutes = Digits("00", "ingame/num_end.webp", 29, 38)) {
            minutes->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            Add(bg, minutes, Vec2(0.62f * b.width, 0.5f * b.height));
        }
        Add(bg, Picture("ingame/time_colon.webp"), Vec2(0.67f * b.width, 0.5f * b.height));
        // Shown with two digits behind the fixed "00" and the colon, so a count of 3 reads 00:03.
        endTimeLabel = Digits(Format("%02d", endCountdown), "ingame/num_end.webp", 29, 38);
        if (endTimeLabel) {
            endTimeLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            Add(bg, endTimeLabel, Vec2(0.72f * b.width, 0.5f * b.height), 0, "Time");
        }
    }
    schedule(kEndCountTimer, [this](float dt) { ContinueEndofGameSchedule(dt); }, GameEndRules::kCountInterval);
}

void InGame::ContinueEndofGameSchedule(float /*dt*/) {
    // CountTick moves the countdown and returns false while it is still running; then just the
    // digits change. Once it returns true, the steps below run once, as the timer is taken off
    // first.
    if (!GameEndRules::CountTick(*this)) {
        if (endTimeLabel) endTimeLabel->setString(Format("%02d", endCountdown));
        return;
    }
    unschedule(kEndCountTimer);
    // Nothing left open over the ended game may resume the engine later.
    CloseGamePopups();
    eng::Engine::instance().pause();
    endedAndPaused = true;
    StoreGameResults();
    // RunBallStep draws nothing while the overlay stands, so a game that is continued could not go
    // on without this removal. The time label was its child, and its pointer is cleared with it.
    if (Node* overlay = Child(ballZone, "endofGameBg")) ballZone->removeChild(overlay, true);
    endTimeLabel = nullptr;
    HandOffAtEnd();
}

void InGame::HandOffAtEnd() {
    // Tries the ways on in turn: the continue offer if the rules call for it, then the result, and
    // the main menu if that cannot be made either.
    if (GameEndRules::Decide(*this) == GameEndRules::kContinueOffer) {
        if (ContinuePopup* offer = ContinuePopup::create()) {
            addChild(offer, 5);
            return;
        }
        eng::log("InGame: the continue offer could not be made; on to the result");
    }
    hDatahandler* data = hDatahandler::GetData();
    // The game gives up the back key before another screen takes over.
    for (int i = ePriorityScene_InGame; i >= 0; --i) data->SetScenePriority(i, false);
    if (eng::Scene* result = ResultScene::scene()) {
        eng::Engine::instance().replaceScene(result);
        return;
    }
    // Never leave the player on a paused, finished game.
    eng::log("InGame: the result screen could not be made; back to the main menu");
    // The engine was paused at the end of the count; the menu needs it running.
    eng::Engine::instance().resume();
    if (eng::Scene* menu = MainMenuScene::MainScene()) eng::Engine::instance().replaceScene(menu);
}

// --- balls -------------------------------------------------------------------

void InGame::StartNumberAppear(float /*dt*/) { RunBallStep(); }

void InGame::SystemNumberAppear(float /*dt*/) { RunBallStep(); }

bool InGame::ContinueBallsSpent() const {
    hDatahandler* data = hDatahandler::GetData();
    const int count = data->GetContinueCount();
    const int balls = data->GetContinueSystemBalls();
    return GameEndRules::ContinueBallsSpent(count, balls);
}

void InGame::CallersTurn() {
    // The callers take bingos from the same pool as the player. The names of those who win come
    // back through the function given here and go to the ticker marked as not the player.
    const SimulatedCallers::Turn turn =
        SimulatedCallers::TakeTurn(*this, hDataManager::GetData()->GetLeftBingosData(), callerNames,
                                   [this](const std::string& name) { FlagCrateAndPush(name, false); });
    if (!turn.acted) return;
    GameEventLog::CallerStep(ballIndex, turn.taken, bingosLeft);
    ShowBingosLeft();
    if (SimulatedCallers::PoolSpent(*this, hDatahandler::GetData()->GetContinueSystemBalls())) EndAfterCallers();
}

void InGame::EndAfterCallers() {
    // The member may have fallen below zero in the turn, so it is set to 0 before the badge is
    // drawn again.
    bingosLeft = 0;
    ShowBingosLeft();
    StoreGameResults();
    // Without a bingo of the player the continue offer comes at once, with no count. The ball
    // timer is left scheduled on this path, so a continued game still has it. With at least one
    // bingo the timer is stopped and the usual count leads to the end.
    if (GameEndRules::SuccessCount(*this) == 0) {
        CloseGamePopups();
        eng::Engine::instance().pause();
        endedAndPaused = true;
        if (ContinuePopup* offer = ContinuePopup::create()) addChild(offer, 5);
        else eng::log("InGame: the continue offer could not be made");
        return;
    }
    unschedule(kBallTimer);
    if (!Child(ballZone, "endofGameBg")) StartEndCount();
}

void InGame::ShowBingosLeft() {
    if (bingosLeftLabel) bingosLeftLabel->setString(SimulatedCallers::LeftText(bingosLeft));
}

void InGame::RunBallStep() {
    if (Child(ballZone, "endofGameBg")) return;
    // Tested before a ball is drawn, so the step after the last bought ball starts the end count
    // instead of showing one more.
    if (ContinueBallsSpent()) {
        if (!Child(ballZone, "endofGameBg")) StartEndCount();
        return;
    }
    // A position without a ball is logged and the step still runs to its end. The position moves
    // on, and the game does not stick at the gap.
    if (BallStepper::DrawBall(*this) == 0) {
        eng::log("InGame: no ball at position %d", ballIndex);
    } else {
        GameEventLog::BallDrawn(ballIndex, recentBalls[0].number);
        ShowTray();
    }
    // The simulated callers stay out while ballIndex is 0 to 4. They take their turn after the
    // ball has been logged and shown but before the position moves on.
    if (ballIndex >= 5) CallersTurn();
    hDatahandler* data = hDatahandler::GetData();
    // Counts down the balls that a continue has granted and stops at 0. It comes after the
    // callers' turn, so their test for a spent pool still sees the count that includes this ball.
    if (data->GetContinueSystemBalls() > 0) data->SetContinueSystemBalls(data->GetContinueSystemBalls() - 1);
    BallStepper::NextBall(*this);
}

void InGame::ShowTray() {
    if (!ballZone) return;
    const Size zone = ballZone->getContentSize();
    const float zw = zone.width, zh = zone.height;
    // The balls of the last step move on by one place and keep their
    // pictures, each set back to what a new picture of its ball would be and
    // filed again in tray order (the order new pictures would come in): the
    // tray's pictures and their numbers cost no making and throwing away at
    // every ball. The newest ball gets a new picture.
    TrayPicture kept[kRecentBallSlots];
    // What stood at place i - 1 belongs at place i now: if 40 was the newest ball and 12 has been
    // drawn, the picture of 40 moves from place 0 to place 1. The number is compared as well, so
    // after a tray that did not simply move on, a picture is not reused for the wrong ball.
    for (int i = 1; i < kRecentBallSlots; ++i) {
        TrayPicture& last = trayPictures[i - 1];
        if (last.picture && last.picture->getParent() == ballZone && last.number != 0 &&
            last.number == recentBalls[i].number)
            kept[i] = last;
    }
    // The old places are emptied before they are filled again; a place that ends up without a ball
    // then holds no picture of an earlier step.
    for (TrayPicture& last : trayPictures) last = TrayPicture{};
    auto isKept = [&kept](const Node* node) {
        for (const TrayPicture& k : kept)
            if (k.picture.get() == node) return true;
        return false;
    };
    // The other old pictures go first, in one walk over the zone, the ball
    // that left the tray a step ago (faded out since) with them. After a new
    // sequence a number can stand in the tray twice; taking the old picture
    // away by name inside the loop below would then remove the newest ball,
    // made a moment before, and its ball call with it.
    std::vector<Node*> oldBalls;
    // The pictures are gathered first and removed afterwards, because removing a child while
    // walking over the zone's children would change the list under the loop.
    for (Node* child : ballZone->getChildren())
        if (StartsWith(child->getName(), kBallPrefix) && !isKept(child))
            oldBalls.push_back(child);
    for (Node* old : oldBalls) ballZone->removeChild(old, true);
    for (int i = 0; i < kRecentBallSlots; ++i) {
        const stRecentBall& ball = recentBalls[i];
        if (ball.number == 0) continue;
        // A kept picture and number have their name already.
        std::string name;
        Sprite* pic = kept[i].picture.get();
        if (pic) {
            // What a removal would have stopped, and what the last step's
            // actions changed: the newest ball's half size, its growth and fade.
            if (pic->getNumberOfRunningActions() > 0) pic->stopAllActions();
            pic->setContentSize(pic->getTextureRect().size);
            pic->setScale(1.0f);
            pic->setOpacity(255);
        } else {
            pic = Picture(GameLayout::BallPicture(ball.letter));
        }
        // The 1.5 seconds are those of the normal path: one second of waiting and half a second of
        // growing before the ball is called.
        if (!pic) {
            // The call still comes on time without the ball on screen.
            if (i == 0) scheduleOnce("HistoryNumberChange", [this](float) { HistoryNumberChange(); }, 1.5f);
            continue;
        }
        // Measured before the newest ball's size is halved, so the spacing of the row is based on
        // full pictures.
        const float bw = pic->getContentSize().width;
        Vec2 start;
        if (i == 0) {
            start = Vec2(0.106f * zw, zh / 2);
            // The size is halved and the later scaling to 2.0 brings the ball back to full size.
            // The call is the last step of the sequence, so the number is spoken when the ball is
            // fully visible.
            pic->setContentSize(pic->getContentSize() * 0.5f);
            pic->setOpacity(0);
            pic->runAction(eng::Sequence::create(
                {eng::DelayTime::create(1.0),
                 eng::Spawn::create({eng::ScaleTo::create(0.5, 2.0f), eng::FadeIn::create(0.5)}),
                 eng::CallFunc::create([this] { HistoryNumberChange(); })}));
            // The blinking of the previous call stops while the new ball comes in;
            // HistoryNumberChange starts it again.
            for (int k = 0; k < 2; ++k) {
                if (Node* s = BallShine(k)) {
                    s->setOpacity(255);
                    s->stopAllActions();
                }
            }
        } else if (i == 1) {
            start = Vec2(0.106f * zw, zh / 2);
            pic->runAction(eng::Sequence::create(
                {eng::DelayTime::create(0.5), eng::MoveTo::create(0.5, Vec2(zw / 2 - 1.05f * bw, zh / 2))}));
        } else if (i <= 4) {
            // Places 2 to 4 start where the ball stood one step ago and move one spacing to the
            // right. Place 2 goes from -1.05 bw to the middle, place 4 from +1.05 bw to +2.1 bw.
            // Place 5 therefore starts at +2.1 bw, where place 4 ended, and shrinks away there.
            start = Vec2(zw / 2 + static_cast<float>(i - 3) * 1.05f * bw, zh / 2);
            pic->runAction(eng::Sequence::create(
                {eng::DelayTime::create(0.5),
                 eng::MoveTo::create(0.5, Vec2(zw / 2 + static_cast<float>(i - 2) * 1.05f * bw, zh / 2))}));
        } else {
            start = Vec2(zw / 2 + 2.1f * bw, zh / 2);
            pic->runAction(eng::Spawn::create({eng::ScaleTo::create(0.5, 0.5f), eng::FadeOut::create(0.5)}));
        }
        if (kept[i].picture) {
            pic->setPosition(start);
            pic->setLocalZOrder(0);  // filed as the newest, as an added picture is
        } else {
            name = Numbered(kBallPrefix, ball.number);
            Add(ballZone, pic, start, 0, name);
        }
        trayPictures[i].picture = pic;
        trayPictures[i].number = ball.number;

        // A kept number is used only if it still hangs on this very picture. Otherwise a new one
        // is made.
        Node* label = kept[i].label && kept[i].label->getParent() == pic ? kept[i].label.get() : nullptr;
        // For the newest ball this is the halved size, so its number is placed within the small
        // picture and grows with it.
        const Size p = pic->getContentSize();
        if (label) {
            if (label->getNumberOfRunningActions() > 0) label->stopAllActions();
            label->setOpacity(255);
            label->setScale(1.0f);
            label->setPosition(p.width / 2, p.height / 3);
        } else {
            eng::DigitLabel* digits = Digits(std::to_string(ball.number), kBallGlyphs, 17, 26);
            // The place keeps its picture and has no label entry, so the next step tries again to
            // make the number.
            if (!digits) continue;
            digits->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            if (name.empty()) name = Numbered(kBallPrefix, ball.number);
            Add(pic, digits, Vec2(p.width / 2, p.height / 3), 0, name);
            label = digits;
        }
        trayPictures[i].label = label;
        if (i == 0) {
            label->setOpacity(0);
            label->setScale(0.5f);
            label->runAction(eng::Sequence::create({eng::DelayTime::create(1.0), eng::FadeIn::create(0.5)}));
        } else if (i == 5) {
            label->runAction(eng::FadeOut::create(0.5));
        }
    }
}

void InGame::HistoryNumberChange() {
    // Read at the time of the call, about 1.5 seconds after the draw, so the ball spoken and
    // daubed is the one that is newest in the tray now.
    const int n = recentBalls[0].number;
    if (n < 1 || n > kBallCount) return;

    hSound::getInstance()->Sound_Effect(GameLayout::BallVoice(n));

    Node* shine1 = BallShine(0);
    Node* shine2 = BallShine(1);
    // The two lights run in opposite phase: one is on for 0.1 seconds while the other is off. This
    // one is set to 0 first because ShowTray left both fully visible.
    if (shine2) {
        shine2->setOpacity(0);
        shine2->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::FadeIn::create(0), eng::DelayTime::create(0.1), eng::FadeOut::create(0), eng::DelayTime::create(0.1)})));
    }
    if (shine1) {
        shine1->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::FadeOut::create(0), eng::DelayTime::create(0.1), eng::FadeIn::create(0), eng::DelayTime::create(0.1)})));
    }

    const std::string boardName = Numbered("history", n);
    if (Node* old = HistoryLabel(n, boardName)) {
        // The lit number is made before the old one is removed. If its glyphs cannot be loaded,
        // the plain number stays on the board instead of a gap.
        if (eng::DigitLabel* lit = Digits(std::to_string(n), kHistoryLitGlyphs, 11, 15)) {
            lit->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            const Vec2 at = old->getPosition();
            historyLabels[n].reset();   // the removal below still ends the old number
            historyBoard->removeChild(old, true);
            Add(historyBoard, lit, at, 0, boardName);
            if (lit->getParent() == historyBoard) historyLabels[n] = lit;
        }
    }

    // The call treats the two sorts of card differently. On a manual card the number just starts
    // to blink and waits for the touch; on an automatic card the gauge moves and the daub begins
    // at once.
    for (const BallStepper::CallTarget& t : BallStepper::CallTargets(*this)) {
        if (!t.automatic) {
            HintCell(t.card, plateNumbers[t.card][t.cell].number);
        } else {
            PowerGaugeStep();
            StartDaub(t.card, t.cell);
        }
    }
}

eng::Node* InGame::HistoryLabel(int number, const std::string& name) {
    if (!historyBoard || number < 1 || number > kBallCount) return Child(historyBoard, name);
    if (!historyLabelsFound) {
        // The first child of each name, as the look-up by name finds it.
        historyLabelsFound = true;
        static const std::string head = "history";
        for (Node* child : historyBoard->getChildren()) {
            // The parser for cell names serves here as well, with "history" as the head:
            // "history57" gives 57, while "fakePlayers" and unnamed children give -1.
            const int x = CellOfName(child->getName(), head);
            if (x >= 1 && x <= kBallCount && !historyLabels[x]) historyLabels[x] = child;
        }
    }
    Node* label = historyLabels[number].get();
    if (label && label->getParent() == historyBoard) return label;
    return Child(historyBoard, name);
}

void InGame::HintCell(int card, int number) {
    Node* holder = NumberHolder(card, number);
    // A cell already blinking is left alone, so a second call of the number does not stack a
    // second action. The tag set below is what this test finds. One cycle is six blinks of half a
    // second and five seconds at rest, 8 seconds in all.
    if (!holder || holder->getActionByTag(kHintActionTag)) return;
    // Each cycle ends with the number shown, so a hinted cell never stays
    // hidden (and untouchable) through the pause between blinks.
    eng::Action* hint = eng::RepeatForever::create(eng::Sequence::create(
        {eng::Repeat::create(eng::Sequence::create({eng::Show::create(), eng::DelayTime::create(0.25),
                                                    eng::Hide::create(), eng::DelayTime::create(0.25)}),
                             6),
         eng::Show::create(), eng::DelayTime::create(5.0)}));
    hint->setTag(kHintActionTag);
    holder->runAction(hint);
    // Remembered per card so that a win can skip the search for hints on cards that have had none.
    hintsRun[card] = true;
}

// --- daubs -------------------------------------------------------------------

void InGame::StartDaub(int card, int cell) {
    // The common entry for touches, calls, catch-up and items. Start decides whether the cell may
    // be daubed, and a refusal leaves neither a log entry nor a mark. After it the daub runs in
    // two halves of 0.1 seconds: DaubHalfway swaps button and mark, DaubFinish gives the rewards
    // and checks the lines.
    if (!DaubRules::Start(*this, card, cell)) return;
    GameEventLog::DaubStarted(card, cell, plateNumbers[card][cell].number);
    if (Node* mini = MiniPlateButton(card)) {
        Add(mini, Picture(kMiniCheckPicture), GameLayout::MiniMarkPosition(cell, mini->getContentSize()),
            1, "miniBingoCheck");
    }
    eng::MenuItem* button = CellButton(card, cell);
    if (!button) {
        // Without its button the cell still counts: both steps at once.
        eng::log("InGame: no button for cell %d of card %d", cell, card);
        DaubHalfway(card, cell, nullptr);
        DaubFinish(card, cell);
        return;
    }
    // The button turns by 90 degrees until it stands edge-on. There the swap for the mark in
    // DaubHalfway is not noticed.
    button->runAction(eng::Sequence::create(
        {eng::RotateYBy::create(0.1, 90), eng::CallFuncN::create([this](Node* b) { NumberMachingCallBack(b); })}));
}

namespace {
// The card and cell a cell button stands for: its name is the card, its tag the cell.
bool ReadCellButton(const Node* button, int plateCount, int& card, int& cell) {
    if (!button) return false;
    const std::string& name = button->getName();
    long c = 0;
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        c = name[0] - '0';   // every card's name, read as strtol would
    } else {
        char* end = nullptr;
        c = std::strtol(name.c_str(), &end, 10);
        // The whole name has to be a number: a text with other characters behind the digits is
        // refused, and so is an empty name, which strtol would read as 0.
        if (name.empty() || *end != '\0') return false;
    }
    // Compared while still a long, so a huge number is refused before it is narrowed to int. The
    // results are written only when both values are in range.
    if (c < 0 || c >= plateCount) return false;
    int k = button->getTag();
    if (k < 0 || k >= kPlateCells) return false;
    card = static_cast<int>(c);
    cell = k;
    return true;
}
}  // namespace

void InGame::NumberMachingCallBack(eng::Node* button) {
    int card = 0, cell = 0;
    if (!ReadCellButton(button, plateCount, card, cell)) {
        eng::log("InGame: daub step on a node that is no cell button");
        return;
    }
    DaubHalfway(card, cell, button);
}

void InGame::DaubHalfway(int card, int cell, eng::Node* button) {
    if (card == currentPlate) hSound::getInstance()->Sound_Effect(kDaubSound);
    // The button is hidden, not the holder around it. A hint still blinking on the holder then has
    // no number left to show.
    SetVisible(button, false);
    Sprite* mark = Picture(kDaubMarkPicture);
    if (mark) {
        // The mark begins edge-on, at the angle where the button stopped, and completes the turn.
        mark->setRotationY(90);
        Add(plateNodes[card], mark, GameLayout::CellCentre(cell), 1, CellName("Bingomaching", card, cell));
    }
    // Without a button nothing is scheduled, because StartDaub then calls DaubFinish itself.
    // Scheduling it here as well would finish the cell twice.
    if (button) {
        auto finish = eng::CallFunc::create([this, button] { NumberMachingFinishCallBack(button); });
        // The turn of the mark carries the finishing step; without a mark the
        // hidden button keeps the same timing.
        if (mark && mark->getParent()) mark->runAction(eng::Sequence::create({eng::RotateYBy::create(0.1, 90), finish}));
        else button->runAction(eng::Sequence::create({eng::DelayTime::create(0.1), finish}));
    }
    if (mark && mark->getParent()) {
        if (eng::DigitLabel* gain = Digits(kDaubGain, kGainGlyphs, 28, 39)) {
            const Size m = mark->getContentSize();
            // The mark starts at 90 degrees and turns by another 90, so it ends at 180. The gain
            // hangs on it and is turned by 180 itself, which makes it read the right way round.
            gain->setRotationY(180);
            Add(mark, gain, Vec2(0.5f * m.width, 0.7f * m.height));
            if (Sprite* plus = Picture(kGainPlusPicture)) {
                plus->setAnchorPoint(Vec2::ANCHOR_MIDDLE_RIGHT);
                Add(gain, plus, Vec2(0, gain->getContentSize().height / 2));
                plus->runAction(eng::Sequence::create({eng::DelayTime::create(0.2), eng::FadeOut::create(0.5)}));
            }
            gain->runAction(eng::Sequence::create(
                {eng::DelayTime::create(0.2),
                 eng::Spawn::create({eng::MoveBy::create(0.5, Vec2(0, 40)), eng::FadeOut::create(0.5)})}));
        }
    }
    // Runs whether or not the pictures could be made, so the rules do not depend on what is on the
    // screen.
    DaubRules::Halfway(*this);
}

void InGame::NumberMachingFinishCallBack(eng::Node* button) {
    int card = 0, cell = 0;
    if (!ReadCellButton(button, plateCount, card, cell)) {
        eng::log("InGame: daub end on a node that is no cell button");
        return;
    }
    DaubFinish(card, cell);
}

void InGame::DaubFinish(int card, int cell) {
    // Finish settles the cell in the game state and returns the item found there. The pictures and
    // the line check that follow rely on it having run.
    const int item = DaubRules::Finish(*this, card, cell);
    GameEventLog::DaubFinished(card, cell, plateNumbers[card][cell].number, item,
                               DaubRules::kDaubGold + (item == eGameItemKind_Chip ? DaubRules::kChipGold : 0),
                               earnedGold);
    const char* reward = item == eGameItemKind_Chip     ? "ingame/power_item02.webp"
                         : item == eGameItemKind_Bbobgi ? "ingame/get_cupon.webp"
                                                        : nullptr;
    if (reward) {
        // The item is hidden on every card that collects one, while the enlarged picture is shown
        // only on the card in view.
        SetVisible(Child(plateNodes[card], CellName("BlockItem", card, cell)), false);
        if (card == currentPlate) {
            if (Sprite* pic = Add(plateNodes[card], Picture(reward), GameLayout::CellCentre(cell), 2,
                                  CellName("appearImage", card, cell))) {
                pic->runAction(eng::Sequence::create({eng::ScaleBy::create(0.5, 1.5f), eng::FadeOut::create(0.3)}));
                pic->scheduleOnce("LastChanceSchedule", [this, pic](float) { LastChanceSchedule(pic); }, 1.0f);
            }
        }
    }
    // An item that gives a bingo outright is settled before the lines are checked. The win closes
    // the card, so BingoSuccessCheck returns at once and a line completed by the same cell does
    // not count in addition.
    if (item == eGameItemKind_SuccessBingoItem) TakeBingo(card);
    BingoSuccessCheck(card);
}

void InGame::LastChanceSchedule(eng::Node* node) {
    if (!node) return;
    // The caller is a timer on the node itself. The extra reference keeps the node alive until the
    // call is over; without it the removal could destroy the node while its timer is still
    // running.
    eng::RefPtr<Node> keep(node);
    node->removeFromParentAndCleanup(true);
}

// --- touches on cells ---------------------------------------------------------

void InGame::BingoNumberCallback(eng::MenuItem* sender) {
    // The touched button names its own card. While the cards slide both are on
    // screen and currentPlate already names the incoming one, so the button,
    // not currentPlate, says which card was touched.
    int card = 0, cell = 0;
    if (!ReadCellButton(sender, plateCount, card, cell)) {
        eng::log("InGame: touch on a node that is no cell button");
        return;
    }
    switch (DaubRules::JudgeTouch(*this, card, cell)) {
    case DaubRules::kIgnored:
        return;
    case DaubRules::kMissed:
        GameEventLog::DaubMissed(card, cell, plateNumbers[card][cell].number);
        MissBlock(card);
        return;
    case DaubRules::kAccepted:
        // A touch charges the gauge first and daubs afterwards, the same order as for a called
        // automatic cell.
        PowerGaugeStep();
        StartDaub(card, cell);
        return;
    }
}

void InGame::MissBlock(int card) {
    Node* node = plateNodes[card];
    // A card has at most one block. Its time is not extended by further touches, since the block
    // takes those itself.
    if (!node || node->getChildByName("touchBlock")) return;
    hSound::getInstance()->Sound_Effect(kMissSound);
    // An invisible button over the whole card takes every touch on it.
    Sprite* veil = Sprite::createBlank(Size(457, 457), Color3B::WHITE);
    veil->setOpacity(0);
    veil->setName("touchBlock");
    eng::MenuItemSprite* button = eng::MenuItemSprite::create(veil);
    button->setName("touchBlock");
    // At z 2 it lies above the number buttons at z 1. It stops touches alone; ball calls and daubs
    // already begun go on underneath.
    OneButtonMenu(node, button, Vec2(0.504f * W, 0.386f * H), 2, "touchBlock");
    const Size b = button->getContentSize();
    Add(button, Picture("ingame/miss.webp"), Vec2(b.width / 2, b.height / 2), 2, "MissSprite");
    button->scheduleOnce("MissRemoveSchedule", [this, button](float) { MissRemoveSchedule(button); },
                         DaubRules::kMissBlockSeconds);
}

void InGame::MissRemoveSchedule(eng::Node* button) {
    if (!button) return;
    // The button's parent is the menu that MissBlock put on the card, and the whole menu has to
    // go. The button running this timer hangs in it, so the menu is kept alive until the end of
    // the call.
    Node* block = button->getParent();
    if (!block) return;
    eng::RefPtr<Node> keep(block);
    block->removeFromParentAndCleanup(true);
}

// --- lines and bingos ----------------------------------------------------------

void InGame::BingoSuccessCheck(int card) {
    // A card waiting for its claim is still open, so later daubs check it again. One that has won
    // or failed is left out.
    if (!IsPlateOpen(card)) return;
    // Every complete pattern counts: an automatic card takes one bingo off the
    // pool for each, a manual card is (again) ready for its claim.
    const unsigned complete = BingoLines::CompleteMask(plateNumbers[card]);
    for (int pattern = 0; pattern < BingoLines::kPatternCount; ++pattern) {
        // One bit stands for one pattern. With bits 0 and 2 set, an automatic card goes through
        // TakePoolBingo twice: the first call marks it won and shows the pictures, the second
        // takes from the pool without ranking it again. The card is not tested for being open
        // between the two, so that the second line counts.
        if (!(complete & (1u << pattern))) continue;
        if (isAutoPlate[card]) {
            TakePoolBingo(card);
        } else {
            plateState[card] = ePlateState_BingoReady;
            if (card == currentPlate) RunBingoPulse();
        }
    }
}

void InGame::TakeBingo(int card) {
    // The guard for a claim and for the bingo item. The line check of an automatic card goes to
    // TakePoolBingo directly, because its second line comes when the card has already won.
    if (!BingoClaims::MayTakeBingo(*this, card)) {
        eng::log("InGame: card %d has finished and takes no further bingo", card);
        return;
    }
    TakePoolBingo(card);
}

void InGame::TakePoolBingo(int card) {
    // A further line of a card that has already won takes from the pool too.
    const bool shown = plateNodes[card] && plateNodes[card]->getChildByName("bingoSuccessBg");
    BingoClaims::TakeBingo(*this, card);
    ShowBingosLeft();
    BingoSuccessImageSet(card);
    // The first bingo of a card is logged in BingoSuccessImageSet, a further one here, so none is
    // logged twice. `shown` is read before that call, as the call itself adds the background it
    // looks for.
    if (shown) GameEventLog::BingoTaken(card, plateRank[card], bingosLeft);
    if (BingoClaims::PoolSpent(*this, hDatahandler::GetData()->GetContinueSystemBalls())) {
        StoreGameResults();
        // The win just shown may already have started the count because it finished the last card,
        // so the overlay is tested before another is begun.
        if (!Child(ballZone, "endofGameBg")) {
            unschedule(kBallTimer);
            StartEndCount();
        }
    }
}

namespace {
// The pulse of a won card's mark on its mini card; every mark runs a fresh
// copy at each new success, so that all of them pulse in step.
eng::Action* MiniPulse() {
    eng::Action* pulse = eng::RepeatForever::create(eng::Sequence::create(
        {eng::Show::create(), eng::DelayTime::create(0.05), eng::ScaleTo::create(0.03, 1.2f),
         eng::ScaleTo::create(0.2, 0.5f), eng::DelayTime::create(0.5), eng::Hide::create(),
         eng::DelayTime::create(0.5)}));
    pulse->setTag(kMiniPulseTag);
    return pulse;
}

eng::Action* Forever(eng::FiniteTimeAction* a, eng::FiniteTimeAction* b) {
    return eng::RepeatForever::create(eng::Sequence::create({a, b}));
}
}  // namespace

void InGame::BingoSuccessImageSet(int card) {
    if (card < 0 || card >= plateCount) return;
    Node* node = plateNodes[card];
    // The background is the sign that the card's win has been dealt with, so the ticker entry,
    // rank and pictures come once per card, however many lines it completes.
    if (!node || node->getChildByName("bingoSuccessBg")) return;
    hDatahandler* data = hDatahandler::GetData();

    FlagCrateAndPush(WinnersTicker::ShortName(data->GetPlayerName()), true);

    // The rank comes before the badge further down, which reads it from plateRank. The state is
    // likewise set before RefreshAutoButton asks whether the card is open.
    const int rank = BingoClaims::RankCard(*this, card);
    data->SetBingosRank(card, rank);
    GameEventLog::BingoTaken(card, rank, bingosLeft);
    plateState[card] = ePlateState_Success;
    data->SetIsSuccess(card, true);

    // A win on a card out of view has no sound and leaves the shared controls alone.
    // SwitchControls sets them up when that card is brought into view.
    if (card == currentPlate) {
        hSound::getInstance()->Sound_Effect(kBingoSound);
        SetVisible(getChildByName("bingoButtonMenu"), false);
        SetVisible(getChildByName("rankButton"), true);
        BuildRankBadge(card);
        RefreshAutoButton(card);
    }

    // The card takes no more touches: its numbers, marks and items go. One
    // walk over the card's children finds, for every cell, the first child
    // of each name (as a look-up by name would) instead of 75 look-ups.
    Node* byNumber[kBallCount + 1] = {};
    Node* marks[kPlateCells] = {};
    Node* items[kPlateCells] = {};
    const std::string numberHead = CellHead("BlockNum", card);
    const std::string markHead = CellHead("Bingomaching", card);
    const std::string itemHead = CellHead("BlockItem", card);
    for (Node* child : node->getChildren()) {
        const std::string& name = child->getName();
        int x = -1;
        Node** slot = nullptr;
        // Most children are cell nodes; the sixth letter tells the three apart.
        if (name.size() < 8 || name[0] != 'B') continue;
        if (name[5] == 'N') {
            if ((x = CellOfName(name, numberHead)) >= 0 && x <= kBallCount) slot = &byNumber[x];
        } else if (name[5] == 'm') {
            if ((x = CellOfName(name, markHead)) >= 0 && x < kPlateCells) slot = &marks[x];
        } else if (name[5] == 'I') {
            if ((x = CellOfName(name, itemHead)) >= 0 && x < kPlateCells) slot = &items[x];
        }
        // A later child of the same name does not replace the first one.
        if (slot && !*slot) *slot = child;
    }
    for (int k = 0; k < kPlateCells; ++k) {
        // The loop runs over cells, but the holders were filed by number, so the cell's number has
        // to be fetched first.
        const int number = plateNumbers[card][k].number;
        Node* holder = number >= 0 && number <= kBallCount ? byNumber[number]
                                                           : Child(node, CellName("BlockNum", card, number));
        if (holder) {
            // A blinking hint would show it again.
            if (hintsRun[card]) holder->stopAllActionsByTag(kHintActionTag);
            holder->setVisible(false);
        }
        SetVisible(marks[k], false);
        SetVisible(items[k], false);
    }

    const Size n = node->getContentSize();
    Sprite* bg = Holder(kWinBackground, Size(457, 457));
    // z 3 puts it above the cells and above a miss block at z 2.
    Add(node, bg, Vec2(0.505f * n.width, 0.388f * n.height), 3, "bingoSuccessBg");
    const Size b = bg->getContentSize();
    const Vec2 mid(b.width / 2, b.height / 2);
    if (Sprite* shine = Add(bg, Picture(kWinShine), mid, 0, "bingoShine")) {
        shine->setOpacity(100);
        shine->runAction(eng::RepeatForever::create(eng::RotateBy::create(8.0, 360)));
    }
    if (Sprite* shine = Add(bg, Picture(kWinShine), mid, 0, "bingoShine2")) {
        shine->setScale(0.8f);
        shine->runAction(eng::RepeatForever::create(eng::RotateBy::create(8.0, 360)));
    }
    if (Sprite* star = Add(bg, Picture(kWinStar), mid, 0, "bingoStar"))
        star->runAction(Forever(eng::ScaleTo::create(0.3, 1.05f), eng::ScaleTo::create(0.3, 1.0f)));
    if (Sprite* word = Add(bg, Picture(kWinWord), mid))
        word->runAction(Forever(eng::ScaleTo::create(0.3, 0.95f), eng::ScaleTo::create(0.3, 1.0f)));
    if (Sprite* particle = Add(bg, Picture(kWinParticle), mid)) {
        if (eng::Animate* animate = eng::Animate::create(ParticleAnimation()))
            particle->runAction(eng::RepeatForever::create(animate));
    }

    if (Node* mini = MiniPlateButton(card); mini && !mini->getChildByName("miniBingoSuccess")) {
        while (Node* mark = mini->getChildByName("miniBingoCheck")) mini->removeChild(mark, true);
        const Size m = mini->getContentSize();
        const Vec2 centre(m.width / 2, m.height / 2);
        if (Sprite* won = Add(mini, Picture(kMiniWon), centre, 3, "miniBingoSuccess"))
            won->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        if (Sprite* glow = Picture(kMiniGlow)) {
            glow->setPosition(centre);
            // The glow is tagged with the card's number counted from 1, which the loop below looks
            // for on each mini card: the glow of card 2 has tag 3 and is found when m2 is 3. Mini
            // cards that have not won have no such child and are passed over.
            mini->addChild(glow, 3, card + 1);
        }
        for (int m2 = 1; m2 <= plateCount; ++m2) {
            Node* other = MiniPlateButton(m2 - 1);
            Node* glow = other ? other->getChildByTag(m2) : nullptr;
            if (!glow) continue;
            // Stopping the earlier pulses and starting them together with the new one is what
            // keeps the marks in step.
            glow->stopAllActions();
            glow->runAction(MiniPulse());
        }
    }

    // TakePoolBingo tests the pool after this function returns, so of the two reasons to end the
    // game this one comes first.
    if (BingoClaims::AllCardsFinished(*this)) {
        StoreGameResults();
        if (!Child(ballZone, "endofGameBg")) {
            unschedule(kBallTimer);
            StartEndCount();
        }
    }
}

void InGame::BuildRankBadge(int card) {
    Node* plate = getChildByName("rankButton");
    if (!plate || card < 0 || card >= plateCount) return;
    // The one plate serves whichever won card is in view, so the badge of the card shown before
    // has to go.
    plate->removeAllChildren();
    const Size p = plate->getContentSize();
    Add(plate, Picture(Numbered("ingame/button_", card + 1, "card.webp")), Vec2(0.5f * p.width, 0.8f * p.height));
    const int rank = plateRank[card];
    const std::string name = Numbered("", card, "RankNumber");
    // Ranks 1 to 3 have pictures of their own, "ingame/rank2.webp" for rank 2, and higher ones are
    // written in digits. A rank of 0 adds nothing.
    if (rank >= 1 && rank <= 3) {
        if (Sprite* pic = Add(plate, Picture(Numbered("ingame/rank", rank, ".webp")), Vec2(0.7f * p.width, 0.5f * p.height),
                              0, name))
            pic->setScale(1.3f);
    } else if (rank > 3) {
        if (eng::DigitLabel* digits = Digits(std::to_string(rank), "ingame/num_end.webp", 29, 38)) {
            digits->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            Add(plate, digits, Vec2(0.65f * p.width, 0.5f * p.height), 0, name);
        }
    }
}

void InGame::RunBingoPulse() {
    Node* effect = Child(Child(getChildByName("bingoButtonMenu"), "bingoButtonItem"), "bingoButtonEffect");
    if (!effect) return;
    effect->setVisible(true);
    // The function runs again for each further line and on each switch to a ready card. Without
    // this the pulses would pile up on the same picture.
    effect->stopAllActions();
    // Each cycle begins by setting size and opacity back, because the one before ended enlarged to
    // 1.8 and faded out.
    eng::Action* pulse = eng::RepeatForever::create(eng::Sequence::create(
        {eng::Show::create(), eng::ScaleTo::create(0, 1.0f), eng::FadeTo::create(0, 255),
         eng::Spawn::create({eng::ScaleTo::create(0.8, 1.8f), eng::FadeOut::create(0.8)}), eng::Hide::create(),
         eng::DelayTime::create(1.0)}));
    pulse->setTag(kBingoPulseTag);
    effect->runAction(pulse);
}

// --- the winners ticker ----------------------------------------------------------

void InGame::FlagCrateAndPush(const std::string& name, bool isPlayer) {
    // Push says whether the rows have changed; if not, the labels are left as they are.
    if (!ticker.Push(name, isPlayer, hDatahandler::GetData()->GetPlayerInfo().nation)) return;
    DrawTicker();
}

void InGame::DrawTicker() {
    for (int i = 0; i < WinnersTicker::kRows; ++i) {
        const WinnersTicker::Row& row = ticker.row(i);
        eng::Label* name = tickerNameLabels[i];
        eng::Label* rank = tickerRankLabels[i];
        if (name) {
            name->setString(row.name);
            name->setVisible(row.visible);
        }
        if (!rank) continue;
        // The text is set before the flag is placed, because the flag stands behind the end of the
        // text and needs its new width.
        rank->setString(row.rankText);
        rank->setTag(row.rank);
        Sprite* flag = dynamic_cast<Sprite*>(rank->getChildByName("flag"));
        if (row.flag.empty()) {
            if (flag) rank->removeChild(flag, true);
            continue;
        }
        // A flag already there is given the new picture instead of being made again. If that fails
        // it is removed, and the code below tries a new one, so the flag of an earlier winner does
        // not stay beside the wrong name.
        if (flag && flag->getTextureFile() != row.flag && !flag->setTexture(row.flag)) {
            rank->removeChild(flag, true);
            flag = nullptr;
        }
        if (!flag) {
            flag = Picture(row.flag);
            if (!flag) continue;
            rank->addChild(flag, 0, "flag");
        }
        // Placed again on every drawing, also for a kept flag, since a longer or shorter rank text
        // moves its end.
        const Size l = rank->getContentSize();
        flag->setPosition(l.width + 0.55f * flag->getContentSize().width, 0.5f * l.height);
    }
}
