#pragma once
// A single-player game started straight from the live state, the way the
// loading screen starts it, inside the game harness.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/hDatahandler.h"
#include "engine/DigitLabel.h"
#include "engine/Engine.h"
#include "engine/Sprite.h"
#include "game/InGame.h"
#include "support/GameHarness.h"

namespace ingame_test {

inline std::string Name(const char* fmt, int a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a);
    return buf;
}
inline std::string Name(const char* fmt, int a, int b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

inline std::string TextureOf(const eng::Node* node) {
    if (auto* s = dynamic_cast<const eng::Sprite*>(node)) return s->getTextureFile();
    if (auto* d = dynamic_cast<const eng::DigitLabel*>(node)) return d->getTextureFile();
    return "";
}

class InGameTest : public testing::Test {
protected:
    bingo_test::GameHarness game;
    InGame* layer = nullptr;
    double startedAt = 0;  // virtual time of the frame in which the game entered

    // Sets the lobby's choice in the live state and starts the game; the
    // scene enters in the next frame.
    InGame* Start(int cards, int autoCards, int totalPlayCount = 0) {
        hDatahandler* data = hDatahandler::GetData();
        data->SetBingoBlockNum(cards);
        data->SetAutoBingoNum(autoCards);
        data->SetTotalPlayCount(totalPlayCount);
        eng::Scene* scene = InGame::MainScene();
        if (!scene) return nullptr;
        eng::Engine::instance().runWithScene(scene);
        game.step(1);
        startedAt = game.host().now();
        layer = game.layer<InGame>();
        return layer;
    }

    double Elapsed() { return game.host().now() - startedAt; }

    // Runs frames until the game has drawn `balls` balls in all (or 60 s pass).
    bool RunToBall(int balls) {
        int target = balls;
        return game.runUntil([&] { return DrawnBalls() >= target; }, 4.0 * balls + 2);
    }
    int DrawnBalls() const {
        int n = 0;
        for (const auto& b : layer->systemNumbers) n += b.state != 0;
        return n;
    }

    eng::Node* Card(int c) const { return layer->plateNodes[c]; }
    eng::Node* Cell(int c, int k) const {
        return Card(c)->getChildByName(Name("BlockNum%d,%d", c, layer->plateNumbers[c][k].number));
    }
};

}  // namespace ingame_test
