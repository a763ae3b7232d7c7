/*
 * Plays the game through its screen, with taps and back presses sent to the host and choices taken
 * from a seeded generator. Each step looks at the running scene, resets its notes when the screen
 * has changed, and hands over to the handler of that screen. In a game, Notice turns drawn balls
 * into entries of seen_ after a reaction time, and the Try methods act only on those entries. Busy
 * and Idle space the actions out on the host's clock, and a step whose handler ran no frame runs
 * one itself, so waiting still moves the game on.
 */
#include "host/RobotPlayer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/IntroLayer.h"
#include "core/LoadingScene.h"
#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "game/InGame.h"
#include "game_popups/ContinueGoldBuyPopup.h"
#include "game_popups/ContinuePopup.h"
#include "game_popups/ItemBuyPopup.h"
#include "game_popups/ResultScene.h"
#include "engine/Menu.h"
#include "menu/EndGamePopup.h"
#include "menu/EverydayPopup.h"
#include "menu/LackGoldPopup.h"
#include "menu/LackTicketPopup.h"
#include "menu/MainMenuScene.h"
#include "menu/SingleGameLobby.h"
#include "menu/SpecialPopup.h"
#include "menu/ReviewPopup.h"
#include "services/CrossPopup.h"
#include "shop/BbobgiScene.h"

namespace bingo_host {

namespace {

// Looks at the scene's direct children only and gives the first of the type, or null; a null scene
// gives null too.
template <class T> T* LayerOf(eng::Scene* scene) {
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (T* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

// As LayerOf, for any node: a popup nested deeper than one level is not found.
template <class T> T* ChildOfType(eng::Node* parent) {
    if (!parent) return nullptr;
    for (eng::Node* child : parent->getChildren())
        if (T* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

// The first shown, enabled button under `root` named `name` (and carrying
// `id`, when id >= 0).
eng::MenuItem* FindButton(eng::Node* root, const std::string& name, int id = -1) {
    // Depth first, a node before its children. A match that is hidden or disabled does not end the
    // search, so a usable button of the same name further on is still found.
    if (!root) return nullptr;
    if (auto* item = dynamic_cast<eng::MenuItem*>(root)) {
        if (item->getName() == name && (id < 0 || item->getUserData() == id) && item->isEnabled() &&
            item->isVisibleInTree())
            return item;
    }
    for (eng::Node* child : root->getChildren())
        if (eng::MenuItem* found = FindButton(child, name, id)) return found;
    return nullptr;
}

bool Shown(const eng::Node* node) { return node && node->isVisibleInTree(); }

}  // namespace

std::string RobotPlayer::Ball(int number) {
    static const char letters[] = "BINGO";
    // 16 gives 15 / 15 = 1, so "I-16"; 75 gives 74 / 15 = 4, so "O-75"; 76 gives column 5 and
    // prints "?-76".
    const int column = (number - 1) / 15;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c-%d", column >= 0 && column < 5 ? letters[column] : '?', number);
    return buf;
}

int RobotPlayer::LobbyAutoPrice(int autoCards) {
    if (autoCards < 0) autoCards = 0;
    if (autoCards > 8) autoCards = 8;
    return SingleGameLobby::AutoPlayCost(autoCards);
}

RobotPlayer::RobotPlayer(eng::Host& host, const Options& options)
    : host_(host), options_(options), rng_(options.seed ^ 0x5eed0b07u) {
    // The card count is limited first because it is the upper bound of the automatic ones: 12
    // cards with 10 automatic become 8 and 8, and 0 cards become 1.
    options_.cards = std::max(1, std::min(8, options_.cards));
    options_.autoCards = std::max(0, std::min(options_.cards, options_.autoCards));
}

double RobotPlayer::Uniform(double a, double b) {
    // Our own mapping of the raw draws, the same with every standard library.
    const double u = static_cast<double>(rng_()) / 4294967296.0;
    // With 32-bit raw draws u stays below 1, so b itself is not reached. The random picks from a
    // list rely on this: for 4 entries, u = 0.9 gives 3.6, which is cut to index 3.
    return a + (b - a) * u;
}

// Takes one draw whatever p is, so adding or removing a call shifts all later choices of a seeded
// run. With p = 0 the answer is never yes.
bool RobotPlayer::Chance(double p) { return Uniform(0, 1) < p; }

// Replaces the earlier waiting time and does not add to it.
void RobotPlayer::Busy(double minSeconds, double maxSeconds) { busyUntil_ = host_.now() + Uniform(minSeconds, maxSeconds); }

bool RobotPlayer::Idle() const { return host_.now() >= busyUntil_; }

void RobotPlayer::Say(const std::string& line) {
    if (onSay) onSay(line);
}

// True means that the tap was sent, not that the game accepted it; callers that need to know look
// at the game's state afterwards.
bool RobotPlayer::Tap(eng::Node* node) {
    if (!Shown(node)) return false;
    ++stats_.taps;
    host_.tapAt(eng::Host::centreOf(node));
    return true;
}

bool RobotPlayer::timedOut() const { return host_.now() > options_.maxSeconds; }

bool RobotPlayer::finished() const {
    if (host_.ended() || timedOut()) return true;
    // Counting the results is not enough: the robot must also have left the last one. where_ dates
    // from the latest step, so this changes only after a step has seen the menu.
    return stats_.gamesStarted >= options_.games && stats_.results >= options_.games && where_ == Where::MainMenu;
}

RobotPlayer::Where RobotPlayer::Look(eng::Scene* scene) const {
    if (!scene) return Where::Unknown;
    if (LayerOf<InGame>(scene)) return Where::Game;
    if (LayerOf<ResultScene>(scene)) return Where::Result;
    if (LayerOf<BbobgiScene>(scene)) return Where::PrizeDraw;
    // The loading screen sits two levels down, as a scene held by a child of the running scene, so
    // the menu is still found while it shows. Without this check the robot would go on tapping the
    // covered menu.
    if (LayerOf<MainMenuScene>(scene)) {
        // The loading screen lies over the menu until the game replaces it.
        for (eng::Node* child : scene->getChildren())
            for (eng::Node* inner : child->getChildren())
                if (dynamic_cast<eng::Scene*>(inner) && LayerOf<LoadingScene>(static_cast<eng::Scene*>(inner)))
                    return Where::Loading;
        return Where::MainMenu;
    }
    if (LayerOf<IntroLayer>(scene)) return Where::Intro;
    return Where::Other;
}

void RobotPlayer::step() {
    eng::Scene* scene = eng::Engine::instance().getRunningScene();
    const Where where = Look(scene);
    // The notes are reset only on a change of screen, which also makes each result count once,
    // however many steps it stays open.
    if (where != where_) {
        where_ = where;
        arrived_ = host_.now();
        // This is compared by address, and a popup on the new screen could be given the address of
        // an old one.
        popupDecided_ = nullptr;
        if (where == Where::Game) {
            // A new game: nothing seen yet.
            lastBallIndex_ = -1;
            lastBallNumber_ = 0;
            // A negative time means that no ball is waiting to be taken in.
            noticeAt_ = -1;
            seen_.clear();
            overlooked_.clear();
            itemPopupVisits_ = 0;
            powerGivenUp_ = false;
            bundleBuys_ = 0;
            for (int& n : futileBingo_) n = 0;
            Busy(0.5, 1.5);
        } else if (where == Where::Result) {
            resultLeft_ = false;
            ++stats_.results;
            Busy(2.0, 4.0);   // reads the result
        } else {
            Busy(0.8, 2.0);
        }
    }

    // The frame total shows whether a handler has already moved the game on through the host.
    // Comparing it afterwards avoids an extra frame in that case and keeps a waiting robot from
    // standing still.
    const unsigned long before = eng::Engine::instance().getTotalFrames();
    switch (where) {
    case Where::Game: PlayGame(LayerOf<InGame>(scene)); break;
    case Where::MainMenu: OnMainMenu(scene); break;
    case Where::Result: OnResult(scene); break;
    case Where::PrizeDraw: OnPrizeDraw(scene); break;
    case Where::Other: OnOther(scene); break;
    // The intro, the loading screen and an unknown scene need no action, only time.
    default: break;
    }
    // Nothing done this time: let the game run one frame.
    if (eng::Engine::instance().getTotalFrames() == before && !host_.ended()) host_.step(1);
}

// --- between games -------------------------------------------------------------

void RobotPlayer::OnMainMenu(eng::Scene* scene) {
    if (!Idle()) return;
    MainMenuScene* menu = LayerOf<MainMenuScene>(scene);
    if (!menu) return;

    // Whatever the hub laid over itself first: the daily reward is taken, the
    // offers and the exit question are closed.
    if (EverydayPopup* daily = ChildOfType<EverydayPopup>(menu)) {
        // Each popup branch returns even when its button cannot be used yet, so nothing beneath
        // the popup is tapped and the next step tries again.
        if (eng::MenuItem* ok = FindButton(daily, "ok", EverydayPopup::kOk)) {
            Say("takes the daily tickets");
            Tap(ok);
            Busy(0.8, 1.5);
        }
        return;
    }
    if (SpecialPopup* offer = ChildOfType<SpecialPopup>(menu)) {
        if (eng::MenuItem* close = FindButton(offer, "close", SpecialPopup::kClose)) {
            Say("closes the package offer");
            Tap(close);
            Busy(0.8, 1.5);
        }
        return;
    }
    if (ChildOfType<CrossPopup>(menu)) {
        Say("closes the promotion");
        // Left with the back key, unlike the other popups here, which are closed with their own
        // buttons.
        host_.back();
        Busy(0.8, 1.5);
        return;
    }
    if (EndGamePopup* exitQuestion = ChildOfType<EndGamePopup>(menu)) {
        if (eng::MenuItem* no = FindButton(exitQuestion, "no", EndGamePopup::kNo)) Tap(no);
        Busy(0.8, 1.5);
        return;
    }
    if (LackTicketPopup* lack = ChildOfType<LackTicketPopup>(menu)) {
        if (eng::MenuItem* no = FindButton(lack, "no", LackTicketPopup::kNo)) Tap(no);
        Busy(0.8, 1.5);
        return;
    }
    // The lobby is a child of the menu layer, so Look still reports the main menu while it is
    // open.
    if (SingleGameLobby* lobby = ChildOfType<SingleGameLobby>(menu)) {
        OnLobby(lobby);
        return;
    }
    if (stats_.gamesStarted >= options_.games) return;

    // A card button: as many cards as the tickets allow.
    hDatahandler* data = hDatahandler::GetData();
    // Taken from the options before each game, so a cut made for want of tickets or gold does not
    // carry over to the next.
    lobbyCards_ = options_.cards;
    lobbyAuto_ = options_.autoCards;
    // One card is exempt from the ticket check. With 4 cards wanted, 3 of them automatic, and 2
    // tickets left, the robot plays one card, and that one automatic.
    if (lobbyCards_ != 1 && data->GetTicket() < lobbyCards_) {
        Say("has too few tickets for " + std::to_string(lobbyCards_) + " cards: plays one card");
        lobbyCards_ = 1;
        lobbyAuto_ = std::min(lobbyAuto_, 1);
    }
    eng::Menu* cards = menu->GetCardMenu(lobbyCards_);
    eng::MenuItem* card = cards ? FindButton(cards, "playCard" + std::to_string(lobbyCards_)) : nullptr;
    if (!card) {
        Say("finds no card button");
        // Equal bounds make a fixed wait of five seconds before the next look.
        Busy(5, 5);
        return;
    }
    Say("picks " + std::to_string(lobbyCards_) + (lobbyCards_ == 1 ? " card" : " cards"));
    Tap(card);
    Busy(0.6, 1.2);
}

void RobotPlayer::OnLobby(SingleGameLobby* lobby) {
    hDatahandler* data = hDatahandler::GetData();
    if (LackGoldPopup* lack = ChildOfType<LackGoldPopup>(lobby)) {
        if (eng::MenuItem* no = FindButton(lack, "no", LackGoldPopup::kNo)) Tap(no);
        // Wanting no automatic cards makes the next steps press "down" until the reel agrees, so
        // the same refusal is not run into again.
        lobbyAuto_ = 0;
        Busy(0.5, 1.0);
        return;
    }
    // Covers a lobby that is open although all the wanted games have been started.
    if (stats_.gamesStarted >= options_.games) {
        if (eng::MenuItem* close = FindButton(lobby, "close", SingleGameLobby::kClose)) Tap(close);
        return;
    }
    if (SingleGameLobby::AutoPlayCost(lobbyAuto_) > data->GetGold()) {
        Say("has too little gold for automatic daubing: plays every card by hand");
        lobbyAuto_ = 0;
    }
    if (!lobby->IsReelIdle()) return;   // the reel is still turning
    // One press per visit, and the reel is read again the next time: from 1 to a wanted 3 takes
    // two presses of "up", each after the reel has come to rest.
    if (lobby->GetSelectAutoNum() != lobbyAuto_) {
        const bool up = lobby->GetSelectAutoNum() < lobbyAuto_;
        if (eng::MenuItem* step = FindButton(lobby, up ? "up" : "down")) Tap(step);
        Busy(0.2, 0.5);
        return;
    }
    eng::MenuItem* play = FindButton(lobby, "play", -1);
    if (!play) return;
    // The balances are read before the tap so that the difference is what the game really charged:
    // 20 tickets before and 16 after count as 4 spent.
    const int tickets = data->GetTicket();
    const int gold = data->GetGold();
    const int cards = SingleGameLobby::CardCount();
    Tap(play);
    // A refusal opens one of these popups. No game has started then, so nothing is counted, and a
    // later step deals with the popup.
    if (ChildOfType<LackGoldPopup>(lobby) || ChildOfType<LackTicketPopup>(lobby)) return;
    ++stats_.gamesStarted;
    stats_.ticketsSpent += tickets - data->GetTicket();
    stats_.lobbyGold += gold - data->GetGold();
    char line[160];
    std::snprintf(line, sizeof line, "starts game %d: %d card%s, %d automatic (%d tickets, %d gold)",
                  stats_.gamesStarted, cards, cards == 1 ? "" : "s", lobby->GetSelectAutoNum(),
                  tickets - data->GetTicket(), gold - data->GetGold());
    Say(line);
}

void RobotPlayer::OnResult(eng::Scene* scene) {
    // The result screen can stay up for some frames after the tap on "ok"; resultLeft_ stops a
    // second tap until step clears it at the next result.
    if (!Idle() || resultLeft_) return;
    ResultScene* result = LayerOf<ResultScene>(scene);
    if (!result) return;
    if (ReviewPopup* review = ChildOfType<ReviewPopup>(result)) {
        if (eng::MenuItem* no = FindButton(review, "no", ReviewPopup::kNo)) {
            Say("answers the store-review question: not now");
            Tap(no);
            Busy(1.0, 2.0);
        }
        return;
    }
    if (eng::MenuItem* ok = FindButton(result, "ok", ResultScene::kOk)) {
        Say("leaves the result");
        resultLeft_ = true;
        Tap(ok);
    }
}

void RobotPlayer::OnPrizeDraw(eng::Scene* scene) {
    if (!Idle()) return;
    // A missing layer is passed on as null, for which FindButton gives null.
    if (eng::MenuItem* pass = FindButton(LayerOf<BbobgiScene>(scene), "item", BbobgiScene::kPass)) {
        Say("passes the prize draw");
        Tap(pass);
        Busy(1.0, 2.0);
    }
}

void RobotPlayer::OnOther(eng::Scene*) {
    // A screen the robot has no plan for (the shop, say): back out of it.
    if (!Idle()) return;
    Say("does not know this screen: presses back");
    host_.back();
    Busy(2.0, 3.0);
}

// --- the game ------------------------------------------------------------------

bool RobotPlayer::Drawn(const InGame* game, int number) const {
    // Once the balls are used up every number counts as drawn, whatever the states in the list
    // say.
    if (game->allBallsUsed) return true;
    // The first entry with this number decides; a number that is not in the list counts as not
    // drawn.
    for (const tagSystemNumber& ball : game->systemNumbers)
        if (ball.number == number) return ball.state != 0;
    return false;
}

// Checks the card's index before it reads the arrays, so Daubable and the Try methods can pass one
// on unchecked. A card waiting for its bingo is included because it can still be daubed.
bool RobotPlayer::Manual(const InGame* game, int card) const {
    return card >= 0 && card < game->plateCount && !game->isAutoPlate[card] &&
           (game->plateState[card] == ePlateState_Play || game->plateState[card] == ePlateState_BingoReady);
}

bool RobotPlayer::Daubable(const InGame* game, int card, int cell) const {
    // The centre is left out here, so it never enters seen_ or overlooked_.
    if (!Manual(game, card) || cell == kCentreCell) return false;
    const tagPlateNumber& p = game->plateNumbers[card][cell];
    return !p.isMaching && !p.isTouched && Drawn(game, p.number);
}

void RobotPlayer::Notice(InGame* game) {
    // A new ball: the robot takes it in once it is called (1.5 s after the
    // draw) plus its reaction time.
    const int number = game->recentBalls[0].number;
    // Number 0 means that no ball has been drawn yet. A change in either the index or the number
    // counts as a new ball.
    if (number != 0 && (game->ballIndex != lastBallIndex_ || number != lastBallNumber_)) {
        lastBallIndex_ = game->ballIndex;
        lastBallNumber_ = number;
        // A ball drawn at 10.0 s is taken in between 11.8 and 12.9 s. If the next ball comes
        // sooner the time is set anew, but nothing is lost, because the look below covers every
        // drawn number and not just the latest.
        noticeAt_ = host_.now() + 1.5 + Uniform(0.3, 1.4);
    }
    if (noticeAt_ < 0 || host_.now() < noticeAt_) return;
    noticeAt_ = -1;
    for (int c = 0; c < game->plateCount; ++c) {
        for (int k = 0; k < kPlateCells; ++k) {
            if (!Daubable(game, c, k)) continue;
            // The key is card and cell, so a number that stands on two cards is noticed or
            // overlooked on each of them separately.
            const std::pair<int, int> key(c, k);
            if (seen_.count(key)) continue;
            // With an overlookChance of 0.1, a first look catches the number 9 times in 10.
            const bool before = overlooked_.count(key) != 0;
            // A number overlooked once is caught at a later look half the time.
            if (Chance(before ? 0.5 : 1.0 - options_.overlookChance)) {
                seen_.insert(key);
                overlooked_.erase(key);
            } else if (!before) {
                // Counted and announced on the first miss only; a miss at a later look changes
                // nothing.
                overlooked_.insert(key);
                ++stats_.overlooked;
                Say("overlooks " + Ball(game->plateNumbers[c][k].number) + " on card " + std::to_string(c + 1));
            }
        }
    }
}

// Does at most one thing on the shown card: the bingo claim first, then a wrong tap or a daub.
// False means that no tap was made here, and PlayGame goes on to the power button and the other
// cards.
bool RobotPlayer::TryCurrentCard(InGame* game) {
    const int c = game->currentPlate;
    if (!Manual(game, c)) return false;

    if (game->plateState[c] == ePlateState_BingoReady) {
        eng::Node* menu = game->getChildByName("bingoButtonMenu");
        eng::Node* button = menu ? menu->getChildByName("bingoButtonItem") : nullptr;
        // A hidden button, or three presses that took nothing, lets the card fall through to the
        // daubs below, so it is not stuck on the claim.
        if (Shown(button) && futileBingo_[c] < 3) {
            ++stats_.bingoPresses;
            Say("presses BINGO on card " + std::to_string(c + 1));
            Tap(button);
            if (game->plateState[c] == ePlateState_BingoReady) {
                // The press took nothing: a person tries again a little
                // later, and gives up after a few tries.
                ++futileBingo_[c];
                Busy(2.0, 4.0);
            } else {
                Busy(0.6, 1.2);
            }
            return true;
        }
    }

    std::vector<int> cells;
    // Seen is not enough: the cell may have been daubed by other means since the robot noticed it.
    for (int k = 0; k < kPlateCells; ++k)
        if (seen_.count({c, k}) && Daubable(game, c, k)) cells.push_back(k);
    // Goes over all cards, not just the shown one. erase returns the next entry, so the iterator
    // moves on by itself only when nothing was removed.
    for (auto it = seen_.begin(); it != seen_.end();) {
        // Forget what was daubed meanwhile (or can no longer be).
        if (!Daubable(game, it->first, it->second)) it = seen_.erase(it);
        else ++it;
    }
    if (cells.empty()) return false;

    // Rolled only when there is a number to daub, so the chance applies to each daub and not to
    // each idle frame.
    if (Chance(options_.wrongTapChance)) {
        std::vector<int> wrong;
        for (int k = 0; k < kPlateCells; ++k) {
            const tagPlateNumber& p = game->plateNumbers[c][k];
            // Only numbers not drawn yet qualify, so the slip cannot daub a cell by luck.
            if (k != kCentreCell && !p.isMaching && !p.isTouched && !Drawn(game, p.number)) wrong.push_back(k);
        }
        if (!wrong.empty()) {
            const int k = wrong[static_cast<std::size_t>(Uniform(0, static_cast<double>(wrong.size())))];
            eng::MenuItem* button = game->CellButton(c, k);
            if (Shown(button)) {
                ++stats_.wrongTaps;
                Say("taps " + Ball(game->plateNumbers[c][k].number) + " on card " + std::to_string(c + 1) +
                    " by mistake (not drawn)");
                Tap(button);
                Busy(1.1, 1.6);   // the card is blocked for a second
                return true;
            }
        }
    }

    const int k = cells[static_cast<std::size_t>(Uniform(0, static_cast<double>(cells.size())))];
    eng::MenuItem* button = game->CellButton(c, k);
    if (!Shown(button)) return false;   // blinking: hidden this instant, tried again next frame
    Tap(button);
    // Forgotten only when the game took the daub; otherwise the cell stays in seen_ and is tried
    // again after the pause.
    if (game->plateNumbers[c][k].isTouched) {
        ++stats_.daubTaps;
        seen_.erase({c, k});
    }
    Busy(0.25, 0.7);
    return true;
}

bool RobotPlayer::TrySwitchCard(InGame* game) {
    if (game->plateCount < 2) return false;
    // The next manual card, in order after the shown one, that waits for a
    // claim or holds a number the robot has seen.
    for (int step = 1; step < game->plateCount; ++step) {
        // Wraps round: with 4 cards and card index 2 shown, the order is 3, 0, 1.
        const int c = (game->currentPlate + step) % game->plateCount;
        if (!Manual(game, c)) continue;
        // The limit of three has to match the one in TryCurrentCard, or the robot would keep
        // turning to a card whose claim it has given up.
        bool work = game->plateState[c] == ePlateState_BingoReady && futileBingo_[c] < 3;
        for (int k = 0; k < kPlateCells && !work; ++k) work = seen_.count({c, k}) && Daubable(game, c, k);
        if (!work) continue;
        eng::Node* mini = game->MiniPlateButton(c);
        // When the small card cannot be tapped the search ends for this step, and later cards are
        // not tried in its place.
        if (!Shown(mini)) return false;
        ++stats_.cardSwitches;
        // This only brings the card up. The daub or claim is made in a later step, once the cards
        // have stopped sliding.
        Tap(mini);
        Busy(0.35, 0.8);
        return true;
    }
    return false;
}

bool RobotPlayer::TryPower(InGame* game) {
    // powerGivenUp_ is set when the power-item shop is closed with no reason to return, and holds
    // until the next game begins.
    if (powerGivenUp_ || !game->powerButton || !Shown(game->powerButton)) return false;
    ++stats_.powerPresses;
    Say("presses the power button");
    Tap(game->powerButton);
    Busy(0.5, 1.0);
    return true;
}

// True as long as a popup is open, even while the robot is only waiting, so that PlayGame does not
// tap the cards beneath it. At most one popup is handled per call.
bool RobotPlayer::HandleGamePopups(InGame* game) {
    // The continue offer (and its gold offer), on a paused game.
    if (ContinuePopup* offer = ChildOfType<ContinuePopup>(game)) {
        // The pointer marks the popup the choice was made for, so the chance is rolled once per
        // offer and not on every frame it stays open.
        if (popupDecided_ != offer) {
            popupDecided_ = offer;
            hDatahandler* data = hDatahandler::GetData();
            // The gold is tested first, so an offer that cannot be paid for is declined without
            // using up a draw.
            continueWanted_ = data->GetGold() >= data->GetContinueCost() && Chance(options_.continueChance);
            Busy(1.5, 3.0);
        }
        if (!Idle()) return true;
        if (continueWanted_) {
            if (eng::MenuItem* yes = FindButton(offer, "continue", ContinuePopup::kContinue)) {
                ++stats_.continuesTaken;
                Say("takes the continue");
                Tap(yes);
                Busy(0.5, 1.0);
            }
        } else if (eng::MenuItem* no = FindButton(offer, "no", ContinuePopup::kNo)) {
            ++stats_.continuesDeclined;
            Say("declines the continue");
            Tap(no);
            Busy(0.5, 1.0);
        }
        return true;
    }
    if (ContinueGoldBuyPopup* goldOffer = ChildOfType<ContinueGoldBuyPopup>(game)) {
        if (Idle()) {
            // If the same continue offer is still open behind this one, it is now declined, which
            // keeps the robot from going back and forth between the two.
            continueWanted_ = false;
            if (eng::MenuItem* close = FindButton(goldOffer, "no", ContinueGoldBuyPopup::kClose)) {
                Say("closes the gold offer");
                Tap(close);
                Busy(0.8, 1.5);
            }
        }
        return true;
    }
    if (eng::Node* items = game->getChildByName("itemBuyPopup")) {
        // A visit is counted once per popup, on the first step that sees it.
        if (popupDecided_ != items) {
            popupDecided_ = items;
            ++itemPopupVisits_;
            Busy(1.0, 2.5);   // reads the bundles
        }
        if (!Idle()) return true;
        const int gold = hDatahandler::GetData()->GetGold();
        // One bundle per game at most, and only with 2000 gold to spare beyond its price.
        if (bundleBuys_ == 0 && gold >= ItemBuyPopup::kBundle4Price + 2000 && Chance(options_.bundleChance)) {
            // The larger bundle needs 5000 to spare and is then picked 4 times in 10; in all other
            // cases it is the smaller one.
            const bool six = gold >= ItemBuyPopup::kBundle6Price + 5000 && Chance(0.4);
            if (eng::MenuItem* bundle = FindButton(items, "button", six ? ItemBuyPopup::kBundle6 : ItemBuyPopup::kBundle4)) {
                ++bundleBuys_;
                ++stats_.bundlesBought;
                Say(six ? "buys the bundle of six power items" : "buys the bundle of four power items");
                Tap(bundle);
                Busy(1.0, 2.0);
                return true;
            }
        }
        // Closing after a bundle bought on the first visit leaves the power button in use. Closing
        // without a purchase, or on a second visit, ends its use for this game.
        if (eng::MenuItem* close = FindButton(items, "button", ItemBuyPopup::kClose)) {
            Say("closes the power-item shop");
            Tap(close);
            // Not owned and not bought: the offer is left where it is.
            if (itemPopupVisits_ >= 2 || bundleBuys_ == 0) powerGivenUp_ = true;
            Busy(0.6, 1.2);
        }
        return true;
    }
    if (eng::Node* gold = game->getChildByName("GoldBuyPopup")) {
        if (Idle()) {
            if (eng::MenuItem* close = FindButton(gold, "item", 0)) {
                Say("closes the gold offer");
                Tap(close);
                Busy(0.6, 1.2);
            }
        }
        return true;
    }
    if (eng::Node* giveUp = game->getChildByName("GiveUpPopup")) {
        if (Idle()) {
            // The question is answered with "no" so that the game goes on and can reach its
            // result.
            if (eng::MenuItem* no = FindButton(giveUp, "no")) Tap(no);
            Busy(0.5, 1.0);
        }
        return true;
    }
    if (eng::Node* pause = game->getChildByName("PausePopup")) {
        if (Idle()) {
            Say("goes back to the game from the pause popup");
            if (eng::MenuItem* back = FindButton(pause, "continue")) Tap(back);
            Busy(0.5, 1.0);
        }
        return true;
    }
    return false;
}

void RobotPlayer::PlayGame(InGame* game) {
    if (!game) return;
    // Runs before the popup and idle checks, so a new ball is timed from its own draw even while
    // the robot is busy with something else.
    Notice(game);
    if (HandleGamePopups(game)) return;
    if (!Idle()) return;
    // A tap now could land on a card that is still moving.
    if (game->slideFrom != game->slideTo) return;   // the cards are sliding
    // The order is the plan: work on the shown card first, then the power button, and another card
    // only when neither made a tap.
    if (TryCurrentCard(game)) return;
    if (TryPower(game)) return;
    TrySwitchCard(game);
}

}  // namespace bingo_host
