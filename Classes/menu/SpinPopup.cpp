/*
 * Runs a prize wheel as a small state machine of ready, spinning and cooling, where the state
 * decides which of three controls at the foot of the panel is shown. Start draws and credits a
 * prize, then sets an endless rotation going; stop begins a 0.1 s tick that slows the rotation and
 * halts it once the drawn prize's sector comes round. The halt starts the cool-down, and update
 * returns the wheel to ready when the shared count-down reaches 0:00. The pending prize lives in
 * hDatahandler, so it must be set before crediting and cleared only after the halt has read it.
 */
#include "menu/SpinPopup.h"

#include <climits>
#include <cmath>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hSound.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "game_popups/PopupKit.h"
#include "menu/MainMenuScene.h"

namespace {

constexpr int kOwnFlag = ePriorityScene_SpinPopup;
constexpr const char* kTickSound = "sound/ogg/bingo_92.ogg";
constexpr const char* kHaltSound = "sound/ogg/bingo_93.ogg";
constexpr int kLightTag = 7;

// The draw: the first row whose bound the draw r (1 to 100) does not exceed.
struct PrizeRow {
    e_SpinGetItemKind kind;
    int upTo;
};
// The bounds are cumulative and must rise to 100, so a row's chance is its bound less the one
// before: 30, 20, 15, 15, 10, 6, 3 and 1 percent. A draw of 51 passes 30 and 50 and stops at 65,
// which gives Chip3.
constexpr PrizeRow kPrizes[] = {
    {eSpinGetItemKind_Gold100, 30},           {eSpinGetItemKind_Ticket5, 50},
    {eSpinGetItemKind_Chip3, 65},             {eSpinGetItemKind_Bbobgi3, 80},
    {eSpinGetItemKind_RandomMaching2, 90},    {eSpinGetItemKind_RandomMachingDouble2, 96},
    {eSpinGetItemKind_SuccessBingo1, 99},     {eSpinGetItemKind_AllItems, 100},
};

// The sum is formed in 64 bits, so it can't overflow before it is compared: INT_MAX - 50 plus 100
// gives INT_MAX. Only the upper end is capped, which is enough because the callers add small
// positive amounts.
int AddSaturated(int a, int b) {
    const long long v = static_cast<long long>(a) + b;
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

void Grey(eng::MenuItemSprite* button, bool grey) {
    button->setColor(grey ? eng::Color3B::GRAY : eng::Color3B::WHITE);
}

}  // namespace

SpinPopup* SpinPopup::create() { return eng::makeRef<SpinPopup>(); }

e_SpinGetItemKind SpinPopup::PrizeFor(int r) {
    for (const PrizeRow& row : kPrizes)
        if (r <= row.upTo) return row.kind;
    // Reached only by a draw above 100. A draw below 1 has already matched the first row.
    return eSpinGetItemKind_AllItems;
}

// Each kind lies 45 degrees further back than the one before: kind 1 gives 360 % 360 = 0, kind 2
// gives 315, kind 8 gives 45. The second modulo keeps the result in 0 to 359 even where the first
// one leaves a negative remainder.
int SpinPopup::PrizeAngle(int kind) { return ((360 - 45 * (kind - 1)) % 360 + 360) % 360; }

bool SpinPopup::InStopWindow(int kind, int degrees) {
    if (kind < eSpinGetItemKind_AllItems || kind > eSpinGetItemKind_RandomMaching2) return false;
    // The difference is folded to the shorter way round, so that a window crossing zero works.
    // With a prize angle of 0, a rotation of 358 gives 358, then -2, which is inside the window of
    // 5 degrees either side.
    int d = (degrees - PrizeAngle(kind)) % 360;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d >= -5 && d <= 5;
}

bool SpinPopup::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);

    hDatahandler* data = hDatahandler::GetData();
    hDataManager* saved = hDataManager::GetData();
    spinState = saved->GetSpinState();
    isStopRequested = false;
    spinPeriod = kStartPeriod;
    if (spinState == eSpinState_Spinning && !hDataManager::IsWheelPrize(data->GetSpinGetItemKind())) {
        // Nothing to finish: a turning wheel with no prize would never halt.
        eng::log("SpinPopup: a spin with no prize to finish opens as ready");
        data->SetSpinGetItemKind(eSpinGetItemKind_None);
        data->SetSpinTimeFront(0);
        data->SetSpinTimeBehind(0);
        spinState = eSpinState_Ready;
    }
    // Any state but spinning is worked out afresh from the count-down, whatever was saved: 0:00
    // opens as ready, 0:01 as cooling. A spin with a valid prize keeps its state, so that the stop
    // button can still finish it.
    if (spinState != eSpinState_Spinning) {
        spinState = data->GetSpinTimeFront() <= 0 && data->GetSpinTimeBehind() <= 0 ? eSpinState_Ready
                                                                                    : eSpinState_Cooling;
        saved->SetSpinState(spinState);
        saved->GameDataSave(eDataKind_SpinState, static_cast<int>(spinState), true);
    }
    minutesLeft = data->GetSpinTimeFront();
    secondsLeft = data->GetSpinTimeBehind();
    UISet();
    scheduleUpdate();
    return true;
}

void SpinPopup::UISet() {
    const eng::Size win = popupkit::WinSize();
    auto onPress = [this](eng::MenuItem* sender) { MenuUICallback(sender); };
    // Puts a button into a menu of its own, named after the button, and hangs it on the panel. The
    // panel member is read when the lambda is called, so the panel must have been created before
    // the first call.
    auto ownMenu = [&](eng::MenuItemSprite* item, const eng::Vec2& pos) {
        eng::Menu* menu = eng::Menu::create({item});
        menu->setName(item->getName());
        menu->setPosition(pos);
        panel->addChild(menu);
        return item;
    };

    addChild(popupkit::Veil(win, eng::Vec2(0.5f * win.width, 0.5f * win.height), 190, "bgWall", "bgBreak"));

    panel = popupkit::Picture("common/popup2.webp", eng::Size(640, 900));
    panel->setName("bg");
    panel->setPosition(0.5f * win.width, 0.5f * win.height);
    addChild(panel);

    closeButton = popupkit::Button("common/close.webp", kClose, "close", eng::Size(80, 80), onPress);
    ownMenu(closeButton,
            eng::Vec2(panel->getContentSize().width - 0.5f * closeButton->getContentSize().width,
                      panel->getContentSize().height));

    wheel = popupkit::Picture("spin/spin.webp", eng::Size(520, 520));
    wheel->setName("wheel");
    wheel->setPosition(popupkit::At(panel, 0.5f, 0.58f));
    // A prize still pending places the wheel at that prize's sector. Without one it stands at 0.
    const int pending = hDatahandler::GetData()->GetSpinGetItemKind();
    wheel->setRotation(pending >= 1 && pending <= 8 ? static_cast<float>(PrizeAngle(pending)) : 0.0f);
    panel->addChild(wheel);
    eng::Sprite* frame = popupkit::Picture("spin/spin_fram.webp", eng::Size(560, 560));
    frame->setPosition(popupkit::At(panel, 0.5f, 0.58f));
    panel->addChild(frame);
    eng::Sprite* light1 = popupkit::Picture("spin/spin_light1.webp", eng::Size(560, 560));
    light1->setName("spinLight1");
    light1->setPosition(popupkit::At(panel, 0.5f, 0.58f));
    panel->addChild(light1);
    eng::Sprite* light2 = popupkit::Picture("spin/spin_light2.webp", eng::Size(560, 560));
    light2->setName("spinLight2");
    light2->setPosition(popupkit::At(panel, 0.5f, 0.58f));
    panel->addChild(light2);

    // Stop, start and the time panel share one position and are all created hidden. The switch at
    // the end of this method shows the one that fits the state, and later changes of state must
    // hide one as they show another.
    stopButton = popupkit::Button("spin/stop.webp", kStop, "stop", eng::Size(260, 100), onPress);
    stopButton->setVisible(false);
    ownMenu(stopButton, popupkit::At(panel, 0.5f, 0.12f));
    startButton = popupkit::Button("spin/start.webp", kStart, "start", eng::Size(260, 100), onPress);
    startButton->setVisible(false);
    ownMenu(startButton, popupkit::At(panel, 0.5f, 0.12f));

    timePanel = popupkit::Picture("spin/time.webp", eng::Size(260, 100));
    timePanel->setName("time");
    timePanel->setPosition(popupkit::At(panel, 0.5f, 0.12f));
    timePanel->setVisible(false);
    panel->addChild(timePanel);
    timeLabel = eng::Label::createWithTTF("", "fonts/arial.ttf", 40);
    timeLabel->setName("timeLabel");
    timeLabel->setColor(eng::Color3B::WHITE);
    timeLabel->setPosition(popupkit::At(timePanel, 0.5f, 0.5f));
    timePanel->addChild(timeLabel);
    ShowCountDown(minutesLeft, secondsLeft);

    switch (spinState) {
    case eSpinState_Ready: startButton->setVisible(true); break;
    case eSpinState_Cooling: timePanel->setVisible(true); break;
    case eSpinState_Spinning:
        stopButton->setVisible(true);
        LightBlink();
        break;
    }
}

void SpinPopup::ShowCountDown(int minutes, int seconds) {
    timeLabel->setString(hDataManager::GetData()->colonNumberFunc(minutes, seconds));
}

// The count-down is only read here, not counted. Outside the cooling state nothing is touched, so
// the buttons of a ready or turning wheel stay as they are.
void SpinPopup::update(float) {
    if (spinState != eSpinState_Cooling) return;
    hDatahandler* data = hDatahandler::GetData();
    minutesLeft = data->GetSpinTimeFront();
    secondsLeft = data->GetSpinTimeBehind();
    if (minutesLeft <= 0 && secondsLeft <= 0) {
        spinState = eSpinState_Ready;
        // The ready state is set in the live data without a save. That is enough, because init
        // derives it again from the count-down.
        hDataManager::GetData()->SetSpinState(eSpinState_Ready);
        timePanel->setVisible(false);
        startButton->setVisible(true);
        return;
    }
    ShowCountDown(minutesLeft, secondsLeft);
}

// --- the buttons ---------------------------------------------------------------

void SpinPopup::MenuUICallback(eng::MenuItem* sender) {
    if (!sender || closed) return;
    eng::RefPtr<eng::Node> keep(this);
    hDataManager* saved = hDataManager::GetData();
    switch (sender->getUserData()) {
    case kStart: {
        if (spinState != eSpinState_Ready) return;
        popupkit::Click();
        // The lights may still blink from an earlier halt. Their endless actions are stopped and
        // both are set fully lit, or the next LightBlink would add a second pair of actions to the
        // first.
        for (const char* name : {"spinLight1", "spinLight2"}) {
            if (eng::Node* light = panel->getChildByName(name)) {
                light->stopAllActions();
                light->setVisible(true);
                light->setOpacity(255);
            }
        }
        spinState = eSpinState_Spinning;
        saved->SetSpinState(eSpinState_Spinning);   // saved with the prize, by StartSpin
        startButton->setVisible(false);
        stopButton->setVisible(true);
        // Stop stays disabled until StopSpinBoolSchedule frees it half a second later. Close stays
        // disabled until Halt, which also holds off the back key, since BackKeyReleased checks
        // that button.
        stopButton->setEnabled(false);
        Grey(stopButton, true);
        closeButton->setEnabled(false);
        Grey(closeButton, true);
        StartSpin();
        break;
    }
    case kStop:
        if (isStopRequested || spinState != eSpinState_Spinning) return;
        popupkit::Click();
        isStopRequested = true;
        // The tick goes on until Halt unschedules it. For a spin restored by init, which opens
        // with the wheel at rest, its first call to Turn also sets the wheel moving.
        schedule("StopSpinSchedule", [this](float dt) { StopSpinSchedule(dt); }, 0.1f);
        stopButton->setEnabled(false);
        Grey(stopButton, true);
        break;
    case kClose: {
        popupkit::Click();
        closed = true;
        hDatahandler* data = hDatahandler::GetData();
        popupkit::ReleaseBackKey(kOwnFlag);
        data->IsMenuRefresh = true;
        data->SetIsPopUp(false);
        removeFromParent();
        break;
    }
    default: break;
    }
}

void SpinPopup::BackKeyReleased() {
    if (closed) return;
    hDatahandler* data = hDatahandler::GetData();
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    // While the wheel turns the close is disabled: the press is swallowed.
    if (!closeButton->isEnabled()) return;
    eng::RefPtr<eng::Node> keep(this);
    closed = true;
    data->IsMenuRefresh = true;
    popupkit::Click();
    removeFromParent();
    data->SetIsPopUp(false);
}

// --- the turning ---------------------------------------------------------------

void SpinPopup::StartSpin() {
    hDatahandler* data = hDatahandler::GetData();
    const e_SpinGetItemKind prize = PrizeFor(eng::randomInt(1, 100));
    // The prize must be stored before GetItemFunc, which takes no argument and credits whatever
    // kind is pending here.
    data->SetSpinGetItemKind(prize);
    // The prize is the player's from the start, as the shop's slot machine
    // gives its items: credited and saved with the spinning state and the
    // prize in one full save, after the stop time is stored. A spin cut
    // short by the end of the process then counts as halted at its start:
    // nothing lost, nothing paid twice, no spin bought by the kill.
    hDataManager::GetData()->SpinTimeSave();
    GetItemFunc();
    Turn();
    scheduleOnce("StopSpinBoolSchedule", [this](float dt) { StopSpinBoolSchedule(dt); }, 0.5f);
    // One tick sound per eighth of a turn, which is one 45-degree sector: 0.5 / 8 = 0.0625 s at
    // the starting speed.
    scheduleOnce("SpinSoundSchedule", [this](float dt) { SpinSoundSchedule(dt); }, spinPeriod / 8);
}

// Replaces the running rotation with one at the current spinPeriod. The old action must go first,
// or both would turn the wheel at once. The rotation is relative, so the wheel carries on from the
// angle it has reached.
void SpinPopup::Turn() {
    wheel->stopActionByTag(kSpinTag);
    eng::Action* turn = eng::RepeatForever::create(eng::RotateBy::create(spinPeriod, 360.0f));
    turn->setTag(kSpinTag);
    wheel->runAction(turn);
}

void SpinPopup::StopSpinBoolSchedule(float) {
    stopButton->setEnabled(true);
    Grey(stopButton, false);
}

// This method and SpinSoundHelper schedule each other in turn, and each reads spinPeriod anew, so
// the ticks slow down with the wheel. The chain has no end of its own; Halt breaks it by
// unscheduling both names.
void SpinPopup::SpinSoundSchedule(float) {
    hSound::getInstance()->Sound_Effect(kTickSound);
    scheduleOnce("SpinSoundHelper", [this](float dt) { SpinSoundHelper(dt); }, spinPeriod / 8);
}

void SpinPopup::SpinSoundHelper(float) {
    hSound::getInstance()->Sound_Effect(kTickSound);
    scheduleOnce("SpinSoundSchedule", [this](float dt) { SpinSoundSchedule(dt); }, spinPeriod / 8);
}

void SpinPopup::StopSpinSchedule(float) {
    if (!isStopRequested) return;
    Turn();
    // The period grows from 0.5 by 0.13 a tick until it passes 2.4, which takes 15 ticks, about
    // 1.5 s, and ends at 2.45. Turn runs before the step, so each new period takes effect on the
    // following tick.
    if (spinPeriod <= kSlowestBeforeHalt) {
        spinPeriod += kPeriodStep;
        return;
    }
    // Brings the rotation to whole degrees from 0 to 359: 725.8 becomes 725, then 5, and -30
    // becomes 330. At 2.45 s a turn the wheel moves about 14.7 degrees between ticks, more than
    // the window's width, so a pass can miss and the wheel turns on until a tick lands inside.
    const int degrees = ((static_cast<int>(wheel->getRotation()) % 360) + 360) % 360;
    if (InStopWindow(hDatahandler::GetData()->GetSpinGetItemKind(), degrees)) Halt();
}

void SpinPopup::Halt() {
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* saved = hDataManager::GetData();
    wheel->stopActionByTag(kSpinTag);
    // Snaps the last few degrees to the exact sector angle. This needs the pending prize, so it
    // must come before the kind is reset to none below.
    wheel->setRotation(static_cast<float>(PrizeAngle(data->GetSpinGetItemKind())));
    spinPeriod = kStartPeriod;
    isStopRequested = false;
    closeButton->setEnabled(true);
    Grey(closeButton, false);
    LightBlink();
    spinState = eSpinState_Cooling;
    saved->SetSpinState(eSpinState_Cooling);
    // The stop first, so that it rides the same write as the cooling state.
    saved->SpinTimeSave();
    saved->GameDataSave(eDataKind_SpinState, static_cast<int>(eSpinState_Cooling), true);
    // The whole cool-down, shown and published by the wheel itself: the
    // hub's update may come after this popup's in the frame, and must not
    // be awaited with the 0:00 of the ready wheel still published.
    minutesLeft = MainMenuScene::kSpinCoolDown / 60;
    secondsLeft = MainMenuScene::kSpinCoolDown % 60;
    data->SetSpinTimeFront(minutesLeft);
    data->SetSpinTimeBehind(secondsLeft);
    ShowCountDown(minutesLeft, secondsLeft);
    // Undoes the disabling done by the stop press, while the button itself gives way to the time
    // panel.
    stopButton->setEnabled(true);
    stopButton->setVisible(false);
    Grey(stopButton, false);
    timePanel->setVisible(true);
    // The prize was credited when the spin started.
    data->SetSpinGetItemKind(eSpinGetItemKind_None);
    saved->GameDataSave(eDataKind_SpinItemKind, static_cast<int>(eSpinGetItemKind_None), true);
    hSound::getInstance()->Sound_Effect(kHaltSound);
    // The two sound names and the slowing tick are all cancelled, as none of them would end by
    // itself.
    unschedule("SpinSoundSchedule");
    unschedule("SpinSoundHelper");
    unschedule("StopSpinSchedule");
}

// Adds the pending prize to the live counts, each capped at INT_MAX, then saves everything at
// once. An unknown kind is logged and returns before the save, so nothing is changed or written.
void SpinPopup::GetItemFunc() {
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* saved = hDataManager::GetData();
    auto chip = [&](int n) { data->SetChipItem(AddSaturated(data->GetChipItem(), n)); };
    auto bbobgi = [&](int n) { data->SetBbobgiItem(AddSaturated(data->GetBbobgiItem(), n)); };
    auto random = [&](int n) { data->SetRandomMaching(AddSaturated(data->GetRandomMaching(), n)); };
    auto randomDouble = [&](int n) { data->SetRandomMachingDoubleitem(AddSaturated(data->GetRandomMachingDoubleitem(), n)); };
    auto success = [&](int n) { data->SetSuccessBingoItem(AddSaturated(data->GetSuccessBingoItem(), n)); };
    switch (data->GetSpinGetItemKind()) {
    case eSpinGetItemKind_Gold100: data->SetGold(AddSaturated(data->GetGold(), 100)); break;
    case eSpinGetItemKind_Ticket5: data->SetTicket(AddSaturated(data->GetTicket(), 5)); break;
    case eSpinGetItemKind_Chip3: chip(3); break;
    case eSpinGetItemKind_Bbobgi3: bbobgi(3); break;
    case eSpinGetItemKind_RandomMaching2: random(2); break;
    case eSpinGetItemKind_RandomMachingDouble2: randomDouble(2); break;
    case eSpinGetItemKind_SuccessBingo1: success(1); break;
    case eSpinGetItemKind_AllItems:
        randomDouble(1);
        bbobgi(1);
        random(1);
        chip(1);
        success(1);
        break;
    default: eng::log("SpinPopup: no prize to credit (%d)", static_cast<int>(data->GetSpinGetItemKind())); return;
    }
    // Every value together, with the wheel's state and prize: one write.
    saved->GameDataSave(eDataKind_All, 0, true);
}

// Blinks the two lights in opposite phase: each sequence lasts 0.2 s, and one light is on for the
// 0.1 s in which the other is off. If either light is missing, neither blinks.
void SpinPopup::LightBlink() {
    eng::Node* light1 = panel->getChildByName("spinLight1");
    eng::Node* light2 = panel->getChildByName("spinLight2");
    if (!light1 || !light2) return;
    light1->setOpacity(0);
    light2->setOpacity(255);
    auto on = [] { return eng::CallFuncN::create([](eng::Node* t) { t->setOpacity(255); }); };
    auto off = [] { return eng::CallFuncN::create([](eng::Node* t) { t->setOpacity(0); }); };
    eng::Action* blink1 = eng::RepeatForever::create(
        eng::Sequence::create({on(), eng::DelayTime::create(0.1), off(), eng::DelayTime::create(0.1)}));
    blink1->setTag(kLightTag);
    light1->runAction(blink1);
    eng::Action* blink2 = eng::RepeatForever::create(
        eng::Sequence::create({off(), eng::DelayTime::create(0.1), on(), eng::DelayTime::create(0.1)}));
    blink2->setTag(kLightTag);
    light2->runAction(blink2);
}
