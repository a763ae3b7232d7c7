/*
 * Holds the player at start-up until GdprManager knows whether consent must be asked. The scene
 * does not start the check itself; it only reads the manager's checking and showGdpr flags, so the
 * check has to be started before the layer is created. If it is still running, a named poll waits
 * for its end, and otherwise init acts at once. Both ways lead either to UISet, whose buttons
 * report to BtListener, or to goIntro. decided lets one final answer through, from a button or the
 * back key.
 */
#include "services/FirstGDPRScene.h"

#include "core/IntroLayer.h"
#include "engine/Actions.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "services/GdprManager.h"

namespace {

// Scheduling and unscheduling find the poll by this name, so both must use the same one.
const char* const kPollName = "FirstGDPRScene::LoadingCheckSchedule";

// A picture of the consent board, or a plain stand-in of the given size when
// the picture is missing, so the board still works.
eng::Sprite* picture(const std::string& file, const eng::Size& fallback) {
    if (eng::Sprite* sprite = eng::Sprite::create(file)) return sprite;
    eng::log("FirstGDPRScene: %s missing, drawn plain", file.c_str());
    return eng::Sprite::createStandIn(file, fallback, eng::Color3B(200, 200, 200));
}

}  // namespace

eng::Scene* FirstGDPRScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    FirstGDPRScene* layer = FirstGDPRScene::create();
    if (!scene || !layer) return scene;
    scene->addChild(layer, 0, "FirstGDPRScene");
    return scene;
}

bool FirstGDPRScene::init() {
    if (!eng::Layer::init()) return false;

    eng::KeyListener* keys = eng::KeyListener::create();
    keys->onKeyReleased = [this](eng::KeyCode key) {
        if (key == eng::KeyCode::Back) onBackKey();
    };
    addKeyListener(keys);

    eng::Size win = eng::Engine::instance().getVisibleSize();
    // A sprite without a file, given a rectangle and a colour, serves as a plain area. Spinner and
    // board are its children and are placed in its coordinates.
    backdrop = eng::Sprite::create();
    backdrop->setTextureRect(eng::Rect(0, 0, win.width, win.height));
    backdrop->setColor(eng::Color3B(0, 0, 0));
    backdrop->setPosition(win.width / 2, win.height / 2);
    addChild(backdrop, 0, "backdrop");

    eng::log("mylog_10");
    GdprManager* gdpr = GdprManager::getInstance();
    // The check may be over before this scene exists; then no spinner and no poll are needed.
    if (!gdpr->checking) {
        eng::log("mylog_12");
        if (gdpr->showGdpr) {
            eng::log("mylog_13");
            UISet();
        } else {
            eng::log("mylog_14");
            goIntro();
        }
        return true;
    }

    eng::log("mylog_11");
    spinner = picture("gdpr/loading.webp", eng::Size(100, 100));
    spinner->setPosition(backdrop->getContentSize().width / 2, backdrop->getContentSize().height / 2);
    backdrop->addChild(spinner, 0, "spinner");
    // One full turn a second, repeated until the poll stops it.
    spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0, 360)));
    schedule(kPollName, [this](float dt) { LoadingCheckSchedule(dt); }, 0.3f);
    return true;
}

void FirstGDPRScene::LoadingCheckSchedule(float) {
    GdprManager* gdpr = GdprManager::getInstance();
    if (gdpr->checking) return;
    // The poll must end before the board is built or the intro starts, or the next tick would do
    // the same again.
    unschedule(kPollName);
    if (spinner) {
        spinner->stopAllActions();
        spinner->removeFromParentAndCleanup(true);
        // Besides dropping the pointer to a removed node, this opens the back key, which onBackKey
        // ignores as long as spinner is set.
        spinner = nullptr;
    }
    if (gdpr->showGdpr) {
        UISet();
    } else {
        goIntro();
    }
}

void FirstGDPRScene::UISet() {
    eng::Sprite* board = picture("gdpr/board.webp", eng::Size(640, 900));
    board->setPosition(backdrop->getContentSize().width / 2, backdrop->getContentSize().height / 2);
    backdrop->addChild(board, 0, "board");
    const eng::Size b = board->getContentSize();

    eng::Sprite* title = picture("gdpr/title_gdpr.webp", eng::Size(300, 60));
    const float titleY = b.height - 1.4f * title->getContentSize().height;
    title->setPosition(0.4f * b.width, titleY);
    board->addChild(title, 0, "title");

    auto handler = [this](eng::MenuItem* sender) { BtListener(sender); };
    // Captures by reference, including handler, so it may only be used within this method; the
    // handler itself captures just the layer.
    auto button = [&](const std::string& file, const eng::Size& fallback, int tag, const char* name,
                      float x, float y) {
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(picture(file, fallback), handler);
        item->setTag(tag);
        item->setName(name);
        item->setPosition(x, y);
        return item;
    };

    eng::Menu* menu = eng::Menu::create();
    // With the menu at the origin, the positions of its items are board coordinates.
    menu->setPosition(0, 0);
    menu->addChild(button("gdpr/bt_close.webp", eng::Size(60, 60), kTagClose, "close", 0.9f * b.width, titleY));
    board->addChild(menu, 0, "menu");

    eng::Sprite* text = picture("gdpr/content_gdpr.webp", eng::Size(560, 400));
    text->setPosition(0.5f * b.width, 0.6f * b.height);
    board->addChild(text, 0, "text");

    eng::Menu* buttons = eng::Menu::create();
    buttons->setPosition(0, 0);
    buttons->addChild(
        button("gdpr/learnmore.webp", eng::Size(160, 50), kTagLearnMore, "learnMore", 0.85f * b.width, 0.43f * b.height));
    buttons->addChild(
        button("gdpr/bt_agree_a.webp", eng::Size(300, 90), kTagAgree, "agree", 0.5f * b.width, 0.19f * b.height));
    board->addChild(buttons, 0, "buttons");
}

void FirstGDPRScene::BtListener(eng::MenuItem* sender) {
    // The first answer stands: close and agree lifted in one frame must not
    // end the application as a refusal with consent stored as given.
    if (!sender || decided) return;
    GdprManager* gdpr = GdprManager::getInstance();
    switch (sender->getTag()) {
        case kTagAgree:
            decided = true;
            // Stores the consent and turns the check off, so it is in place before the intro
            // begins and the question is not asked at the next start.
            gdpr->setAgree();
            goIntro();
            break;
        case kTagClose:
            decided = true;
            // The refusal is stored before the application ends. It leaves the check switched on,
            // so the next start asks again.
            gdpr->setDisAgree();
            eng::Engine::instance().end();
            break;
        case kTagLearnMore:
            // Reading more is no answer: decided stays false, and the board can still be agreed to
            // or closed.
            gdpr->goDetailView();
            break;
        default:
            break;
    }
}

void FirstGDPRScene::onBackKey() {
    // Without a board there is nothing to refuse yet. The spinner test covers the gap of up to 0.3
    // s in which the check has ended but the poll has not noticed.
    if (decided || spinner || GdprManager::getInstance()->checking) return;
    decided = true;
    GdprManager::getInstance()->setDisAgree();
    eng::Engine::instance().end();
}

void FirstGDPRScene::goIntro() {
    // Without an intro scene the current one stays in place.
    if (eng::Scene* intro = IntroLayer::createScene()) eng::Engine::instance().replaceScene(intro);
}
