#pragma once
// Shared set-up of the hub's tests: a launched game on its main menu, and
// small readers of the screen (buttons by id, the bridge codes sent, sounds).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/MenuItem.h"
#include "menu/EverydayPopup.h"
#include "menu/MainMenuScene.h"
#include "support/GameHarness.h"

namespace menu_test {

template <class T>
T* ChildOf(eng::Node* parent) {
    if (!parent) return nullptr;
    for (eng::Node* child : parent->getChildren())
        if (T* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

// The first button under `root` carrying `id` in its user data (veils,
// which have no action, are no buttons).
inline eng::MenuItem* FindItem(eng::Node* root, int id) {
    if (!root) return nullptr;
    if (auto* item = dynamic_cast<eng::MenuItem*>(root))
        if (item->getUserData() == id && item->hasCallback()) return item;
    for (eng::Node* child : root->getChildren())
        if (eng::MenuItem* found = FindItem(child, id)) return found;
    return nullptr;
}

// The first node under `root` (depth first) named `name`.
inline eng::Node* FindNamed(eng::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (eng::Node* child : root->getChildren())
        if (eng::Node* found = FindNamed(child, name)) return found;
    return nullptr;
}

class MenuTest : public ::testing::Test {
protected:
    bingo_test::GameHarness game;

    hDatahandler* data() const { return hDatahandler::GetData(); }
    hDataManager* saved() const { return hDataManager::GetData(); }

    // Launch, the intro's logo, and the first main menu of a new player.
    void LaunchToMenu() {
        ASSERT_TRUE(game.launch());
        game.advance(3.0);
        ASSERT_TRUE(game.runningIs<MainMenuScene>());
    }
    // The same, with the daily reward taken.
    void LaunchToQuietMenu() {
        LaunchToMenu();
        TakeDaily();
    }
    void TakeDaily() {
        if (EverydayPopup* daily = ChildOf<EverydayPopup>(Menu())) Tap(FindItem(daily, EverydayPopup::kOk));
    }
    // Another arrival at the hub (as from a result screen).
    void Revisit() {
        eng::Engine::instance().replaceScene(MainMenuScene::MainScene());
        game.step(1);
        ASSERT_TRUE(game.runningIs<MainMenuScene>());
    }

    // The settings store's file as it stands after this frame's write.
    std::string SettingsFile() {
        game.step(1);
        return game.readFile(eng::Settings::kFileName);
    }
    // The process ends between the saved game's write and the settings
    // store's: the saved game holds everything, the store is `oldSettings`.
    void RestartWithSettings(const std::string& oldSettings) {
        game.restart();
        game.writeFile(eng::Settings::kFileName, oldSettings);
        game.settings().reload();
    }

    MainMenuScene* Menu() const { return game.layer<MainMenuScene>(); }
    eng::MenuItem* Button(int id) const { return FindItem(Menu(), id); }

    void Tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        game.host().tapAt(eng::Host::centreOf(node));
    }
    void TapButton(int id) { Tap(Button(id)); }

    std::vector<int> JniCodes() const {
        std::vector<int> codes;
        for (const eng::JavaCall& call : game.javaCalls("doJniMessage")) codes.push_back(call.intArg(0));
        return codes;
    }
    std::vector<int> JniValues(int code) const {
        std::vector<int> values;
        for (const eng::JavaCall& call : game.javaCalls("doJniMessage"))
            if (call.intArg(0) == code) values.push_back(call.intArg(1));
        return values;
    }
    int Sent(int code) const { return static_cast<int>(JniValues(code).size()); }
    void ForgetCalls() {
        game.java().clear();
        game.audio().clear();
    }
    int Clicks() const { return game.audio().timesPlayed("sound/ogg/bingo_01.ogg"); }
    bool Flag(int i) const { return data()->GetPriority()[i]; }
};

}  // namespace menu_test
