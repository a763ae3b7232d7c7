/*
 * Plays the whole game by seeded dice and stops at the first broken rule. Run may write a starting
 * saved game, launches, then repeats one Step, chosen by weight from taps, back presses, waiting,
 * restarts and Java callbacks, each followed by Observe for the statistics and Check for the
 * invariants; every fortieth step LeadsSomewhere also tries whether the player can still leave the
 * screen. Screen's string of layer names is the shared notion of where the game stands. Fail only
 * records and reports, so its callers have to stop by themselves.
 */
#include "monkey/Monkey.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "core/BridgeCallbacks.h"
#include "core/LoadingScene.h"
#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "game/BallStepper.h"
#include "game/InGame.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Plist.h"
#include "engine/Scene.h"
#include "match/MultiInGame.h"
#include "menu/MainMenuScene.h"
#include "shop/BbobgiScene.h"
#include "shop/ShopScene.h"


namespace monkey_test {

namespace {

// Counts notes, not steps: one step can write several, and a full stuck probe up to 42 (6 back
// presses, then 12 taps with 2 back presses each).
constexpr std::size_t kRecentSteps = 40;
constexpr int kProbeEvery = 40;
constexpr const char* kSavedGame = "bingoData.plist";

// The holdings that may never go below zero, by their saved key.
struct Holding {
    const char* key;
    int (*live)();
};
const Holding kHoldings[] = {
    {"eDataKind_Gold", [] { return hDatahandler::GetData()->GetGold(); }},
    {"eDataKind_Ticket", [] { return hDatahandler::GetData()->GetTicket(); }},
    {"eDataKind_Chip", [] { return hDatahandler::GetData()->GetChipItem(); }},
    {"eDataKind_Bbobgi", [] { return hDatahandler::GetData()->GetBbobgiItem(); }},
    {"eDataKind_RandomMaching", [] { return hDatahandler::GetData()->GetRandomMaching(); }},
    {"eDataKind_RandomMachingDouble", [] { return hDatahandler::GetData()->GetRandomMachingDoubleitem(); }},
    {"eDataKind_SuccessBingoItem", [] { return hDatahandler::GetData()->GetSuccessBingoItem(); }},
};

// Every key of the saved game, for cloud copies made up by the monkey.
const std::vector<std::string> kSavedKeys = {
    "eDataKind_SpinItemKind", "eDataKind_SpinState", "eDataKind_Exp", "eDataKind_Gold",
    "eDataKind_Ticket", "eDataKind_Chip", "eDataKind_Bbobgi", "eDataKind_RandomMaching",
    "eDataKind_RandomMachingDouble", "eDataKind_SuccessBingoItem", "eDataKind_Name", "eDataKind_FirstDay",
    "eDataKind_PlayCount", "eDataKind_ChampionCount", "eDataKind_bingoSuccessCount",
    "eDataKind_TotalPlayCount_multi", "eDataKind_WinCount_multi", "eDataKind_PlayCard_Count",
    "eDataKind_UseItemCount", "eDataKind_MultiTotalGetGold", "eDataKind_MaxGold", "eDataKind_Unknown",
};

// The demangler hands back a malloc'ed buffer, hence free as the deleter. On failure the mangled
// name is returned, so a layer still has a stable name. Other code compares these names with
// literals such as "MainMenuScene".
std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

// A layer of the game's own (not the engine's plain containers or veils).
bool IsGameLayer(const eng::Node* node) {
    if (!dynamic_cast<const eng::Layer*>(node)) return false;
    const std::type_info& t = typeid(*node);
    return t != typeid(eng::Layer) && t != typeid(eng::ColorLayer);
}

// The first screen or popup that stands twice side by side ("" when none):
// two pause popups over one game, two offers over one another.
std::string TwinLayer(const eng::Node* node) {
    // Kept per parent, so two layers of one class are twins only as siblings; the same class at
    // different depths passes.
    std::vector<const std::type_info*> seen;
    for (const eng::Node* child : node->getChildren()) {
        if (IsGameLayer(child)) {
            const std::type_info* t = &typeid(*child);
            // Compared with ==, not by address, since a class may have more than one type_info
            // object.
            for (const std::type_info* s : seen)
                if (*s == *t) return Demangle(t->name());
            seen.push_back(t);
        }
        std::string below = TwinLayer(child);
        if (!below.empty()) return below;
    }
    return "";
}

// Writes parents before children and joins them with '>', as in "MainMenuScene>SpinPopup"; the
// last name is the one LeadsSomewhere takes as top-most. Hidden layers are listed too, as
// visibility is not looked at.
void CollectLayers(const eng::Node* node, std::string& out) {
    for (const eng::Node* child : node->getChildren()) {
        if (IsGameLayer(child)) {
            if (!out.empty()) out += '>';
            out += Demangle(typeid(*child).name());
        }
        CollectLayers(child, out);
    }
}

// Gathers what a finger could press, in tree order. A hidden node or a disabled menu cuts off its
// whole subtree. inMenu is true just for the direct children of an enabled menu, so a MenuItem
// that hangs elsewhere is not listed; deeper levels start again with false.
void CollectButtons(eng::Node* node, bool inMenu, std::vector<eng::MenuItem*>& out) {
    for (eng::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (auto* menu = dynamic_cast<eng::Menu*>(child)) {
            if (menu->isEnabled()) CollectButtons(menu, true, out);
            continue;
        }
        auto* item = dynamic_cast<eng::MenuItem*>(child);
        if (item && inMenu && item->isEnabled() && item->isRunning() && item->hasCallback()) {
            // A finger only reaches what is on the screen (a slide panel
            // parked beside it is not).
            const eng::Vec2 c = eng::Host::centreOf(item);
            if (c.x >= 0 && c.x < 720 && c.y >= 0 && c.y < 1280) out.push_back(item);
        }
        CollectButtons(child, false, out);
    }
}

// A whole decimal integer (what the saved game keeps its numbers as).
bool ParseInt(const std::string& text, long long& out) {
    // Without this test "" would pass as 0, because strtoll then leaves end on the closing zero.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it. It accepts leading blanks and a plus
    // sign, so " 42" is 42, while "12abc" fails on the characters left over.
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

hNetworkMessage* Bridge() { return hNetworkMessage::GetData(); }

}  // namespace

Monkey::Monkey(bingo_test::GameHarness& game, std::uint32_t seed) : game_(game), seed_(seed), dice_(seed) {}

// Both ends are included. An empty or reversed range returns lo and takes no number from the dice.
int Monkey::Roll(int lo, int hi) {
    if (hi <= lo) return lo;
    // 64 bits, since the size of the range may not fit an int: Roll(INT_MIN / 2, INT_MAX / 2)
    // spans 2147483648 values.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<std::int64_t>(dice_() % span));
}

// Stores the screen as it is at the call, so a step is noted before it acts; noted afterwards, it
// would show the screen it led to. step_ is still 0 during the first launch.
void Monkey::Note(const std::string& what) {
    std::ostringstream line;
    line << '#' << step_ << " [" << Screen() << "] " << what;
    static const bool trace = std::getenv("MONKEY_TRACE") != nullptr;   // every step to stderr
    if (trace) std::fprintf(stderr, "%s\n", line.str().c_str());
    recent_.push_back(line.str());
    if (recent_.size() > kRecentSteps) recent_.pop_front();
}

// Keeps the first failure and ignores later ones, which may just follow from it. ADD_FAILURE does
// not leave the function, so Run watches failed_ and stops its loop by that.
void Monkey::Fail(const std::string& what) {
    if (failed_) return;
    failed_ = true;
    std::ostringstream msg;
    msg << "monkey seed " << seed_ << ", step " << step_ << ": " << what << "\nrecent steps:\n";
    for (const std::string& line : recent_) msg << "  " << line << '\n';
    msg << "screen now: " << Screen() << "\n" << game_.dump().substr(0, 6000);
    ADD_FAILURE() << msg.str();
}

// The pointers belong to the scene tree and may be gone after the next tap or frame, so take the
// positions you need before touching anything.
std::vector<eng::MenuItem*> Monkey::VisibleButtons() {
    std::vector<eng::MenuItem*> out;
    if (eng::Scene* scene = eng::Engine::instance().getRunningScene()) CollectButtons(scene, false, out);
    return out;
}

// The texts in round brackets cannot be mistaken for a layer's name, so callers may compare the
// result as it is. The end is asked for first, to tell an ended application from one without a
// scene.
std::string Monkey::Screen() {
    if (eng::Engine::instance().isEnded()) return "(ended)";
    eng::Scene* scene = eng::Engine::instance().getRunningScene();
    if (!scene) return "(no scene)";
    std::string layers;
    CollectLayers(scene, layers);
    return layers.empty() ? "(scene without layers)" : layers;
}

// Shared by Run and Restart; a saved game meant for the new process has to be on disk before this
// call. The language is reported before the launch and the price list after it, each by chance, so
// the game also has to do without them.
void Monkey::Launch() {
    game_.javaPart();   // the stand-in answers purchases and cloud calls from now on
    if (Chance(20)) game_.reportLanguage(Roll(0, 15));
    if (!game_.launch()) Fail("the application did not launch");
    if (Chance(50)) game_.javaPart().reportPriceList(bingo_host::JavaStandIn::standardPriceList());
}

void Monkey::Run(int steps) {
    // Who plays: a new player, or one who has spent nearly everything (so
    // that the gold offers and the item popup come up), or a rich one.
    const int profile = Roll(1, 10) <= 4 ? 0 : Roll(1, 10) <= 7 ? 1 : 2;
    // Two rolls choose: 4 in 10 are a new player; of the other 6, 7 in 10 are poor and the rest
    // rich, which makes 40, 42 and 18 in 100.
    if (profile == 1) {
        Note("a poor player's saved game");
        game_.writePlistFile(kSavedGame, {{"eDataKind_Gold", "150"}, {"eDataKind_Ticket", "0"},
                                          {"eDataKind_Chip", "0"}, {"eDataKind_Bbobgi", "0"},
                                          {"eDataKind_RandomMaching", "0"}, {"eDataKind_RandomMachingDouble", "0"},
                                          {"eDataKind_SuccessBingoItem", "1"}, {"eDataKind_PlayCount", "40"}});
    } else if (profile == 2) {
        Note("a rich player's saved game");
        // 2000000000 gold is 147483647 short of the largest int, so large credits can bring an
        // overflow to light in the sign and range checks.
        game_.writePlistFile(kSavedGame, {{"eDataKind_Gold", "2000000000"}, {"eDataKind_Ticket", "999"},
                                          {"eDataKind_Chip", "99"}, {"eDataKind_Bbobgi", "99"},
                                          {"eDataKind_RandomMaching", "99"}, {"eDataKind_RandomMachingDouble", "99"},
                                          {"eDataKind_SuccessBingoItem", "99"}, {"eDataKind_PlayCount", "5000"}});
    }
    Launch();
    Observe();
    for (step_ = 1; step_ <= steps && !failed_; ++step_) {
        Step();
        ++stats_.steps;
        Observe();
        if (!Check("after the step")) break;
        if (step_ % kProbeEvery == 0) {
            std::string why;
            ++stats_.probes;
            // The probe plays the game too, with back presses, taps and waiting, so the invariants
            // are checked and the screen observed again after it.
            if (!LeadsSomewhere(why)) Fail("the player is stuck: " + why);
            else if (!Check("after the stuck probe")) break;
            Observe();
        }
    }
    if (!failed_) {
        std::string why;
        if (!LeadsSomewhere(why)) Fail("the player is stuck at the end: " + why);
    }
}

void Monkey::Observe() {
    const std::string screen = Screen();
    if (screen == lastScreen_) return;
    // A reference to lastScreen_, not a copy, so lastScreen_ may be replaced only after the counts
    // below.
    const std::string& before = lastScreen_;
    // Looks for part of a name, so "InGame" is also found in "MultiInGame". It counts an entry
    // when no name on the screen before held that part.
    auto enteredLayer = [&](const char* name) {
        return screen.find(name) != std::string::npos && before.find(name) == std::string::npos;
    };
    if (enteredLayer("InGame")) ++stats_.gamesStarted;
    if (enteredLayer("ResultScene")) ++stats_.resultsSeen;
    // A longer chain of layers has more '>' in it. A change that adds two layers at once still
    // counts as one popup.
    if (std::count(screen.begin(), screen.end(), '>') > std::count(before.begin(), before.end(), '>'))
        ++stats_.popupsSeen;
    if (std::find(stats_.screensSeen.begin(), stats_.screensSeen.end(), screen) == stats_.screensSeen.end())
        stats_.screensSeen.push_back(screen);
    lastScreen_ = screen;
}

// --- steps -------------------------------------------------------------------

void Monkey::Step() {
    if (game_.ended()) {
        // The application ended itself (an exit question, a refused consent):
        // the player starts it again.
        Restart();
        return;
    }
    // The hub's roads need the hub with nothing over it; elsewhere their small share in the roll
    // below just notes that it was skipped.
    if (AtHub() && Chance(35)) {
        HubRoad();
        return;
    }
    if (!AtHub() && AtDeadEnd() && Chance(10)) {
        // Nothing on this screen leads on yet: the player kills the app.
        Restart();
        return;
    }
    // In a game with nothing over it, mostly play (random taps alone give a
    // game up long before its power items and its end come up).
    if (game_.runningIs<InGame>() && Chance(Screen() == "InGame" ? 55 : 15)) {
        PlayLikeAPerson();
        return;
    }
    // Shares in thousandths, written as upper bounds: 360 button taps, 100 points, 100 back, 200
    // waits, 30 background, 200 Java callbacks, 4 hub roads and 6 restarts. A new kind of step has
    // to take its share from a neighbour, and old seeds then play differently.
    const int roll = Roll(1, 1000);
    if (roll <= 360) TapButton();
    else if (roll <= 460) TapPoint();
    else if (roll <= 560) Back();
    else if (roll <= 760) PassTime();
    else if (roll <= 790) Background();
    else if (roll <= 990) JavaCallback();
    else if (roll <= 994) HubRoad();
    else Restart();
}

// Falls back to a point when nothing can be pressed. In a bare game a pick of the pause button is
// mostly rolled again; the second pick may be the same button, so it becomes rarer but stays
// possible.
void Monkey::TapButton() {
    std::vector<eng::MenuItem*> buttons = VisibleButtons();
    if (buttons.empty()) {
        TapPoint();
        return;
    }
    eng::MenuItem* item = Pick(buttons);
    // In a game the pause button (and its give-up road) would end most games
    // long before their end; it keeps a smaller share of the taps.
    if (Screen() == "InGame" && item->getUserData() == 613 && Chance(70)) item = Pick(buttons);
    std::ostringstream what;
    what << "tap button \"" << item->getName() << "\" ud=" << item->getUserData() << " tag=" << item->getTag();
    Note(what.str());
    ++stats_.buttonTaps;
    // Taken before the first touch, since a touch may remove the item; the branches below need the
    // position alone.
    const eng::Vec2 at = eng::Host::centreOf(item);
    // Each Chance is asked only when the ones before it failed: 10 in 100 taps wander, 4.5 use two
    // fingers, about 4.3 are double and the remaining 81 or so are plain.
    if (Chance(10)) {
        // A finger that lands, wanders and lifts somewhere else.
        auto near = [&] {
            return eng::Vec2(std::clamp(at.x + float(Roll(-80, 80)), 0.0f, 719.0f),
                             std::clamp(at.y + float(Roll(-80, 80)), 0.0f, 1279.0f));
        };
        game_.host().touchDown(at);
        game_.host().touchMove(near());
        game_.host().touchUp(near());
    } else if (Chance(5)) {
        // Two fingers: this button and another one (or any point), lifted in
        // either order.
        std::vector<eng::MenuItem*> others = VisibleButtons();
        const eng::Vec2 second = others.empty() || Chance(30) ? eng::Vec2(float(Roll(0, 719)), float(Roll(0, 1279)))
                                                               : eng::Host::centreOf(Pick(others));
        game_.host().touchDown(at, 0);
        game_.host().touchDown(second, 1);
        if (Chance(50)) {
            game_.host().touchUp(at, 0);
            game_.host().touchUp(second, 1);
        } else {
            game_.host().touchUp(second, 1);
            game_.host().touchUp(at, 0);
        }
    } else if (Chance(5)) {
        // A double tap in one frame.
        eng::Input& in = eng::Engine::instance().input();
        // Goes to the input directly to fit both taps into one frame, which step(1) then runs.
        in.touchBegan(0, at);
        in.touchEnded(0, at);
        in.touchBegan(0, at);
        in.touchEnded(0, at);
        game_.step(1);
    } else {
        game_.tapAt(at.x, at.y);
    }
    // May be 0 frames, so the next step can hit the game before it has moved on.
    game_.step(Roll(0, 20));
}

void Monkey::PlayLikeAPerson() {
    // A player who knows the game: daubs drawn numbers, claims ready cards,
    // presses the power button when it shows. It gets the power items and the
    // claims going far more often than random taps would.
    InGame* layer = game_.layer<InGame>();
    const int card = layer->currentPlate;
    // card indexes the plate arrays below, so out of range the step ends without acting. layer
    // itself is not tested, as Step comes here while InGame is the running scene.
    if (card < 0 || card >= layer->plateCount) return;
    // When the 70 is missed, control falls through to the choices below, so a ready card is at
    // times played on instead of claimed.
    if (layer->plateState[card] == ePlateState_BingoReady && Chance(70)) {
        Note("player: BINGO");
        if (eng::Node* bingo = layer->getChildByName("bingoButtonMenu")) {
            if (eng::Node* item = bingo->getChildByName("bingoButtonItem")) {
                const eng::Vec2 at = eng::Host::centreOf(item);
                game_.tapAt(at.x, at.y);
            }
        }
        return;
    }
    if (layer->autoButtonItem && layer->autoButtonItem->isVisibleInTree() && layer->autoButtonItem->isEnabled() &&
        Chance(8)) {
        Note("player: automatic daubing for card " + std::to_string(card));
        const eng::Vec2 at = eng::Host::centreOf(layer->autoButtonItem);
        game_.tapAt(at.x, at.y);
        return;
    }
    if (layer->powerButton && layer->powerButton->isVisibleInTree() && Chance(50)) {
        Note("player: power button");
        const eng::Vec2 at = eng::Host::centreOf(layer->powerButton);
        game_.tapAt(at.x, at.y);
        return;
    }
    std::vector<int> cells;
    for (int k = 0; k < kPlateCells; ++k) {
        const tagPlateNumber& p = layer->plateNumbers[card][k];
        if (!p.isMaching && !p.isTouched && BallStepper::IsDrawn(*layer, p.number)) cells.push_back(k);
    }
    // 15 times in 100 a cell that could be daubed is left, and the player waits as if nothing
    // matched.
    if (!cells.empty() && Chance(85)) {
        const int cell = Pick(cells);
        Note("player: daub cell " + std::to_string(cell) + " of card " + std::to_string(card));
        if (eng::MenuItem* button = layer->CellButton(card, cell)) {
            const eng::Vec2 at = eng::Host::centreOf(button);
            game_.tapAt(at.x, at.y);
        }
        game_.step(Roll(0, 30));
        return;
    }
    Note("player: waits for the next ball");
    game_.step(Roll(30, 240));
}

void Monkey::TapPoint() {
    const float x = float(Roll(0, 719)), y = float(Roll(0, 1279));
    std::ostringstream what;
    what << "tap point " << x << "," << y;
    Note(what.str());
    ++stats_.pointTaps;
    game_.tapAt(x, y);
    game_.step(Roll(0, 10));
}

void Monkey::Back() {
    const int presses = Chance(15) ? Roll(2, 4) : 1;
    Note("back x" + std::to_string(presses));
    for (int i = 0; i < presses; ++i) {
        ++stats_.backPresses;
        // The first press goes straight to the input and runs no frame; back() then adds the
        // second. The pair counts as one press in the statistics.
        if (Chance(20)) {
            // Two presses inside one frame.
            eng::Input& in = eng::Engine::instance().input();
            in.keyPressed(eng::KeyCode::Back);
            in.keyReleased(eng::KeyCode::Back);
        }
        game_.back();
    }
    game_.step(Roll(0, 20));
}

void Monkey::PassTime() {
    const int kind = Roll(1, 100);
    int frames = kind <= 50 ? Roll(1, 30) : kind <= 85 ? Roll(30, 300) : Roll(300, 2400);
    Note("wait " + std::to_string(frames) + " frames");
    game_.step(frames);
}

void Monkey::Background() {
    // Away for a moment or for days; now and then the phone's clock is set
    // back while away.
    const int away = Chance(10) ? -Roll(60, 90000) : Chance(50) ? Roll(1, 120) : Roll(600, 200000);
    Note("background, wall clock moves " + std::to_string(away) + " s");
    // The clock jumps between background and foreground, so the game meets the whole gap on its
    // return: up to 200000 s, over two days, forwards, or up to 90000 s, 25 hours, back.
    game_.background();
    game_.clock().advance(away);
    if (Chance(30)) {
        // The Java part keeps talking while the app is away.
        JavaCallback();
    }
    game_.step(Roll(0, 5));   // no frame runs in the background
    game_.foreground();
    game_.step(1);
}

bool Monkey::AtHub() const {
    // The hub with nothing over it (with the loading layer on it, it is on
    // its way to a game).
    return Screen() == "MainMenuScene";
}

// Asks for both the class and the absence of buttons, so a screen stops being a dead end as soon
// as it shows one. The answer allows a kill in Step and excuses the screen in LeadsSomewhere.
bool Monkey::AtDeadEnd() const {
    // Screens that are still the least of themselves: nothing on them leads
    // on (the hub's buttons and the online match come with their own screens).
    return (game_.runningIs<MainMenuScene>() || game_.runningIs<MultiInGame>()) && VisibleButtons().empty();
}

void Monkey::HubRoad() {
    if (!AtHub()) {
        Note("hub road skipped: not at the hub");
        return;
    }
    hDatahandler* data = hDatahandler::GetData();
    const int road = Roll(1, 100);
    if (road <= 75) {
        // The lobby: cards and automatic cards, now and then beyond the range.
        const int cards = Chance(5) ? Pick(std::vector<int>{0, -1, 9, 100}) : Roll(1, 8);
        // The max keeps the upper end at 0 for -1 cards, where Roll then returns 0. 5 times in 100
        // the number is picked without regard to the cards.
        const int autoCards = Chance(5) ? Pick(std::vector<int>{-1, 9, 50}) : Roll(0, std::max(0, cards));
        Note("lobby: game of " + std::to_string(cards) + " cards, " + std::to_string(autoCards) + " automatic");
        // Both numbers go into the shared data before the loading layer is made, since that call
        // is given the scene kind alone.
        data->SetBingoBlockNum(cards);
        data->SetAutoBingoNum(autoCards);
        eng::Node* hub = game_.layer<MainMenuScene>();
        // Laid over the hub as a child rather than replacing it, so Screen names more than the hub
        // and AtHub is false while the loading layer stands.
        if (eng::Scene* loading = LoadingScene::LoadingLayerScene(eSceneKind_SingleGame)) hub->addChild(loading, 100);
        game_.step(1);
    } else if (road <= 88) {
        const int tab = Roll(0, 4);
        const int back = Pick(std::vector<int>{0, 0, 9, 10, 12, 22, 27});
        Note("hub: shop on tab " + std::to_string(tab) + ", back to " + std::to_string(back));
        data->SetShopKind(tab);
        data->SetBackSceneKind(static_cast<e_PriorityScene>(back));
        if (eng::Scene* shop = ShopScene::scene()) eng::Engine::instance().replaceScene(shop);
        game_.step(1);
    } else {
        const int cards = Pick(std::vector<int>{0, 1, 2, 5});
        Note("hub: prize draw with " + std::to_string(cards) + " cards");
        data->SetInGameBbobgiCard(cards);
        if (eng::Scene* draw = BbobgiScene::scene()) eng::Engine::instance().replaceScene(draw);
        game_.step(1);
    }
}

void Monkey::Restart() {
    // ended() has to be asked before restart(), which starts a new process.
    Note(game_.ended() ? "relaunch after the end" : "the process dies and starts again");
    ++stats_.restarts;
    game_.restart();
    if (game_.hasSavedGame() && Chance(20)) {
        // Meanwhile the player spent nearly everything (so that the gold
        // offers and the item popup come up again).
        auto saved = game_.savedGame();
        // The file is changed between the two processes: after restart(), when the old one can no
        // longer write over it, and before Launch(), when the new one reads it. The whole map is
        // written back, so the other keys survive.
        saved["eDataKind_Gold"] = std::to_string(Roll(0, 250));
        for (const char* key : {"eDataKind_Ticket", "eDataKind_Chip", "eDataKind_Bbobgi", "eDataKind_RandomMaching",
                                "eDataKind_RandomMachingDouble", "eDataKind_SuccessBingoItem"})
            saved[key] = "0";
        game_.writePlistFile(kSavedGame, saved);
        Note("the player spent nearly everything meanwhile");
    }
    Launch();
    // The new process read the saved game: its holdings are what the file says.
    if (game_.hasSavedGame()) {
        const auto saved = game_.savedGame();
        // Live and saved values are compared at the same moment after the launch, so a holding
        // that the launch itself changed must have been saved by then. Keys that are missing or
        // hold no number are passed over here; BrokenInvariant reports the latter.
        for (const Holding& h : kHoldings) {
            auto it = saved.find(h.key);
            long long value = 0;
            if (it == saved.end() || !ParseInt(it->second, value)) continue;
            if (value != h.live()) {
                Fail(std::string("after a restart ") + h.key + " is " + std::to_string(h.live()) +
                     " but the saved game holds " + it->second);
                return;
            }
        }
    }
}

// Mixes texts that strtoll takes whole, such as " 42" and "+5", with ones it cuts short, such as
// "12abc" and "1e5", the two limits of int, and 99999999999, which fits 64 bits but not 32.
std::string Monkey::GarbageNumber() {
    static const std::vector<std::string> kValues = {
        "-1", "-500", "0", "7", "12000", "2147483647", "-2147483648", "99999999999", "", "abc",
        "12abc", " 42", "1e5", "0x10", "+5", "--3", "\xff\xfe", "３",
    };
    return Pick(kValues);
}

std::string Monkey::GarbageText() {
    switch (Roll(0, 5)) {
    case 0: return "";
    case 1: return std::string(Roll(100, 3000), 'x');
    case 2: return "\xe2\x82";             // a cut UTF-8 sequence
    case 3: return "Spieler \xc3\xa4\xf0\x9f\x8e\xb2";
    case 4: {
        std::string bytes;
        for (int i = Roll(1, 40); i > 0; --i) bytes.push_back(static_cast<char>(Roll(1, 255)));
        return bytes;
    }
    default: return "us";
    }
}

// Calls the native entry points as the Java side would, on whatever screen the game is, with null
// for the environment and the object; an entry point used here must therefore not touch them. The
// last step may be 0 frames, so callbacks can pile up before the game runs again.
void Monkey::JavaCallback() {
    ++stats_.javaCalls;
    const int roll = Roll(1, 100);
    if (roll <= 18) {
        const int product = Chance(70) ? Roll(0, 12) : Pick(std::vector<int>{-1, -7, 13, 14, 255, INT_MIN, INT_MAX});
        Note("java: purchase done " + std::to_string(product));
        Java_dovrena_Bingo_ortavine_doneIntMessage(nullptr, nullptr, 'z', product, Roll(-5, 5), 0);
    } else if (roll <= 30) {
        const int gold = Pick(std::vector<int>{-1, -1, -500, -100000, 0, 1, 500, 5000, 123456, INT_MAX, INT_MIN});
        Note("java: reward gold " + std::to_string(gold));
        Java_dovrena_Bingo_ortavine_doneIntMessage(nullptr, nullptr, 'w', gold, 0, 0);
    } else if (roll <= 36) {
        const int language = Roll(-3, 19);
        Note("java: language " + std::to_string(language));
        Java_dovrena_Bingo_ortavine_doneLanguageCode(nullptr, nullptr, language);
    } else if (roll <= 56) {
        CloudCallback();
    } else if (roll <= 76) {
        MatchCallback();
    } else if (roll <= 82) {
        Note("java: pause request");
        Java_dovrena_Bingo_ortavine_doneInGamePause(nullptr, nullptr);
    } else if (roll <= 86) {
        const char kind = Pick(std::vector<char>{'a', 'Z', '\0', 'x'});
        Note("java: unknown int message");
        Java_dovrena_Bingo_ortavine_doneIntMessage(nullptr, nullptr, static_cast<jbyte>(kind), Roll(-9, 9), 0, 0);
    } else if (roll <= 90) {
        Note("java: price list");
        if (Chance(50)) game_.javaPart().reportPriceList(bingo_host::JavaStandIn::standardPriceList());
        else Bridge()->RiceiveInappList(Pick(std::vector<std::string>{"", "|", "||||", "$1|", GarbageText()}));
    } else if (roll <= 94) {
        Note("java: player id and nation");
        Bridge()->setPlayerID(GarbageText());
        Bridge()->setPlayerNation(GarbageText());
    } else if (roll <= 97) {
        Note("java: version and install id");
        Bridge()->ReceiveVersion(Roll(INT_MIN / 2, INT_MAX / 2), GarbageText());
        Bridge()->ReceiveUUID(GarbageText());
    } else {
        const bool signedIn = Chance(60);
        Note(std::string("java: signed in ") + (signedIn ? "yes" : "no"));
        Java_dovrena_Bingo_ortavine_doneIsConnect(nullptr, nullptr, signedIn ? JNI_TRUE : JNI_FALSE);
    }
    game_.step(Roll(0, 3));
}

void Monkey::CloudCallback() {
    const int roll = Roll(1, 100);
    if (roll <= 15) {
        Note("java: cloud ready, signed in");
        Java_dovrena_Bingo_ortavine_doneIsConnect(nullptr, nullptr, JNI_TRUE);
        Java_dovrena_Bingo_ortavine_doneLoadSuccess(nullptr, nullptr);
    } else if (roll <= 45) {
        // A downloaded copy made of real keys with values sane and insane.
        std::map<std::string, std::string> copy;
        // Keys can repeat, so the copy may hold fewer entries than were rolled; the note counts
        // what is left. About half of the values are plausible numbers, the rest come from
        // GarbageNumber.
        for (int i = Roll(0, 12); i > 0; --i) copy[Pick(kSavedKeys)] = Chance(50) ? std::to_string(Roll(0, 90000)) : GarbageNumber();
        Note("java: cloud copy of " + std::to_string(copy.size()) + " entries arrives");
        // The file has to be in place before the callback that announces it.
        game_.writePlistFile(kCloudDownloadFile, copy);
        Java_dovrena_Bingo_ortavine_doneLoadSnapshot(nullptr, nullptr);
    } else if (roll <= 60) {
        // The second text is a plist cut off in the middle of a key, as from a download that broke
        // off.
        std::string bytes = Chance(50) ? GarbageText() : "<?xml version=\"1.0\"?><plist><dict><key>eDataKind_Gold";
        Note("java: a broken cloud copy arrives");
        game_.writeFile(kCloudDownloadFile, bytes);
        Java_dovrena_Bingo_ortavine_doneLoadSnapshot(nullptr, nullptr);
    } else if (roll <= 70) {
        Note("java: the download request (byte g)");
        Bridge()->ReceiveGooglePlayMessage({static_cast<std::uint8_t>('g')});
    } else if (roll <= 80) {
        Note("java: load ended, save everything");
        Java_dovrena_Bingo_ortavine_doneLoadEndSaveStart(nullptr, nullptr);
    } else if (roll <= 90) {
        const bool finish = Chance(70);
        Note(std::string("java: uploads ") + (finish ? "finish" : "hang from now on"));
        game_.javaPart().options().finishUploads = finish;
    } else {
        const bool saving = Chance(20);
        Note(std::string("java: save finished(") + (saving ? "true" : "false") + ")");
        Java_dovrena_Bingo_ortavine_doneSaveFinish(nullptr, nullptr, saving ? JNI_TRUE : JNI_FALSE);
    }
}

// Sends match events without asking whether a match is running, so the game has to bear them on
// other screens and out of order.
void Monkey::MatchCallback() {
    const int roll = Roll(1, 100);
    if (roll <= 12) {
        const int count = Roll(-5, 10);
        Note("java: match start count " + std::to_string(count));
        Java_dovrena_Bingo_ortavine_doneStartCountMessage(nullptr, nullptr, count);
    } else if (roll <= 24) {
        const int row = Chance(50) ? Roll(1, 60) : Pick(std::vector<int>{-1, 0, 61, 1000, INT_MIN, INT_MAX});
        Note("java: match draw row " + std::to_string(row));
        Java_dovrena_Bingo_ortavine_doneSystemNumberMessage(nullptr, nullptr, row);
    } else if (roll <= 40) {
        const int cell = Chance(50) ? Roll(0, 24) : Pick(std::vector<int>{-1, 25, 100, INT_MIN, INT_MAX});
        Note("java: opponent marked cell " + std::to_string(cell));
        Java_dovrena_Bingo_ortavine_doneMatchingMessage(nullptr, nullptr, cell);
    } else if (roll <= 70) {
        const int kind = Roll(0, 3);
        Note("java: match event " + std::to_string(kind));
        switch (kind) {
        case 0: Java_dovrena_Bingo_ortavine_doneNumberAppear(nullptr, nullptr); break;
        case 1: Java_dovrena_Bingo_ortavine_doneSuccessBingo(nullptr, nullptr); break;
        case 2: Java_dovrena_Bingo_ortavine_doneGameEnd(nullptr, nullptr); break;
        default: Java_dovrena_Bingo_ortavine_doneReMatch(nullptr, nullptr); break;
        }
    } else if (roll <= 80) {
        Note("java: the opponent left");
        Java_dovrena_Bingo_ortavine_doneLeaveRoom(nullptr, nullptr);
    } else if (roll <= 90) {
        // std::string(1, '\0') is one zero byte; the plain literal "\0" would become an empty
        // string.
        const std::string message = Pick(std::vector<std::string>{"", "d", "x", "dz", std::string(1, '\0')});
        Note("java: byte message of " + std::to_string(message.size()) + " bytes");
        Bridge()->ReceiveGooglePlayMessage(std::vector<std::uint8_t>(message.begin(), message.end()));
    } else if (Chance(30)) {
        Note("java: a match starts (byte s)");
        Bridge()->ReceiveGooglePlayMessage({static_cast<std::uint8_t>('s')});
    } else {
        Note("java: the opponent's number call");
        Java_dovrena_Bingo_ortavine_doneNumberAppear(nullptr, nullptr);
    }
}

// --- checks --------------------------------------------------------------------

std::string Monkey::BrokenInvariant() {
    // The first broken rule is returned as text, an empty string when all hold. Live values come
    // first, then the file, then the scene tree and the engine's pause.
    for (const Holding& h : kHoldings) {
        if (h.live() < 0) return std::string("live ") + h.key + " is negative: " + std::to_string(h.live());
    }
    // Counters only ever grow from zero.
    hDatahandler* data = hDatahandler::GetData();
    const std::pair<const char*, int> counters[] = {
        {"Exp", data->GetExp()},
        {"TotalPlayCount", data->GetTotalPlayCount()},
        {"ChampionCount", data->GetChampionCount()},
        {"bingoSuccessCount", data->GetbingoSuccessCount()},
        {"PlayCardCount", data->GetPlayCardCount()},
        {"UseItemCount", data->GetUseItemCount()},
    };
    for (const auto& [name, value] : counters)
        if (value < 0) return std::string("live ") + name + " is negative: " + std::to_string(value);
    if (game_.hasSavedGame()) {
        eng::PlistDict dict;
        const eng::PlistRead read = eng::readPlistDict(game_.path(kSavedGame), dict);
        if (read != eng::PlistRead::Ok) return "the saved game does not load (read result " + std::to_string(int(read)) + ")";
        for (const Holding& h : kHoldings) {
            auto it = dict.find(h.key);
            if (it == dict.end()) continue;
            long long value = 0;
            const std::string text = it->second.asString();
            if (!ParseInt(text, value)) return std::string("saved ") + h.key + " is no number: \"" + text + "\"";
            // ParseInt reads 64 bits, so 99999999999 is reported here as out of range and not
            // above as no number.
            if (value < 0 || value > INT_MAX) return std::string("saved ") + h.key + " is out of range: " + text;
        }
    }
    eng::Engine& engine = eng::Engine::instance();
    // An ended engine may have no scene, so this check and the one on the pause are skipped for
    // it.
    if (!engine.isEnded() && !engine.getRunningScene()) return "no scene is running";
    if (eng::Scene* scene = engine.getRunningScene()) {
        const std::string twin = TwinLayer(scene);
        if (!twin.empty()) return "two " + twin + " stand side by side";
    }
    // A paused engine with a pending scene is let through, as the change to that scene is still to
    // come.
    if (!engine.isEnded() && engine.isPaused() && !engine.getPendingScene()) {
        // Only the continue offer (and its gold offer) stands over a paused
        // engine; anything else would freeze the game for good.
        const std::string screen = Screen();
        if (screen.find("Continue") == std::string::npos && screen.find("ResultScene") == std::string::npos)
            return "the engine is paused with nothing on screen to resume it";
    }
    return "";
}

bool Monkey::Check(const std::string& after) {
    const std::string broken = BrokenInvariant();
    if (broken.empty()) return true;
    Fail(broken + " (" + after + ")");
    return false;
}

// Finds out by playing whether the screen can be left, and so changes the game's state. Back
// presses come first, then waiting, then buttons; a screen that a button leaves but the back key
// does not fails, unless its back key may be dead. why is set whenever the result is false.
bool Monkey::LeadsSomewhere(std::string& why) {
    if (game_.ended()) return true;   // the application's own end
    eng::Engine& engine = eng::Engine::instance();
    // The scene's address is added so that a new scene with the same layers still counts as
    // movement.
    auto state = [&engine] { return Screen() + "@" + std::to_string(reinterpret_cast<std::uintptr_t>(engine.getRunningScene())); };
    const std::string before = state();
    const std::string screen = before.substr(0, before.find('@'));
    auto moved = [&] { return game_.ended() || state() != before; };
    auto backs = [&](int presses) {
        for (int i = 0; i < presses; ++i) {
            Note("probe: back");
            game_.back();
            game_.advance(0.5);
            if (moved()) return true;
        }
        return false;
    };
    auto wait = [&](int seconds) {
        for (int i = 0; i < seconds; ++i) {
            game_.advance(1.0);
            if (moved()) return true;
        }
        return false;
    };

    // The back key: one press closes the top-most popup; a second one covers
    // a flag that a popup below had taken. A screen may refuse it for a while
    // (a slot machine that turns): wait, then press again.
    if (backs(3) || wait(12) || backs(3)) return true;
    // Recorded for the summary and no failure yet. By now 15 s of game time have gone by: 1.5 for
    // three presses, 12 of waiting and 1.5 for three more.
    if (std::find(stats_.backDead.begin(), stats_.backDead.end(), screen) == stats_.backDead.end())
        stats_.backDead.push_back(screen);

    // A button, top-most first. One that changes nothing may still be what
    // gives the back key its effect again (the wheel's stop button, before
    // its close), so the key is tried after each of them.
    std::vector<eng::MenuItem*> buttons = VisibleButtons();
    // The list is in tree order, where later nodes lie on top, so it is turned round to try the
    // newest popup's buttons first.
    std::reverse(buttons.begin(), buttons.end());
    // Positions instead of pointers, since a tap or the waiting after it may destroy the items.
    std::vector<eng::Vec2> points;
    for (eng::MenuItem* item : buttons) points.push_back(eng::Host::centreOf(item));
    const std::string top = screen.substr(screen.rfind('>') == std::string::npos ? 0 : screen.rfind('>') + 1);
    // Only a few screens leave the back key without effect on purpose: the
    // logo splash has no handler, the loading wait cannot be left, and the
    // screens that are still the least of themselves do nothing yet.
    const bool backMayBeDead = top == "IntroLayer" || top == "LoadingScene" || AtDeadEnd();
    int tried = 0;
    for (const eng::Vec2& p : points) {
        // tried reaches 13 when this limit ends the loop, hence the min with 12 in the message
        // below.
        if (++tried > 12) break;
        Note("probe: tap " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        game_.tapAt(p.x, p.y);
        game_.advance(0.5);
        if (moved()) {
            if (backMayBeDead) return true;
            why = "the back key does nothing on \"" + screen + "\" (only a button leads on)";
            return false;
        }
        // Nothing moved at once, but the tap may have set something going: it gets up to 8 s to
        // finish, then two more back presses. Movement here passes the probe without blaming the
        // back key.
        if (wait(8) || backs(2)) return true;
    }
    // Screens that move on by themselves (a splash, a loading wait).
    if (wait(12)) return true;
    if (AtDeadEnd()) return true;
    why = "\"" + screen + "\" did not change after back presses, " + std::to_string(std::min<int>(tried, 12)) +
          " button taps and waiting";
    return false;
}

std::string Monkey::Summary() const {
    std::ostringstream out;
    out << "seed " << seed_ << ": " << stats_.steps << " steps, " << stats_.buttonTaps << " button taps, "
        << stats_.pointTaps << " point taps, " << stats_.backPresses << " back presses, " << stats_.javaCalls
        << " Java callbacks, " << stats_.restarts << " restarts, " << stats_.gamesStarted << " games, "
        << stats_.resultsSeen << " results, " << stats_.popupsSeen << " popups, " << stats_.probes << " probes\n";
    for (const std::string& s : stats_.screensSeen) out << "  seen: " << s << '\n';
    // A screen listed here is no failure by itself: the probe may still have passed, as where the
    // back key is allowed to be dead.
    for (const std::string& s : stats_.backDead) out << "  back key did nothing on: " << s << '\n';
    return out.str();
}

}  // namespace monkey_test
