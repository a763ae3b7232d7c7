/*
 * Builds the more-games screen from the pictures and icons that MoreManager has ready, and handles
 * its buttons until the main menu takes over. Open or scene() creates the layer, init refuses when
 * the feed is not ready, and build lays everything out in fractions of the window. Icon and "more"
 * presses go to the Java part through hNetworkMessage, while start, X and the back key meet in
 * menuStartCallback and fadeToMainMenu. Once that fade has begun, leaving_ makes all of these
 * handlers ignore further input.
 */
#include "services/MoreScene.h"

#include <algorithm>

#include "core/hNetworkMessage.h"
#include "engine/Actions.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "menu/MainMenuScene.h"
#include "services/CrossManager.h"

namespace {

const eng::Color3B kPressedTint(125, 147, 185);
const char* const kFadeName = "MoreScene::fade";
constexpr int kFadeZ = 1000;
const int kStartPulseTag = 7;

// The skin comes from the feed; a picture that no longer loads is drawn
// plain, so that the screen can always be left.
eng::Sprite* picture(const std::string& file, const eng::Size& fallback) {
    if (!file.empty()) {
        if (eng::Sprite* sprite = eng::Sprite::create(file)) return sprite;
    }
    eng::log("MoreScene: picture \"%s\" does not load, drawn plain", file.c_str());
    return eng::Sprite::createStandIn(file, fallback, eng::Color3B(90, 90, 90));
}

// The two states need separate sprites because the pressed one is tinted; a shared sprite would
// show the tint in both.
eng::MenuItemSprite* button(const std::string& file, const eng::Size& fallback, eng::MenuCallback callback) {
    eng::Sprite* normal = picture(file, fallback);
    eng::Sprite* pressed = picture(file, fallback);
    pressed->setColor(kPressedTint);
    return eng::MenuItemSprite::create(normal, pressed, nullptr, std::move(callback));
}

eng::Sprite* blackCover(const eng::Size& win, std::uint8_t opacity) {
    eng::Sprite* black = eng::Sprite::createBlank(win, eng::Color3B(0, 0, 0));
    black->setPosition(win.width / 2, win.height / 2);
    black->setOpacity(opacity);
    return black;
}

}  // namespace

// Rows times columns must equal kMoreIconCount, because build uses the cell number directly as an
// index into icons_: 2 x 6 and 4 x 3 both give 12.
const MoreScene::Layout& MoreScene::layoutFor(DOVR_SCREEN screen) {
    static const Layout kRow = {2, 6, 0.03f, 0.03f, 0.25f, 0.159f, 0.285f, 0.027f};
    static const Layout kCol = {4, 3, 0.047f, 0.047f, 0.164f, 0.328f, 0.179f, 0.02f};
    return screen == DOVR_SCREEN_ROW ? kRow : kCol;
}

eng::Scene* MoreScene::scene() {
    MoreScene* layer = MoreScene::create();
    if (!layer) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer, 0, "MoreScene");
    return scene;
}

void MoreScene::Open(const char* who) {
    if (MoreManager::getInstance()->isMoreViewOk()) {
        if (eng::Scene* more = scene()) {
            eng::Engine::instance().replaceScene(more);
            return;
        }
        eng::log("%s: the more-games screen could not be made, the Java part's page instead", who);
    }
    hNetworkMessage::GetData()->JniMessage(JNI_MORE_GAMES, 0);
}

bool MoreScene::init() {
    if (!eng::Layer::init()) return false;
    MoreManager* more = MoreManager::getInstance();
    // Every picture of the screen comes from the feed; without it there is
    // nothing to show.
    if (!more->moreReady) {
        // Refusing before setCrossCDNEnable matters: a screen that is not built leaves the
        // cross-promotion as it was.
        eng::log("MoreScene: more-games feed not ready, screen not built");
        return false;
    }
    CrossManager::getInstance()->setCrossCDNEnable(false);
    build();
    return true;
}

void MoreScene::onEnter() {
    eng::Layer::onEnter();
    eng::KeyListener* keys = eng::KeyListener::create();
    // The listener captures `this`, so onExit removes it again. The null sender is fine because
    // menuStartCallback does not look at it.
    keys->onKeyReleased = [this](eng::KeyCode key) {
        if (key == eng::KeyCode::Back) menuStartCallback(nullptr);
    };
    addKeyListener(keys);
}

void MoreScene::onExit() {
    removeAllListeners();
    eng::Layer::onExit();
}

void MoreScene::build() {
    MoreManager* more = MoreManager::getInstance();
    const Layout& l = layoutFor(more->screenKind);
    _MoreEtcImgInfo skin;
    // Copies the icons into icons_, so the index stored in each button stays valid even if a new
    // feed set-up changes MoreManager's list while the screen is open.
    more->getIconlist(icons_, skin);

    const eng::Size win = eng::Engine::instance().getVisibleSize();
    const float W = win.width;
    const float H = win.height;

    eng::Sprite* background = picture(skin.backImg, win);
    const eng::Size bs = background->getContentSize();
    const float sx = W / bs.width;
    const float sy = H / bs.height;
    // The background is stretched on each axis to fill the window, while frames and buttons take
    // the smaller factor to keep their proportions. For a 720 x 1280 background in a 1080 x 2160
    // window, sx is 1.5, sy is 1.6875 and s is 1.5.
    const float s = std::min(sx, sy);
    background->setScale(sx, sy);
    background->setPosition(W / 2, H / 2);
    addChild(background, 0, "background");

    auto onIcon = [this](eng::MenuItem* sender) { menuItemsCallback(sender); };
    for (int r = 0; r < l.rows; ++r) {
        for (int c = 0; c < l.columns; ++c) {
            const int i = l.columns * r + c;
            eng::Sprite* frame = picture(skin.iconBackImg, eng::Size(200, 230));
            frame->setAnchorPoint(eng::Vec2(0, 0));
            frame->setScale(s);
            // Index 0 has the lowest y, and each row adds rowStep. In the column layout, index 7
            // is row 2, column 1: x = (0.047 + 0.328) W = 0.375 W and y = (0.164 + 2 x 0.179) H =
            // 0.522 H.
            frame->setPosition(l.leftMargin * W + l.columnStep * W * c, l.gridBottom * H + l.rowStep * H * r);
            addChild(frame, 0, "frame" + std::to_string(i));
            const _IconInfo& icon = icons_[i];
            if (icon.image.empty()) continue;  // fewer promoted apps than places

            const eng::Size fs = frame->getContentSize();
            eng::MenuItemSprite* item = button(icon.image, eng::Size(180, 180), onIcon);
            // menuItemsCallback reads this index back to find the package to open.
            item->setUserData(i);
            item->setName("icon");
            item->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
            // The button ends up inside the frame, so it is placed in the frame's unscaled size
            // and gets no scale of its own; the frame's s already applies to it.
            item->setPosition(fs.width / 2, fs.height);
            // After the readiness check, flag 1 means installed. Only the normal image is dimmed,
            // so the pressed image keeps its full opacity.
            if (icon.flag == 1) {
                item->getNormalImage()->setOpacity(75);
                eng::Sprite* mark = picture(skin.gotItImg, eng::Size(120, 40));
                mark->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
                mark->setPosition(item->getContentSize().width / 2, 0);
                item->addChild(mark, 0, "installed");
            }
            eng::Menu* menu = eng::Menu::create({item});
            menu->setPosition(0, 0);
            frame->addChild(menu, 0, "menu");
        }
    }

    auto onStart = [this](eng::MenuItem* sender) { menuStartCallback(sender); };
    eng::MenuItemSprite* x = button(skin.xImg, eng::Size(80, 80), onStart);
    x->setName("x");
    x->setAnchorPoint(eng::Vec2(1, 1));
    x->setPosition(W, H);
    x->setScale(s);
    eng::Menu* xMenu = eng::Menu::create({x});
    xMenu->setPosition(0, 0);
    addChild(xMenu, 0, "xMenu");

    eng::MenuItemSprite* moreButton =
        button(skin.moreImg, eng::Size(200, 80), [this](eng::MenuItem* sender) { menuMoreCallback(sender); });
    moreButton->setName("more");
    moreButton->setAnchorPoint(eng::Vec2(0, 0));
    moreButton->setPosition(l.leftMargin * W, l.buttonHeight * H);
    moreButton->setScale(s);
    eng::Menu* moreMenu = eng::Menu::create({moreButton});
    moreMenu->setPosition(0, 0);
    addChild(moreMenu, 0, "moreMenu");

    eng::MenuItemSprite* start = button(skin.startImg, eng::Size(260, 90), onStart);
    start->setName("start");
    const eng::Size ss = start->getContentSize();
    // Subtracts half the scaled size, as the position is that of the button's centre. With W =
    // 1000, a right margin of 0.03, a width of 260 and s = 1, x is 1000 - 30 - 130 = 840, and the
    // right edge lies at 970.
    start->setPosition(W - l.rightMargin * W - ss.width / 2 * s, l.buttonHeight * H + ss.height / 2 * s);
    start->setScale(s);
    // ScaleTo takes absolute scales, so both targets are multiplied by s; a plain 1.03 and 1 would
    // make the button jump to another size wherever s is not 1. One cycle lasts 0.71 s.
    eng::Action* pulse = eng::RepeatForever::create(eng::Sequence::create(
        {eng::ScaleTo::create(0.35, 1.03f * s), eng::DelayTime::create(0.01), eng::ScaleTo::create(0.35, s)}));
    pulse->setTag(kStartPulseTag);
    start->runAction(pulse);
    eng::Menu* startMenu = eng::Menu::create({start});
    startMenu->setPosition(0, 0);
    addChild(startMenu, 0, "startMenu");
}

void MoreScene::menuItemsCallback(eng::MenuItem* sender) {
    if (!sender || leaving_) return;
    const int i = sender->getUserData();
    // Guards icons_ against an index outside 0 to 11.
    if (i < 0 || i >= kMoreIconCount) return;
    hNetworkMessage::GetData()->MoreGameCall(icons_[i].package);
}

void MoreScene::menuMoreCallback(eng::MenuItem*) {
    if (leaving_) return;
    hNetworkMessage::GetData()->JniMessage(JNI_MORE_GAMES, 0);
}

void MoreScene::menuStartCallback(eng::MenuItem*) {
    if (leaving_) return;
    fadeToMainMenu();
}

// The engine has no scene transitions: the screen goes black over the first
// half, the main menu comes out of black over the second.
void MoreScene::fadeToMainMenu() {
    // The menu is built before anything changes on screen, so a failure returns with leaving_
    // still false and the buttons working. The RefPtr, copied into the scheduled callback, keeps
    // the new scene alive until replaceScene gets it.
    eng::RefPtr<eng::Scene> menu(MainMenuScene::MainScene());
    if (!menu) {
        eng::log("MoreScene: main menu could not be built, staying");
        return;
    }
    leaving_ = true;
    const eng::Size win = eng::Engine::instance().getVisibleSize();
    eng::Sprite* cover = blackCover(win, 0);
    addChild(cover, kFadeZ, "fade");
    cover->runAction(eng::FadeIn::create(kFadeSeconds / 2));
    // Runs after 0.25 s, when the cover's fade-in is due to end. The opaque veil is added before
    // the scenes are swapped, so the menu does not flash up uncovered, and it removes itself after
    // its own 0.25 s fade so that it does not stay on top of the menu.
    scheduleOnce(kFadeName, [menu, win](float) {
        eng::Sprite* veil = blackCover(win, 255);
        menu->addChild(veil, kFadeZ, "fade");
        veil->runAction(eng::Sequence::create({eng::FadeOut::create(kFadeSeconds / 2), eng::RemoveSelf::create()}));
        eng::Engine::instance().replaceScene(menu.get());
    }, kFadeSeconds / 2);
}
