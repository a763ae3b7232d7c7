#pragma once
// The popup the main menu lays over itself before a single-player game. The
// menu has chosen the number of cards (hDatahandler::SetBingoBlockNum) and
// checked the tickets; the lobby lets the player choose how many of the cards
// play themselves on a digit reel, shows the gold price of that choice, and on
// play charges the tickets and the gold, saves both and lays the loading
// screen over the menu. Its gold button goes to the shop's gold tab, after
// which the menu reopens the lobby (BackSceneKind 4).
#include "engine/Scene.h"

namespace eng {
class Label;
class MenuItem;
class Sprite;
}  // namespace eng

class SingleGameLobby : public eng::Layer {
public:
    // Button ids, kept in the items' tags.
    enum LobbyButtonTag { kClose = 200, kPlay = 201, kGold = 202, kUp = 203, kDown = 204 };

    static SingleGameLobby* create();
    bool init() override;

    void UISet();
    void MenuUICallback(eng::MenuItem* sender);
    // One tick of the upward and downward reel step (every 0.01 s while it
    // lasts); the elapsed time is ignored.
    void ButtonUpSchedule(float dt);
    void ButtonDownSchedule(float dt);
    void BackKeyReleased();

    // The gold price of k automatic cards, 0 to 8 (the sums
    // 100 x (1 + 1.6 + ... + 1.6^(k-1)), rounded); 0 outside that range.
    static int AutoPlayCost(int autoCards);

    int GetSelectAutoNum() const { return selectAutoNum; }
    bool IsReelIdle() const { return isReelIdle; }
    // The digit each reel slot shows, top (0) to bottom (4).
    int GetReelDigit(int slot) const;
    eng::Sprite* GetReelSlot(int slot) const;
    // The number of cards of the coming game, 1 to 8 (read live).
    static int CardCount();

    static constexpr int kSlots = 5;
    static constexpr int kDigitWidth = 28;
    static constexpr int kDigitHeight = 43;

private:
    void Step(bool up);
    void EndStep(bool up);
    void PlaceReelAtRest();
    void SetDigit(int slot, int digit);
    void Play();
    void GoToShop();
    void Close();

    int selectAutoNum = 0;
    bool isReelIdle = true;
    bool leaving = false;   // the game is starting or the shop opening: nothing more to do here
    eng::Sprite* autoPanel = nullptr;
    eng::Sprite* reelWindow = nullptr;
    eng::Sprite* reelDigits[kSlots] = {};
    eng::Label* costLabel = nullptr;
};
