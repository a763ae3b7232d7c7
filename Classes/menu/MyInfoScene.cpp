/*
 * Builds the player's profile screen once from the live data and keeps little of it up to date
 * afterwards. init() takes the back key, lays out the widgets through MyInfoUiset() and starts the
 * frame update, which mirrors the bridge's sign-in state into the toggle. Presses arrive in
 * MyInfoUICallBack(), told apart by user data, and the back key in BackKeyReleased(). Scene
 * changes go through Leave(), whose `leaving` flag makes later input a no-op. The static helpers
 * turn experience, names, nation codes and match counts into what is shown.
 */
#include "menu/MyInfoScene.h"

#include <cstdio>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Actions.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "game_popups/PopupKit.h"
#include "menu/MainMenuScene.h"
#include "shop/ShopScene.h"

namespace {

constexpr int kOwnFlag = ePriorityScene_MyInfoScene;
// Used for an unknown nation and also when a nation's own picture cannot be loaded.
constexpr const char* kNeutralFlag = "nationflag/middle/none.png";

// A row's upper bound is the next row's lower bound, and its ticketsNext repeats the next row's
// ticketsNow, so a changed number has to change in both rows and in LevelFor(), which has the
// limits written out again. The last row's equal bounds tell GaugePercent() that this is the top
// level.
constexpr MyInfoScene::Level kLevels[] = {
    {1, 0, 30, "x10", "x15"},
    {2, 30, 130, "x15", "x20"},
    {3, 130, 630, "x20", "x25"},
    {4, 630, 1630, "x25", "x30"},
    {5, 1630, 1630, "x30", "x30"},
};

using popupkit::At;

eng::Label* AddText(eng::Node* parent, const std::string& text, const char* font, float size, bool system,
                    const eng::Vec2& at, const eng::Vec2& anchor, const std::string& name, int z = 0) {
    eng::Label* label = system ? eng::Label::createWithSystemFont(text, font, size)
                               : eng::Label::createWithTTF(text, font, size);
    label->setName(name);
    label->setColor(eng::Color3B::WHITE);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label, z);
    return label;
}

// Gives the item a menu of its own and positions the menu instead of the item. As the menu holds
// nothing else, hiding it hides the item, which is how the rules bar and page are swapped.
eng::Menu* OwnMenu(eng::Node* parent, eng::MenuItem* item, const eng::Vec2& at, int z = 0) {
    eng::Menu* menu = eng::Menu::create({item});
    menu->setName(item->getName());
    menu->setPosition(at);
    parent->addChild(menu, z);
    return menu;
}

// Where the UTF-8 character holding byte `i` starts.
std::size_t CharStart(const std::string& s, std::size_t i) {
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    // Bytes of the form 10xxxxxx continue a character, so the loop has walked back over them to
    // its first byte. Index 0 ends the walk even in malformed text.
    return i;
}

}  // namespace

eng::Scene* MyInfoScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    if (MyInfoScene* layer = create()) scene->addChild(layer, 0, "MyInfoScene");
    else eng::log("MyInfoScene: the profile could not be made");
    return scene;
}

MyInfoScene* MyInfoScene::create() { return eng::makeRef<MyInfoScene>(); }

// The limits are tested in rising order, so the first match is the level: 29 gives level 1, 30
// gives level 2, and 1630 or more gives level 5. Negative experience falls into level 1.
MyInfoScene::Level MyInfoScene::LevelFor(int exp) {
    if (exp <= 29) return kLevels[0];
    if (exp <= 129) return kLevels[1];
    if (exp <= 629) return kLevels[2];
    if (exp <= 1629) return kLevels[3];
    return kLevels[4];
}

// Example: 80 experience is level 2 with bounds 30 and 130, so (80 - 30) / 100 gives 50%.
// LevelFor() keeps the experience below the upper bound for levels 1 to 4, so no cap at 100 is
// needed.
float MyInfoScene::GaugePercent(int exp) {
    const Level level = LevelFor(exp);
    // Level 5 shows a full gauge; returning here also avoids a division by zero.
    if (level.upper == level.lower) return 100.0f;
    double percent = (static_cast<double>(exp) - level.lower) / (level.upper - level.lower) * 100.0;
    if (percent < 0) percent = 0;   // a negative experience shows an empty gauge
    return static_cast<float>(percent);
}

// The limit counts bytes, not characters. Five two-byte characters make 10 bytes; byte 9 is the
// second byte of the fifth, so the cut moves back to 8 and four characters stay before the dots.
std::string MyInfoScene::ShortName(const std::string& name) {
    if (name.size() < 10) return name;
    // Cut at nine bytes, but never inside a character: a cut character would
    // show as garbage.
    return name.substr(0, CharStart(name, 9)) + "...";
}

std::string MyInfoScene::FlagPicture(const std::string& nation) {
    // The nation comes from the Java part; only a two-letter code may name a
    // file.
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const bool code = nation.size() == 2 && letter(nation[0]) && letter(nation[1]);
    // An empty nation fails the length test and gets the neutral flag too. Letter case is kept as
    // it came and becomes part of the file name.
    if (!code || nation == "zz") return kNeutralFlag;
    return "nationflag/middle/" + nation + ".png";
}

// The division truncates: 2 wins of 3 give 200 / 3 = 66, shown as 66%. The product is widened
// first, since wins x 100 would overflow an int above about 21 million wins. The early return also
// guards the division against zero.
std::string MyInfoScene::WinRate(int wins, int played) {
    if (played <= 0) return "0%";
    // In whole numbers: a floating-point quotient lands just under the exact
    // percentage for some counts (29 wins of 100 would read 28%).
    const long long rate = static_cast<long long>(wins) * 100 / played;
    return std::to_string(rate) + "%";
}

// update() uses signInToggle without a null test, so MyInfoUiset() has to run before
// scheduleUpdate().
bool MyInfoScene::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);
    hNetworkMessage::GetData()->JniMessage(JNI_HIDE_BANNER, 0);
    MyInfoUiset();
    scheduleUpdate();
    hDatahandler::GetData()->IsMenuReached = true;
    hNetworkMessage::GetData()->sendStringMessage(JNI_SCREEN_NAME, "MyInfo");
    return true;
}

// The live data is read once, while building. The toggle, the name label and the two rules menus
// are kept as members because later presses or updates change them.
void MyInfoScene::MyInfoUiset() {
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* saved = hDataManager::GetData();
    hNetworkMessage* bridge = hNetworkMessage::GetData();
    const eng::Size win = popupkit::WinSize();
    const e_LanguageKind language = bridge->GetLanguageKind();
    const bool korean = language == eLanguageKind_Korean;
    auto onPress = [this](eng::MenuItem* sender) { MyInfoUICallBack(sender); };
    const eng::Vec2 middle(0.5f, 0.5f), rightMiddle(1.0f, 0.5f), leftMiddle(0.0f, 0.5f);

    eng::Sprite* bg = popupkit::Picture("ingame/bg.webp", win);
    bg->setName("background");
    bg->setPosition(0.5f * win.width, 0.5f * win.height);
    addChild(bg);
    eng::Sprite* frame = popupkit::Picture("shop/shop_bg.webp", eng::Size(680, 900));
    frame->setName("frame");
    frame->setPosition(0.5f * win.width, 0.41f * win.height);
    addChild(frame);

    // The counters and the way back.
    eng::MenuItemSprite* gold = popupkit::Button("common/gold.webp", kGold, "gold", eng::Size(250, 70), onPress);
    OwnMenu(this, gold, eng::Vec2(0.3f * win.width, 0.85f * win.height));
    AddText(gold, saved->commaNumberFunc(data->GetGold()), "fonts/arial.ttf", 35, false, At(gold, 0.78f, 0.45f),
            rightMiddle, "count");
    eng::MenuItemSprite* ticket =
        popupkit::Button("common/ticket.webp", kTicket, "ticket", eng::Size(250, 70), onPress);
    OwnMenu(this, ticket, eng::Vec2(0.7f * win.width, 0.85f * win.height));
    AddText(ticket, saved->commaNumberFunc(data->GetTicket()), "fonts/arial.ttf", 32, false,
            At(ticket, 0.74f, 0.45f), rightMiddle, "count");
    OwnMenu(this, popupkit::Button("common/back_s.webp", kBack, "back", eng::Size(70, 70), onPress),
            eng::Vec2(0.06f * win.width, 0.85f * win.height));

    // Name, flag and sign-in.
    eng::Sprite* namePanel = popupkit::Picture("my/id.webp", eng::Size(640, 100));
    namePanel->setName("namePanel");
    namePanel->setPosition(0.5f * win.width, 0.71f * win.height);
    addChild(namePanel);
    const std::string flagFile = FlagPicture(data->GetPlayerInfo().nation);
    eng::Sprite* flag = eng::Sprite::create(flagFile);
    // The nation's flag is tried first, then the neutral one, and last a Picture() with a fallback
    // size, because the code below uses the sprite without a null test.
    if (!flag && flagFile != kNeutralFlag) flag = eng::Sprite::create(kNeutralFlag);
    if (!flag) flag = popupkit::Picture(kNeutralFlag, eng::Size(60, 40));
    flag->setName("flag");
    flag->setPosition(At(namePanel, 0.135f, 0.515f));
    namePanel->addChild(flag);

    const bool signedIn = bridge->GetIsSignIn();
    // Index 0 shows the sign-in picture and index 1 the sign-out picture, so the index equals the
    // signed-in state. update() relies on this order.
    signInToggle = eng::MenuItemToggle::create(
        onPress, {eng::MenuItemSprite::create(popupkit::Picture("my/sign_in.webp", eng::Size(120, 60)), nullptr),
                  eng::MenuItemSprite::create(popupkit::Picture("my/sign_out.webp", eng::Size(120, 60)), nullptr)});
    signInToggle->setUserData(kSignIn);
    signInToggle->setName("signIn");
    signInToggle->setSelectedIndex(signedIn ? 1 : 0);
    OwnMenu(namePanel, signInToggle, At(namePanel, 0.83f, 0.51f));

    std::string shown = data->GetPlayerName();
    // A signed-out player without a name gets a made-up one: the number 7 gives Player007. It goes
    // to the label and is not saved, so the next visit may show another number. Its nine
    // characters are below the limit of ShortName().
    if (!signedIn && shown.empty()) {
        char name[16];
        std::snprintf(name, sizeof name, "Player%03d", eng::randomInt(1, 999));
        shown = name;
    } else {
        shown = ShortName(shown);
    }
    nameLabel = AddText(namePanel, shown, "Helvetica", 30, true, At(namePanel, 0.5f, 0.5f), middle, "name");

    // The daily-ticket panel with the level and its gauge.
    const int exp = data->GetExp();
    const Level level = LevelFor(exp);
    eng::Sprite* panel = popupkit::Picture("my/everyday_bg.webp", eng::Size(640, 200));
    panel->setName("everydayPanel");
    panel->setPosition(0.5f * win.width, 0.57f * win.height);
    addChild(panel, 2);
    eng::Sprite* now = popupkit::Picture("my/lv_ticket0.webp", eng::Size(120, 60));
    now->setPosition(At(panel, 0.23f, 0.76f));
    panel->addChild(now);
    AddText(now, level.ticketsNow, "fonts/arial.ttf", 28, false, At(now, 0.73f, 0.57f), middle, "ticketsNow");
    eng::Sprite* next = popupkit::Picture("my/lv_ticket1.webp", eng::Size(120, 60));
    next->setPosition(At(panel, 0.77f, 0.76f));
    panel->addChild(next);
    AddText(next, level.ticketsNext, "fonts/arial.ttf", 28, false, At(next, 0.73f, 0.57f), middle, "ticketsNext");
    eng::Sprite* panelTitle = popupkit::Picture("my/everyday.webp", eng::Size(300, 50));
    panelTitle->setPosition(0.5f * win.width, 0.62f * win.height);
    addChild(panelTitle, 2);
    char file[32];
    std::snprintf(file, sizeof file, "my/lv%d.webp", level.level);
    eng::Sprite* levelNow = popupkit::Picture(file, eng::Size(80, 80));
    levelNow->setName("levelNow");
    levelNow->setPosition(At(panel, 0.15f, 0.5f));
    panel->addChild(levelNow, 2);
    // Level 2 shows lv3 on the right side; level 5 has no next level and repeats its own picture.
    std::snprintf(file, sizeof file, "my/lv%d.webp", level.level < 5 ? level.level + 1 : 5);
    eng::Sprite* levelNext = popupkit::Picture(file, eng::Size(80, 80));
    levelNext->setName("levelNext");
    levelNext->setPosition(At(panel, 0.85f, 0.5f));
    panel->addChild(levelNext, 2);
    eng::Sprite* gaugeFrame = popupkit::Picture("my/lv_gage0.webp", eng::Size(360, 30));
    gaugeFrame->setPosition(At(panel, 0.5f, 0.5f));
    panel->addChild(gaugeFrame);
    if (eng::ProgressTimer* gauge =
            eng::ProgressTimer::create(popupkit::Picture("my/lv_gage1.webp", eng::Size(350, 24)))) {
        gauge->setName("gauge");
        gauge->setType(eng::ProgressType::Bar);
        // A midpoint on the left edge and a change along x alone make the bar fill from left to
        // right.
        gauge->setMidpoint(eng::Vec2(0.0f, 0.5f));
        gauge->setBarChangeRate(eng::Vec2(1.0f, 0.0f));
        gauge->setPercentage(0);
        gauge->setPosition(At(panel, 0.5f, 0.5f));
        panel->addChild(gauge);
        gauge->runAction(eng::ProgressTo::create(1.0, GaugePercent(exp)));
    }

    // The level-point rules: a closed bar, and the page it opens to.
    const float titleSize = language == eLanguageKind_Turkish || language == eLanguageKind_Russian ? 28.0f : 30.0f;
    // The title belongs to the layer at z 3, above the bar and the page at z 2, so it stays
    // visible whichever of the two is shown.
    AddText(this, bridge->transLanguage(eTransLanguageKind_LevelUp), "Helvetica", titleSize, true,
            eng::Vec2(0.12f * win.width, 0.5175f * win.height), leftMiddle, "rulesTitle", 3);
    eng::MenuItemSprite* bar =
        eng::MenuItemSprite::create(popupkit::Picture("my/lv_point0.webp", eng::Size(640, 60)), onPress);
    bar->setUserData(kRulesBar);
    bar->setName("rulesBar");
    bar->setPressedTint(eng::Color3B::WHITE);   // the bar and the page have no pressed picture
    // The bar and the page both hang from their top centre, and their menus stand at the same
    // point, so the page opens downwards from where the bar was.
    bar->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    rulesBarMenu = OwnMenu(this, bar, eng::Vec2(0.5f * win.width, 0.544f * win.height), 2);
    eng::MenuItemSprite* page =
        eng::MenuItemSprite::create(popupkit::Picture("my/lv_point1.webp", eng::Size(640, 400)), onPress);
    page->setUserData(kRulesPage);
    page->setName("rulesPage");
    page->setPressedTint(eng::Color3B::WHITE);
    page->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    const float ruleSize = language == eLanguageKind_Spanish ? 21.0f : 25.0f;
    // The numbers 1 to 7 are used directly as text ids, so those enumerators must stay the seven
    // rule texts in this order. Rows go down by a tenth of the page's height: rule 1 at 0.75, rule
    // 7 at 0.15.
    for (int i = 1; i <= 7; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "rule%d", i);
        AddText(page, bridge->transLanguage(static_cast<e_transLanguageKind>(i)), "Helvetica", ruleSize, true,
                At(page, 0.05f, 0.85f - 0.1f * i), leftMiddle, name);
    }
    rulesPageMenu = OwnMenu(this, page, eng::Vec2(0.5f * win.width, 0.544f * win.height), 2);
    rulesPageMenu->setVisible(false);

    // The statistics.
    eng::Sprite* first = popupkit::Picture(korean ? "my/text_first.webp" : "my/text_first_e.webp", eng::Size(640, 70));
    first->setName("firstPlay");
    first->setPosition(0.5f * win.width, 0.42f * win.height);
    addChild(first);
    // Room for any three ints: up to 11 characters each, two dots and the end mark make 36 bytes.
    char date[48];
    std::snprintf(date, sizeof date, "%d.%d.%d", data->GetfirstYear(), data->GetfirstMonth(), data->GetfirstDay());
    AddText(first, date, "fonts/arial.ttf", 30, false, At(first, 0.99f, 1.1f), eng::Vec2(1.0f, 1.0f), "date");

    eng::Sprite* bingo = popupkit::Picture(korean ? "my/text_bingo.webp" : "my/text_bingo_e.webp", eng::Size(640, 150));
    bingo->setName("bingoStats");
    bingo->setPosition(0.5f * win.width, 0.3f * win.height);
    addChild(bingo);
    AddText(bingo, saved->commaNumberFunc(data->GetTotalPlayCount()), "fonts/arial.ttf", 30, false,
            At(bingo, 0.99f, 0.86f), rightMiddle, "played");
    AddText(bingo, saved->commaNumberFunc(data->GetChampionCount()), "fonts/arial.ttf", 30, false,
            At(bingo, 0.99f, 0.5f), rightMiddle, "firstPlaces");
    AddText(bingo, saved->commaNumberFunc(data->GetbingoSuccessCount()), "fonts/arial.ttf", 30, false,
            At(bingo, 0.99f, 0.14f), rightMiddle, "bingos");

    eng::Sprite* multi = popupkit::Picture(korean ? "my/text_multi.webp" : "my/text_multi_e.webp", eng::Size(640, 150));
    multi->setName("matchStats");
    multi->setPosition(0.5f * win.width, 0.14f * win.height);
    addChild(multi);
    AddText(multi, WinRate(data->GetWinCount_multi(), data->GetTotalPlayCount_multi()), "fonts/arial.ttf", 30, false,
            At(multi, 0.99f, 0.86f), rightMiddle, "winRate");
    AddText(multi, saved->commaNumberFunc(data->GetTotalPlayCount_multi()), "fonts/arial.ttf", 30, false,
            At(multi, 0.99f, 0.5f), rightMiddle, "played");
    AddText(multi, saved->commaNumberFunc(data->GetWinCount_multi()), "fonts/arial.ttf", 30, false,
            At(multi, 0.99f, 0.14f), rightMiddle, "won");
}

// Setting the index from the reported state makes the picture follow a sign-in that completes
// later, and corrects a toggle that a press has flipped while the state stayed the same. The name
// is not refreshed here.
void MyInfoScene::update(float) {
    signInToggle->setSelectedIndex(hNetworkMessage::GetData()->GetIsSignIn() ? 1 : 0);
}

// With a null scene `leaving` stays false, so the buttons of this screen go on working.
void MyInfoScene::Leave(eng::Scene* next) {
    if (!next) {
        eng::log("MyInfoScene: the next screen could not be made, staying");
        return;
    }
    // Set before the scene is replaced, so that another press does not start a second change.
    leaving = true;
    eng::Engine::instance().replaceScene(next);
}

void MyInfoScene::MyInfoUICallBack(eng::MenuItem* sender) {
    popupkit::Click();
    if (!sender || leaving) return;
    hDatahandler* data = hDatahandler::GetData();
    switch (sender->getUserData()) {
    case kBack:
        popupkit::ReleaseBackKey(kOwnFlag);
        Leave(MainMenuScene::MainScene());
        break;
    case kGold:
    case kTicket: {
        // Both values are in place before the shop is made and are put back if it could not be, so
        // a failed attempt leaves the shared state as it was.
        const e_PriorityScene previousBack = data->GetBackSceneKind();
        const int previousKind = data->GetShopKind();
        data->SetBackSceneKind(ePriorityScene_MyInfoScene);
        data->SetShopKind(sender->getUserData() == kGold ? eTapKind_Gold : eTapKind_Ticket);
        eng::Scene* shop = ShopScene::scene();
        if (!shop) {
            data->SetBackSceneKind(previousBack);
            data->SetShopKind(previousKind);
        }
        Leave(shop);
        break;
    }
    // This asks the bridge to toggle and reads the name again at once; the toggle's picture is
    // left to update().
    case kSignIn:
        hNetworkMessage::GetData()->JniMessage(JNI_TOGGLE_SIGN_IN, 0);
        nameLabel->setString(ShortName(data->GetPlayerName()));
        break;
    case kRulesBar:
        rulesBarMenu->setVisible(false);
        rulesPageMenu->setVisible(true);
        break;
    case kRulesPage:
        rulesBarMenu->setVisible(true);
        rulesPageMenu->setVisible(false);
        break;
    default: break;
    }
}

// Same way out as the back button, but the key has to be claimed first; when the claim is refused,
// nothing happens. `leaving` is tested before the claim, so a screen on its way out does not claim
// the key.
void MyInfoScene::BackKeyReleased() {
    if (leaving) return;
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    popupkit::Click();
    Leave(MainMenuScene::MainScene());
}
