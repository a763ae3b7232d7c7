// A menu follows one finger at a time and still swallows a second one: a
// popup's veil must keep the screen below still under two fingers too.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

using namespace eng;

MenuItemSprite* Button(Node* parent, const Vec2& at, const Size& size, std::string* log, const std::string& name) {
    auto* item = MenuItemSprite::create(Sprite::createBlank(size), [log, name](MenuItem*) { *log += name; });
    item->setPosition(at);
    parent->addChild(Menu::create({item}));
    return item;
}

TEST(EngineMenuFingers, ASecondFingerOnAVeilNeverReachesTheButtonBelow) {
    Host host;
    Scene* scene = Scene::create();
    Engine::instance().runWithScene(scene);
    std::string log;
    Button(scene, Vec2(600, 1100), Size(100, 100), &log, "pause");   // the screen's button
    // The veil: a full-screen item without action, above the button.
    auto* veil = MenuItemSprite::create(Sprite::createBlank(Size(720, 1280)), nullptr);
    veil->setPosition(360, 640);
    scene->addChild(Menu::create({veil}), 10);
    host.step(1);

    host.touchDown(Vec2(100, 100), 0);     // the first finger rests on the veil
    host.touchDown(Vec2(600, 1100), 1);    // the second lands over the button
    host.touchUp(Vec2(600, 1100), 1);
    host.touchUp(Vec2(100, 100), 0);
    EXPECT_EQ(log, "");
}

TEST(EngineMenuFingers, TheFollowedFingerPressesAndTheOtherOneChangesNothing) {
    Host host;
    Scene* scene = Scene::create();
    Engine::instance().runWithScene(scene);
    std::string log;
    auto* item = MenuItemSprite::create(Sprite::createBlank(Size(300, 100)), [&log](MenuItem*) { log += "A"; });
    item->setPosition(360, 640);
    auto* other = MenuItemSprite::create(Sprite::createBlank(Size(300, 100)), [&log](MenuItem*) { log += "B"; });
    other->setPosition(360, 400);
    scene->addChild(Menu::create({item, other}));
    host.step(1);

    host.touchDown(Vec2(360, 640), 0);
    host.touchDown(Vec2(360, 400), 1);     // taken, presses nothing
    EXPECT_TRUE(item->isSelected());
    EXPECT_FALSE(other->isSelected());
    host.touchMove(Vec2(360, 100), 1);     // moving the other finger keeps the press
    EXPECT_TRUE(item->isSelected());
    host.touchUp(Vec2(360, 400), 1);       // lifting it fires nothing
    EXPECT_EQ(log, "");
    EXPECT_TRUE(item->isSelected());
    host.touchUp(Vec2(360, 640), 0);
    EXPECT_EQ(log, "A");

    // After both are up the menu takes a new finger again.
    host.tapAt(Vec2(360, 400));
    EXPECT_EQ(log, "AB");
}

}  // namespace
