#include "menu/ReviewPopup.h"

#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "game_popups/PopupKit.h"

namespace {
constexpr int kOwnFlag = ePriorityScene_ReviewPopup;
constexpr const char* kCountKey = "eDataKind_ReviewCount";
}  // namespace

ReviewPopup* ReviewPopup::create() { return eng::makeRef<ReviewPopup>(); }

int ReviewPopup::RefusedCount(int count) {
    if (count > 54) return kDone;
    if (count > 1) return 50;
    return count;
}

void ReviewPopup::StoreCount(int count) {
    hDatahandler::GetData()->SetReviewCount(count);
    eng::Settings::instance().setInt(kCountKey, count);
}

bool ReviewPopup::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { BackKeyReleased(); });
    popupkit::TakeBackKey(kOwnFlag);
    UISet();
    return true;
}

void ReviewPopup::UISet() {
    const eng::Size win = popupkit::WinSize();
    addChild(popupkit::Veil(win, eng::Vec2(0.5f * win.width, 0.5f * win.height), 190, "", "blackWall"));

    eng::Sprite* panel = popupkit::Picture("common/popup.webp", eng::Size(640, 560));
    panel->setName("bg");
    panel->setPosition(0.5f * win.width, 0.4f * win.height);
    addChild(panel);
    const eng::Size ps = panel->getContentSize();

    eng::Label* text = eng::Label::createWithSystemFont(
        hNetworkMessage::GetData()->transLanguage(eTransLanguageKind_Review), "Helvetica", 30);
    text->setName("text");
    text->setColor(eng::Color3B::WHITE);
    text->setHorizontalAlignment(eng::TextHAlign::Left);
    text->setPosition(0.5f * ps.width, 0.55f * ps.height);
    panel->addChild(text);

    auto onPress = [this](eng::MenuItem* sender) { UICallBack(sender); };
    eng::MenuItemSprite* yes = popupkit::Button("common/yes.webp", kYes, "yes", eng::Size(200, 90), onPress);
    yes->setPosition(0.83f * ps.width, 0.2f * ps.height);
    eng::MenuItemSprite* no = popupkit::Button("common/no.webp", kNo, "no", eng::Size(200, 90), onPress);
    no->setPosition(0.17f * ps.width, 0.2f * ps.height);
    eng::Menu* menu = eng::Menu::create({yes, no});
    menu->setName("menu");
    panel->addChild(menu);
}

void ReviewPopup::UICallBack(eng::MenuItem* sender) {
    if (!sender || answered) return;
    eng::RefPtr<eng::Node> keep(this);
    switch (sender->getUserData()) {
    case kYes:
        popupkit::Click();
        answered = true;
        popupkit::ReleaseBackKey(kOwnFlag);
        StoreCount(kDone);
        hNetworkMessage::GetData()->JniMessage(JNI_OPEN_REVIEW, 0);
        removeFromParent();
        break;
    case kNo:
        popupkit::Click();
        answered = true;
        popupkit::ReleaseBackKey(kOwnFlag);
        Refuse();
        removeFromParent();
        break;
    default:
        break;
    }
}

void ReviewPopup::Refuse() {
    StoreCount(RefusedCount(hDatahandler::GetData()->GetReviewCount()));
}

void ReviewPopup::BackKeyReleased() {
    if (answered) return;
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    eng::RefPtr<eng::Node> keep(this);
    answered = true;
    Refuse();
    popupkit::Click();
    removeFromParent();
}
