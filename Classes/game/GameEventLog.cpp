/*
 * Builds game events, stamps them with the engine's frame and hands them to the subscribed
 * listeners in order of subscription. The inline emitters in the class test listening_ first, so
 * Subscribe and Unsubscribe must keep that flag in step with the list. Describe turns an event
 * into one line of text, and Hash runs over those lines, so a change to the text or to a kind's
 * name changes the hash.
 */
#include "game/GameEventLog.h"

#include <cstdio>
#include <utility>

#include "engine/Engine.h"

namespace {

struct Entry {
    int id;
    GameEventLog::Listener listener;
};

// Being local to the function, the list is built on first use, so a subscription made during
// static initialisation still finds it ready.
std::vector<Entry>& Listeners() {
    static std::vector<Entry> listeners;
    return listeners;
}

// Ids only count up, even across PurgeForTest, so a Subscription that outlives a purge cannot
// remove a later listener.
int g_nextId = 1;

}  // namespace

const char* GameEvent::KindName(GameEventKind kind) {
    switch (kind) {
    case GameEventKind::GameStart: return "start";
    case GameEventKind::CardDealt: return "card";
    case GameEventKind::BallDrawn: return "ball";
    case GameEventKind::DaubStarted: return "daub";
    case GameEventKind::DaubMissed: return "miss";
    case GameEventKind::DaubFinished: return "daubed";
    case GameEventKind::BingoTaken: return "bingo";
    case GameEventKind::ClaimFailed: return "falseclaim";
    case GameEventKind::CallerStep: return "callers";
    case GameEventKind::ItemOffered: return "offer";
    case GameEventKind::ItemUsed: return "item";
    case GameEventKind::AutoBought: return "autobuy";
    case GameEventKind::EndCount: return "endcount";
    case GameEventKind::ContinueOffer: return "continueoffer";
    case GameEventKind::ContinueTaken: return "continue";
    case GameEventKind::Result: return "result";
    }
    return "?";
}

std::string GameEvent::Describe() const {
    char buf[160];
    // Six ints, the frame and the longest kind name fit in the buffer; the cells go into the
    // string afterwards because their number varies.
    std::snprintf(buf, sizeof buf, "%lu %s c=%d k=%d n=%d v=%d x=%d t=%d", frame, KindName(kind), card, cell,
                  number, value, count, total);
    std::string line(buf);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        line += i == 0 ? " [" : ",";
        line += std::to_string(cells[i]);
        // Cells 7 and 312 give " [7,312]"; an event without cells gets no brackets at all.
        if (i + 1 == cells.size()) line += "]";
    }
    return line;
}

std::uint64_t GameEventLog::Hash(const std::vector<GameEvent>& events) {
    std::uint64_t h = 1469598103934665603ull;
    auto feed = [&h](char c) {
        // The cast keeps a negative char from being sign-extended into the upper bits, so the
        // result does not depend on whether char is signed.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    };
    for (const GameEvent& e : events) {
        for (char c : e.Describe()) feed(c);
        feed('\n');
    }
    return h;
}

// The frame is left at 0 here; Emit fills it in.
GameEvent GameEventLog::Make(GameEventKind kind, int card, int cell, int number, int value, int count, int total) {
    GameEvent e;
    e.kind = kind;
    e.card = card;
    e.cell = cell;
    e.number = number;
    e.value = value;
    e.count = count;
    e.total = total;
    return e;
}

void GameEventLog::Emit(GameEvent event) {
    event.frame = eng::Engine::instance().getTotalFrames();
    // A listener may subscribe or unsubscribe while it is called: walk a copy
    // of the ids and look each up again.
    std::vector<int> ids;
    // A listener added during the event is not among these ids and first hears the next event; one
    // removed before its turn is not found and is skipped.
    ids.reserve(Listeners().size());
    for (const Entry& entry : Listeners()) ids.push_back(entry.id);
    for (int id : ids) {
        for (const Entry& entry : Listeners()) {
            if (entry.id != id) continue;
            Listener call = entry.listener;   // the entry may go while it runs
            call(event);
            // Leaving the loop is required, not just quicker: the call may have changed the vector
            // and made this loop's iterators invalid.
            break;
        }
    }
}

void GameEventLog::EmitGameStart(int cards, int autoCards, int fakePlayers, int bingosLeft) {
    ballsThisGame_ = 0;
    Emit(Make(GameEventKind::GameStart, -1, -1, fakePlayers, autoCards, cards, bingosLeft));
}

void GameEventLog::EmitBallDrawn(int position, int number) {
    Emit(Make(GameEventKind::BallDrawn, -1, position, number, 0, ++ballsThisGame_, 0));
}

void GameEventLog::EmitCardDealt(int card, const tagPlateNumber* cells25, bool automatic) {
    GameEvent e = Make(GameEventKind::CardDealt, card, -1, 0, automatic ? 1 : 0, 0, 0);
    if (cells25) {
        e.cells.reserve(25);
        // Ball numbers stay below 100, so both parts can be read back: 512 is number 12 with item
        // kind 5.
        for (int k = 0; k < 25; ++k) e.cells.push_back(cells25[k].number + 100 * cells25[k].itemKind);
    }
    Emit(std::move(e));
}

int GameEventLog::Subscribe(Listener listener) {
    const int id = g_nextId++;
    Listeners().push_back(Entry{id, std::move(listener)});
    listening_ = true;
    return id;
}

void GameEventLog::Unsubscribe(int id) {
    std::vector<Entry>& all = Listeners();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->id == id) {
            all.erase(it);
            break;
        }
    }
    listening_ = !all.empty();
}

void GameEventLog::PurgeForTest() {
    Listeners().clear();
    listening_ = false;
    ballsThisGame_ = 0;
}

GameEventLog::Subscription::Subscription(Listener listener) : id_(Subscribe(std::move(listener))) {}

GameEventLog::Subscription::~Subscription() { Unsubscribe(id_); }
