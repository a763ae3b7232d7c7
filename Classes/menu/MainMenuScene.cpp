/*
 * Builds the hub screen and keeps its counters, wheel timer and two slide panels current. init
 * settles the saved state first, then draws, reopens a popup the shop interrupted and saves, and
 * these steps depend on their order. Afterwards update follows the wheel and the counters each
 * frame, while button presses arrive in MenuUICallback, which tells them apart by the id they
 * carry. The IsPopUp flag in hDatahandler ties the parts together: it holds back the cards, the
 * wheel and the exit button, and the panel ticks read it as their direction.
 */
#include "menu/MainMenuScene.h"

#include <climits>
#include <ctime>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Settings.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "game_popups/PopupKit.h"
#include "match/BettingPopup.h"
#include "menu/EndGamePopup.h"
#include "menu/EverydayPopup.h"
#include "menu/LackTicketPopup.h"
#include "menu/MyInfoScene.h"
#include "menu/SingleGameLobby.h"
#include "menu/SpecialPopup.h"
#include "menu/SpinPopup.h"
#include "services/CrossManager.h"
#include "services/CrossPopup.h"
#include "services/GdprManager.h"
#include "services/MoreScene.h"
#include "services/OptionGdprPopup.h"
#include "shop/ShopScene.h"

namespace {

constexpr int kOwnFlag = ePriorityScene_MainMenuScene;
constexpr const char* kMusic = "sound/ogg/bingo_00.ogg";
// The order of depth matters when one visit brings several popups: the daily reward lies over
// those added at z 0, and the cross promotion at z 100 lies over both.
constexpr int kDailyPopupZ = 10;
constexpr int kCrossPopupZ = 100;
const eng::Color3B kTint200(200, 200, 200);

// Adds in 64 bits and stops at the ends of int, so a full counter stays full: INT_MAX plus 1 gives
// INT_MAX, not a negative number.
int AddSaturated(int a, int b) {
    const long long v = static_cast<long long>(a) + b;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

using popupkit::At;

eng::Sprite* AddPicture(eng::Node* parent, const std::string& file, const eng::Size& fallback, int z = 0) {
    eng::Sprite* sprite = popupkit::Picture(file, fallback);
    parent->addChild(sprite, z);
    return sprite;
}

// A picture, its grey pressed copy, as one button.
eng::MenuItemSprite* MakeButton(const std::string& file, int id, const std::string& name, const eng::Size& fallback,
                                eng::MenuCallback cb, bool tint200 = false) {
    eng::MenuItemSprite* item = popupkit::Button(file, id, name, fallback, std::move(cb));
    // Only buttons that ask for it get this tint; the others keep the pressed look
    // popupkit::Button gave them.
    if (tint200) item->setPressedTint(kTint200);
    return item;
}

// Every button of the screen sits alone in a group of its own, placed where the
// button is meant to stand.
eng::Menu* AddInOwnMenu(eng::Node* parent, eng::MenuItem* item, const eng::Vec2& at, int z) {
    eng::Menu* menu = eng::Menu::create({item});
    // The group and its button carry the same name, so finding a button from the outside takes two
    // lookups with one name, as OptionUIAppear does for "slideYoutube".
    menu->setName(item->getName());
    menu->setPosition(at);
    // The group holds the position, so the button itself has to sit at the group's origin; an
    // offset here would be added to `at`.
    item->setPosition(0, 0);
    parent->addChild(menu, z);
    return menu;
}

// A slide panel waiting off one edge of `bg`: the slide picture, as an entry
// without action named `itemName`, in a window-sized menu named `menuName`
// (added to `bg` at z 2), and on it a node named `panelName` of the picture's
// size that holds the panel's buttons. Returns the menu; `panel` receives the
// node.
eng::Menu* AddSlidePanel(eng::Node* bg, const eng::Size& win, bool offRight, const char* itemName,
                         const char* menuName, const char* panelName, eng::Node*& panel) {
    eng::MenuItemSprite* slide =
        eng::MenuItemSprite::create(popupkit::Picture("menu_main/slide.webp", eng::Size(360, 1280)), nullptr);
    slide->setName(itemName);
    eng::Menu* menu = eng::Menu::create({slide});
    menu->setName(menuName);
    menu->setContentSize(win);
    const eng::Size ps = slide->getContentSize();
    // The position is the slide's centre, so half its width plus 5 puts it just out of sight. With
    // a 720 wide background and a 360 wide slide, the right panel waits at 905 and the left one at
    // -185.
    const float x = offRight ? bg->getContentSize().width + 0.5f * ps.width + 5 : -0.5f * ps.width - 5;
    menu->setPosition(x, 0.5f * ps.height);
    bg->addChild(menu, 2);

    panel = eng::Node::create();
    panel->setName(panelName);
    panel->setContentSize(ps);
    // The slide picture is centred on the menu's origin, so the node moves back by half the
    // picture's size. Button places can then be counted from the slide's lower left corner.
    panel->setPosition(-0.5f * ps.width, -0.5f * ps.height);
    menu->addChild(panel);
    return menu;
}

// A counter's figure, named "count", right-aligned at `fx` of the counter
// button's width.
eng::Label* AddCount(eng::MenuItemSprite* counter, const std::string& text, float fx) {
    eng::Label* label = eng::Label::createWithTTF(text, "fonts/arial.ttf", 35);
    label->setName("count");
    label->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
    label->setPosition(At(counter, fx, 0.5f));
    counter->addChild(label);
    return label;
}

// One state picture of a toggle. It gets no callback of its own because the toggle that holds it
// carries the callback.
eng::MenuItemSprite* StateItem(const std::string& file, const eng::Size& fallback) {
    return eng::MenuItemSprite::create(popupkit::Picture(file, fallback), nullptr);
}

// The power counter's figure: every power item the player holds.
int PowerItemCount() {
    // The first cast makes the whole sum 64 bits wide, so five large counts cannot overflow before
    // the result is clamped to int.
    hDatahandler* data = hDatahandler::GetData();
    long long items = static_cast<long long>(data->GetBbobgiItem()) + data->GetChipItem() + data->GetRandomMaching() +
                      data->GetRandomMachingDoubleitem() + data->GetSuccessBingoItem();
    if (items > INT_MAX) items = INT_MAX;
    if (items < INT_MIN) items = INT_MIN;
    return static_cast<int>(items);
}

bool IsKorean() { return hNetworkMessage::GetData()->GetLanguageKind() == eLanguageKind_Korean; }
bool IsJapanese() { return hNetworkMessage::GetData()->GetLanguageKind() == eLanguageKind_Japanese; }

// "menu_main/slide_achieve_k.webp" for Korean, "_j" for Japanese, plain otherwise.
std::string SlidePicture(const char* stem) {
    std::string file = std::string("menu_main/") + stem;
    if (IsKorean()) file += "_k";
    else if (IsJapanese()) file += "_j";
    return file + ".webp";
}

}  // namespace

// --- creation ------------------------------------------------------------------

eng::Scene* MainMenuScene::MainScene() {
    // The two failures end differently: without a scene the caller gets nullptr, but without the
    // layer it still gets a scene, only an empty one, and the log tells why.
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    if (MainMenuScene* layer = create()) {
        scene->addChild(layer, 0, "MainMenuScene");
    } else {
        eng::log("MainMenuScene: the main menu could not be made");
    }
    return scene;
}

MainMenuScene* MainMenuScene::create() { return eng::makeRef<MainMenuScene>(); }

bool MainMenuScene::init() {
    if (!eng::Layer::init()) return false;
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* saved = hDataManager::GetData();
    hNetworkMessage* bridge = hNetworkMessage::GetData();

    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);

    bridge->JniMessage(JNI_SHOW_BANNER, 0);
    // The version is requested only while the bridge lacks the number or the name, so later visits
    // normally skip the request.
    if (bridge->GetCurrentVersion() <= kUnreportedVersion || bridge->versionName.empty())
        bridge->JniMessage(JNI_REQUEST_VERSION, 0);

    // The first hub of a run: nothing has been shown yet that could have
    // saved the new player's name and first day.
    const bool firstOfRun = !data->IsMenuReached;
    data->IsMenuReached = true;
    // Has to come before CoolDownTest and MainMenuUISetting, since both act on the wheel's state
    // and stop time.
    saved->SpinTimeLoad();
    data->SetIsMultiPlay(false);
    spinElapsed = 0;
    shownSpinMinutes = 0;
    shownSpinSeconds = 0;

    // The daily reward, due once today's date is past the date of the last
    // one paid. Its popup stores the date with the payment, so a popup that
    // a kill or another screen takes away comes again at the next visit. The
    // login point is given with the first offer of the day and saved at once;
    // its day is kept on disk too, so restarting with the reward unpaid does
    // not give the point again.
    const std::tm now = eng::localNow();
    if (EverydayPopup::IsDue(now)) {
        const int today = EverydayPopup::DayKey(now.tm_year, now.tm_mon, now.tm_mday);
        eng::Settings& settings = eng::Settings::instance();
        if (settings.getInt(kLoginDayKey, 0) < today) {
            // The day on disk before the point: a kill between the two
            // writes can lose the point, never pay it twice.
            settings.setInt(kLoginDayKey, today);
            settings.writeNow();
            // The point is added before the popup is made, and the popup takes its tier from the
            // experience as it is created. A player at 29 therefore rises to 30 here and is
            // offered 15 tickets instead of 10.
            data->SetExp(AddSaturated(data->GetExp(), 1));
            saved->GameDataSave(eDataKind_Exp, data->GetExp(), false);
        }
        AddPopup(EverydayPopup::create(), kDailyPopupZ, "EverydayPopup");
    }

    // Runs before the screen is drawn because the wheel's label is made from the state and the
    // elapsed time settled here.
    CoolDownTest();
    MainMenuUISetting();

    // Back from the shop to the popup that sent the player there. The way
    // back is used once: the reopened popup sets it again if it sends the
    // player to the shop again.
    bool popupOpen = false;
    // Only the lobby and the stake popup are reopened. Any other value of BackSceneKind is left as
    // it stands and opens nothing.
    const e_PriorityScene back = data->GetBackSceneKind();
    if (back == ePriorityScene_SingleGameLobby) {
        if (SingleGameLobby* lobby = SingleGameLobby::create()) {
            addChild(lobby, 0, "SingleGameLobby");
            popupOpen = true;
        } else {
            eng::log("MainMenuScene: the lobby could not be reopened");
        }
    } else if (back == ePriorityScene_BettingPopup) {
        data->SetIsPopUp(true);   // the stake popup reads it as it opens
        if (BettingPopup* betting = BettingPopup::create()) {
            addChild(betting, 0, "BettingPopup");
            popupOpen = true;
        } else {
            eng::log("MainMenuScene: the stake popup could not be reopened");
        }
    }
    if (back == ePriorityScene_SingleGameLobby || back == ePriorityScene_BettingPopup)
        data->SetBackSceneKind(ePriorityScene_MainMenuScene);
    // Sets the flag from what was reopened, which also clears a value left over from an earlier
    // screen. If a reopened popup could not be made, the flag ends false and the cards still
    // respond.
    data->SetIsPopUp(popupOpen);

    hSound::getInstance()->Sound_StartBg(kMusic);

    // The first hub of every run puts everything on disk (the run's cloud
    // copy may not have come in yet, so nothing is uploaded); later visits
    // save and upload as before, once the intro's first visit is behind.
    if (firstOfRun) saved->GameDataSave(eDataKind_All, 0, false);
    else if (!data->IsFromIntro) saved->GameDataSave(eDataKind_All, 0, bridge->GetIsSignIn());

    // Must follow the save above: CrossPromotion can clear IsFromIntro, and the save reads that
    // flag to decide whether this visit is past the intro.
    CrossPromotion();
    ReportAchievements();
    HighestGold();

    data->MenuEnterCount = AddSaturated(data->MenuEnterCount, 1);
    // When another popup is open the count is not reset, so the offer is put off to the next visit
    // without one rather than lost.
    if (data->MenuEnterCount > kSpecialOfferVisits && !data->GetIsPopUp()) {
        data->MenuEnterCount = 0;
        AddPopup(SpecialPopup::create(), 0, "SpecialPopup");
    }

    bridge->sendStringMessage(JNI_SCREEN_NAME, "MainMenu");
    // Started last, because update uses the labels, the toggle and the wheel button without
    // checking that they exist.
    scheduleUpdate();
    return true;
}

// Accepts a null popup, so callers can pass the result of create() directly; the failure is logged
// and the menu goes on. It does not touch IsPopUp, which stays the caller's task. The name given
// here serves both as the child's name and in the log.
void MainMenuScene::AddPopup(eng::Node* popup, int z, const char* what) {
    if (!popup) {
        eng::log("MainMenuScene: %s could not be made", what);
        return;
    }
    addChild(popup, z, what);
}

// Gives the seconds since the wheel's stored stop, kept between 0 and INT_MAX. A wheel that has
// never stopped reports INT_MAX, which passes any cool-down and so makes it ready.
int MainMenuScene::ElapsedSinceStop() {
    hDataManager* saved = hDataManager::GetData();
    const std::time_t stop = saved->GetSpinStopTime();
    if (stop <= 0) return INT_MAX;   // never stopped
    const long long elapsed = static_cast<long long>(eng::wallNow()) - stop;
    if (elapsed < 0) {
        // The clock went back past the stop: the stop counts as made now, so
        // the wait is never longer than one cool-down and the clock buys no
        // spin.
        if (saved->GetSpinState() == eSpinState_Cooling) saved->SpinTimeSave();
        return 0;
    }
    return elapsed > INT_MAX ? INT_MAX : static_cast<int>(elapsed);
}

// Works out the wait from the stored stop and shares it as minutes and seconds through
// hDatahandler; 125 seconds left become 2 and 5. Returns true once the wait is over, and then has
// also made the wheel ready. While it returns false the wheel's state is not changed, so the
// caller must know whether the wheel was cooling at all.
bool MainMenuScene::PublishCoolDown() {
    hDatahandler* data = hDatahandler::GetData();
    spinElapsed = ElapsedSinceStop();
    if (spinElapsed >= kSpinCoolDown) {
        hDataManager::GetData()->SetSpinState(eSpinState_Ready);
        data->SetSpinTimeFront(0);
        data->SetSpinTimeBehind(0);
        return true;
    }
    const int left = kSpinCoolDown - spinElapsed;
    data->SetSpinTimeFront(left / 60);
    data->SetSpinTimeBehind(left % 60);
    return false;
}

void MainMenuScene::CoolDownTest() {
    hDataManager* saved = hDataManager::GetData();
    hDatahandler* data = hDatahandler::GetData();
    // A spin this hub finds still turning was cut short (the process ended,
    // or another screen came): its prize was credited at its start, where
    // its stop time was stored too, so it counts as halted then.
    if (saved->GetSpinState() == eSpinState_Spinning) {
        // Done before the time is published and before the state is read below, so a spin that was
        // cut short goes through the normal wait instead of passing for a ready wheel.
        saved->SetSpinState(eSpinState_Cooling);
        data->SetSpinGetItemKind(eSpinGetItemKind_None);
    }
    // Published now rather than at the first frame, so that a tap on the
    // wheel before that frame finds the time left, not 0:00. A ready wheel
    // stays ready whatever the clock says.
    const e_SpinState before = saved->GetSpinState();
    // A ready wheel can still get a wait published here, for example after the clock was set back.
    // Its state is kept, so the minutes and seconds are put back to 0 to agree with it.
    if (!PublishCoolDown() && before == eSpinState_Ready) {
        data->SetSpinTimeFront(0);
        data->SetSpinTimeBehind(0);
    }
}

void MainMenuScene::CrossPromotion() {
    hDatahandler* data = hDatahandler::GetData();
    if (data->IsFromIntro && !data->IsAppFirst) {
        data->IsFromIntro = false;
        // The promotion is shown at most once while IsPromoShown stays set. The visit that uses it
        // up returns early and leaves the CrossManager setting alone, even if the popup could not
        // be made; other visits go on to the call at the end.
        if (!data->IsPromoShown) {
            data->IsPromoShown = true;
            if (CrossPopup* cross = CrossPopup::create()) addChild(cross, kCrossPopupZ, "CrossPopup");
            return;
        }
    }
    CrossManager::getInstance()->setCrossCDNEnable(false);
}

// Runs at every visit and sends each reached goal again, keeping no record of what was sent. The
// limits are written as "more than", so 100 wins are needed for the first win goal. Bingos and
// wins send only the highest step reached: 600 wins unlock 5 and not 4.
void MainMenuScene::ReportAchievements() {
    hDatahandler* data = hDatahandler::GetData();
    hNetworkMessage* bridge = hNetworkMessage::GetData();
    auto unlock = [bridge](int n) { bridge->JniMessage(JNI_UNLOCK_ACHIEVEMENT, n); };
    if (data->GetChampionCount() > 99) unlock(0);
    const int bingos = data->GetbingoSuccessCount();
    if (bingos > 999) unlock(3);
    else if (bingos > 499) unlock(2);
    else if (bingos > 99) unlock(1);
    const int wins = data->GetWinCount_multi();
    if (wins > 999) unlock(6);
    else if (wins > 499) unlock(5);
    else if (wins > 99) unlock(4);
    if (data->GetTotalPlayCount() > 4999) unlock(7);
    if (data->GetUseItemCount() > 99) unlock(8);
    if (data->GetGold() > 14999999) unlock(9);
}

void MainMenuScene::HighestGold() {
    hDataManager* saved = hDataManager::GetData();
    const int gold = hDatahandler::GetData()->GetGold();
    // Only a strictly higher amount counts, and the new record is kept at once, so coming back
    // with the same gold neither saves nor submits again.
    if (gold <= saved->GetMaxGold()) return;
    saved->SetMaxGold(gold);
    saved->GameDataSave(eDataKind_MaxGold, gold, true);
    hNetworkMessage::GetData()->JniMessage(JNI_SUBMIT_MAX_GOLD, gold);
}

// --- the screen ----------------------------------------------------------------

void MainMenuScene::MainMenuUISetting() {
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* saved = hDataManager::GetData();
    hNetworkMessage* bridge = hNetworkMessage::GetData();
    const eng::Size win = popupkit::WinSize();
    auto onPress = [this](eng::MenuItem* sender) { MenuUICallback(sender); };

    menuBg = popupkit::Picture("ingame/bg.webp", win);
    menuBg->setName("bg");
    menuBg->setPosition(0.5f * win.width, 0.5f * win.height);
    addChild(menuBg, 0);
    // The places below are fractions of the background picture, not of the window, so they follow
    // the picture if the two sizes differ.
    const float W = menuBg->getContentSize().width;
    const float H = menuBg->getContentSize().height;

    eng::Sprite* bottom = AddPicture(menuBg, "menu_main/bottom.webp", eng::Size(720, 150), 1);
    bottom->setName("bgbottom");
    bottom->setPosition(0.5f * W, 0.5f * bottom->getContentSize().height);

    eng::Sprite* top = AddPicture(menuBg, "menu_main/top.webp", eng::Size(720, 200), 1);
    top->setName("top");
    top->setPosition(0.5f * W, H - 0.5f * top->getContentSize().height);

    eng::Sprite* title = AddPicture(menuBg, "menu_main/menu_title.webp", eng::Size(300, 200), 1);
    title->setName("title");
    title->setPosition(0.5f * W, H - 0.5f * title->getContentSize().height);
    if (IsKorean() || IsJapanese()) {
        eng::Sprite* words = AddPicture(title, IsKorean() ? "menu_main/menu_title_k.webp" : "menu_main/menu_title_j.webp",
                                        eng::Size(260, 60));
        words->setPosition(At(title, 0.5f, 0.15f));
    }
    AddInOwnMenu(title, MakeButton("menu_main/exit.webp", kExit, "exitButton", eng::Size(60, 60), onPress),
                 At(title, 0.93f, 0.7f), 0);

    // The play zone: the wheel shortcut, the banner and the eight cards.
    eng::Sprite* zone = AddPicture(menuBg, "menu_main/zone.webp", eng::Size(680, 700), 0);
    zone->setName("zone");
    zone->setPosition(0.5f * W, 3.0f / 7.0f * H);
    const eng::Size zs = zone->getContentSize();

    eng::Sprite* banner = AddPicture(zone, "menu_main/playbingo.webp", eng::Size(500, 120));
    banner->setName("playBingo");
    banner->setPosition(0.5f * zs.width, zs.height - 1.1f * banner->getContentSize().height);
    if (eng::ProgressTimer* light =
            eng::ProgressTimer::create(popupkit::Picture("menu_main/light.webp", eng::Size(480, 100)))) {
        light->setName("bannerLight");
        light->setType(eng::ProgressType::Bar);
        // The midpoint on the lower edge and the vertical-only change rate make the light rise
        // from the bottom of the banner and sink back again.
        light->setMidpoint(eng::Vec2(0.5f, 0.0f));
        light->setBarChangeRate(eng::Vec2(0.0f, 1.0f));
        light->setPosition(At(banner, 0.5f, 0.4f));
        banner->addChild(light);
        // One round lasts 2.5 seconds: up, down, up at a quarter second each, two blinks in half a
        // second, one second of rest, and a last quarter second down. It ends at 0, where the next
        // round begins.
        light->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::ProgressFromTo::create(0.25, 0, 100), eng::ProgressFromTo::create(0.25, 100, 0),
             eng::ProgressFromTo::create(0.25, 0, 100), eng::Blink::create(0.5, 2), eng::DelayTime::create(1.0),
             eng::ProgressFromTo::create(0.25, 100, 0)})));
    }

    spinButton = MakeButton("menu_main/spin_mini.webp", kSpin, "spinButton", eng::Size(100, 100), onPress);
    AddInOwnMenu(zone, spinButton, At(zone, 0.12f, 0.92f), 0);
    eng::Sprite* timePlate = AddPicture(spinButton, "menu_main/spin_time.webp", eng::Size(110, 36));
    timePlate->setName("spinTime");
    timePlate->setPosition(At(spinButton, 0.5f, 0.0f));
    std::string spinText = "Free Gift";
    // The figures drawn here are also stored as shown, so update leaves the label alone until the
    // time left really changes.
    if (saved->GetSpinState() == eSpinState_Cooling) {
        const int left = kSpinCoolDown - spinElapsed;
        shownSpinMinutes = left / 60;
        shownSpinSeconds = left % 60;
        spinText = saved->colonNumberFunc(shownSpinMinutes, shownSpinSeconds);
    }
    spinTimeLabel = eng::Label::createWithTTF(spinText, "fonts/arial.ttf", 25);
    spinTimeLabel->setName("spinTimeLabel");
    spinTimeLabel->setColor(eng::Color3B::WHITE);
    spinTimeLabel->setPosition(At(timePlate, 0.5f, 0.5f));
    timePlate->addChild(spinTimeLabel);
    // Needs spinButton, set above. A wheel that is not cooling pulses from the start, to go with
    // the "Free Gift" label.
    if (saved->GetSpinState() != eSpinState_Cooling) StartPulse();

    // The counters under the top bar.
    const eng::Size goldFallback(250, 70);
    eng::MenuItemSprite* gold = MakeButton("common/gold.webp", kGoldCounter, "goldButton", goldFallback, onPress);
    // Negative because the counters hang below the top bar's lower edge: a button 70 high gets
    // -49.
    const float counterY = -0.7f * gold->getContentSize().height;
    AddInOwnMenu(top, gold, eng::Vec2(0.2f * W, counterY), 0);
    goldCountLabel = AddCount(gold, saved->commaNumberFunc(data->GetGold()), 0.75f);

    eng::MenuItemSprite* ticket =
        MakeButton("common/ticket.webp", kTicketCounter, "ticketButton", goldFallback, onPress);
    AddInOwnMenu(top, ticket, eng::Vec2(0.575f * W, counterY), 0);
    ticketCountLabel = AddCount(ticket, saved->commaNumberFunc(data->GetTicket()), 0.7f);

    eng::MenuItemSprite* power =
        MakeButton("menu_main/power.webp", kPowerCounter, "powerButton", eng::Size(160, 70), onPress);
    AddInOwnMenu(top, power, eng::Vec2(0.87f * W, counterY), 0);
    itemCountLabel = AddCount(power, saved->commaNumberFunc(PowerItemCount()), 0.6f);

    // Two rows of four cards; the number on a card is the number of cards of
    // the game it starts. The names are put together from the one digit
    // rather than printed: the formatted print was a tenth of the cards' cost.
    for (int n = 1; n <= 8; ++n) {
        // Card 6 gives column 1 and row 1. In a zone of 680 by 700 it stands at x = 340 - 75.6 =
        // 264.4 and y = 175, while the upper row lies at y = 420.
        const int c = (n - 1) % 4, r = (n - 1) / 4;
        const char digit = static_cast<char>('0' + n);
        const std::string file = std::string("menu_main/card") + digit + ".webp";
        const std::string name = std::string("playCard") + digit;
        // The id is 99 plus the number of cards, and MenuUICallback takes the 99 off again to get
        // the number back; the two must change together.
        eng::MenuItemSprite* card = MakeButton(file, 99 + n, name, eng::Size(130, 200), onPress);
        card->setTag(99 + n);
        const eng::Vec2 at(0.5f * zs.width + zs.width / 9.0f * (2 * c - 3), zs.height / 4.0f * (2.4f - 1.4f * r));
        // Indexed by the number of cards, so slot 0 is not filled; GetCardMenu turns that index
        // away.
        playCardMenus[n] = AddInOwnMenu(zone, card, at, 1);
    }

    // The bottom bar.
    const eng::Size bs = bottom->getContentSize();
    AddInOwnMenu(bottom, MakeButton("menu_main/mode_multi.webp", kMulti, "multiButton", eng::Size(200, 120), onPress),
                 eng::Vec2(0.5f * bs.width, 0.45f * bs.height), 1);
    AddInOwnMenu(bottom, MakeButton("menu_main/button_shop.webp", kShop, "shopButton", eng::Size(160, 120), onPress),
                 eng::Vec2(0.13f * bs.width, 0.45f * bs.height), 1);
    AddInOwnMenu(bottom,
                 MakeButton("menu_main/button_myinfo.webp", kProfile, "profileButton", eng::Size(160, 120), onPress),
                 eng::Vec2(0.87f * bs.width, 0.45f * bs.height), 1);

    // The top bar: the game-service button at the left end, then achievements,
    // leaderboard, share, more games and option, each placed by its neighbour.
    const eng::Size ts = top->getContentSize();
    const eng::Size topButton(60, 60);
    AddInOwnMenu(top, MakeButton("menu_main/top_google.webp", kGameService, "googleButton", topButton, onPress, true),
                 At(top, 0.08f, 0.22f), 1);
    eng::MenuItemSprite* facebook =
        MakeButton("menu_main/top_face.webp", kFacebook, "faceButton", topButton, onPress, true);
    // Facebook, YouTube and share are all placed on the same spot of the top bar. The first two
    // are hidden, so only share shows there.
    facebook->setVisible(false);
    AddInOwnMenu(top, facebook, At(top, 0.71f, 0.22f), 1);
    eng::MenuItemSprite* youtube = MakeButton("menu_main/top_youtube.webp", kYoutube, "youtubeButton", topButton, onPress);
    youtube->setVisible(false);
    AddInOwnMenu(top, youtube, At(top, 0.71f, 0.22f), 1);
    eng::MenuItemSprite* share = MakeButton("menu_main/top_share.webp", kShare, "shareButton", topButton, onPress);
    AddInOwnMenu(top, share, At(top, 0.71f, 0.22f), 1);
    eng::MenuItemSprite* leader =
        MakeButton("menu_main/top_leader.webp", kLeaderboard, "leaderButton", topButton, onPress, true);
    // The leaderboard button is a child of share, so its place counts from share's lower left
    // corner; a width of 60 puts it at -36, to the left. Achievements hangs on the leaderboard
    // button in the same way, and moving share moves them all.
    AddInOwnMenu(share, leader,
                 eng::Vec2(-0.6f * leader->getContentSize().width, 0.5f * leader->getContentSize().height), 1);
    eng::MenuItemSprite* achieve =
        MakeButton("menu_main/top_achieve.webp", kAchievements, "achieveButton", topButton, onPress, true);
    AddInOwnMenu(leader, achieve,
                 eng::Vec2(-0.6f * achieve->getContentSize().width, 0.5f * leader->getContentSize().height), 1);
    eng::MenuItemSprite* more = MakeButton("menu_main/top_more.webp", kMoreGames, "moreButton", topButton, onPress, true);
    // The spacing comes from the hidden Facebook button's width: 1.6 times 60 puts this button 96
    // to the right of share's left edge. Option is then placed from this one.
    AddInOwnMenu(share, more,
                 eng::Vec2(1.6f * facebook->getContentSize().width, 0.5f * more->getContentSize().height), 1);
    eng::MenuItemSprite* option =
        MakeButton("menu_main/top_option.webp", kOption, "optionButton", topButton, onPress, true);
    AddInOwnMenu(more, option,
                 eng::Vec2(1.6f * more->getContentSize().width, 0.5f * option->getContentSize().height), 1);
    (void)ts;

    // The option panel, off the right edge.
    {
        eng::Node* panel = nullptr;
        optionBG = AddSlidePanel(menuBg, win, true, "optionbgiItem", "optionBG", "optionPanel", panel);
        const eng::Size ps = panel->getContentSize();

        // A second option button with the same id as the one in the top bar, which the dim layer
        // covers while the panel is open. Pressing it goes through OpenOrClosePanel too and slides
        // the panel shut.
        eng::MenuItemSprite* own =
            MakeButton("menu_main/top_option.webp", kOption, "optionButton", topButton, onPress, true);
        AddInOwnMenu(panel, own,
                     eng::Vec2(ps.width - own->getContentSize().width, ps.height - 0.5f * own->getContentSize().height),
                     1);

        const eng::Size slideButton(300, 90);
        eng::MenuItemToggle* sound = eng::MenuItemToggle::create(
            onPress, {StateItem("menu_main/slide_soundon.webp", slideButton),
                      StateItem("menu_main/slide_soundoff.webp", slideButton)});
        sound->setUserData(kSound);
        sound->setName("soundToggle");
        // Index 0 shows the sound as on and index 1 as off, matching the order of the two pictures
        // above.
        sound->setSelectedIndex(hSound::getInstance()->GetisSound() ? 0 : 1);
        AddInOwnMenu(panel, sound, At(panel, 0.5f, 0.85f), 1);

        eng::MenuItemSprite* reward =
            MakeButton("menu_main/slide_reward.webp", kReward, "rewardButton", slideButton, onPress);
        AddInOwnMenu(panel, reward, At(panel, 0.5f, 0.73f), 1);
        // Shows the same shortId that the reward button sends to the bridge when pressed.
        eng::Label* code = eng::Label::createWithSystemFont(bridge->shortId, "Helvetica", 20);
        code->setName("rewardCode");
        code->setColor(eng::Color3B::BLACK);
        code->setPosition(At(reward, 0.5f, 0.2f));
        reward->addChild(code, 2);

        AddInOwnMenu(panel, MakeButton("menu_main/slide_facebook.webp", kFacebook, "slideFaceBook", slideButton, onPress),
                     At(panel, 0.5f, 0.61f), 1);
        eng::MenuItemSprite* slideYoutube =
            MakeButton("menu_main/slide_youtube.webp", kYoutube, "slideYoutube", slideButton, onPress);
        // Lies on the same spot as the Facebook entry, so just one of the two may be visible.
        // OptionUIAppear swaps them each time the panel has slid shut.
        slideYoutube->setVisible(false);
        AddInOwnMenu(panel, slideYoutube, At(panel, 0.5f, 0.61f), 0);
        AddInOwnMenu(panel, MakeButton("menu_main/slide_review.webp", kReview, "reviewButton", slideButton, onPress),
                     At(panel, 0.5f, 0.49f), 1);
        AddInOwnMenu(panel, MakeButton("menu_main/slide_help.webp", kHelp, "helpButton", slideButton, onPress),
                     At(panel, 0.5f, 0.37f), 1);
        AddInOwnMenu(panel, MakeButton("menu_main/slide_share.webp", kShare, "slideShare", slideButton, onPress),
                     At(panel, 0.5f, 0.25f), 1);
        // The consent entry appears only for players GdprManager marks as GDPR users; for the
        // others the space stays empty.
        if (GdprManager::getInstance()->isGdprUser) {
            AddInOwnMenu(panel, MakeButton("gdpr/bt_option_gdpr.webp", kGdpr, "gdprButton", slideButton, onPress),
                         At(panel, 0.5f, 0.13f), 1);
        }
        eng::Label* version = eng::Label::createWithSystemFont("v " + bridge->versionName, "Helvetica", 30);
        version->setName("version");
        version->setColor(eng::Color3B::WHITE);
        version->setPosition(At(panel, 0.5f, 0.05f));
        panel->addChild(version, 2);
    }

    // The game-service panel, off the left edge.
    {
        eng::Node* panel = nullptr;
        googleBG = AddSlidePanel(menuBg, win, false, "googlebgiItem", "googleBG", "googlePanel", panel);
        const eng::Size ps = panel->getContentSize();

        eng::MenuItemSprite* own =
            MakeButton("menu_main/top_google.webp", kGameService, "googleButton", topButton, onPress, true);
        AddInOwnMenu(panel, own,
                     eng::Vec2(own->getContentSize().width, ps.height - 0.5f * own->getContentSize().height), 1);

        const eng::Size slideButton(300, 90);
        // One picture serves Korean and Japanese here, so the file is chosen directly instead of
        // through SlidePicture, which would pick a separate one for each.
        const std::string multi =
            IsKorean() || IsJapanese() ? "menu_main/slide_multi_k.webp" : "menu_main/slide_multi.webp";
        AddInOwnMenu(panel, MakeButton(multi, kSlideMulti, "slideMulti", slideButton, onPress), At(panel, 0.5f, 0.85f), 1);
        AddInOwnMenu(panel,
                     MakeButton(SlidePicture("slide_achieve"), kSlideAchievements, "slideAchieve", slideButton, onPress),
                     At(panel, 0.5f, 0.73f), 1);
        AddInOwnMenu(panel,
                     MakeButton(SlidePicture("slide_leader"), kSlideLeaderboard, "slideLeader", slideButton, onPress),
                     At(panel, 0.5f, 0.61f), 1);
        AddInOwnMenu(panel, MakeButton(SlidePicture("slide_friends"), kFriends, "slideFriends", slideButton, onPress),
                     At(panel, 0.5f, 0.49f), 1);
        AddInOwnMenu(panel, MakeButton(SlidePicture("slide_invite"), kInvite, "slideInvite", slideButton, onPress),
                     At(panel, 0.5f, 0.37f), 1);
        signInToggle = eng::MenuItemToggle::create(
            onPress, {StateItem("menu_main/signin.webp", slideButton), StateItem("menu_main/signout.webp", slideButton)});
        signInToggle->setUserData(kSignIn);
        signInToggle->setName("signInToggle");
        // Index 1 offers signing out and index 0 signing in. update sets it again from the bridge
        // every frame, so the picture follows the real sign-in state rather than the press.
        signInToggle->setSelectedIndex(bridge->GetIsSignIn() ? 1 : 0);
        AddInOwnMenu(panel, signInToggle, At(panel, 0.5f, 0.2f), 1);
    }
}

eng::Menu* MainMenuScene::GetCardMenu(int cards) const {
    // Any number outside 1 to 8 gives nullptr, so callers must check the result.
    if (cards < 1 || cards > 8) return nullptr;
    return playCardMenus[cards];
}

void MainMenuScene::StartPulse() {
    // The tag tells whether a pulse is already running; without this check repeated calls would
    // pile up scale actions on the same button. update uses the same tag to stop the pulse.
    if (!spinButton || spinButton->getActionByTag(kPulseTag)) return;
    eng::Action* pulse = eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(0.3, 1.05f), eng::ScaleTo::create(0.3, 0.95f)}));
    pulse->setTag(kPulseTag);
    spinButton->runAction(pulse);
}

void MainMenuScene::RedrawCounters() {
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* saved = hDataManager::GetData();
    // The three labels must exist, so this can be used only after MainMenuUISetting has run.
    goldCountLabel->setString(saved->commaNumberFunc(data->GetGold()));
    ticketCountLabel->setString(saved->commaNumberFunc(data->GetTicket()));
    itemCountLabel->setString(saved->commaNumberFunc(PowerItemCount()));
}

// --- every frame ---------------------------------------------------------------

void MainMenuScene::update(float) {
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* saved = hDataManager::GetData();
    if (saved->GetSpinState() == eSpinState_Cooling) {
        if (PublishCoolDown()) {
            spinTimeLabel->setString("Free Gift");
            shownSpinMinutes = 0;
            shownSpinSeconds = 0;
            StartPulse();
            // Leaves the rest of this frame's work to the next one. A refresh request is not lost,
            // since IsMenuRefresh stays set until it is handled below.
            return;
        }
        // Ends the pulse left over from when the wheel was ready, in case it began to cool while
        // this screen was up.
        spinButton->stopActionByTag(kPulseTag);
        const int minutes = data->GetSpinTimeFront(), seconds = data->GetSpinTimeBehind();
        // The label is rewritten only when a figure changes, about once a second, instead of being
        // built anew in every frame.
        if (minutes != shownSpinMinutes || seconds != shownSpinSeconds) {
            spinTimeLabel->setString(saved->colonNumberFunc(minutes, seconds));
            shownSpinMinutes = minutes;
            shownSpinSeconds = seconds;
        }
    }

    signInToggle->setSelectedIndex(hNetworkMessage::GetData()->GetIsSignIn() ? 1 : 0);

    if (data->IsMenuRefresh) {
        // Taken back before the redraw, so each request leads to one redraw. EverydayPopup::Pay is
        // one place that sets it.
        data->IsMenuRefresh = false;
        RedrawCounters();
    }
}

// --- the panels ------------------------------------------------------------------

bool MainMenuScene::IsPanelSliding() const { return isScheduled("OptionUIAppear") || isScheduled("GoogleUIAppear"); }

// Lays a black, partly see-through button of window size over the hub at z 1, below the slide
// panels at z 2. A press on it arrives in MenuUICallback as kDimLayer and closes the open panel.
void MainMenuScene::MakeDimLayer() {
    const eng::Size win = popupkit::WinSize();
    eng::Sprite* normal = eng::Sprite::createBlank(win, eng::Color3B::BLACK);
    normal->setOpacity(190);
    eng::Sprite* pressed = eng::Sprite::createBlank(win, eng::Color3B::BLACK);
    pressed->setOpacity(190);
    eng::MenuItemSprite* dim =
        eng::MenuItemSprite::create(normal, pressed, nullptr, [this](eng::MenuItem* sender) { MenuUICallback(sender); });
    dim->setUserData(kDimLayer);
    dim->setName("bgBreakItem");
    bgBreak = eng::Menu::create({dim});
    bgBreak->setName("bgBreak");
    bgBreak->setPosition(0.5f * win.width, 0.5f * win.height);
    menuBg->addChild(bgBreak, 1);
}

void MainMenuScene::RemoveDimLayer() {
    if (bgBreak && bgBreak->getParent() == menuBg) menuBg->removeChild(bgBreak);
    // A null bgBreak is the sign that no panel is open or moving. BackKeyReleased and
    // OpenOrClosePanel rely on it, so the pointer must not outlive the layer.
    bgBreak = nullptr;
}

// One button both opens and closes, and IsPopUp says which: set means close, clear means open.
// Only the flag is turned here; the scheduled tick reads it at every step and does the moving, so
// a press in mid-slide simply reverses the panel.
void MainMenuScene::OpenOrClosePanel(bool option) {
    hDatahandler* data = hDatahandler::GetData();
    const char* tick = option ? "OptionUIAppear" : "GoogleUIAppear";
    auto start = [this, option, tick] {
        if (option) schedule(tick, [this](float dt) { OptionUIAppear(dt); }, kSlideTick);
        else schedule(tick, [this](float dt) { GoogleUIAppear(dt); }, kSlideTick);
    };
    if (data->GetIsPopUp()) {
        data->SetIsPopUp(false);
        // A slide already running goes on, the other way.
        if (!isScheduled(tick)) start();
        return;
    }
    if (bgBreak) return;   // still sliding shut
    MakeDimLayer();
    // Set before the tick is started, since a tick that found the flag clear would take the panel
    // for one that is closing.
    data->SetIsPopUp(true);
    start();
}

// Moves the option panel one step in the direction IsPopUp gives and stops itself at the end. On a
// 720 wide background it slides left until x is at most 496.8 and then settles on 489.6; on the
// way out it ends at 1080 or beyond. Settling on a fixed place hides how far the last step
// overshot.
void MainMenuScene::OptionUIAppear(float) {
    hDatahandler* data = hDatahandler::GetData();
    const float W = menuBg->getContentSize().width;
    const float x = optionBG->getPositionX();
    if (data->GetIsPopUp()) {
        if (x <= 0.69f * W) {
            optionBG->setPositionX(0.68f * W);
            unschedule("OptionUIAppear");
        } else {
            optionBG->setPositionX(x - kSlideStep);
        }
        return;
    }
    if (x >= W + 360) {
        // The dim layer goes only when the panel is fully out, so presses on the hub stay blocked
        // during the whole slide.
        RemoveDimLayer();
        data->SetIsPopUp(false);
        unschedule("OptionUIAppear");
        // The panel is out of sight now, so the swap of the Facebook and YouTube entries is first
        // seen at the next opening.
        eng::Node* panel = optionBG->getChildByName("optionPanel");
        eng::Node* youtubeMenu = panel ? panel->getChildByName("slideYoutube") : nullptr;
        eng::Node* facebookMenu = panel ? panel->getChildByName("slideFaceBook") : nullptr;
        eng::Node* youtube = youtubeMenu ? youtubeMenu->getChildByName("slideYoutube") : nullptr;
        eng::Node* facebook = facebookMenu ? facebookMenu->getChildByName("slideFaceBook") : nullptr;
        // Both entries must be found, because changing only one could leave the spot empty or show
        // two buttons on top of each other.
        if (youtube && facebook) {
            const bool youtubeShown = youtube->isVisible();
            youtube->setVisible(!youtubeShown);
            facebook->setVisible(youtubeShown);
        }
        return;
    }
    optionBG->setPositionX(x + kSlideStep);
}

// The mirror of OptionUIAppear for the left panel: it moves right while IsPopUp is set and settles
// at 0.32 of the width, 230.4 on a background of 720, and moves left to -360 or beyond when the
// flag is clear. There are no entries to swap here.
void MainMenuScene::GoogleUIAppear(float) {
    hDatahandler* data = hDatahandler::GetData();
    const float W = menuBg->getContentSize().width;
    const float x = googleBG->getPositionX();
    if (data->GetIsPopUp()) {
        if (x >= 0.318f * W) {
            googleBG->setPositionX(0.32f * W);
            unschedule("GoogleUIAppear");
        } else {
            googleBG->setPositionX(x + kSlideStep);
        }
        return;
    }
    if (x <= -360) {
        RemoveDimLayer();
        data->SetIsPopUp(false);
        unschedule("GoogleUIAppear");
        return;
    }
    googleBG->setPositionX(x - kSlideStep);
}

void MainMenuScene::ClosePanelByDim() {
    // A press during a slide is ignored, so it cannot turn the panel round or start a second tick.
    if (IsPanelSliding()) return;
    const float W = menuBg->getContentSize().width;
    // The panel's place tells which one is open: the option panel rests at 0.68 of the width and
    // the game-service panel at 0.32. If the resting places in the ticks move, these limits of 0.7
    // and 0.3 must still enclose them.
    if (optionBG->getPositionX() <= 0.7f * W)
        schedule("OptionUIAppear", [this](float dt) { OptionUIAppear(dt); }, kSlideTick);
    else if (googleBG->getPositionX() >= 0.3f * W)
        schedule("GoogleUIAppear", [this](float dt) { GoogleUIAppear(dt); }, kSlideTick);
    // Cleared after scheduling but before the first tick runs, so that the tick slides the panel
    // out.
    hDatahandler::GetData()->SetIsPopUp(false);
}

// --- the buttons -----------------------------------------------------------------

void MainMenuScene::GoToShop(int tab, bool resetBack) {
    const e_PriorityScene back =
        resetBack ? ePriorityScene_MainMenuScene : hDatahandler::GetData()->GetBackSceneKind();
    eng::Scene* shop = ShopScene::SceneOn(tab, back, "MainMenuScene");
    if (!shop) return;
    eng::Engine::instance().replaceScene(shop);
}

// Receives the presses of the hub's buttons, its toggles and the dim layer. The id decides, not
// the button, so copies in the panels act like those in the top bar. The click sounds first, even
// for a press that is then ignored.
void MainMenuScene::MenuUICallback(eng::MenuItem* sender) {
    hSound::getInstance()->Sound_Effect(popupkit::kClickSound);
    if (!sender) return;
    hDatahandler* data = hDatahandler::GetData();
    hNetworkMessage* bridge = hNetworkMessage::GetData();
    const int id = sender->getUserData();

    if (id >= kFirstCard && id <= kFirstCard + 7) {
        // The cards do nothing while a popup or a panel is open, so a second lobby cannot be
        // stacked on the first.
        if (data->GetIsPopUp()) return;
        const int cards = id - 99;
        // A one-card game skips the ticket check here. Otherwise the player must hold at least as
        // many tickets as cards: for 4 cards, 4 tickets pass and 3 lead to the question. No ticket
        // is taken at this point.
        if (cards == 1 || data->GetTicket() > cards - 1) {
            data->SetBingoBlockNum(cards);
            data->SetIsPopUp(true);
            SingleGameLobby* lobby = SingleGameLobby::create();
            if (!lobby) {
                eng::log("MainMenuScene: the lobby could not be made");
                // The flag was raised before the lobby was made, so a failure has to lower it
                // again or the cards would stay blocked.
                data->SetIsPopUp(false);
                return;
            }
            addChild(lobby, 0, "SingleGameLobby");
        } else {
            // Set before the question opens, because its yes button passes this value to the shop
            // as the place to return to.
            data->SetBackSceneKind(ePriorityScene_MainMenuScene);
            AddPopup(LackTicketPopup::create(), 0, "LackTicketPopup");
        }
        return;
    }

    switch (id) {
    case kSlideMulti:
    case kMulti: {
        data->SetIsSlideMulti(id == kMulti);
        // The panel's button is pressed while IsPopUp is already set for the panel, so a failure
        // puts the earlier value back. Clearing it outright would make the next press try to open
        // a panel that is already out.
        const bool before = data->GetIsPopUp();
        data->SetIsPopUp(true);
        if (BettingPopup* betting = BettingPopup::create()) {
            addChild(betting, 0, "BettingPopup");
        } else {
            eng::log("MainMenuScene: the stake popup could not be made");
            data->SetIsPopUp(before);
        }
        break;
    }
    case kShop: GoToShop(eTapKind_Gold, true); break;
    case kOption: OpenOrClosePanel(true); break;
    case kGameService: OpenOrClosePanel(false); break;
    case kAchievements:
    case kSlideAchievements: bridge->JniMessage(JNI_SHOW_ACHIEVEMENTS, 0); break;
    case kMoreGames: MoreScene::Open("MainMenuScene"); break;
    case kLeaderboard:
    case kSlideLeaderboard: bridge->JniMessage(JNI_SHOW_LEADERBOARD, 0); break;
    case kFacebook: bridge->JniMessage(JNI_OPEN_FACEBOOK, 0); break;
    case kYoutube: bridge->JniMessage(JNI_OPEN_YOUTUBE, 0); break;
    case kSound: {
        hSound* sound = hSound::getInstance();
        // Each branch sets the new state, stops or starts the music and stores the choice on disk
        // at once, without an upload.
        if (sound->GetisSound()) {
            sound->SetisSound(false);
            sound->Sound_PauseBg();
            hDataManager::GetData()->GameDataSave(eDataKind_IsSound, false, false);
        } else {
            sound->SetisSound(true);
            sound->Sound_StartBg(kMusic);
            hDataManager::GetData()->GameDataSave(eDataKind_IsSound, true, false);
        }
        break;
    }
    case kGoldCounter: GoToShop(eTapKind_Gold, true); break;
    case kTicketCounter: GoToShop(eTapKind_Ticket, true); break;
    case kPowerCounter: GoToShop(eTapKind_Item, true); break;
    case kReward: bridge->sendStringMessage(JNI_REWARD_CODE, bridge->shortId); break;
    case kReview: bridge->JniMessage(JNI_OPEN_REVIEW, 0); break;
    case kShare: bridge->JniMessage(JNI_SHARE, 0); break;
    case kHelp: bridge->JniMessage(JNI_OPEN_HELP, 0); break;
    // Friends and invite reach a match without passing the stake popup, so the stake is set to
    // none here and the bridge is told that the player is waiting.
    case kFriends:
        bridge->JniMessage(JNI_FRIENDS, 0);
        data->SetBettingKind(eBettingKind_None);
        bridge->SetIsWaitingForMatch(true);
        break;
    case kInvite:
        bridge->JniMessage(JNI_INVITE, 0);
        data->SetBettingKind(eBettingKind_None);
        bridge->SetIsWaitingForMatch(true);
        break;
    case kSignIn: bridge->JniMessage(JNI_TOGGLE_SIGN_IN, 0); break;
    case kProfile:
        if (eng::Scene* profile = MyInfoScene::scene()) eng::Engine::instance().replaceScene(profile);
        break;
    case kDimLayer: ClosePanelByDim(); break;
    case kSpin:
        // The wheel opens only when nothing else is open. The flag is raised before the popup is
        // made and lowered again if that fails.
        if (data->GetIsPopUp()) break;
        data->SetIsPopUp(true);
        if (SpinPopup* spin = SpinPopup::create()) {
            addChild(spin, 0, "SpinPopup");
        } else {
            eng::log("MainMenuScene: the prize wheel could not be made");
            data->SetIsPopUp(false);
        }
        break;
    case kExit:
        if (data->GetIsPopUp()) break;
        OpenExitQuestion();
        break;
    case kGdpr:
        // IsPopUp is not touched, since it belongs to the option panel this button sits on. Depth
        // 5 puts the popup over the background and the panels on it.
        AddPopup(OptionGdprPopup::create(), 5, "OptionGdprPopup");
        break;
    default: break;
    }
}

// --- the back key ------------------------------------------------------------------

void MainMenuScene::BackKeyReleased() {
    // Ours only when nothing that listens lies over the hub (BackKeyRoad).
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    hSound::getInstance()->Sound_Effect(popupkit::kClickSound);
    // A press during a slide has been claimed and clicked but does nothing more, so it cannot open
    // the exit question over a moving panel.
    if (IsPanelSliding()) return;
    // A panel is open while its dim layer is there, whatever IsPopUp says.
    if (bgBreak) {
        const float W = menuBg->getContentSize().width;
        // Cleared so that the tick scheduled next moves the panel out and not in. The option panel
        // is recognised by its place; if it is not the open one, it must be the other.
        hDatahandler::GetData()->SetIsPopUp(false);
        if (optionBG->getPositionX() <= 0.7f * W)
            schedule("OptionUIAppear", [this](float dt) { OptionUIAppear(dt); }, kSlideTick);
        else
            schedule("GoogleUIAppear", [this](float dt) { GoogleUIAppear(dt); }, kSlideTick);
        return;
    }
    OpenExitQuestion();
}

void MainMenuScene::OpenExitQuestion() {
    hDatahandler* data = hDatahandler::GetData();
    // Raised before the question is made, as EndGamePopup expects. Its Close lowers the flag
    // again, so only the failed case is handled here.
    data->SetIsPopUp(true);
    if (EndGamePopup* exitQuestion = EndGamePopup::create()) {
        addChild(exitQuestion, 0, "EndGamePopup");
    } else {
        eng::log("MainMenuScene: the exit question could not be made");
        data->SetIsPopUp(false);
    }
}
