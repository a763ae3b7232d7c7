#pragma once
// The screen of one single-player game: one to eight cards against simulated
// callers, from the first ball to the hand-off of the results.
//
// The rules live in GameState (the members, inherited here so every routine
// reads them by name), CardDealer (sequence, planted lines, card fill) and
// BallStepper (tray, sequence position, ball-call targets); this class draws
// them and forwards touches and timers.
//
// Nodes the routines look up by name (card index first in every "%d,%d"):
//   game layer:   "bingoButtonMenu" > "bingoButtonItem" > "%dcard" (1-8),
//                 "bingoButtonEffect"; "rankButton"; "PausePopup", "GiveUpPopup"
//   top bar (historyBoard): "history%d" (1-75)
//   power gauge (powerBase): "ItemThunder", "coolTimeLabel", "ItemGage1"-"ItemGage3", "coolTime"
//   power button (powerButton): "randomMaching", "doubleMaching", "getGold",
//                 "successBingoItem", "getBbobgi"
//   ball zone (ballZone): "ballzoneShine1", "ballzoneShine2", "appearNumber%d"
//                 (ball number), "endofGameBg"
//   mini-card bar (cardView): "miniBingoPlate%d" (1-8) > "miniBingoPlate%d"
//                 (the button) > "miniBingoCheck" marks
//   card node c (plateNodes[c], tag c): "BlockNum%d,%d" (card, number; tag =
//                 cell, user data = card) > button (name = card, tag = cell,
//                 user data = cell); "BlockItem%d,%d", "Bingomaching%d,%d",
//                 "GetItem%d,%d" (card, cell)
// Button ids (user data): 600 BINGO, 602 right arrow, 603 left arrow, 604
// automatic daubing, 605-612 mini cards, 613 pause, 614 power.
#include <string>

#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "game/GameState.h"
#include "game/WinnersTicker.h"

namespace eng {
class Animation;
class DigitLabel;
class Label;
class MenuItem;
class MenuItemImage;
class Sprite;
}

class InGame : public eng::Layer, public GameState {
public:
    // A new scene holding a new game layer; null when the layer could not be
    // made (the caller then goes back to the main menu).
    static eng::Scene* MainScene();
    // The layer with its set-up run; null when the set-up fails.
    static InGame* create();

    ~InGame() override;
    void update(float dt) override;
    // The set-up; false only when the engine's layer initialisation fails.
    bool init() override;
    // Key-release handler: the Android back key opens the pause popup.
    void onKeyReleased(eng::KeyCode key);

    // --- the deal (CardDealer on this game) ----------------------------------
    void SystemNumberSet();
    void SpecialBingoProbability();
    void SpecialBingoSystemNumber(int kind, int position, int card);
    void SpecialBingoPlateNumber();

    // --- balls ---------------------------------------------------------------
    void StartNumberAppear(float dt);   // the first ball, 0.5 s after the set-up
    void SystemNumberAppear(float dt);  // every later ball, every 4.0 s
    void HistoryNumberChange();         // the ball call, 1.5 s after the ball step

    // --- the screen ------------------------------------------------------------
    void InGameUISet();
    void NumberSettingInBottom();
    void BingoPlateSet(int from, int to);

    // --- touches -------------------------------------------------------------
    void MenuCallback(eng::MenuItem* sender);         // every button of the screen
    void BingoNumberCallback(eng::MenuItem* sender);  // every cell button

    // --- daubs -----------------------------------------------------------------
    // Starts a daub on `cell` of `card`: the mini-card mark, isTouched, and a
    // quarter turn of the cell's button leading to the half-way step.
    void StartDaub(int card, int cell);
    void NumberMachingCallBack(eng::Node* button);        // half-way: +15 gold, daub mark
    void NumberMachingFinishCallBack(eng::Node* button);  // the end: mark, item, line check
    // The power gauge's step for an accepted daub by touch or automatic daubing.
    void PowerGaugeStep();
    void ItemCountFinish(float dt);      // the power-item offer, 0.5 s after the gauge fills
    void BingoSuccessCheck(int card);    // the line check after a finished daub
    // Removes the miss block whose button this is (1.0 s after a wrong touch).
    void MissRemoveSchedule(eng::Node* button);

    // --- bingos ------------------------------------------------------------------
    // Takes a bingo for `card` (the BINGO claim of a ready card, an instant-
    // bingo cell, an automatic card's line): the card wins, the pool loses
    // one, the count, the success display and the end test follow. Only a
    // card still in play or ready to claim takes one.
    void TakeBingo(int card);
    // The success display of a card: ticker row, rank, success picture, the
    // mini card's mark; starts the end count once every card has finished.
    // Does nothing for a card that already shows its success.
    void BingoSuccessImageSet(int card);
    // The rank badge on "rankButton" for a won card (also for the carousel).
    void BuildRankBadge(int card);
    // The pulse of the BINGO button for a card ready to claim (also for the carousel).
    void RunBingoPulse();
    // Pushes a winner onto the ticker and redraws its three rows.
    void FlagCrateAndPush(const std::string& name, bool isPlayer);
    // The simulated callers used up the open bingos and no extra ball is left.
    void EndAfterCallers();
    // Removes `node` from its parent, with clean-up (reward pictures, messages).
    void LastChanceSchedule(eng::Node* node);

    // --- controls and the card carousel ------------------------------------------
    // The slide steps of the arrows, every 0.01 s while a slide lasts.
    void RightArrowSchedule(float dt);
    void LeftArrowSchedule(float dt);

    // --- power items -------------------------------------------------------------
    int PowerItemSelect();               // the kind to offer, 1 to 5
    void UseItemFunc();                  // the power button: use the offered item, or offer a bundle
    void ItemCountSchedule();            // the end of the 10 s cool-down after a use

    // --- automatic daubing ---------------------------------------------------------
    // The catch-up of the cards bought into automatic daubing, every 0.1 s.
    void AutoButtonMachingSchedule(float dt);

    // --- the end of the game --------------------------------------------------------
    void ContinueEndofGameSchedule(float dt);   // the end count, every 1.0 s
    // Closes what a game that has ended must not leave open over it: the
    // bundle popup, the gold offer, the pause menu and the give-up question
    // (closing one of them later would resume the engine or reopen play).
    void CloseGamePopups();

    // --- results and the pause popup -----------------------------------------
    // Hands the game's results to the live state: gold, prize-draw cards and
    // each card's success and rank.
    void StoreGameResults();
    // Stores the results and adds a pause popup at z 6 named "PausePopup".
    void OpenPausePopup();

    // The node of card c's mini card that holds its marks (the button), or null.
    eng::Node* MiniPlateButton(int card) const;
    // The button of `cell` on `card`, or null.
    eng::MenuItem* CellButton(int card, int cell) const;

    // Timer names.
    static constexpr const char* kFirstBallTimer = "StartNumberAppear";
    static constexpr const char* kBallTimer = "SystemNumberAppear";
    static constexpr float kFirstBallDelay = 0.5f;
    static constexpr float kBallInterval = 4.0f;
    static constexpr int kHintActionTag = 100;
    static constexpr const char* kRightSlideTimer = "RightArrowSchedule";
    static constexpr const char* kLeftSlideTimer = "LeftArrowSchedule";
    static constexpr const char* kCatchUpTimer = "AutoButtonMachingSchedule";
    static constexpr const char* kEndCountTimer = "ContinueEndofGameSchedule";
    static constexpr const char* kOfferTimer = "ItemCountFinish";
    static constexpr float kSlideInterval = 0.01f;
    static constexpr float kSlideStep = 20.0f;

    // --- node references (made by InGameUISet, owned by the scene graph) -------
    eng::Node* historyBoard = nullptr;             // the top bar
    eng::Label* tickerNameLabels[3] = {};
    eng::Label* tickerRankLabels[3] = {};
    eng::Node* powerBase = nullptr;
    eng::MenuItemImage* powerButton = nullptr;
    eng::DigitLabel* bingosLeftLabel = nullptr;
    eng::Node* cardView = nullptr;                 // the mini-card bar
    eng::Sprite* plateNodes[kMaxPlates] = {};
    eng::Sprite* plateSprites[kMaxPlates] = {};
    eng::Node* ballZone = nullptr;
    eng::MenuItem* miniPlateItem = nullptr;
    eng::Sprite* miniCursor = nullptr;
    eng::MenuItemImage* autoButtonItem = nullptr;
    eng::Label* autoPriceLabel = nullptr;
    eng::DigitLabel* endTimeLabel = nullptr;

    InGame() = default;

private:
    eng::Sprite* background = nullptr;   // the screen's background picture
    // The game has ended and waits on the paused engine for the continue
    // offer or the result screen; the screen's buttons and the back key do
    // nothing meanwhile (the offer's veil leaves the top bar uncovered).
    // Cleared by the first frame that runs again: a continue granted.
    bool endedAndPaused = false;
    WinnersTicker ticker;                // the rows the ticker labels show
    // A hint blink was started on some number of the card: only then has a
    // won card hint actions to stop.
    bool hintsRun[kMaxPlates] = {};
    // The won card's particle frames, made once all of them have loaded;
    // every won card's particle runs its own Animate over them.
    eng::RefPtr<eng::Animation> bingoParticle;
    // The ball pictures (and their numbers) the last ball step put in each
    // place of the tray, with the ball they show: at the next step a ball
    // moves on by one place and keeps its picture.
    struct TrayPicture {
        eng::RefPtr<eng::Sprite> picture;
        eng::RefPtr<eng::Node> label;
        int number = 0;
    };
    TrayPicture trayPictures[kRecentBallSlots];
    // Nodes found by their built names at every ball and daub, kept from the
    // set-up; used while still in their places (see MiniPlateButton, BallShine).
    eng::RefPtr<eng::Node> miniPlateButtons[kMaxPlates];
    eng::RefPtr<eng::Node> ballShines[2];
    eng::Node* BallShine(int i) const;   // "ballzoneShine1" (0), "ballzoneShine2" (1)
    // The holders of each card's numbers by number ("BlockNum%d,%d"), found
    // in one walk over the card at its first daub or hint instead of a walk
    // by name at every one; used while still on their card (see NumberHolder).
    mutable eng::RefPtr<eng::Node> numberHolders[kMaxPlates][kBallCount + 1];
    mutable bool numberHoldersFound[kMaxPlates] = {};
    eng::Node* NumberHolder(int card, int number) const;
    // The top bar's numbers by ball ("history%d"), found in one walk at the
    // first ball call and kept as each call lights its number; used while
    // still on the bar (see HistoryLabel).
    eng::RefPtr<eng::Node> historyLabels[kBallCount + 1];
    bool historyLabelsFound = false;
    eng::Node* HistoryLabel(int number, const std::string& name);
    void PauseRequested();   // update's rare path: the Java part paused the game

    void TakePoolBingo(int card);
    void ShowBingosLeft();
    void MissBlock(int card);
    void DrawTicker();

    void RunBallStep();
    void StartEndCount();
    void DaubHalfway(int card, int cell, eng::Node* button);
    void DaubFinish(int card, int cell);
    void ShowTray();
    void CallersTurn();
    bool ContinueBallsSpent() const;
    void HintCell(int card, int number);

    void ClaimBingo();
    void FailClaim(int card);
    void ArrowPress(bool right);
    void MiniCardPress(int card);
    void SwitchControls(int from, int to);   // the card switch's steps 1 to 4
    void FinishSwitch(int to);               // its step 5
    void SlideStep(bool right);
    void PlaceCards(int centred);
    bool Sliding() const;
    void PowerPress();
    void BuyAutoDaub();
    void RefreshAutoButton(int card);   // the automatic-daubing button for the card shown
    void ShowAutoPrice();
    void PlaceItemReward(int card, int cell, int kind);
    void HandOffAtEnd();
    void ItemFlourish();
    void ClearBackFlagsAndSet(int flag);
    void PreloadWinPictures();
    eng::Animation* ParticleAnimation();
};
