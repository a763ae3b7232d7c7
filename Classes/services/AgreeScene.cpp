/*
 * Builds a screen with two scrolling texts and a check box under each, and leaves it once both
 * boxes are ticked. init reads the texts and lays out the nodes; onEnter installs the listeners
 * and onExit removes them. A touch runs through onTouchBegan, onTouchMoved and onTouchEnded, which
 * share pressedNode and pressedType. A release inside the pressed box reaches callback_btn, which
 * flips that box's flag and tick and calls checkAgree. The buttons map ties a box node to its
 * type, so a box left out of it cannot be pressed.
 */
#include "services/AgreeScene.h"

#include <cstdio>

#include "core/IntroLayer.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/Settings.h"
#include "services/FirstGDPRScene.h"
#include "services/GdprManager.h"

namespace {

eng::Sprite* picture(const std::string& file, const eng::Size& fallback, const eng::Color3B& colour) {
    if (eng::Sprite* sprite = eng::Sprite::create(file)) return sprite;
    eng::log("AgreeScene: %s missing, drawn plain", file.c_str());
    return eng::Sprite::createStandIn(file, fallback, colour);
}

}  // namespace

eng::Scene* AgreeScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    AgreeScene* layer = AgreeScene::create();
    if (!scene || !layer) return scene;
    scene->addChild(layer, 0, "AgreeScene");
    return scene;
}

bool AgreeScene::init() {
    if (!eng::Layer::init()) return false;
    const std::string textPath = eng::Files::instance().fullPath(kTextFile);
    if (textPath.empty() || eng::readPlistDict(textPath, texts) != eng::PlistRead::Ok) {
        eng::log("AgreeScene: %s cannot be read, the terms are shown empty", kTextFile);
        // Drops whatever a failed read left behind, so makeText finds no key, counts each entry as
        // missing and still lays out the frame.
        texts.clear();
    }
    eng::Size vs = eng::Engine::instance().getVisibleSize();

    eng::Sprite* background = eng::Sprite::createBlank(eng::Size(720, 1280), eng::Color3B(40, 40, 40));
    background->setPosition(vs.width / 2, vs.height / 2);
    addChild(background, 0, "background");

    // The upper frame is placed from the middle of the screen, the lower one from its bottom. At a
    // height of 1280 the upper centre is 1010 and its lower edge 740, so its box sits at 690,
    // clear of the lower frame's top edge at 640.
    eng::Sprite* termsFrame = makeFrame(vs.height / 2 + 370, "termsFrame");
    makeText(termsFrame, "agree_content_%d", kTermsEntries - 1);
    termsBox = makeCheckBox(termsFrame->getBoundingBox().getMinX() + 360,
                            termsFrame->getBoundingBox().getMinY() - 50, "termsCheck", &termsTick);
    eng::Sprite* userDataFrame = makeFrame(370, "userDataFrame");
    makeText(userDataFrame, "user_content_%d", kUserDataEntries - 1);
    userDataBox = makeCheckBox(userDataFrame->getBoundingBox().getMinX() + 360,
                               userDataFrame->getBoundingBox().getMinY() - 50, "userDataCheck", &userDataTick);
    buttons[termsBox] = Button_Terms;
    buttons[userDataBox] = Button_UserData;
    return true;
}

eng::Sprite* AgreeScene::makeFrame(float centreY, const char* name) {
    eng::Sprite* frame = picture("res/agree/popup.png", eng::Size(720, 540), eng::Color3B(255, 255, 255));
    // Fixes the size whatever the loaded picture measures: init places the boxes from this frame's
    // bounding box (360 is half its width), and the text view fills it with a margin of 13, as 13
    // + 694 + 13 = 720 and 13 + 514 + 13 = 540.
    frame->setContentSize(eng::Size(720, 540));
    frame->setPosition(eng::Engine::instance().getVisibleSize().width / 2, centreY);
    addChild(frame, 0, name);
    return frame;
}

void AgreeScene::makeText(eng::Sprite* frame, const char* format, int last) {
    constexpr float kWidth = 694;
    eng::Node* container = eng::Node::create();
    float y = 0;
    int missing = 0;
    // Runs backwards because y grows upwards: the last entry lies at 0 and entry 0 ends on top.
    // Three entries 24, 48 and 24 high, taken from the last, get their lower edges at 0, 24 and
    // 72, and y ends as the total height of 96 that the scroll view needs.
    for (int i = last; i >= 0; --i) {
        char key[64];
        std::snprintf(key, sizeof key, format, i);
        // The conditional yields a temporary PlistValue, which the const reference keeps alive
        // until the end of this pass.
        const eng::PlistValue& entry = texts.count(key) ? texts.at(key) : eng::PlistValue();
        if (entry.isNull()) ++missing;
        eng::Label* label = eng::Label::createWithSystemFont(entry.asString(), "", 20, eng::Size(kWidth, 0),
                                                             eng::TextHAlign::Left, eng::TextVAlign::Top);
        label->setColor(eng::Color3B(0, 0, 0));
        label->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
        label->setPosition(kWidth / 2, y);
        container->addChild(label, 0, key);
        y += label->getContentSize().height;
    }
    if (missing > 0) eng::log("AgreeScene: %d entries of %s missing, shown empty", missing, format);

    eng::ScrollView* scroll = eng::ScrollView::create(eng::Size(kWidth, 514), eng::ScrollDirection::Vertical);
    scroll->setAnchorPoint(eng::Vec2(0, 0));
    scroll->setPosition(13, 13);
    scroll->addChild(container, 0, "text");
    scroll->setInnerContainerSize(eng::Size(kWidth, y));
    scroll->jumpToTop();
    frame->addChild(scroll, 0, "scroll");
}

eng::Sprite* AgreeScene::makeCheckBox(float x, float y, const char* name, eng::Sprite** tick) {
    eng::Sprite* box = picture("res/agree/notice_check_00.png", eng::Size(300, 70), eng::Color3B(255, 255, 255));
    box->setPosition(x, y);
    addChild(box, 10, name);
    *tick = picture("res/agree/notice_check_01.png", eng::Size(40, 40), eng::Color3B(0, 160, 0));
    (*tick)->setPosition(50, 35);
    (*tick)->setVisible(false);
    // As a child of the box the tick is placed in the box's own coordinates and is dimmed with it
    // by setTouchObjectOpacity.
    box->addChild(*tick, 0, "tick");
    return box;
}

void AgreeScene::onEnter() {
    eng::Layer::onEnter();
    eng::TouchListener* touches = eng::TouchListener::create();
    touches->setSwallowTouches(true);
    // The handlers hold a bare this, so they must not outlive the layer; onExit removes them, and
    // onEnter makes new ones on the next entry.
    touches->onTouchBegan = [this](const eng::Touch& t) { return onTouchBegan(t); };
    touches->onTouchMoved = [this](const eng::Touch& t) { onTouchMoved(t); };
    touches->onTouchEnded = [this](const eng::Touch& t) { onTouchEnded(t); };
    touches->onTouchCancelled = [](const eng::Touch&) {};
    addTouchListener(touches);

    eng::KeyListener* keys = eng::KeyListener::create();
    keys->onKeyReleased = [](eng::KeyCode key) {
        if (key == eng::KeyCode::Back) eng::Engine::instance().end();
    };
    addKeyListener(keys);
}

void AgreeScene::onExit() {
    removeAllListeners();
    eng::Layer::onExit();
}

bool AgreeScene::onTouchBegan(const eng::Touch& touch) {
    // The map is ordered by node address, not by creation, so an overlap is settled by the z
    // order; at equal z the box found first stays pressed.
    for (auto& [node, type] : buttons) {
        // Bounding boxes are in the parent's coordinates, so a node in buttons has to be a direct
        // child of this layer.
        if (!node->getBoundingBox().containsPoint(convertToNodeSpace(touch.getLocation()))) continue;
        if (!pressedNode) {
            pressedNode = node;
            // Has to be set before the opacity call, which does nothing while the type is
            // Button_None.
            pressedType = type;
            setTouchObjectOpacity(node, 100);
        } else if (node->getLocalZOrder() > pressedNode->getLocalZOrder()) {
            setTouchObjectOpacity(pressedNode, 255);
            pressedNode = node;
            pressedType = type;
            setTouchObjectOpacity(node, 100);
        }
    }
    return true;
}

void AgreeScene::onTouchMoved(const eng::Touch& touch) {
    if (!pressedNode) return;
    bool inside = pressedNode->getBoundingBox().containsPoint(convertToNodeSpace(touch.getLocation()));
    setTouchObjectOpacity(pressedNode, inside ? 100 : 255);
}

void AgreeScene::onTouchEnded(const eng::Touch& touch) {
    if (!pressedNode) return;
    eng::Node* node = pressedNode;
    Button_Type type = pressedType;
    // Restores the opacity before pressedType is cleared, for the same guard would otherwise leave
    // the box dimmed. The press state is cleared before callback_btn, which may replace the scene.
    setTouchObjectOpacity(node, 255);
    pressedNode = nullptr;
    pressedType = Button_None;
    if (node->getBoundingBox().containsPoint(convertToNodeSpace(touch.getLocation()))) callback_btn(type);
}

void AgreeScene::setTouchObjectOpacity(eng::Node* node, int opacity) {
    if (pressedType == Button_None || pressedType == 0 || !node) return;
    auto value = static_cast<std::uint8_t>(opacity < 0 ? 0 : (opacity > 255 ? 255 : opacity));
    for (eng::Node* child : node->getChildren()) child->setOpacity(value);
    node->setOpacity(value);
}

void AgreeScene::callback_btn(Button_Type type) {
    if (type == Button_Terms) {
        termsAgreed = !termsAgreed;
        termsTick->setVisible(termsAgreed);
    } else if (type == Button_UserData) {
        userDataAgreed = !userDataAgreed;
        userDataTick->setVisible(userDataAgreed);
    } else {
        return;
    }
    // Also runs after a tick is taken away; checkAgree then returns at once because one flag is
    // false.
    checkAgree();
}

void AgreeScene::checkAgree() {
    if (!termsAgreed || !userDataAgreed) return;
    eng::Settings& settings = eng::Settings::instance();
    settings.setBool("eDataKind_IsAgree", true);
    // Written out before the scene changes, so the agreement is already stored when the next scene
    // starts.
    settings.flush();
    GdprManager* gdpr = GdprManager::getInstance();
    eng::Scene* next = (gdpr->checking || gdpr->showGdpr) ? FirstGDPRScene::createScene() : IntroLayer::createScene();
    // With no next scene this one stays up, and ticking both boxes again makes another attempt.
    if (next) eng::Engine::instance().replaceScene(next);
}
