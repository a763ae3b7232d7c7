#pragma once
// The main menu, the hub every road comes back to: the eight card buttons of
// single-player games, the online match, the shop, the profile, the free
// prize wheel, the more-games screen, the exit question and the two slide
// panels (options on the right, game services on the left).
//
// The hub is never kept in the background: every arrival makes a new one, and
// its creation is the game's daily and per-visit bookkeeping (the daily
// reward, the wheel's cool-down, the lobby or stake popup left for the shop,
// the full save, the one cross-promotion of a run, achievements, the highest
// gold, the visit count of the special offer). Every frame it keeps the
// wheel's count-down, the sign-in toggle and, when asked, the counters current.
#include "engine/Scene.h"
#include "game_popups/PopupKit.h"

namespace eng {
class Label;
class Menu;
class MenuItem;
class MenuItemSprite;
class MenuItemToggle;
class Sprite;
}  // namespace eng

// The hub is a back-key road: of the popups over it, only the top-most in
// drawing order answers a back press, and the hub itself only when none is
// open (an open panel is its own to close).
class MainMenuScene : public eng::Layer, public popupkit::BackKeyRoad {
public:
    // Button ids (the items' user data; the card buttons carry theirs in the
    // tag as well).
    enum ButtonId {
        kSlideMulti = 3,
        kShop = 4,
        kOption = 5,
        kAchievements = 6,
        kMoreGames = 7,
        kLeaderboard = 8,
        kGameService = 9,
        kFacebook = 10,
        kYoutube = 11,
        kSound = 12,
        kGoldCounter = 13,
        kTicketCounter = 14,
        kPowerCounter = 15,
        kReward = 16,
        kReview = 17,
        kShare = 18,
        kHelp = 20,
        kMulti = 21,
        kSlideAchievements = 22,
        kSlideLeaderboard = 23,
        kFriends = 24,
        kInvite = 25,
        kSignIn = 26,
        kProfile = 27,
        kDimLayer = 28,
        kSpin = 29,
        kExit = 30,
        kFirstCard = 100,   // 100..107: one to eight cards
        kGdpr = 108,
    };

    // A new scene holding a new main-menu layer (named "MainMenuScene"); the
    // caller replaces the running scene with it.
    static eng::Scene* MainScene();
    static MainMenuScene* create();
    bool init() override;

    // Builds the screen and both slide panels; run once by the creation step.
    void MainMenuUISetting();
    // The one handler of every button, toggle and the dim layer.
    void MenuUICallback(eng::MenuItem* sender);
    // One tick of a panel's slide (every 0.01 s while it runs); the direction
    // is read from IsPopUp at each tick: true opens, false closes.
    void OptionUIAppear(float dt);
    void GoogleUIAppear(float dt);
    void update(float dt) override;
    void BackKeyReleased();

    // Read by tests and the robot.
    eng::Sprite* GetMenuBg() const { return menuBg; }
    eng::Menu* GetOptionPanel() const { return optionBG; }
    eng::Menu* GetGooglePanel() const { return googleBG; }
    eng::Label* GetGoldLabel() const { return goldCountLabel; }
    eng::Label* GetTicketLabel() const { return ticketCountLabel; }
    eng::Label* GetItemLabel() const { return itemCountLabel; }
    eng::Label* GetSpinTimeLabel() const { return spinTimeLabel; }
    eng::MenuItemSprite* GetSpinButton() const { return spinButton; }
    eng::MenuItemToggle* GetSignInToggle() const { return signInToggle; }
    eng::Menu* GetCardMenu(int cards) const;   // 1 to 8; null otherwise
    bool IsPanelSliding() const;
    int GetSpinElapsed() const { return spinElapsed; }

    static constexpr int kSpinCoolDown = 1200;      // seconds from a wheel stop to the next free spin
    static constexpr float kUnreportedVersion = 0.1f;
    static constexpr int kSpecialOfferVisits = 9;   // more creations than this bring the offer
    static constexpr int kPulseTag = 10;            // the wheel shortcut's scale pulse
    // Settings key: the local date whose login point was given, as EverydayPopup::DayKey makes it.
    static constexpr const char* kLoginDayKey = "eDataKind_LoginDay";
    static constexpr float kSlideStep = 20;         // units per tick
    static constexpr float kSlideTick = 0.01f;      // seconds

private:
    void CoolDownTest();
    // Seconds since the wheel's last stop (INT_MAX when it never stopped). A
    // stop later than now counts as made now.
    int ElapsedSinceStop();
    // Publishes the cool-down left for the wheel (SpinTimeFront / Behind);
    // when none is left, makes the wheel ready and answers true.
    bool PublishCoolDown();
    void CrossPromotion();
    void ReportAchievements();
    void HighestGold();
    void RedrawCounters();
    void StartPulse();
    void OpenOrClosePanel(bool option);
    void MakeDimLayer();
    void RemoveDimLayer();
    void ClosePanelByDim();
    void GoToShop(int tab, bool resetBack);
    void AddPopup(eng::Node* popup, int z, const char* what);
    // Sets IsPopUp and lays the exit question over the menu (IsPopUp cleared
    // again when the question cannot be made).
    void OpenExitQuestion();

    eng::Sprite* menuBg = nullptr;
    eng::Menu* playCardMenus[9] = {};   // 1 to 8
    eng::Label* goldCountLabel = nullptr;
    eng::Label* ticketCountLabel = nullptr;
    eng::Label* itemCountLabel = nullptr;
    eng::Label* spinTimeLabel = nullptr;
    eng::MenuItemToggle* signInToggle = nullptr;
    eng::MenuItemSprite* spinButton = nullptr;
    int spinElapsed = 0;
    int shownSpinMinutes = 0;
    int shownSpinSeconds = 0;

    eng::Menu* optionBG = nullptr;
    eng::Menu* googleBG = nullptr;
    eng::Menu* bgBreak = nullptr;   // the dim layer while a panel is away from closed
};
