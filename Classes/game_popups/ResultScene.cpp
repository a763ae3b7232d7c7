/*
 * Builds the screen that closes a single-player game and, on the first screen made for that game,
 * books its results. init() takes the uncredited-game mark into appliedResults before
 * ResultSceneUISet() runs, because the card loop there both draws the slots and, under that flag,
 * raises the saved counters. The same loop sums rankReward, which CreditGame() then adds to the
 * gold, so the credit has to follow the loop. The way out is Leave(), reached by the OK button or
 * the back key, or GoToShop(); both set `leaving`, which makes later presses do nothing.
 */
#include "game_popups/ResultScene.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Actions.h"
#include "engine/DigitLabel.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "game/GameEventLog.h"
#include "game_popups/PopupKit.h"
#include "menu/MainMenuScene.h"
#include "menu/ReviewPopup.h"
#include "shop/BbobgiScene.h"
#include "shop/ShopScene.h"

namespace {
constexpr int kOwnFlag = ePriorityScene_ResultScene;
constexpr int kSlots = 8;
constexpr int kExpPerWonCard = 5;

// Counter sums are made in 64 bits and clamped here, so a value already at INT_MAX stays there
// instead of wrapping to a negative number that would then be saved.
int Saturate(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// May return null when the glyph picture is missing; callers check for it and leave the number
// out.
eng::DigitLabel* Digits(const std::string& text, const std::string& glyphs, int w, int h) {
    eng::DigitLabel* label = eng::DigitLabel::create(text, glyphs, w, h);
    if (!label) eng::log("ResultScene: glyphs %s missing, \"%s\" not drawn", glyphs.c_str(), text.c_str());
    return label;
}

eng::Vec2 At(const eng::Node* parent, float fx, float fy) {
    const eng::Size& s = parent->getContentSize();
    return eng::Vec2(fx * s.width, fy * s.height);
}

eng::Sprite* AddPicture(eng::Node* parent, const std::string& file, float fx, float fy,
                        const eng::Size& fallback) {
    eng::Sprite* sprite = popupkit::Picture(file, fallback);
    sprite->setPosition(At(parent, fx, fy));
    parent->addChild(sprite);
    return sprite;
}

void AddShine(eng::Node* parent, float fx, float fy) {
    eng::Sprite* shine = AddPicture(parent, "result/reward_shine.webp", fx, fy, eng::Size(200, 200));
    shine->setName("shine");
    shine->runAction(eng::RepeatForever::create(eng::RotateBy::create(5.0, 360.0f)));
}

// A reward number in the result glyphs with its multiplication sign.
void AddRewardNumber(eng::Node* panel, const std::string& name, int value, float fx, float fy) {
    // Without its glyphs the number is skipped as a whole, sign included; without the sign picture
    // the number still stands alone.
    eng::DigitLabel* number = Digits(std::to_string(value), "result/num_result.webp", 28, 42);
    if (!number) return;
    number->setName(name);
    number->setPosition(At(panel, fx, fy));
    panel->addChild(number);
    if (eng::Sprite* sign = eng::Sprite::create("result/num_g_x.webp")) {
        const eng::Size& s = sign->getContentSize();
        // The sign is a child of the number and its x is negative, so it sits to the left of the
        // digits however many there are.
        sign->setPosition(-0.7f * s.width, 0.6f * s.height);
        number->addChild(sign);
    }
}
}  // namespace

eng::Scene* ResultScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    if (ResultScene* layer = create()) scene->addChild(layer);
    return scene;
}

ResultScene* ResultScene::create() { return eng::makeRef<ResultScene>(); }

std::vector<int> ResultScene::RankRewardTable(int maxRank) {
    int entries = maxRank < 1 ? 1 : maxRank;
    if (entries > kMaxRankTable) entries = kMaxRankTable;
    std::vector<int> table;
    table.reserve(entries);
    int entry = 400;
    table.push_back(entry);
    for (int i = 1; i < entries; ++i) {
        entry = static_cast<int>(static_cast<float>(entry) * 1.03f);
        table.push_back(entry);
    }
    return table;
}

// The order matters: maxRank and its table must be ready, and appliedResults decided, before
// ResultSceneUISet() uses them. The review step comes last so that its popup is laid over a
// finished screen.
bool ResultScene::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);

    // The game paused the engine at its end.
    eng::Engine::instance().resume();

    hNetworkMessage* bridge = hNetworkMessage::GetData();
    bridge->JniMessage(JNI_HIDE_POPUP_AD, 0);
    bridge->JniMessage(JNI_HIDE_BANNER, 0);

    hDatahandler* data = hDatahandler::GetData();
    maxRank = data->GetMaxFakeBingosLeft();
    // The cap is applied to maxRank itself and not just to the table, because the card loop uses
    // maxRank both as the limit for paying ranks and to compute the table index.
    if (maxRank > kMaxRankTable) {
        eng::log("ResultScene: %d paying ranks is beyond any game, %d used", maxRank, kMaxRankTable);
        maxRank = kMaxRankTable;
    }
    rankRewardTable = RankRewardTable(maxRank);
    rankReward = 0;

    // Whether this screen is the game's first: the game set up last is
    // credited once, by the first screen that takes it.
    appliedResults = data->TakeUncreditedGame() != 0;

    if (appliedResults) {
        // The play count grows by the number of cards played, not by one per game: a game with
        // four cards adds 4. The clamp to 0..8 keeps a bad card count from lowering the total or
        // inflating it.
        data->SetTotalPlayCount(Saturate(static_cast<long long>(data->GetTotalPlayCount()) +
                                         std::max(0, std::min(kSlots, data->GetBingoBlockNum()))));
        hDataManager::GetData()->GameDataSave(eDataKind_PlayCount, data->GetTotalPlayCount(), true);
    }

    ResultSceneUISet();

    if (appliedResults) ReviewStep();
    return true;
}

// Draws from the back to the front and applies the per-card results on the way. The gold counter
// is read before CreditGame(), while the rank reward number is drawn after the card loop, when its
// sum is complete.
void ResultScene::ResultSceneUISet() {
    hDatahandler* data = hDatahandler::GetData();
    hDataManager* saved = hDataManager::GetData();
    const eng::Size win = popupkit::WinSize();
    auto onPress = [this](eng::MenuItem* sender) { ResultMenuCallBack(sender); };

    eng::Sprite* bg = popupkit::Picture("ingame/bg.webp", win);
    bg->setName("background");
    bg->setPosition(0.5f * win.width, 0.5f * win.height);
    addChild(bg);

    // Top counters (the gold before this game's credit on the first screen).
    eng::MenuItemSprite* goldButton = popupkit::Button("common/gold.webp", kGold, "gold", eng::Size(280, 70), onPress);
    goldButton->setPosition(0.3f * win.width, 0.85f * win.height);
    eng::Label* goldLabel = eng::Label::createWithTTF(saved->commaNumberFunc(data->GetGold()), "fonts/arial.ttf", 35);
    goldLabel->setName("count");
    // Anchored at its right edge, so a longer amount grows to the left, towards the icon side, and
    // its last digit stays in place.
    goldLabel->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
    goldLabel->setPosition(At(goldButton, 0.78f, 0.45f));
    goldButton->addChild(goldLabel);

    eng::MenuItemSprite* ticketButton =
        popupkit::Button("common/ticket.webp", kTicket, "ticket", eng::Size(280, 70), onPress);
    ticketButton->setPosition(0.7f * win.width, 0.85f * win.height);
    eng::Label* ticketLabel =
        eng::Label::createWithTTF(saved->commaNumberFunc(data->GetTicket()), "fonts/arial.ttf", 32);
    ticketLabel->setName("count");
    ticketLabel->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
    ticketLabel->setPosition(At(ticketButton, 0.74f, 0.45f));
    ticketButton->addChild(ticketLabel);

    eng::Sprite* title = popupkit::Picture("result/result.webp", eng::Size(400, 100));
    title->setName("title");
    title->setPosition(0.5f * win.width, 0.76f * win.height);
    addChild(title);
    eng::MenuItemSprite* share =
        popupkit::Button("result/result_share.webp", kShare, "share", eng::Size(90, 90), onPress);
    share->setPosition(At(title, 1.0f, 0.5f));
    eng::Menu* shareMenu = eng::Menu::create({share});
    shareMenu->setName("menu");
    title->addChild(shareMenu);

    // The eight card slots.
    eng::Sprite* rankZone = popupkit::Picture("result/rank_zone.webp", eng::Size(680, 300));
    rankZone->setName("rankZone");
    rankZone->setPosition(0.5f * win.width, 0.58f * win.height);
    addChild(rankZone);

    // The count limits how far the outcome arrays below are read. Anything below 1 becomes 0,
    // which leaves all eight slots dimmed; anything above 8 becomes 8.
    int cards = data->GetBingoBlockNum();
    if (cards < 1 || cards > kSlots) {
        eng::log("ResultScene: %d cards played is out of range, %d shown", cards, cards < 1 ? 0 : kSlots);
        cards = cards < 1 ? 0 : kSlots;
    }
    const bool* won = data->GetIsSuccess();
    const int* ranks = data->GetBingosRank();

    for (int i = 0; i < kSlots; ++i) {
        // Two rows of four: i % 4 picks the column and i / 4 the row. Slot 5, for example, is
        // column 1 of row 1 and stands at (0.40, 0.25) of the zone.
        eng::Sprite* board = AddPicture(rankZone, "result/bingoboard.webp", 0.22f + 0.18f * (i % 4),
                                        0.6f - 0.35f * (i / 4), eng::Size(110, 110));
        board->setName("board" + std::to_string(i));
        // A slot without a card is only dimmed; its entries in won and ranks are not read.
        if (i >= cards) {
            board->setOpacity(50);
            continue;
        }
        // A lost card ends its turn here, before the experience, the success count and the rank
        // reward.
        if (!won[i]) {
            AddPicture(board, "result/x.webp", 0.5f, 0.45f, eng::Size(80, 80))->setName("x");
            continue;
        }
        const int rank = ranks[i];
        if (rank >= 1 && rank <= 3) {
            // Without the appliedResults test, coming back from the shop would count the same
            // first place again.
            if (rank == 1 && appliedResults) {
                data->SetChampionCount(Saturate(static_cast<long long>(data->GetChampionCount()) + 1));
                saved->GameDataSave(eDataKind_ChampionCount, data->GetChampionCount(), true);
            }
            AddPicture(board, "result/rank" + std::to_string(rank) + ".webp", 0.5f, 0.45f, eng::Size(80, 80))
                ->setName("rank");
        } else if (rank > 3) {
            // Ranks from 4 on have no picture of their own and are written in digits under a
            // caption; the caption is drawn even when the digits cannot be.
            if (eng::DigitLabel* digits = Digits(std::to_string(rank), "result/rank_num.webp", 29, 38)) {
                digits->setName("rank");
                digits->setPosition(At(board, 0.5f, 0.35f));
                board->addChild(digits);
            }
            AddPicture(board, "result/rank.webp", 0.5f, 0.7f, eng::Size(80, 30))->setName("caption");
        } else {
            eng::log("ResultScene: card %d won with rank %d, no rank shown", i + 1, rank);
        }

        // Depends on the win alone, not on the rank: a card won with a rank outside the paying
        // range still brings its 5 experience points and one success.
        if (appliedResults) {
            data->SetExp(Saturate(static_cast<long long>(data->GetExp()) + kExpPerWonCard));
            saved->GameDataSave(eDataKind_Exp, data->GetExp(), true);
            data->SetbingoSuccessCount(Saturate(static_cast<long long>(data->GetbingoSuccessCount()) + 1));
            saved->GameDataSave(eDataKind_bingoSuccessCount, data->GetbingoSuccessCount(), true);
        }
        eng::log("MaxRank = %d", maxRank);
        eng::log("%d Rank = %d", i + 1, rank);
        // The table rises while ranks fall in worth, so it is read from its end. With maxRank 3,
        // rank 1 takes entry 2 (424), rank 2 entry 1 (412) and rank 3 entry 0 (400). The two
        // bounds keep the index inside the table, and a maxRank of 0 pays nothing. This also runs
        // on a repeated screen, which needs the sum to show it but does not credit it.
        if (rank >= 1 && rank <= maxRank)
            rankReward = Saturate(static_cast<long long>(rankReward) + rankRewardTable[maxRank - rank]);
    }

    // Must stay behind the loop: the report sends the raised success count and the credit needs
    // the full rankReward.
    if (appliedResults) {
        hNetworkMessage::GetData()->JniMessage(JNI_SUBMIT_BINGO_COUNT, data->GetbingoSuccessCount());
        CreditGame();
    }
    rankRewardTable.clear();

    // The rewards.
    eng::Sprite* rewardZone = popupkit::Picture("result/reward_zone.webp", eng::Size(680, 340));
    rewardZone->setName("rewardZone");
    rewardZone->setPosition(0.5f * win.width, 0.28f * win.height);
    addChild(rewardZone);

    eng::Sprite* rankPanel = AddPicture(rewardZone, "result/reward_rank_right.webp", 0.215f, 0.455f, eng::Size(250, 260));
    rankPanel->setName("rankReward");
    eng::Sprite* rankHeader = AddPicture(rankPanel, "result/reward_sub.webp", 0.5f, 0.85f, eng::Size(220, 50));
    AddPicture(rankHeader, "result/reward_sub_rank.webp", 0.5f, 0.55f, eng::Size(150, 30));
    AddShine(rankPanel, 0.5f, 0.5f);
    AddPicture(rankPanel, "result/gold.webp", 0.5f, 0.5f, eng::Size(100, 100));
    AddRewardNumber(rankPanel, "rankRewardNumber", rankReward, 0.55f, 0.2f);

    eng::Sprite* playPanel = AddPicture(rewardZone, "result/reward_play_right.webp", 0.68f, 0.455f, eng::Size(400, 260));
    playPanel->setName("playReward");
    eng::Sprite* playHeader = AddPicture(playPanel, "result/reward_sub.webp", 0.5f, 0.85f, eng::Size(220, 50));
    AddPicture(playHeader, "result/reward_sub_play.webp", 0.5f, 0.55f, eng::Size(150, 30));
    AddShine(playPanel, 0.3f, 0.5f);
    AddShine(playPanel, 0.7f, 0.5f);
    AddPicture(playPanel, "result/gold.webp", 0.3f, 0.5f, eng::Size(100, 100));
    AddPicture(playPanel, "result/random.webp", 0.7f, 0.5f, eng::Size(100, 100));
    AddRewardNumber(playPanel, "inGameGoldNumber", data->GetInGameGold(), 0.33f, 0.2f);
    AddRewardNumber(playPanel, "bbobgiNumber", data->GetInGameBbobgiCard(), 0.75f, 0.2f);

    eng::MenuItemSprite* ok = popupkit::Button("result/button_play.webp", kOk, "ok", eng::Size(300, 100), onPress);
    ok->setPosition(0.5f * win.width, 0.06f * win.height);

    eng::Menu* menu = eng::Menu::create({goldButton, ticketButton, ok});
    menu->setName("menu");
    addChild(menu);
}

// Adds the game's gold and the rank reward to the purse in one step and saves it. With 1000 gold,
// 250 from the game and a rank reward of 812, the purse becomes 2062. Call it once per game; it
// has no guard of its own and relies on the caller's appliedResults test.
void ResultScene::CreditGame() {
    hDatahandler* data = hDatahandler::GetData();
    int inGameGold = data->GetInGameGold();
    if (inGameGold < 0) {
        eng::log("ResultScene: in-game gold %d is negative, nothing of it credited", inGameGold);
        inGameGold = 0;
    }
    const long long gold = static_cast<long long>(data->GetGold()) + inGameGold + rankReward;
    data->SetGold(Saturate(gold));
    hDataManager::GetData()->GameDataSave(eDataKind_Gold, data->GetGold(), true);
    // The cards are recounted only when someone listens. The last argument is read after the
    // credit, so the log gets the new balance.
    if (GameEventLog::Listening()) {
        int won = 0;
        for (int i = 0; i < std::min(kSlots, data->GetBingoBlockNum()); ++i) won += data->GetIsSuccess()[i] ? 1 : 0;
        GameEventLog::Result(won, inGameGold, rankReward, data->GetInGameBbobgiCard(), data->GetGold());
    }
}

// Counts games until a question is due. At 2 to 39 and at 56 to 99 the popup is shown and this
// step leaves the count alone; at 100 or more nothing happens; otherwise the count goes up by one.
// So a new count goes 0, 1, 2 and the question appears on the next game, while a count of 40 needs
// sixteen games to reach 56.
void ResultScene::ReviewStep() {
    hDatahandler* data = hDatahandler::GetData();
    const int rc = data->GetReviewCount();
    if (rc >= 100) return;
    if ((rc >= 56 && rc <= 99) || (rc >= 2 && rc <= 39)) {
        if (ReviewPopup* review = ReviewPopup::create()) addChild(review, 100);
        return;
    }
    data->SetReviewCount(rc + 1);
    eng::Settings::instance().setInt("eDataKind_ReviewCount", rc + 1);
}

// Sharing leaves `leaving` unset, so the player can share and still use the other buttons
// afterwards.
void ResultScene::ResultMenuCallBack(eng::MenuItem* sender) {
    if (!sender || leaving) return;
    popupkit::Click();
    switch (sender->getUserData()) {
    case kOk:
        popupkit::ReleaseBackKey(kOwnFlag);
        Leave();
        break;
    case kGold:
        GoToShop(eTapKind_Gold);
        break;
    case kTicket:
        GoToShop(eTapKind_Ticket);
        break;
    case kShare:
        hNetworkMessage::GetData()->JniMessage(JNI_SHARE, 0);
        break;
    default:
        break;
    }
}

void ResultScene::GoToShop(int tab) {
    // Nothing is credited here: the game's gold already is. The shop comes
    // back to a screen that only shows the same outcome. The shop opens on
    // the tab ShopKind names when it is made, so the tab and the way back are
    // set first.
    eng::Scene* shop = ShopScene::SceneOn(tab, ePriorityScene_ResultScene, "ResultScene");
    if (!shop) return;
    // Set only once the shop exists; when it could not be made, the screen stays and its buttons
    // keep working.
    leaving = true;
    eng::Engine::instance().replaceScene(shop);
}

// A press that closed a popup above this screen, such as the review question, fails the claim: it
// makes no click here and only hands the flag back, so the next press leaves.
void ResultScene::BackKeyReleased() {
    if (leaving) return;
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    popupkit::Click();
    Leave();
}

// Prize-draw cards come first: with at least one, the machine replaces this screen and the advert
// counter is left untouched. Otherwise, or when the machine cannot be made, the way leads to the
// main menu.
void ResultScene::Leave() {
    leaving = true;
    hDatahandler* data = hDatahandler::GetData();

    if (data->GetInGameBbobgiCard() > 0) {
        if (eng::Scene* machine = BbobgiScene::scene()) {
            eng::Engine::instance().replaceScene(machine);
            return;
        }
        eng::log("ResultScene: the prize-draw machine could not be made, main menu instead");
    }

    // The counter is reset as soon as it reaches 2, even when the review count is 30 or less and
    // no advert is shown.
    if (data->GetSingleCountAD() > 1) {
        data->SetSingleCountAD(0);
        if (data->GetReviewCount() > 30) hNetworkMessage::GetData()->JniMessage(JNI_SHOW_INTERSTITIAL, 0);
    }
    scheduleOnce("GoMainMenuSchedule", [this](float dt) { GoMainMenuSchedule(dt); }, 0.4f);
}

void ResultScene::GoMainMenuSchedule(float) {
    if (eng::Scene* menu = MainMenuScene::MainScene()) eng::Engine::instance().replaceScene(menu);
}
