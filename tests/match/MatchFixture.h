#pragma once
// A fixture for the online match: a harness that has not launched the
// application, with helpers that start a match as host or guest, play the
// peer's messages into the bridge and read what the match sent.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "game_popups/GiveupPopup.h"
#include "match/MultiInGame.h"
#include "support/GameHarness.h"

namespace match_test {

class MatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = hDatahandler::GetData();
        dm = hDataManager::GetData();
        net = hNetworkMessage::GetData();
    }

    void Run(eng::Scene* scene) {
        eng::Engine::instance().replaceScene(scene);
        game.step();
    }

    // Starts a match through the bridge's road: the order report, then the
    // match screen on the next frame.
    MultiInGame* StartMatch(bool host, e_BettingKind stake = eBettingKind_None) {
        net->SetIsFirst(host);
        data->SetBettingKind(stake);
        Run(MultiInGame::scene());
        // Kept past the switch to the result, so a test can still read it.
        started = game.layer<MultiInGame>();
        return started.get();
    }

    // The integer messages sent to the Java part, as (code, value).
    std::vector<std::pair<int, int>> Sent() const {
        std::vector<std::pair<int, int>> out;
        for (const eng::JavaCall& call : game.javaCalls("doJniMessage")) out.emplace_back(call.intArg(0), call.intArg(1));
        return out;
    }
    int CountSent(int code) const {
        int n = 0;
        for (const auto& m : Sent()) n += m.first == code ? 1 : 0;
        return n;
    }
    int LastValueOf(int code) const {
        int value = -1;
        for (const auto& m : Sent())
            if (m.first == code) value = m.second;
        return value;
    }

    // The guest's side of the count: the host's three count messages and its
    // row, then the panel's last second.
    void GuestCount(int row) {
        net->StartCountReceive(3);
        game.step();
        net->StartCountReceive(2);
        net->SystemNumberReceive(row);
        game.step(2);
        net->StartCountReceive(1);
        game.step();
        game.advance(1.0);
    }
    // One ball signalled by the host.
    void Appear(int balls = 1) {
        for (int i = 0; i < balls; ++i) {
            net->PushMessage(eMessageKind_NumberAppear);
            game.step();
        }
    }
    // A free cell (no item, not daubed) whose number has been drawn; shows
    // balls as the host would until one is there. -1 when none.
    int DrawnFreeCell(MultiInGame* match, bool withoutItem = true) {
        for (int tries = 0; tries < 80; ++tries) {
            for (int i = 0; i < 25; ++i) {
                const tagPlateNumber& cell = match->GetPlate(i);
                if (cell.isMaching || cell.isTouched || (withoutItem && cell.itemKind != 0)) continue;
                for (const tagSystemNumber& ball : match->GetSystemNumbers())
                    if (ball.state != 0 && ball.number == cell.number) return i;
            }
            Appear();
        }
        return -1;
    }
    // Shows balls until `cell`'s number has been drawn.
    void DrawNumberOf(MultiInGame* match, int cell) {
        for (int tries = 0; tries < 80; ++tries) {
            for (const tagSystemNumber& ball : match->GetSystemNumbers())
                if (ball.state != 0 && ball.number == match->GetPlate(cell).number) return;
            Appear();
        }
    }
    // A cell not yet daubed and without item whose number has not been drawn.
    static int UndrawnFreeCell(MultiInGame* match) {
        for (int i = 0; i < 25; ++i) {
            const tagPlateNumber& cell = match->GetPlate(i);
            if (cell.isMaching || cell.isTouched || cell.itemKind != 0) continue;
            bool drawn = false;
            for (const tagSystemNumber& ball : match->GetSystemNumbers())
                drawn = drawn || (ball.state != 0 && ball.number == cell.number);
            if (!drawn) return i;
        }
        return -1;
    }
    // The give-up question on the match (it has no name), or null.
    static GiveupPopup* GiveUpQuestion(MultiInGame* match) {
        for (eng::Node* child : match->getChildren())
            if (auto* question = dynamic_cast<GiveupPopup*>(child)) return question;
        return nullptr;
    }
    // Pause, exit, and the give-up question opens.
    GiveupPopup* AskToGiveUp(MultiInGame* match) {
        EXPECT_TRUE(game.tap("MultiInGame/bg/topBar/pauseMenu/item"));
        EXPECT_TRUE(game.tap("MultiInGame/MultiPausePopup/board/exitButton/item"));
        return GiveUpQuestion(match);
    }
    bool TapGiveUpYes(GiveupPopup* question) {
        eng::Node* yes = question ? question->getChildByName("bg") : nullptr;
        yes = yes ? yes->getChildByName("menu") : nullptr;
        yes = yes ? yes->getChildByName("yes") : nullptr;
        if (!yes) return false;
        game.host().tapAt(eng::Host::centreOf(yes));
        return true;
    }
    bool TapCell(int cell) { return game.tap("MultiInGame/BlockNum" + std::to_string(cell) + "/item"); }
    bool TapBingo() { return game.tap("MultiInGame/bg/bingoButtonMenu/bingoButtonItem"); }
    bool TapPower() { return game.tap("MultiInGame/bg/maxCount/item"); }
    // Taps a drawn free cell and lets its daub finish.
    int DaubOne(MultiInGame* match) {
        const int cell = DrawnFreeCell(match);
        EXPECT_GE(cell, 0);
        EXPECT_TRUE(TapCell(cell));
        game.advance(0.3);
        return cell;
    }

    // Daubs the middle column (2, 7, 17, 22 and the centre): a claimable line.
    void CompleteMiddleColumn(MultiInGame* match) {
        for (int cell : {2, 7, 17, 22}) {
            DrawNumberOf(match, cell);
            if (!match->GetPlate(cell).isMaching && !match->GetPlate(cell).isTouched) {
                EXPECT_TRUE(TapCell(cell));
            }
            game.advance(0.3);
        }
    }
    // The player owns `count` of `kind` and none of the other four.
    void OwnOnly(int kind, int count) {
        data->SetChipItem(kind == eGameItemKind_Chip ? count : 0);
        data->SetBbobgiItem(kind == eGameItemKind_Bbobgi ? count : 0);
        data->SetRandomMaching(kind == eGameItemKind_RandomMaching ? count : 0);
        data->SetRandomMachingDoubleitem(kind == eGameItemKind_RandomMachingDouble ? count : 0);
        data->SetSuccessBingoItem(kind == eGameItemKind_SuccessBingoItem ? count : 0);
    }

    bingo_test::GameHarness game;
    eng::RefPtr<MultiInGame> started;
    hDatahandler* data = nullptr;
    hDataManager* dm = nullptr;
    hNetworkMessage* net = nullptr;
};

}  // namespace match_test
