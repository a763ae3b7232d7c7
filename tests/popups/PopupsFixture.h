#pragma once
// A fixture for the game popups and the result screen: a harness that has not
// launched the application, and a stand-in game screen (a scene with one
// plain layer) that the popups are added to, the way the game adds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Scene.h"
#include "game_popups/ResultScene.h"
#include "support/GameHarness.h"

namespace popups_test {

class PopupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = hDatahandler::GetData();
        saved = hDataManager::GetData();
        bridge = hNetworkMessage::GetData();
    }

    // Runs a new scene holding one plain layer, the stand-in game screen.
    eng::Layer* StartStandInGame() {
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* layer = eng::Layer::create();
        scene->addChild(layer);
        eng::Engine::instance().replaceScene(scene);
        game.step();
        return layer;
    }
    // Makes `scene` the running one.
    void Run(eng::Scene* scene) {
        eng::Engine::instance().replaceScene(scene);
        game.step();
    }

    // The first direct child of `parent` of type T.
    template <class T> static T* ChildOf(eng::Node* parent) {
        if (!parent) return nullptr;
        for (eng::Node* child : parent->getChildren())
            if (T* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    // A node down a chain of child names ("bg/menu/no") from `root`.
    static eng::Node* Path(eng::Node* root, const std::string& path) {
        eng::Node* node = root;
        std::size_t start = 0;
        while (node && start <= path.size()) {
            std::size_t slash = path.find('/', start);
            const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            node = node->getChildByName(name);
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return node;
    }
    // Taps the centre of `node` through the engine's input (one frame).
    void Tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        game.host().tapAt(eng::Host::centreOf(node));
    }
    void Tap(eng::Node* root, const std::string& path) {
        eng::Node* node = Path(root, path);
        ASSERT_NE(node, nullptr) << path;
        Tap(node);
    }

    // The codes of the integer bridge messages sent so far, in order.
    std::vector<int> JniCodes() const {
        std::vector<int> codes;
        for (const eng::JavaCall& call : game.javaCalls("doJniMessage")) codes.push_back(call.intArg(0));
        return codes;
    }
    std::vector<eng::JavaCall> JniCalls(int code) const {
        std::vector<eng::JavaCall> out;
        for (const eng::JavaCall& call : game.javaCalls("doJniMessage"))
            if (call.intArg(0) == code) out.push_back(call);
        return out;
    }
    int Saved(const std::string& key) const {
        auto all = game.savedGame();
        auto it = all.find(key);
        return it == all.end() ? -1 : std::stoi(it->second);
    }
    bool Flag(int index) const { return data->GetPriority()[index]; }
    void SetAllFlags(bool value) {
        for (int i = 0; i < kPrioritySceneCount; ++i) data->SetScenePriority(i, value);
    }
    bool Paused() const { return eng::Engine::instance().isPaused(); }
    template <class T> T* Running() const { return game.layer<T>(); }

    bingo_test::GameHarness game;
    hDatahandler* data = nullptr;
    hDataManager* saved = nullptr;
    hNetworkMessage* bridge = nullptr;
};

}  // namespace popups_test
