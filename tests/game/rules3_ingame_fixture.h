#pragma once
// A game on screen for the controls, the power items, automatic daubing and
// the end of the game: taps through the real dispatch, and small hands on
// the game's state where a test needs a card in a given shape.
#include "game/InGameFixture.h"

#include <initializer_list>
#include <string>

#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/MenuItem.h"
#include "game_popups/ContinuePopup.h"

namespace rules3_test {

constexpr const char* kClick = "sound/ogg/bingo_01.ogg";
constexpr const char* kRefuse = "sound/ogg/bingo_02.ogg";
constexpr const char* kOffer = "sound/ogg/bingo_04.ogg";
constexpr const char* kUse = "sound/ogg/bingo_05.ogg";
constexpr const char* kMiss = "sound/ogg/bingo_07.ogg";
constexpr const char* kSlide = "sound/ogg/bingo_09.ogg";

// A bingos-left table with the same row at every ball.
inline std::string LeftTable(int maxMinus, int percent) {
    std::string csv;
    for (int i = 0; i < kBallCount; ++i)
        csv += std::to_string(i) + "," + std::to_string(maxMinus) + "," + std::to_string(percent) + ",0\r\n";
    return csv;
}

class Rules3Test : public ingame_test::InGameTest {
protected:
    // Simulated callers that never take a bingo, so that only the test ends the game.
    void QuietCallers() { game.addAsset("bingosleftdb.csv", LeftTable(0, 0)); }

    // A tap at the centre of `node`, through the engine's touch dispatch.
    void Tap(const eng::Node* node) {
        ASSERT_TRUE(node);
        const eng::Vec2 at = eng::Host::centreOf(node);
        game.tapAt(at.x, at.y);
    }
    eng::Node* BingoButton() const { return Child(layer->getChildByName("bingoButtonMenu"), "bingoButtonItem"); }
    eng::Node* BingoEffect() const { return Child(BingoButton(), "bingoButtonEffect"); }
    eng::Node* RankPlate() const { return layer->getChildByName("rankButton"); }
    eng::Node* MiniCard(int card) const { return layer->MiniPlateButton(card); }
    eng::Node* PowerMenu() const { return layer->powerButton ? layer->powerButton->getParent() : nullptr; }
    eng::Node* Gauge(const char* name) const { return Child(layer->powerBase, name); }
    eng::Node* Overlay() const { return Child(layer->ballZone, "endofGameBg"); }
    static eng::Node* Child(const eng::Node* parent, const std::string& name) {
        return parent ? parent->getChildByName(name) : nullptr;
    }

    int PositionOf(int number) const {
        for (std::size_t i = 0; i < layer->systemNumbers.size(); ++i)
            if (layer->systemNumbers[i].number == number) return static_cast<int>(i);
        return -1;
    }
    // A cell of `card` (never the centre) whose ball comes late in the
    // sequence, so that no ball of a short test draws it.
    int LateCell(int card, std::initializer_list<int> skip = {}) const {
        for (int k = 0; k < kPlateCells; ++k) {
            if (k == kCentreCell) continue;
            bool skipped = false;
            for (int s : skip) skipped = skipped || s == k;
            if (!skipped && PositionOf(layer->plateNumbers[card][k].number) >= 30) return k;
        }
        return -1;
    }
    // Marks the ball of a cell drawn long ago (gone from the tray).
    void DrawnLongAgo(int card, int cell) {
        const int pos = PositionOf(layer->plateNumbers[card][cell].number);
        if (pos >= 0) layer->systemNumbers[static_cast<std::size_t>(pos)].state = 2;
    }
    // Marks cells as finished daubs, the way a finished daub leaves them.
    void Marked(int card, std::initializer_list<int> cells) {
        for (int k : cells) {
            layer->plateNumbers[card][k].isTouched = true;
            layer->plateNumbers[card][k].isMaching = true;
        }
    }
    // A manual card ready for its claim: its top row completed by a daub.
    void MakeReady(int card) {
        Marked(card, {0, 1, 2, 3});
        layer->StartDaub(card, 4);
        game.advance(0.25);
    }

    ContinuePopup* ContinueOffer() const {
        for (eng::Node* child : layer->getChildren())
            if (auto* offer = dynamic_cast<ContinuePopup*>(child)) return offer;
        return nullptr;
    }
    bool Paused() const { return eng::Engine::instance().isPaused(); }
    int Played(const char* sound) const { return game.audio().timesPlayed(sound); }
};

}  // namespace rules3_test
