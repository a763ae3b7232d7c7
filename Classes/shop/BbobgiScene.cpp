/*
 * Runs a prize-draw machine where each draw costs gold and one card. A button press goes through
 * BbobgiUICallBack and BuyDraws to UseBbobgi, which rolls every prize, credits and saves them, and
 * only then starts the animation. ShowGetItem and ItemBbobgiResult then take turns, one prize a
 * round, until FinishPurchase. The child named "bgBlock" is both the touch blocker and the sign
 * that a purchase is running, so each path through the reveal has to end by removing it. Row
 * totals survive a trip to the shop through hDatahandler, while leaving for the main menu forfeits
 * them and the remaining cards.
 */
#include "shop/BbobgiScene.h"

#include <algorithm>
#include <climits>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Actions.h"
#include "engine/DigitLabel.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "menu/LackGoldPopup.h"
#include "menu/MainMenuScene.h"
#include "shop/ShopScene.h"

namespace {

constexpr const char* kClickSound = "sound/ogg/bingo_01.ogg";
constexpr const char* kDropSound = "sound/ogg/bingo_86.ogg";
constexpr const char* kRevealSound = "sound/ogg/bingo_87.ogg";
constexpr float kLeaveDelay = 0.4f;
// The advert needs a count above this: 31 asks for one, 30 does not.
constexpr int kReviewCountForAdvert = 30;
constexpr int kDrawRange = 10000;      // r from 0 to 10000, both ends included
constexpr int kShineActionTag = 1;
constexpr float kRowFontSize = 42;
constexpr float kSmallGoldRowFontSize = 35;
constexpr int kGoldRowShrinksAbove = 999;

// One prize kind: what it credits and how its reveal is drawn.
struct PrizeKind {
    // PrizeKindOf compares this exactly, case included.
    const char* name;       // in the prize table
    float rowLabelY;        // fraction of the reward list's height
    // The flash of the same row sits 2 above this height, so the two are changed together.
    float flightY;          // in the drawn ball's coordinates
    eng::Vec2 flash;
    const char* picture;
    // Not the same as the position in kKinds: ITEM_POWERUP_03 is at position 2 but stores its row
    // under 3. Each index from 0 to 6 is used once, so no two rows share a stored total.
    int rowCountIndex;      // in hDatahandler::BbobgiRowCounts
};

// The position in this table is the prize kind used everywhere else, including the switches in
// Owned and SetOwned. Rows must therefore stay in the order of the eBbobgiPrize_ values, or a
// prize would be credited to the wrong stock.
const PrizeKind kKinds[BbobgiScene::kPrizeKinds] = {
    {"ITEM_CHIP", 0.102f, 60, eng::Vec2(345, 62), "machine/reward_item6.webp", 0},
    {"ITEM_COUPON", 0.234f, 150, eng::Vec2(345, 152), "machine/reward_item5.webp", 1},
    {"ITEM_POWERUP_03", 0.898f, 600, eng::Vec2(345, 602), "machine/reward_item0.webp", 3},
    {"ITEM_POWERUP_01", 0.5f, 330, eng::Vec2(345, 332), "machine/reward_item3.webp", 2},
    {"ITEM_POWERUP_02", 0.367f, 240, eng::Vec2(345, 242), "machine/reward_item4.webp", 6},
    {"ITEM_POWERUP_04", 0.766f, 510, eng::Vec2(345, 512), "machine/reward_item1.webp", 4},
    {"ITEM_POWERUP_05", 0.633f, 420, eng::Vec2(345, 422), "machine/reward_item2.webp", 5},
};

// The drawn ball's colours: closed and open pictures.
const char* const kBallClosed[5] = {"machine/ball_b00.webp", "machine/ball_g00.webp", "machine/ball_p00.webp",
                                    "machine/ball_y00.webp", "machine/ball_r00.webp"};
// Same colour order as kBallClosed, since one index picks both pictures of a ball.
const char* const kBallOpen[5] = {"machine/ball_b02.webp", "machine/ball_g02.webp", "machine/ball_p02.webp",
                                  "machine/ball_y02.webp", "machine/ball_r02.webp"};
// The colours of the 25 decorative balls, in order (b g p y r = 0 to 4).
constexpr const char kBallColours[] = "ybprgbprgybprgyybprgbprgy";

// 'r' has no case of its own: it gets 4 through the default, as would any other character.
int ColourIndex(char c) {
    switch (c) {
    case 'b': return 0;
    case 'g': return 1;
    case 'p': return 2;
    case 'y': return 3;
    default: return 4;
    }
}

// The decorative balls' paths, in fractions of the machine body.
struct BallPath {
    // Curve A ends at this height, in the middle of the body's width. Curve B ends near height
    // 0.61 on every path.
    float aEndHeight;
    eng::Vec2 a1, a2, b1, b2;
    // Curve B runs before curve A, so the ball finishes at the top instead of near the bottom end.
    bool bFirst;
};
// The number of paths is tied to randomInt(0, 10) and to the range check in BallMoveReStart:
// adding a path means changing all three.
const BallPath kPaths[11] = {
    {0.94f, {0.6f, 0.85f}, {0.6f, 0.87f}, {0.4f, 0.87f}, {0.4f, 0.85f}, false},
    {0.94f, {0.7f, 0.85f}, {0.7f, 0.87f}, {0.3f, 0.87f}, {0.3f, 0.85f}, false},
    {0.82f, {0.9f, 0.75f}, {0.9f, 0.77f}, {0.1f, 0.77f}, {0.1f, 0.75f}, false},
    {0.82f, {0.9f, 0.75f}, {0.9f, 0.87f}, {0.1f, 0.87f}, {0.1f, 0.75f}, false},
    {0.94f, {0.65f, 0.75f}, {0.65f, 0.87f}, {0.35f, 0.87f}, {0.35f, 0.75f}, true},
    {0.94f, {0.9f, 0.65f}, {0.9f, 0.87f}, {0.1f, 0.87f}, {0.15f, 0.65f}, true},
    {0.94f, {0.2f, 0.45f}, {0.1f, 0.87f}, {0.9f, 0.87f}, {0.8f, 0.45f}, false},
    {0.94f, {0.1f, 0.85f}, {0.1f, 0.87f}, {0.9f, 0.87f}, {0.9f, 0.85f}, false},
    {0.76f, {0.15f, 0.55f}, {0.15f, 0.65f}, {0.9f, 0.67f}, {0.9f, 0.61f}, false},
    {0.66f, {0.1f, 0.85f}, {0.1f, 0.95f}, {1.0f, 0.97f}, {1.0f, 0.85f}, false},
    {0.76f, {0.35f, 0.85f}, {0.35f, 0.95f}, {0.85f, 0.97f}, {0.85f, 0.85f}, false},
};

eng::Sprite* Picture(const std::string& file, const eng::Size& fallback) {
    if (eng::Sprite* s = eng::Sprite::create(file)) return s;
    return eng::Sprite::createStandIn(file, fallback);
}

// Turns fractions into the parent's own coordinates: (0.5, 0.25) in a 400 by 700 parent is (200,
// 175).
eng::Vec2 Of(const eng::Node* parent, float fx, float fy) {
    const eng::Size& s = parent->getContentSize();
    return eng::Vec2(fx * s.width, fy * s.height);
}

// Sets the flags from `top` to 0, `top` included. A caller that clears them and wants its own flag
// up has to raise it afterwards.
void SetFlagsDownFrom(int top, bool value) {
    for (int i = top; i >= 0; --i) hDatahandler::GetData()->SetScenePriority(i, value);
}

int Clamped(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The sum is made in 64 bits because int overflow is undefined. INT_MAX plus 5 stays INT_MAX.
int PlusSaturated(int value, int add) { return Clamped(static_cast<long long>(value) + add); }

// A frame animation of `files`, or a plain wait of the same length when none
// of its pictures can be loaded, so the timing of what follows never changes.
eng::FiniteTimeAction* FramesOrWait(const std::vector<std::string>& files, float delayPerFrame) {
    if (eng::Animation* frames = eng::Animation::createWithFiles(files, delayPerFrame)) {
        if (eng::Animate* animate = eng::Animate::create(frames)) return animate;
    }
    // Three files at 0.2 seconds give a wait of 0.6 seconds.
    return eng::DelayTime::create(files.size() * static_cast<double>(delayPerFrame));
}

// Owned and SetOwned must cover the same kinds: CreditPurchase reads with one and writes with the
// other, and a kind missing from either would lose the prize or the old stock.
int Owned(int kind) {
    hDatahandler* data = hDatahandler::GetData();
    switch (kind) {
    case eBbobgiPrize_Chip: return data->GetGold();
    case eBbobgiPrize_Coupon: return data->GetTicket();
    case eBbobgiPrize_RandomMaching: return data->GetRandomMaching();
    case eBbobgiPrize_ChipItem: return data->GetChipItem();
    case eBbobgiPrize_BbobgiItem: return data->GetBbobgiItem();
    case eBbobgiPrize_RandomMachingDouble: return data->GetRandomMachingDoubleitem();
    case eBbobgiPrize_SuccessBingo: return data->GetSuccessBingoItem();
    default: return 0;
    }
}

void SetOwned(int kind, int value) {
    hDatahandler* data = hDatahandler::GetData();
    switch (kind) {
    case eBbobgiPrize_Chip: data->SetGold(value); break;
    case eBbobgiPrize_Coupon: data->SetTicket(value); break;
    case eBbobgiPrize_RandomMaching: data->SetRandomMaching(value); break;
    case eBbobgiPrize_ChipItem: data->SetChipItem(value); break;
    case eBbobgiPrize_BbobgiItem: data->SetBbobgiItem(value); break;
    case eBbobgiPrize_RandomMachingDouble: data->SetRandomMachingDoubleitem(value); break;
    case eBbobgiPrize_SuccessBingo: data->SetSuccessBingoItem(value); break;
    default: break;
    }
}

}  // namespace

// Gives -1 for a name that is not in kKinds. BbobgiDataReceive treats such a draw as one without a
// prize, and UseBbobgi pays it back.
int BbobgiScene::PrizeKindOf(const std::string& name) {
    for (int kind = 0; kind < kPrizeKinds; ++kind) {
        if (name == kKinds[kind].name) return kind;
    }
    return -1;
}

int BbobgiScene::RowCountIndexOf(int kind) { return ValidKind(kind) ? kKinds[kind].rowCountIndex : -1; }

eng::Scene* BbobgiScene::scene() {
    BbobgiScene* layer = BbobgiScene::create();
    if (!layer) return nullptr;   // the callers have their own way on
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer, 0, "BbobgiScene");
    return scene;
}

BbobgiScene* BbobgiScene::create() { return eng::makeRef<BbobgiScene>(); }

BbobgiScene::~BbobgiScene() = default;

bool BbobgiScene::init() {
    if (!eng::Layer::init()) return false;

    eng::KeyListener* keys = eng::KeyListener::create();
    keys->onKeyReleased = [this](eng::KeyCode key) {
        if (key == eng::KeyCode::Back) BackKeyReleased();
    };
    addKeyListener(keys);
    // This lowers the scene's own flag too, so the line that raises it has to come second.
    // BackKeyReleased depends on that flag.
    SetFlagsDownFrom(ePriorityScene_BbobgiScene, false);
    hDatahandler::GetData()->SetScenePriority(ePriorityScene_BbobgiScene, true);

    hDataManager::GetData()->LoadBbobgiData();

    // The list keeps growing over all purchases made in this scene and showIndex runs on along it,
    // so both must start from zero together.
    getItemList.clear();
    showIndex = 0;
    showRemain = 0;
    ballColor = 0;
    for (int& total : rollTotal) total = 0;

    BbobgiSceneUISet();
    hNetworkMessage::GetData()->sendStringMessage(JNI_SCREEN_NAME, "GACHA");
    return true;
}

// Builds the whole screen from the saved counts. Several children get names that later code looks
// up, such as "allButton", "onceButton", "ballShine" and "selectedBall", so a renamed child must
// be renamed in the lookups too.
void BbobgiScene::BbobgiSceneUISet() {
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* manager = hDataManager::GetData();
    const eng::Size win = eng::Engine::instance().getWinSize();
    auto callback = [this](eng::MenuItem* sender) { BbobgiUICallBack(sender); };
    auto button = [&](const std::string& file, const eng::Size& fallback, int id, const eng::Vec2& pos,
                      const std::string& menuName) {
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(Picture(file, fallback), callback);
        // This id is what BbobgiUICallBack switches on; all buttons share that one callback.
        item->setUserData(id);
        item->setName("item");
        eng::Menu* menu = eng::Menu::create({item});
        menu->setPosition(pos);
        // The name goes on the menu, not on the item, because RefreshCardButtons finds the menu by
        // it to disable and grey it.
        addChild(menu, 0, menuName);
        return item;
    };
    auto arial = [](const std::string& text, float size) {
        eng::Label* label = eng::Label::createWithTTF(text, "fonts/arial.ttf", size);
        label->setColor(eng::Color3B::WHITE);
        return label;
    };

    eng::Sprite* background = Picture("ingame/bg.webp", win);
    background->setPosition(win.width * 0.5f, win.height * 0.5f);
    addChild(background, 0, "bg");

    eng::MenuItemSprite* gold = button("common/gold.webp", eng::Size(260, 70), kGoldShop,
                                       eng::Vec2(win.width * 0.3f, win.height * 0.85f), "goldButton");
    goldLabel = arial(manager->commaNumberFunc(data->GetGold()), 35);
    // Anchored at its right edge, the number grows to the left as it gains digits and keeps its
    // distance from the picture's right side.
    goldLabel->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_RIGHT);
    goldLabel->setPosition(Of(gold, 0.78f, 0.45f));
    gold->addChild(goldLabel, 0, "goldLabel");

    eng::MenuItemSprite* ticket = button("common/ticket.webp", eng::Size(260, 70), kTicketShop,
                                         eng::Vec2(win.width * 0.7f, win.height * 0.85f), "ticketButton");
    ticketLabel = arial(manager->commaNumberFunc(data->GetTicket()), 32);
    ticketLabel->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_RIGHT);
    ticketLabel->setPosition(Of(ticket, 0.74f, 0.45f));
    ticket->addChild(ticketLabel, 0, "ticketLabel");

    machineBody = Picture("machine/machine_body.webp", eng::Size(400, 700));
    machineBody->setPosition(win.width * 0.3f, win.height * 0.45f);
    addChild(machineBody, 0, "machineBody");

    eng::Sprite* light = Picture("machine/machine_light.webp", eng::Size(300, 80));
    light->setPosition(Of(machineBody, 0.5f, 0.416f));
    machineBody->addChild(light, 0, "machineLight");

    // The count is the one part that may be left out. cardCount is set only on success, and the
    // code that uses it later tests it first.
    if (eng::DigitLabel* count = eng::DigitLabel::create(std::to_string(data->GetInGameBbobgiCard()),
                                                         "result/num_result.webp", 28, 42)) {
        count->setPosition(Of(light, 0.65f, 0.5f));
        light->addChild(count, 0, "cardCount");
        cardCount = count;
        eng::Sprite* times = Picture("result/num_g_x.webp", eng::Size(24, 24));
        // A negative x puts the sign to the left of the digits: -18 for a picture 24 wide.
        times->setPosition(-0.75f * times->getContentSize().width, 0.5f * count->getContentSize().height);
        count->addChild(times, 0, "times");
    } else {
        eng::log("BbobgiScene: glyphs result/num_result.webp missing, card count not drawn");
    }
    eng::Sprite* coupon = Picture("machine/machine_coupon.webp", eng::Size(80, 60));
    coupon->setPosition(0, 0.5f * light->getContentSize().height);
    light->addChild(coupon, 0, "coupon");

    for (int i = 0; i < kBalls; ++i) {
        balls[i] = Picture(kBallClosed[ColourIndex(kBallColours[i])], eng::Size(40, 40));
        balls[i]->setPosition(Of(machineBody, 0.55f, 0.59f));
        machineBody->addChild(balls[i], 0, "ball" + std::to_string(i));
        ballMoveKind[i] = eng::randomInt(0, 10);
        BallMoveReStart(i);
    }

    eng::Sprite* head = Picture("machine/machine_head.webp", eng::Size(400, 300));
    head->setPosition(0.5f * machineBody->getContentSize().width,
                      machineBody->getContentSize().height - 0.31f * head->getContentSize().height);
    machineBody->addChild(head, 0, "machineHead");

    eng::Sprite* list = Picture("machine/reward_list.webp", eng::Size(260, 640));
    list->setPosition(win.width * 0.8f, win.height * 0.52f);
    background->addChild(list, 0, "rewardList");
    for (int kind = 0; kind < kPrizeKinds; ++kind) {
        // Takes back the totals that StoreRowCounts put away before a trip to the shop. A row with
        // nothing won yet stays hidden until ItemBbobgiResult shows it.
        rowTotal[kind] = data->BbobgiRowCounts[kKinds[kind].rowCountIndex];
        eng::Label* row = arial("0", kRowFontSize);
        row->setPosition(Of(list, 0.65f, kKinds[kind].rowLabelY));
        row->setVisible(false);
        if (rowTotal[kind] > 0) {
            row->setString(manager->commaNumberFunc(rowTotal[kind]));
            row->setVisible(true);
        }
        list->addChild(row, 0, "row" + std::to_string(kind));
        rowLabel[kind] = row;
    }

    const int cards = data->GetInGameBbobgiCard();
    eng::MenuItemSprite* all = button("machine/button_all.webp", eng::Size(300, 110), kAll,
                                      eng::Vec2(win.width * 0.3f, win.height * 0.19f), "allButton");
    // The product is made in 64 bits and capped, so a huge card count shows INT_MAX instead of a
    // wrapped number.
    allPriceLabel = arial(manager->commaNumberFunc(static_cast<int>(
                              std::min<long long>(INT_MAX, static_cast<long long>(cards) * kDrawPrice))), 35);
    allPriceLabel->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_RIGHT);
    allPriceLabel->setPosition(Of(all, 0.87f, 0.5f));
    all->addChild(allPriceLabel, 0, "price");

    eng::MenuItemSprite* once = button("machine/button_1.webp", eng::Size(300, 110), kOnce,
                                       eng::Vec2(win.width * 0.3f, win.height * 0.07f), "onceButton");
    oncePriceLabel = arial(manager->commaNumberFunc(cards > 0 ? kDrawPrice : 0), 35);
    oncePriceLabel->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_RIGHT);
    oncePriceLabel->setPosition(Of(once, 0.87f, 0.5f));
    once->addChild(oncePriceLabel, 0, "price");

    button("machine/button_pass.webp", eng::Size(200, 90), kPass, eng::Vec2(win.width * 0.81f, win.height * 0.13f),
           "passButton");

    // With no cards left the two buy buttons must be grey from the start, and only
    // RefreshCardButtons does that. It needs both price labels, so it comes after they are made.
    if (cards <= 0) RefreshCardButtons();
}

// --- decorative balls -----------------------------------------------------------

void BbobgiScene::BallMoveReStart(int ball) {
    // Starts one trip of a decorative ball along the path in ballMoveKind: two curves, then
    // BallMoveFinish, which picks a new path and calls this again. The balls so keep moving for as
    // long as their actions run.
    if (ball < 0 || ball >= kBalls || !balls[ball] || !machineBody) return;
    const int kind = ballMoveKind[ball];
    if (kind < 0 || kind > 10) return;
    const BallPath& path = kPaths[kind];
    // Both curves take this time, so a whole trip lasts between 0.2 and 0.5 seconds.
    const double t = eng::randomFloat(0.1f, 0.25f);
    // Curve B ends at a random x between 0.35 and 0.65 of the width, so the balls do not all come
    // down on one spot.
    const float r = eng::randomFloat(0.35f, 0.65f);
    auto at = [this](const eng::Vec2& f) { return Of(machineBody, f.x, f.y); };

    eng::BezierConfig a;
    a.controlPoint1 = at(path.a1);
    a.controlPoint2 = at(path.a2);
    a.endPosition = at(eng::Vec2(0.5f, path.aEndHeight));
    eng::BezierConfig b;
    b.controlPoint1 = at(path.b1);
    b.controlPoint2 = at(path.b2);
    b.endPosition = at(eng::Vec2(r, 0.61f));

    eng::FiniteTimeAction* curveA = eng::BezierTo::create(t, a);
    eng::FiniteTimeAction* curveB = eng::BezierTo::create(t, b);
    eng::FiniteTimeAction* next = eng::CallFunc::create([this, ball]() { BallMoveFinish(ball); });
    if (path.bFirst) {
        balls[ball]->runAction(eng::Sequence::create({curveB, curveA, next}));
    } else {
        balls[ball]->runAction(eng::Sequence::create({curveA, curveB, next}));
    }
}

void BbobgiScene::BallMoveFinish(int ball) {
    if (ball < 0 || ball >= kBalls) return;
    // Both ends are included, which matches the 11 entries of kPaths. The same path may come up
    // twice in a row.
    ballMoveKind[ball] = eng::randomInt(0, 10);
    BallMoveReStart(ball);
}

// --- buttons -----------------------------------------------------------------------

void BbobgiScene::BbobgiUICallBack(eng::MenuItem* sender) {
    if (!sender) return;
    // The blocker keeps new touches off the buttons, but a finger that was
    // already down when the purchase began still fires on release: nothing
    // answers until the purchase is over, so its cards and its reveal stay.
    if (IsPurchaseRunning()) return;
    switch (sender->getUserData()) {
    case kPass:
        SetFlagsDownFrom(ePriorityScene_BbobgiScene, true);
        hSound::getInstance()->Sound_Effect(kClickSound);
        if (leaving) return;   // already on the way to the main menu
        // Forfeit comes before the save, so the saved game already holds the emptied cards and
        // rows.
        Forfeit();
        hDataManager::GetData()->GameDataSave(eDataKind_All, 0, false);
        ApplyLeaveRule();
        break;
    case kAll:
        // Asks for every card at once. With no cards left this passes 0, which BuyDraws turns
        // away.
        BuyDraws(hDatahandler::GetData()->GetInGameBbobgiCard());
        break;
    case kOnce:
        if (hDatahandler::GetData()->GetInGameBbobgiCard() > 0) BuyDraws(1);
        break;
    case kGoldShop:
        hSound::getInstance()->Sound_Effect(kClickSound);
        GoToShop(eTapKind_Gold);
        break;
    case kTicketShop:
        hSound::getInstance()->Sound_Effect(kClickSound);
        GoToShop(eTapKind_Ticket);
        break;
    default:
        break;
    }
}

// Takes the gold and starts the purchase. Cards are not taken here: ShowGetItem spends one for
// each prize it reveals.
void BbobgiScene::BuyDraws(int n) {
    hDatahandler* data = hDatahandler::GetData();
    if (n <= 0 || data->GetInGameBbobgiCard() <= 0) return;
    // One purchase at a time: a second one would take the first one's ball
    // away, and its reveal with it, leaving the blocker for good.
    if (IsPurchaseRunning()) return;
    // Made in 64 bits, so a large card count cannot wrap into a price that the gold seems to
    // cover.
    const long long price = static_cast<long long>(n) * kDrawPrice;
    if (data->GetGold() < price) {
        OpenLackGold();
        return;
    }
    data->SetGold(static_cast<int>(data->GetGold() - price));
    goldLabel->setString(hDataManager::GetData()->commaNumberFunc(data->GetGold()));
    // Set before UseBbobgi, which lowers it again when fewer prizes than draws were found.
    showRemain = n;
    UseBbobgi(n);
}

// Credits the prizes from index `first` to the end of the list; those before it were credited by
// earlier purchases. With 3 old prizes and 2 new ones, `first` is 3 and only entries 3 and 4
// count.
void BbobgiScene::CreditPurchase(std::size_t first) {
    hDatahandler* data = hDatahandler::GetData();
    // Read after the payment, so the difference holds prizes only. Gold at 5000 with prizes of 300
    // and 200 becomes 5500, unshownGold becomes 500, and the label still shows 5000. Taking the
    // difference of the stocks, not the sum of the amounts, keeps it right when a stock stops at
    // INT_MAX.
    const int goldBefore = data->GetGold();
    const int ticketsBefore = data->GetTicket();
    for (std::size_t i = first; i < getItemList.size(); ++i) {
        const stGetItem& prize = getItemList[i];
        SetOwned(prize.kind, PlusSaturated(Owned(prize.kind), prize.amount));
    }
    // The top counters catch up with each gold and ticket prize as its row grows.
    unshownGold = static_cast<long long>(data->GetGold()) - goldBefore;
    unshownTickets = static_cast<long long>(data->GetTicket()) - ticketsBefore;
    // The payment and every prize it bought go into the saved game together,
    // before the reveal: a process ended at any moment of the purchase leaves
    // either nothing paid or everything paid and credited.
    hDataManager::GetData()->GameDataSave(eDataKind_All, 0, false);
}

// The stock less what has not been revealed yet, so the label does not give away prizes before
// their animation.
std::string BbobgiScene::ShownGold() const {
    return hDataManager::GetData()->commaNumberFunc(Clamped(hDatahandler::GetData()->GetGold() - unshownGold));
}

std::string BbobgiScene::ShownTickets() const {
    return hDataManager::GetData()->commaNumberFunc(Clamped(hDatahandler::GetData()->GetTicket() - unshownTickets));
}

// Prepares the shop tab, the way back and the row totals as GoToShop does, but before the question
// is shown. When the popup cannot be made, the scene simply stays, with no gold taken.
void BbobgiScene::OpenLackGold() {
    hDatahandler* data = hDatahandler::GetData();
    data->SetShopKind(eTapKind_Gold);
    data->SetBackSceneKind(ePriorityScene_BbobgiScene);
    StoreRowCounts();
    if (LackGoldPopup* question = LackGoldPopup::create()) addChild(question, 5);
}

// The counterpart of the loading in BbobgiSceneUISet; both go through rowCountIndex, so they must
// change together.
void BbobgiScene::StoreRowCounts() {
    hDatahandler* data = hDatahandler::GetData();
    for (int kind = 0; kind < kPrizeKinds; ++kind) data->BbobgiRowCounts[kKinds[kind].rowCountIndex] = rowTotal[kind];
}

void BbobgiScene::GoToShop(int tab) {
    hDatahandler* data = hDatahandler::GetData();
    data->SetShopKind(tab);
    data->SetBackSceneKind(ePriorityScene_BbobgiScene);
    StoreRowCounts();
    // Without a shop scene the player stays here; the tab, the way back and the totals have been
    // stored already, and the next visit writes them anew.
    if (eng::Scene* shop = ShopScene::scene()) {
        eng::Engine::instance().replaceScene(shop);
        return;
    }
    eng::log("BbobgiScene: the shop could not be made, staying");
}

// --- one purchase ------------------------------------------------------------------

bool BbobgiScene::IsPurchaseRunning() const { return getChildByName("bgBlock") != nullptr; }

// The order matters: the blocker goes up first, then the roll, the refund for empty draws, and the
// credit with its save. The animation starts last and only shows what is already settled.
void BbobgiScene::UseBbobgi(int n) {
    const eng::Size win = eng::Engine::instance().getWinSize();
    eng::Sprite* blockerPicture = eng::Sprite::createBlank(win, eng::Color3B::WHITE);
    blockerPicture->setOpacity(0);
    eng::MenuItemSprite* blocker = eng::MenuItemSprite::create(blockerPicture);
    blocker->setPosition(win.width * 0.5f, win.height * 0.5f);
    // An invisible item over the whole window, without a callback, takes the touches. Its name is
    // what IsPurchaseRunning looks for.
    addChild(eng::Menu::create({blocker}), 0, "bgBlock");

    // The ball of the last purchase stays on screen until now. It must go before the new one gets
    // the same name, or ShowGetItem could find the old one.
    machineBody->removeChildByName("selectedBall");

    const std::size_t before = getItemList.size();
    BbobgiDataReceive(n);
    const int rolled = static_cast<int>(getItemList.size() - before);
    if (rolled < n) {
        // A draw that found no prize gives its gold back and keeps its card,
        // so every card spent stays paid for exactly once.
        hDatahandler* data = hDatahandler::GetData();
        // With 5 draws and 3 prizes, two prices come back and showRemain becomes 3. Only three
        // cards are then spent, since each reveal takes one.
        data->SetGold(PlusSaturated(data->GetGold(), (n - rolled) * kDrawPrice));
        goldLabel->setString(hDataManager::GetData()->commaNumberFunc(data->GetGold()));
        showRemain = rolled;
    }
    // Has to follow the refund: it reads the gold as its starting point, and its save must hold
    // the returned gold.
    CreditPurchase(before);

    // One index for both the closed and the open picture, so the ball keeps its colour when it
    // opens.
    ballColor = eng::randomInt(0, 4);
    hSound::getInstance()->Sound_Effect(kDropSound);

    eng::Sprite* ball = Picture(kBallClosed[ballColor], eng::Size(90, 90));
    ball->setPosition(Of(machineBody, 0.5f, 0.25f));
    ball->setOpacity(0);
    machineBody->addChild(ball, 0, "selectedBall");

    eng::Sprite* shine = Picture("machine/ball_light0.webp", eng::Size(120, 60));
    shine->setPosition(Of(ball, 0.5f, 1.4f));
    shine->setOpacity(0);
    ball->addChild(shine, 0, "ballShine");
    // The light waits 1.5 seconds so that it comes up just as the ball begins to open, which is
    // 1.51 seconds into the ball's own sequence. A change to either timing needs the other.
    shine->runAction(eng::Sequence::create(
        {eng::DelayTime::create(1.5),
         eng::Spawn::create({eng::FadeIn::create(0.5),
                             FramesOrWait({"machine/ball_light0.webp", "machine/ball_light1.webp"}, 0.4f)})}));

    // The bounces cancel out and leave the ball 50 lower, and the turns add up to zero, so it ends
    // upright. The closed picture is listed twice to hold it for 0.4 seconds before 0.2 seconds of
    // the open one. The last step, after about 2.1 seconds, starts the reveal; without it the
    // blocker would never be removed.
    ball->runAction(eng::Sequence::create({
        eng::FadeIn::create(0.2),
        eng::MoveBy::create(0.03, eng::Vec2(0, -50)),
        eng::MoveBy::create(0.1, eng::Vec2(0, 5)),
        eng::MoveBy::create(0.05, eng::Vec2(0, -5)),
        eng::MoveBy::create(0.1, eng::Vec2(0, 3)),
        eng::MoveBy::create(0.05, eng::Vec2(0, -3)),
        eng::DelayTime::create(0.5),
        eng::RotateBy::create(0.07, -10),
        eng::RotateBy::create(0.07, 10),
        eng::RotateBy::create(0.07, 10),
        eng::RotateBy::create(0.07, -10),
        eng::RotateBy::create(0.05, -4),
        eng::RotateBy::create(0.05, 4),
        eng::RotateBy::create(0.05, 4),
        eng::RotateBy::create(0.05, -4),
        FramesOrWait({kBallClosed[ballColor], kBallClosed[ballColor], kBallOpen[ballColor]}, 0.2f),
        eng::CallFunc::create([this]() { ShowGetItem(); }),
    }));
}

// Rolls `n` draws and appends the prizes found to getItemList, without crediting them. It may
// append fewer than `n`; UseBbobgi works out the gap from the list's size.
void BbobgiScene::BbobgiDataReceive(int n) {
    const std::vector<stBbobgiData> table = hDataManager::GetData()->GetBbobgiData();
    int appended = 0;
    for (int draw = 0; draw < n; ++draw) {
        const int r = eng::randomInt(0, kDrawRange);
        long long sum = 0;
        const stBbobgiData* winner = nullptr;
        for (const stBbobgiData& row : table) {
            if (sum > kDrawRange) break;
            sum += row.weight;
            // The weights add up row by row and the first sum to reach r wins. With weights 4000
            // and 6000, r = 4000 takes the first row and r = 4001 the second.
            if (r <= sum) {
                winner = &row;
                break;
            }
        }
        // When the weights add up to less than r, no row wins: a table totalling 9000 has nothing
        // for r = 9500.
        if (!winner) continue;
        const int kind = PrizeKindOf(winner->name);
        if (kind < 0) continue;
        getItemList.push_back(stGetItem{kind, winner->amount});
        // Counts everything rolled in this scene, revealed or not, unlike rowTotal, which grows
        // with each reveal and carries over from a shop trip.
        rollTotal[kind] = PlusSaturated(rollTotal[kind], winner->amount);
        ++appended;
    }
    if (appended != n) eng::log("mylog_ERROR === size : %d, Number : %d", appended, n);
}

// Starts the animation of the prize at showIndex and spends its card. Nothing waits here: the
// flash calls ItemBbobgiResult when it is done, and that comes back for the next prize.
void BbobgiScene::ShowGetItem() {
    eng::Node* ball = machineBody ? machineBody->getChildByName("selectedBall") : nullptr;
    if (!ball || showIndex < 0 || showIndex >= static_cast<int>(getItemList.size()) || showRemain <= 0) {
        // Nothing (more) to reveal: a roll that found fewer prizes than draws ends here.
        showRemain = 0;
        FinishPurchase();
        return;
    }
    const stGetItem prize = getItemList[showIndex];
    const PrizeKind& kind = kKinds[prize.kind];
    hDatahandler* data = hDatahandler::GetData();

    eng::Sprite* flight = Picture("machine/reward_effect0.webp", eng::Size(80, 80));
    flight->setPosition(Of(ball, 0.5f, 0.6f));
    ball->addChild(flight, 0, "flight");

    hSound::getInstance()->Sound_Effect(kRevealSound);

    if (eng::Node* shine = ball->getChildByName("ballShine")) {
        // This runs once for each prize but the ball stays the same, so the tag keeps a second
        // pulse from being piled on the first.
        if (!shine->getActionByTag(kShineActionTag)) {
            eng::Action* pulse = eng::RepeatForever::create(
                eng::Sequence::create({eng::FadeTo::create(0.2, 200), eng::FadeTo::create(0.2, 250)}));
            pulse->setTag(kShineActionTag);
            shine->runAction(pulse);
        }
    }

    flight->runAction(eng::Spawn::create(
        {eng::MoveTo::create(0.5, eng::Vec2(320, kind.flightY)),
         eng::Sequence::create({eng::DelayTime::create(0.1), eng::FadeOut::create(0.4)})}));

    eng::Sprite* flash = Picture("machine/reward_effect1.webp", eng::Size(120, 40));
    flash->setPosition(kind.flash);
    flash->setOpacity(0);
    ball->addChild(flash, 0, "flash");
    // Waits for the flight's 0.5 seconds, so the flash lights up on arrival. Each prize takes 0.7
    // seconds in all, and a purchase of ten about 7 seconds.
    flash->runAction(eng::Sequence::create({eng::DelayTime::create(0.5), eng::FadeIn::create(0.1),
                                            eng::FadeOut::create(0.1),
                                            eng::CallFunc::create([this]() { ItemBbobgiResult(); })}));

    eng::Sprite* picture = Picture(kind.picture, eng::Size(60, 60));
    picture->setPosition(Of(flight, 0.5f, 0.5f));
    picture->setOpacity(0);
    // ScaleBy multiplies, so the picture grows from 0.3 to 0.96 of its size while it flies.
    picture->setScale(0.3f);
    flight->addChild(picture, 0, "prize");
    picture->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.1), eng::Spawn::create({eng::FadeIn::create(0.4), eng::ScaleBy::create(0.4, 3.2f)}),
         eng::Hide::create()}));

    // One card for each prize shown, so draws that were refunded keep theirs. On the last card
    // RefreshCardButtons also greys the buy buttons.
    data->SetInGameBbobgiCard(data->GetInGameBbobgiCard() - 1);
    RefreshCardButtons();
    // From here showIndex points at the next prize, which is why ItemBbobgiResult looks at
    // showIndex - 1.
    ++showIndex;
}

// Books one revealed prize into its row and the top counters, then goes on to the next prize or
// ends the purchase. The stock itself is not touched, as CreditPurchase has already raised it.
void BbobgiScene::ItemBbobgiResult() {
    const int index = showIndex - 1;
    if (index < 0 || index >= static_cast<int>(getItemList.size())) {
        FinishPurchase();
        return;
    }
    const stGetItem& prize = getItemList[index];
    hDataManager* manager = hDataManager::GetData();

    eng::Label* row = rowLabel[prize.kind];
    rowTotal[prize.kind] = PlusSaturated(rowTotal[prize.kind], prize.amount);
    row->setVisible(true);
    row->setString(manager->commaNumberFunc(rowTotal[prize.kind]));
    if (prize.kind == eBbobgiPrize_Chip) {
        // rollTotal already holds the whole purchase, so the row shrinks early: with gold prizes
        // of 600 and 500 it turns small while still showing 600. That spares it a change of size
        // halfway through.
        if (rollTotal[eBbobgiPrize_Chip] > kGoldRowShrinksAbove && row->getFontSize() > kSmallGoldRowFontSize) {
            row->setFontSize(kSmallGoldRowFontSize);
        }
        // When the stock stopped at INT_MAX, unshownGold is smaller than the sum of the prizes, so
        // it is held at zero; a negative value would show more gold than there is.
        unshownGold = std::max<long long>(0, unshownGold - prize.amount);
        goldLabel->setString(ShownGold());
    } else if (prize.kind == eBbobgiPrize_Coupon) {
        unshownTickets = std::max<long long>(0, unshownTickets - prize.amount);
        ticketLabel->setString(ShownTickets());
    }

    // A purchase of 3 passes here with 3, then 2, then 1, and the last one ends it.
    if (showRemain > 1) {
        --showRemain;
        ShowGetItem();
    } else {
        showRemain = 0;
        FinishPurchase();
    }
}

// Removing the blocker is what lets the buttons and the back key answer again. The opened ball
// stays until the next purchase takes it away.
void BbobgiScene::FinishPurchase() {
    removeChildByName("bgBlock");
    unshownGold = 0;
    unshownTickets = 0;
}

void BbobgiScene::RefreshCardButtons() {
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* manager = hDataManager::GetData();
    const int cards = data->GetInGameBbobgiCard();
    if (auto* digits = dynamic_cast<eng::DigitLabel*>(cardCount)) digits->setString(std::to_string(cards));
    allPriceLabel->setString(manager->commaNumberFunc(
        static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(cards) * kDrawPrice))));
    // While cards remain the single price does not change. Once they are gone both buttons are
    // disabled, and nothing in this class enables them again.
    if (cards > 0) return;
    oncePriceLabel->setString(manager->commaNumberFunc(0));
    for (const char* name : {"allButton", "onceButton"}) {
        if (auto* menu = dynamic_cast<eng::Menu*>(getChildByName(name))) {
            menu->setEnabled(false);
            menu->setColor(eng::Color3B::GRAY);
        }
    }
}

// Gives an empty text when the count could not be drawn, not "0".
std::string BbobgiScene::GetCardCountText() const {
    if (auto* digits = dynamic_cast<eng::DigitLabel*>(cardCount)) return digits->getString();
    return std::string();
}

// --- leaving ------------------------------------------------------------------------

void BbobgiScene::BackKeyReleased() {
    hDatahandler* data = hDatahandler::GetData();
    // With the scene's own flag down, this press only raises it again; leaving then takes another
    // press.
    if (!data->GetPriority()[ePriorityScene_BbobgiScene]) {
        data->SetScenePriority(ePriorityScene_BbobgiScene, true);
        return;
    }
    SetFlagsDownFrom(ePriorityScene_BbobgiScene, false);
    data->SetScenePriority(ePriorityScene_BbobgiScene, true);
    hSound::getInstance()->Sound_Effect(kClickSound);
    // During a purchase the key does nothing more than click, so the reveal can finish and spend
    // its cards. `leaving` stops a second press from applying the advert rule twice.
    if (IsPurchaseRunning() || leaving) return;
    Forfeit();
    ApplyLeaveRule();
}

void BbobgiScene::Forfeit() {
    hDatahandler* data = hDatahandler::GetData();
    for (int& total : data->BbobgiRowCounts) total = 0;
    // A trip to the shop in the moment before the menu comes stores these.
    for (int& total : rowTotal) total = 0;
    data->SetInGameGold(0);
    data->SetInGameBbobgiCard(0);
}

// Decides on an advert and schedules the main menu. In multiplayer only the review count matters.
// In single play the counter must also stand at 2, and it returns to 0 even when the review count
// is too low for an advert.
void BbobgiScene::ApplyLeaveRule() {
    // Set first, because the scene stays alive for another 0.4 seconds and both ways out check it
    // in that time.
    leaving = true;
    hDatahandler* data = hDatahandler::GetData();
    hNetworkMessage* net = hNetworkMessage::GetData();
    if (data->GetIsMultiPlay()) {
        if (data->GetReviewCount() > kReviewCountForAdvert) net->JniMessage(JNI_SHOW_INTERSTITIAL, 0);
    } else if (data->GetSingleCountAD() == 2) {
        data->SetSingleCountAD(0);
        if (data->GetReviewCount() > kReviewCountForAdvert) net->JniMessage(JNI_SHOW_INTERSTITIAL, 0);
    }
    scheduleOnce("GoMainMenuSchedule", [this](float dt) { GoMainMenuSchedule(dt); }, kLeaveDelay);
}

void BbobgiScene::GoMainMenuSchedule(float) {
    if (eng::Scene* menu = MainMenuScene::MainScene()) eng::Engine::instance().replaceScene(menu);
}
