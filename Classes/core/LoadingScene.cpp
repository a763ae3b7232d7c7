/*
 * Covers the wait before a single-player game with a veil and an animation while sound files are
 * preloaded. initWithLoadingScene takes the back-key flags, builds the picture and starts
 * independent timers: one moves the magnifier, two load voices in steps of three files, and a
 * one-shot calls NextScene. The two loaders report through voicesLowLoaded and voicesHighLoaded;
 * NextScene replaces the scene only when both are set, and otherwise tries again through
 * DelayReplaceScene.
 */
#include "core/LoadingScene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "game/InGame.h"
#include "menu/MainMenuScene.h"

namespace {

// A missing picture is drawn as a blank of its usual size, so the screen keeps
// its layout and its timers run all the same.
eng::Sprite* picture(const std::string& file, const eng::Size& fallback) {
    if (eng::Sprite* sprite = eng::Sprite::create(file)) return sprite;
    eng::log("LoadingScene: picture %s missing, blank stand-in used", file.c_str());
    eng::Sprite* blank = eng::Sprite::createStandIn(file, fallback, eng::Color3B::WHITE);
    // The white blank is made invisible; only its size matters, because children are placed at
    // fractions of it.
    blank->setOpacity(0);
    return blank;
}

// Writes every flag from index down to 0. With ePriorityScene_LoadingScene (7) that is eight
// flags, 0 to 7; screens with higher numbers keep theirs.
void setBackKeyFlags(int down, bool value) {
    hDatahandler* data = hDatahandler::GetData();
    for (int i = down; i >= 0; --i) data->SetScenePriority(i, value);
}

}  // namespace

eng::Scene* LoadingScene::LoadingLayerScene(e_SceneKind kind) {
    LoadingScene* layer = createWithLoadingScene(kind);
    if (!layer) {
        eng::log("LoadingScene: layer could not be built");
        return nullptr;
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer, 0, "LoadingScene");
    return scene;
}

LoadingScene* LoadingScene::createWithLoadingScene(e_SceneKind kind) {
    // The layer is handed to autorelease only after its initialisation succeeds. A failed one is
    // deleted directly; doing both would free it twice.
    LoadingScene* layer = new LoadingScene();
    if (!layer->initWithLoadingScene(kind)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LoadingScene::initWithLoadingScene(e_SceneKind kind) {
    if (!eng::Layer::init()) return false;

    registerBackKey();
    // Clear first, then set: the range includes this screen's own flag, so the reverse order would
    // switch it off again.
    setBackKeyFlags(ePriorityScene_LoadingScene, false);
    hDatahandler::GetData()->SetScenePriority(ePriorityScene_LoadingScene, true);

    voicesLowLoaded = false;
    voicesHighLoaded = false;
    srand48(static_cast<long>(eng::wallNow()));
    sceneKind = kind;
    magnifyAngle = 0;

    LoadingUISet();

    // The loaders start at files 11 and 51. These must be set before the first timer tick reads
    // them.
    nextLowVoice = kFirstVoice;
    nextHighVoice = kHelperFirstVoice;

    schedule("MagnifySchedule", [this](float dt) { MagnifySchedule(dt); }, 0.05f);
    // The wait is a minimum, not a limit: loading that takes longer extends it in steps of 0.3 s.
    waitSeconds = eng::randomFloat(kMinWait, kMaxWait);
    scheduleOnce("NextScene", [this](float dt) { NextScene(dt); }, waitSeconds);
    schedule("LoadNumberSound", [this](float dt) { LoadNumberSound(dt); }, 0.1f);
    schedule("LoadNumberSoundHelper", [this](float dt) { LoadNumberSoundHelper(dt); }, 0.1f);
    return true;
}

void LoadingScene::registerBackKey() {
    eng::KeyListener* listener = eng::KeyListener::create();
    listener->onKeyReleased = [](eng::KeyCode key) {
        if (key != eng::KeyCode::Back) return;
        // The screen cannot be left: the key only takes the back-key flags.
        hDatahandler* data = hDatahandler::GetData();
        if (data->GetPriority()[ePriorityScene_LoadingScene]) setBackKeyFlags(ePriorityScene_LoadingScene, false);
        data->SetScenePriority(ePriorityScene_LoadingScene, true);
    };
    addKeyListener(listener);
}

void LoadingScene::LoadingUISet() {
    const eng::Size win = eng::Engine::instance().getWinSize();
    const eng::Vec2 centre(win.width / 2, win.height / 2);

    // The veil takes every touch, so the lobby and the menu below stay still.
    eng::ColorLayer* veil = eng::ColorLayer::create(eng::Color4B(0, 0, 0, 220), win.width, win.height);
    veil->setName("blackWall");
    eng::MenuItemSprite* veilItem = eng::MenuItemSprite::create(veil, nullptr);
    eng::Menu* veilMenu = eng::Menu::create({veilItem});
    veilMenu->setPosition(centre);
    addChild(veilMenu, 0, "blackMenu");

    eng::Sprite* frame = picture("common/popup.webp", eng::Size(620, 420));
    frame->setPosition(centre);
    addChild(frame, 0, "bg");
    const eng::Size fs = frame->getContentSize();

    eng::Sprite* search = picture("etc/search00.webp", eng::Size(300, 200));
    search->setPosition(fs.width * 0.5f, fs.height * 0.5f);
    frame->addChild(search, 0, "search");

    eng::Label* text = eng::Label::createWithSystemFont(
        hNetworkMessage::GetData()->transLanguage(eTransLanguageKind_Loading), "Helvetica", 27);
    text->setColor(eng::Color3B::WHITE);
    // With the 620 x 420 fallback frame this is (372, 323.4), measured from the frame's corner.
    text->setPosition(fs.width * 0.6f, fs.height * 0.77f);
    text->runAction(eng::RepeatForever::create(eng::Blink::create(3.0, 5)));
    frame->addChild(text, 0, "loadingText");

    magnifier = picture("etc/search01.webp", eng::Size(80, 80));
    magnifier->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    magnifier->setPosition(fs.width * 0.2f, fs.height * 0.75f);
    frame->addChild(magnifier, 0, "magnifier");
}

void LoadingScene::MagnifySchedule(float) {
    // The angle grows by 0.1 radian a tick, so the direction comes full circle after about 63
    // ticks, roughly 3.1 s. Each step is 3 units long, counted from where the magnifier is now.
    magnifyAngle += 0.1f;
    const eng::Vec2 to = magnifier->getPosition() +
                         eng::Vec2(3.0f * std::sin(magnifyAngle), 3.0f * std::cos(magnifyAngle));
    // A move lasts 0.2 s but ticks come every 0.05 s, so a new one starts before the last has
    // ended.
    magnifier->runAction(eng::MoveTo::create(0.2, to));
}

void LoadingScene::preloadThree(int first) {
    for (int n = first; n < first + 3; ++n) {
        // The longest name, with a two-digit number, takes 22 characters and the terminator, well
        // within 32.
        char name[32];
        std::snprintf(name, sizeof name, "sound/ogg/bingo_%d.ogg", n);
        eng::Audio::backend().preloadEffect(name);
    }
}

void LoadingScene::LoadNumberSound(float) {
    preloadThree(nextLowVoice);
    nextLowVoice += 3;
    // The start numbers run 11, 14 and so on to 50, which is not yet past the limit, so 50, 51 and
    // 52 are loaded too. The 14th tick leaves 53 and ends the batch, after about 1.4 s.
    if (nextLowVoice > kLowBatchLast) {
        voicesLowLoaded = true;
        unschedule("LoadNumberSound");
    }
}

void LoadingScene::LoadNumberSoundHelper(float) {
    preloadThree(nextHighVoice);
    nextHighVoice += 3;
    // Starting at 51, the 12th tick loads 84 to 86 and leaves 87, which ends the batch after about
    // 1.2 s.
    if (nextHighVoice > kHighBatchLast) {
        voicesHighLoaded = true;
        unschedule("LoadNumberSoundHelper");
    }
}

void LoadingScene::NextScene(float) {
    if (voicesLowLoaded && voicesHighLoaded) {
        // Flags 0 to 7 are released before the next scene is built, so whatever that scene sets
        // for itself comes last and stands.
        setBackKeyFlags(ePriorityScene_LoadingScene, true);
        eng::Scene* next = InGame::MainScene();
        if (!next) {
            // Better the hub than a search that never ends.
            eng::log("LoadingScene: game could not be built, back to the main menu");
            next = MainMenuScene::MainScene();
        }
        if (next) {
            eng::Engine::instance().replaceScene(next);
            return;
        }
        eng::log("LoadingScene: main menu could not be built either, trying again");
    }
    // Reached when a batch is unfinished or when neither scene could be built. DelayReplaceScene
    // calls back here, so the check repeats until a scene is replaced.
    scheduleOnce("DelayReplaceScene", [this](float dt) { DelayReplaceScene(dt); }, 0.3f);
}

void LoadingScene::DelayReplaceScene(float dt) { NextScene(dt); }
