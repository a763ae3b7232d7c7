#pragma once
// The online match screen: one card against one opponent on a draw sequence
// shared through the Java part. The bridge switches to it one frame after the
// Java part reports the start of a match ("s").
//
// The side that goes first (the host) runs the count, draws the row of the
// draw table and paces every ball (203 every 3.0 s); the other side follows
// its messages. When the other player leaves, an AI opponent takes over the
// opponent card on this side. The first bingo wins; 4.0 s later the match
// pays out and hands over to MultiResultScene.
//
// Each frame it takes at most one event from the front of the bridge's
// messageQueue; a MatchingIdx event takes its cell from matchingIdx with it.
// A stake the gold no longer covers at the start leaves the match at once
// (the leave message, then the main menu) without taking anything.
//
// Nodes the routines look up by name:
//   layer: "bg" (background) > "topBar" > "pauseMenu" > "item";
//          "bg" > "bingoButtonMenu" > "bingoButtonItem" > "bingoButtonEffect";
//          "bg" > "maxCount" (power button menu) > "item" > "getGold", "getBbobgi",
//          "randomMatching", "doubleMatching", "successBingoItem";
//          "bg" > "powerFrame" > "itemThunder", "coolTimeText", "ItemGage1"-"ItemGage3",
//          "coolTimeProgress"; "bg" > "ballZone" > "ballzoneShine1", "ballzoneShine2",
//          "appearNumber%d" (slot), "endBg" > "endBehindTime";
//          "bg" > "topBar" > "enemyCard" > "enemyMatching" marks;
//          "startCountBg" > "startCountNumber"; "BlockNum%d" (cell) > "item" > "number",
//          "maching%d"; "item%d" (cell item picture); "touchBlockMenu" (miss block);
//          "touchBlock" (end block menu); "multiItemBuyPopup"; pause popup "MultiPausePopup".
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "engine/Input.h"
#include "engine/Scene.h"

namespace eng {
class Menu;
class MenuItem;
class Node;
class ProgressTimer;
class Sprite;
}

class MultiInGame : public eng::Layer {
public:
    // Button ids (user data) of UICallBack.
    enum { kPause = 0, kBingo = 1, kPower = 2 };

    // One of the six newest balls.
    struct stAppearNumber {
        int number = 0;
        int letter = 0;   // 1 B to 5 O
    };

    static eng::Scene* scene();
    static MultiInGame* create();
    bool init() override;

    // --- flow and protocol ------------------------------------------------------
    void update(float dt) override;
    void StartCountSchedule(float dt);        // the host's count, every 1.0 s
    void StartCountRecieve();                 // a StartCount event
    void StartCountRemoveSchedule(float dt);  // 1.0 s after PLAY
    void MakeSystemNumber(int row);           // appends row `row` of the draw table
    void MessageDelayTimeSchedule(float dt);  // the host's relay tick, every 3.0 s
    void SystemNumberAppearSchedule(float dt);  // shows the next ball
    void EndofGameSchedule(float dt);         // the end count, every 1.0 s
    void UICallBack(eng::MenuItem* sender);
    void onKeyReleased(eng::KeyCode key);

    // --- card, marking, displays ------------------------------------------------
    void MakeBingoNumber();
    void UISet();
    void CreateNumberImage();
    void NumberCallBack(eng::MenuItem* sender);
    void NumberMachingCallBack(eng::Node* button);
    void NumberMachingFinishCallBack(int cell);
    void BingoSuccessCheck();
    void EnemyBingoMatching(int cell);
    void MissImageCreate();
    void SuccessImageSet();
    void FailureBingoImageSet();
    void EnemySuccessImageSet();
    void EnemyFailImageSet();
    void FinishTouchBlock();
    void SystemNumberSoundSchedule(float dt);
    void TextChangeMidPoint();

    // --- power gauge and items ----------------------------------------------------
    void ItemGageUp();
    void ItemGageFinishSchedule(float dt);
    void UseItemFunc();
    void CoolTimeFinishFunc();
    void ItemMatchingFunc(int cell);

    // --- what tests and the robot read --------------------------------------------
    bool IsHost() const { return isHost; }
    bool IsAIMode() const { return isAIMode; }
    bool IsFinished() const { return isFinished; }
    int GetBingoState() const { return bingoState; }
    int GetSystemIndex() const { return systemIndex; }
    int GetEndCount() const { return endCount; }
    int GetInGameGold() const { return inGameGold; }
    int GetInGameBbobgiCard() const { return inGameBbobgiCard; }
    int GetReadyItem() const { return readyItem; }
    bool IsGaugeOn() const { return gaugeOn; }
    int GetGaugeCount() const { return gaugeCount; }
    const std::vector<tagSystemNumber>& GetSystemNumbers() const { return systemNumbers; }
    const tagPlateNumber& GetPlate(int cell) const { return plate[cell < 0 || cell > 24 ? 12 : cell]; }
    bool IsEnemyMarked(int cell) const { return cell >= 0 && cell < 25 && enemyMarks[cell]; }
    const stAppearNumber& GetAppearNumber(int slot) const { return appearNumbers[slot < 0 || slot > 5 ? 0 : slot]; }
    // The count picture's tag (3, 2, 1, 0 for PLAY); -1 once the panel is gone.
    int GetShownCount() const;
    // The screen position of a cell of the player's card (design space).
    static eng::Vec2 CellPosition(int cell);
    // What the match has taken from the queues so far, oldest first.
    const std::vector<e_MessageKind>& GetHandledEvents() const { return handledEvents; }
    const std::vector<int>& GetEnemyCells() const { return enemyCells; }
    // The gold did not cover the stake: this match is left before it begins.
    bool IsShortOfGold() const { return shortOfGold; }

    // A forfeit keeps nothing the match earned: no gold, and of the prize-draw
    // cards only those carried into it. Written to the live state for the result.
    void ForfeitEarnings();

    // Timer names.
    static constexpr const char* kCountTimer = "StartCountSchedule";
    static constexpr const char* kCountRemoveTimer = "StartCountRemoveSchedule";
    static constexpr const char* kRelayTimer = "MessageDelayTimeSchedule";
    static constexpr const char* kRelayBallTimer = "RelayBallSchedule";
    static constexpr const char* kBallTimer = "SystemNumberAppearSchedule";
    static constexpr const char* kSoundTimer = "SystemNumberSoundSchedule";
    static constexpr const char* kEndTimer = "EndofGameSchedule";
    static constexpr const char* kOfferTimer = "ItemGageFinishSchedule";
    static constexpr const char* kCoolTimer = "CoolTimeFinishFunc";
    static constexpr float kBallInterval = 3.0f;
    static constexpr float kRelayDelay = 0.1f;
    static constexpr float kVoiceDelay = 1.4f;
    static constexpr float kCoolDownSeconds = 10.0f;
    static constexpr int kHintActionTag = 100;
    static constexpr int kPulseActionTag = 1;

    MultiInGame() = default;

private:
    // Acts on one event; the caller removes it (and its cell) afterwards.
    void HandleEvent(e_MessageKind kind);
    void CloseGiveUpQuestion();
    void ShowCount(int count);          // replaces the count picture
    void FadeOutCount();                // PLAY: the fade and the removal 1.0 s later
    void StartRelay();
    void StartBallTimer();
    void StopBallSources();
    void AITakeover();
    void AIMarkChance();
    void AIBingoTest();
    void Win();
    void Lose();
    void BuildEndOverlay();
    void StartEndCount();
    void RebuildTray();
    void StartDaub(int cell);           // the flip of a cell's number, then NumberMachingCallBack
    void PlaceCellItem(int cell, int kind, float announceDelay);
    void StopBingoPulse();
    void OpenPause();
    eng::MenuItem* CellButton(int cell) const;

    // Match flow (members of the match screen).
    bool isHost = false;
    bool isAIMode = false;
    bool isFinished = false;
    bool isLost = false;
    bool aiBingoQueued = false;
    int bingoState = 0;
    std::vector<tagSystemNumber> systemNumbers;
    int systemIndex = 0;
    stAppearNumber appearNumbers[6];
    int endCount = 3;
    int inGameGold = 0;
    int inGameBbobgiCard = 0;
    int carriedCards = 0;       // prize-draw cards already held when the match began
    bool shortOfGold = false;
    tagPlateNumber plate[25];
    bool enemyMarks[25] = {};
    bool isBingoPulse = false;
    bool midPointToggle = false;
    // Power gauge.
    bool gaugeOn = true;
    int gaugeCount = 0;
    int readyItem = eGameItemKind_None;

    // Nodes (owned by the scene graph).
    eng::Sprite* background = nullptr;
    eng::Sprite* topBar = nullptr;
    eng::Sprite* ballZone = nullptr;
    eng::Sprite* enemyCard = nullptr;
    eng::Sprite* cardSprite = nullptr;
    eng::Sprite* bingoPulse = nullptr;
    eng::Sprite* powerFrame = nullptr;
    eng::Menu* powerMenu = nullptr;
    eng::MenuItem* powerButton = nullptr;
    eng::ProgressTimer* enemyBingoProgress = nullptr;

    std::vector<e_MessageKind> handledEvents;
    std::vector<int> enemyCells;
};
