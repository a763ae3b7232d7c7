/*
 * Shows the day's ticket reward and pays it. init fixes the date and the tier before UISet draws
 * the amount, and Pay later uses those same two values, so nothing that changes while the popup is
 * open alters the payment. OK and the back key both end in Pay, which credits the tickets, saves,
 * asks the menu to redraw its counters and removes the popup.
 */
#include "menu/EverydayPopup.h"

#include <climits>
#include <cstdio>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "game_popups/PopupKit.h"

namespace {
constexpr int kOwnFlag = ePriorityScene_EverydayPopup;
// Tiers count from 1, so slot 0 only fills the gap that lets a tier index the table directly.
constexpr int kTickets[6] = {0, 10, 15, 20, 25, 30};
}  // namespace

EverydayPopup* EverydayPopup::create() { return eng::makeRef<EverydayPopup>(); }

// The limits are inclusive: 29 is still tier 1 and 30 is tier 2, while 999 is tier 4 and 1000 is
// tier 5. A negative experience falls into tier 1.
int EverydayPopup::TierFor(int exp) {
    if (exp <= 29) return 1;
    if (exp <= 99) return 2;
    if (exp <= 499) return 3;
    if (exp <= 999) return 4;
    return 5;
}

// A tier outside 1 to 5 pays the lowest amount, 10, instead of reading past the table.
int EverydayPopup::TicketsFor(int tier) {
    if (tier < 1 || tier > 5) return kTickets[1];
    return kTickets[tier];
}

// Narrows the wide key to an int by clamping, so an extreme date cannot wrap round and compare as
// earlier than an ordinary one.
int EverydayPopup::DayKey(int yearsSince1900, int month0, int day) {
    const long long key = hDataManager::DayOrder(yearsSince1900, month0, day);
    return key > INT_MAX ? INT_MAX : key < INT_MIN ? INT_MIN : static_cast<int>(key);
}

bool EverydayPopup::IsDue(const std::tm& today) {
    const hDataManager* saved = hDataManager::GetData();
    return DayKey(today.tm_year, today.tm_mon, today.tm_mday) >
           DayKey(saved->GetRecentEnterYear(), saved->GetRecentEnterMonth(), saved->GetRecentEnterDay());
}

bool EverydayPopup::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);
    // Taken once: if the popup stays open past midnight, Pay still stores the day it was made, and
    // the new day's reward remains due.
    day = eng::localNow();
    rewardTier = TierFor(hDatahandler::GetData()->GetExp());
    UISet();
    return true;
}

void EverydayPopup::UISet() {
    const eng::Size win = popupkit::WinSize();
    addChild(popupkit::Veil(win, eng::Vec2(0.5f * win.width, 0.5f * win.height), 190, "bgWall", "bgBreak"));

    eng::Sprite* panel = popupkit::AddPanel(this, 0.45f * win.height);
    popupkit::AddTitleBar(panel, "etc/everyday.webp", 0.87f, eng::Size(400, 90), 1);

    eng::Sprite* shine1 = popupkit::Picture("etc/shine_blue.webp", eng::Size(300, 300));
    shine1->setName("shine1");
    shine1->setPosition(popupkit::At(panel, 0.38f, 0.54f));
    panel->addChild(shine1);
    shine1->runAction(eng::RepeatForever::create(eng::RotateBy::create(4.0, 360.0f)));
    shine1->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::FadeTo::create(2.0, 100), eng::FadeTo::create(2.0, 250)})));

    eng::Sprite* shine2 = popupkit::Picture("etc/shine_blue.webp", eng::Size(300, 300));
    shine2->setName("shine2");
    shine2->setPosition(popupkit::At(panel, 0.38f, 0.54f));
    shine2->setOpacity(150);
    shine2->setScale(0.8f);
    panel->addChild(shine2);
    shine2->runAction(eng::RepeatForever::create(eng::RotateBy::create(6.0, -360.0f)));

    eng::Sprite* ticket = popupkit::Picture("etc/ticket.webp", eng::Size(160, 100));
    ticket->setName("ticket");
    ticket->setPosition(popupkit::At(panel, 0.4f, 0.53f));
    panel->addChild(ticket);
    char file[40];
    // The amount is a picture chosen by its number, so tier 3 loads "etc/ticket_20.webp". A new
    // value in kTickets needs a picture of that name.
    std::snprintf(file, sizeof file, "etc/ticket_%d.webp", TicketsFor(rewardTier));
    eng::Sprite* amount = popupkit::Picture(file, eng::Size(100, 50));
    amount->setName("amount");
    amount->setPosition(popupkit::At(ticket, 1.3f, 0.45f));
    ticket->addChild(amount);

    eng::MenuItemSprite* ok = popupkit::Button("common/ok.webp", kOk, "ok", eng::Size(200, 90),
                                               [this](eng::MenuItem* sender) { MenuUICallBack(sender); });
    eng::Menu* menu = eng::Menu::create({ok});
    menu->setName("menu");
    menu->setPosition(popupkit::At(panel, 0.5f, 0.2f));
    panel->addChild(menu);
}

void EverydayPopup::Pay() {
    // Set before anything is credited, so another press in the same frame finds the reward already
    // paid.
    paid = true;
    hDatahandler* data = hDatahandler::GetData();
    // Added in 64 bits and capped, since a ticket count near INT_MAX would otherwise overflow.
    const long long tickets = static_cast<long long>(data->GetTicket()) + TicketsFor(rewardTier);
    data->SetTicket(tickets > INT_MAX ? INT_MAX : static_cast<int>(tickets));
    // The day paid for rides in the same full save as the tickets (the save
    // writes the live date into the settings store).
    data->SetRecentEnterYear(day.tm_year);
    data->SetRecentEnterMonth(day.tm_mon);
    data->SetRecentEnterDay(day.tm_mday);
    hDataManager::GetData()->GameDataSave(eDataKind_All, 0, true);
    // The main menu's update sees this flag and redraws its counters with the new tickets.
    data->IsMenuRefresh = true;
    // IsPopUp is not ours: whoever opened what lies below keeps it.
    removeFromParent();
}

void EverydayPopup::MenuUICallBack(eng::MenuItem* sender) {
    popupkit::Click();
    if (!sender || paid || sender->getUserData() != kOk) return;
    // Pay removes this layer from its parent, so the reference keeps it alive until the handler
    // ends.
    eng::RefPtr<eng::Node> keep(this);
    popupkit::ReleaseBackKey(kOwnFlag);
    Pay();
}

void EverydayPopup::BackKeyReleased() {
    if (paid) return;
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    eng::RefPtr<eng::Node> keep(this);
    popupkit::Click();
    Pay();
}
