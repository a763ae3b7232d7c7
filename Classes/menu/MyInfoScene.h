#pragma once
// The profile: name, nation flag and sign-in toggle, the level from the
// experience with its gauge, what the daily reward pays at this level and the
// next, the level-point rules, and the statistics of single-player games and
// online matches. It only shows and navigates: back to the main menu, or to
// the shop's gold or ticket tab (which comes back here, BackSceneKind 9).
#include <string>

#include "engine/Scene.h"

namespace eng {
class Label;
class Menu;
class MenuItem;
class MenuItemToggle;
}  // namespace eng

class MyInfoScene : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kBack = 0, kGold = 1, kTicket = 2, kSignIn = 3, kRulesBar = 4, kRulesPage = 5 };

    // A new scene holding a new profile layer (named "MyInfoScene").
    static eng::Scene* scene();
    static MyInfoScene* create();
    bool init() override;

    void MyInfoUiset();
    void MyInfoUICallBack(eng::MenuItem* sender);
    void update(float dt) override;
    void BackKeyReleased();

    struct Level {
        int level;
        int lower, upper;          // the gauge's bounds
        const char* ticketsNow;    // what the daily reward pays at this level, as shown
        const char* ticketsNext;
    };
    static Level LevelFor(int exp);
    // 0 to 100: how far the experience is between the level's bounds.
    static float GaugePercent(int exp);
    // A name of 10 bytes or more cut to at most 9 bytes (never inside a
    // character) followed by "...".
    static std::string ShortName(const std::string& name);
    // The flag picture of a nation code.
    static std::string FlagPicture(const std::string& nation);
    // "42%": the integer part of wins / played x 100; "0%" with no match.
    static std::string WinRate(int wins, int played);

    eng::Label* GetNameLabel() const { return nameLabel; }
    eng::MenuItemToggle* GetSignInToggle() const { return signInToggle; }

private:
    void Leave(eng::Scene* next);

    eng::Menu* rulesBarMenu = nullptr;
    eng::Menu* rulesPageMenu = nullptr;
    eng::MenuItemToggle* signInToggle = nullptr;
    eng::Label* nameLabel = nullptr;
    bool leaving = false;
};
