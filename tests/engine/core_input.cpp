#include "core_fixture.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

using namespace eng;
using core_test::CoreTest;

class CoreInput : public CoreTest {
protected:
    // A 100 x 100 button centred on `at`, alone in its menu.
    MenuItem* button(Node* parent, const Vec2& at, std::string* log, const std::string& id, int z = 0) {
        auto* item = MenuItemSprite::create(Sprite::createBlank(Size(100, 100)), [log, id](MenuItem*) { *log += id; });
        Menu* m = Menu::create({item});
        m->setPosition(at);
        parent->addChild(m, z, id + "menu");
        item->setName(id);
        return item;
    }
    // A popup: a layer with a full-screen veil (a button without action) and one button.
    Layer* popup(std::string* log) {
        Layer* p = Layer::create();
        auto* veil = MenuItemSprite::create(ColorLayer::create(Color4B(0, 0, 0, 190)));
        Menu* veilMenu = Menu::create({veil});
        veilMenu->setPosition(360, 640);
        p->addChild(veilMenu);
        button(p, Vec2(360, 300), log, "ok");
        scene->addChild(p, 10, "popup");
        return p;
    }
    KeyListener* keys(Node* n, std::string* log, const std::string& id) {
        auto* l = KeyListener::create();
        l->onKeyReleased = [log, id](KeyCode k) {
            if (k == KeyCode::Back) *log += id;
        };
        n->addKeyListener(l);
        return l;
    }
};

TEST_F(CoreInput, TheTopMostMenuSwallowsAndTouchesOffItsItemsFallThrough) {
    std::string log;
    Layer* screen = Layer::create();
    scene->addChild(screen);
    button(screen, Vec2(360, 640), &log, "A");
    button(screen, Vec2(100, 100), &log, "B");
    button(screen, Vec2(360, 660), &log, "C", 1);  // overlaps A, drawn above it
    host.tapAt(Vec2(360, 600));  // only under A
    host.tapAt(Vec2(360, 700));  // under both: C is on top
    host.tapAt(Vec2(100, 100));
    host.tapAt(Vec2(600, 1000)); // on nothing
    EXPECT_EQ(log, "ACB");

    // A plain listener below the menus gets only what no menu claimed.
    std::string below;
    auto* l = TouchListener::create();
    l->onTouchBegan = [&](const Touch&) { below += 'x'; return true; };
    Node* back = Node::create();
    scene->addChild(back, -1);
    back->addTouchListener(l);
    host.tapAt(Vec2(600, 1000));
    host.tapAt(Vec2(100, 100));
    EXPECT_EQ(below, "x");
    EXPECT_EQ(log, "ACBB");
}

TEST_F(CoreInput, APopupVeilKeepsTheScreenBelowFromBeingTouched) {
    std::string log;
    button(scene, Vec2(360, 640), &log, "screen");
    Layer* p = popup(&log);
    host.tapAt(Vec2(360, 640));  // the veil covers the screen's button
    host.tapAt(Vec2(360, 300));
    EXPECT_EQ(log, "ok");
    EXPECT_TRUE(host.tap("popup/okmenu/ok"));
    EXPECT_EQ(log, "okok");

    p->setVisible(false);        // an invisible popup takes no touches
    host.tapAt(Vec2(360, 640));
    EXPECT_EQ(log, "okokscreen");
    p->removeFromParent();
    host.tapAt(Vec2(360, 640));
    EXPECT_EQ(log, "okokscreenscreen");
    EXPECT_FALSE(host.tap("popup/okmenu/ok"));
}

TEST_F(CoreInput, ButtonsFireOnTouchEndInsideOnly) {
    std::string log;
    MenuItem* a = button(scene, Vec2(360, 640), &log, "A");
    host.touchDown(Vec2(360, 640));
    EXPECT_EQ(log, "");
    EXPECT_TRUE(a->isSelected());
    host.touchMove(Vec2(600, 640));  // slid off: released, not fired
    EXPECT_FALSE(a->isSelected());
    host.touchUp(Vec2(600, 640));
    EXPECT_EQ(log, "");
    host.touchDown(Vec2(360, 640));
    host.touchMove(Vec2(600, 640));
    host.touchMove(Vec2(370, 650));  // back on it
    host.touchUp(Vec2(370, 650));
    EXPECT_EQ(log, "A");

    a->setEnabled(false);           // a disabled item takes nothing
    host.tapAt(Vec2(360, 640));
    a->setEnabled(true);
    static_cast<Menu*>(a->getParent())->setEnabled(false);
    host.tapAt(Vec2(360, 640));
    EXPECT_EQ(log, "A");
}

TEST_F(CoreInput, PressedButtonsShowTheGreyTintAndTheSenderReachesTheHandler) {
    Sprite* pic = Sprite::createBlank(Size(100, 100));
    int seen = -1;
    auto* item = MenuItemSprite::create(pic, [&](MenuItem* sender) { seen = sender->getUserData(); });
    item->setUserData(613);
    Menu* m = Menu::create({item});
    m->setPosition(200, 200);
    scene->addChild(m);
    host.touchDown(Vec2(200, 200));
    EXPECT_EQ(pic->getColor(), Color3B(166, 166, 166));
    host.touchUp(Vec2(200, 200));
    EXPECT_EQ(pic->getColor(), Color3B::WHITE);
    EXPECT_EQ(seen, 613);

    // Tinting the item greys its picture through the cascade.
    item->setColor(Color3B::GRAY);
    EXPECT_EQ(pic->getDisplayedColor(), Color3B::GRAY);
    m->setOpacity(0);
    EXPECT_EQ(pic->getDisplayedOpacity(), 0);
}

TEST_F(CoreInput, ToggleAdvancesItsStateBeforeTheCallback) {
    std::vector<unsigned> seen;
    auto* on = MenuItemSprite::create(Sprite::createBlank(Size(80, 40)));
    auto* off = MenuItemSprite::create(Sprite::createBlank(Size(80, 40)));
    auto* t = MenuItemToggle::create([&](MenuItem* s) { seen.push_back(static_cast<MenuItemToggle*>(s)->getSelectedIndex()); },
                                     {on, off});
    Menu* m = Menu::create({t});
    m->setPosition(300, 300);
    scene->addChild(m);
    host.tapAt(Vec2(300, 300));
    host.tapAt(Vec2(300, 300));
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0}));
    EXPECT_TRUE(on->isVisible());
    EXPECT_FALSE(off->isVisible());
}

TEST_F(CoreInput, BackReachesEveryListenerTopMostFirstAndIsNeverSwallowed) {
    std::string log;
    Layer* screen = Layer::create();
    scene->addChild(screen);
    keys(screen, &log, "S");
    Layer* p = Layer::create();
    screen->addChild(p, 10);
    keys(p, &log, "P");
    host.back();
    EXPECT_EQ(log, "PS");

    // A listener added during the dispatch waits for the next press; one
    // removed during it is not called.
    log.clear();
    Layer* later = nullptr;
    KeyListener* screenKeys = nullptr;
    auto* l = KeyListener::create();
    l->onKeyReleased = [&](KeyCode) {
        log += 'Q';
        if (!later) {
            later = Layer::create();
            screen->addChild(later, 20);
            keys(later, &log, "N");
        }
    };
    Layer* q = Layer::create();
    screen->addChild(q, 15);
    q->addKeyListener(l);
    host.back();
    EXPECT_EQ(log, "QPS");
    log.clear();
    host.back();
    EXPECT_EQ(log, "NQPS");

    log.clear();
    screenKeys = KeyListener::create();
    screenKeys->onKeyReleased = [&](KeyCode) { log += 'T'; };
    screen->addKeyListener(screenKeys);
    auto* remover = KeyListener::create();
    remover->onKeyReleased = [&](KeyCode) {
        log += 'R';
        screen->removeListener(screenKeys);
        p->removeFromParent();  // its listener goes with its clean-up
    };
    later->addKeyListener(remover);
    host.back();
    EXPECT_EQ(log, "NRQS");
}

TEST_F(CoreInput, ListenersOfNodesOutsideTheRunningSceneHearNothing) {
    std::string log;
    RefPtr<Layer> loose = Layer::create();
    keys(loose.get(), &log, "L");
    auto* t = TouchListener::create();
    t->onTouchBegan = [&](const Touch&) { log += 't'; return true; };
    loose->addTouchListener(t);
    host.back();
    host.tapAt(Vec2(10, 10));
    EXPECT_EQ(log, "");
    scene->addChild(loose.get());
    host.back();
    host.tapAt(Vec2(10, 10));
    EXPECT_EQ(log, "Lt");
    loose->removeFromParent();
    EXPECT_EQ(engine().input().keyListenerCount(), 0u);
    EXPECT_EQ(engine().input().touchListenerCount(), 0u);  // removal with clean-up unbinds them
}

TEST_F(CoreInput, ClaimedTouchFollowsItsListenerUntilTheEnd) {
    std::string log;
    auto* l = TouchListener::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [&](const Touch&) { log += 'b'; return true; };
    l->onTouchMoved = [&](const Touch& t) { log += t.getDelta().x > 0 ? 'm' : '?'; };
    l->onTouchEnded = [&](const Touch& t) { log += t.getStartLocation() == Vec2(10, 10) ? 'e' : '?'; };
    scene->addTouchListener(l);
    auto* under = TouchListener::create();
    under->onTouchBegan = [&](const Touch&) { log += 'u'; return true; };
    Node* low = Node::create();
    scene->addChild(low, -5);
    low->addTouchListener(under);
    host.touchDown(Vec2(10, 10));
    host.touchMove(Vec2(20, 10));
    host.touchUp(Vec2(30, 10));
    EXPECT_EQ(log, "bme");
}

TEST_F(CoreInput, EachKeyEventKnowsItsTopMostListenerUnderARootFromItsStart) {
    // A screen with two popups made in the other order than they are drawn:
    // for every press, only the one drawn on top is the top-most under the
    // screen, even after it has closed itself during that press; a listener
    // outside the screen is never counted.
    Layer* screen = Layer::create();
    scene->addChild(screen, 0, "screen");
    Layer* outside = Layer::create();
    scene->addChild(outside, 50, "outside");
    Layer* upper = Layer::create();
    Layer* lower = Layer::create();
    screen->addChild(upper, 10, "upper");
    screen->addChild(lower, 0, "lower");
    std::string log;
    Input& input = Engine::instance().input();
    auto listen = [&](Node* n, const std::string& id, bool closes) {
        auto* l = KeyListener::create();
        l->onKeyReleased = [&, n, id, closes](KeyCode) {
            const bool top = input.isKeyTopMostUnder(n, screen);
            log += id + (top ? "+" : "-");
            if (top && closes) n->removeFromParent();
        };
        n->addKeyListener(l);
    };
    listen(outside, "O", false);
    listen(screen, "S", false);
    listen(lower, "L", true);
    listen(upper, "U", true);
    host.back();
    EXPECT_EQ(log, "O-U+L-S-");
    log.clear();
    host.back();
    EXPECT_EQ(log, "O-L+S-");
    log.clear();
    host.back();
    EXPECT_EQ(log, "O-S+");
    EXPECT_FALSE(input.isKeyTopMostUnder(screen, screen));   // no dispatch now
}

TEST_F(CoreInput, AButtonIsHitWhereItsAncestorsPutItNowEvenWhenSeeThrough) {
    // A 100 x 100 button at (160, 900) on a full-screen board turned about
    // its middle; the board or the board's holder changes after a drawn
    // frame, and the player taps where the button is now.
    struct Case {
        const char* what;
        std::function<void(Node* holder, Node* board, Node* elsewhere)> change;
        Vec2 now;
    };
    const std::vector<Case> cases = {
        {"board moved", [](Node*, Node* b, Node*) { b->setPosition(560, 640); }, Vec2(360, 900)},
        {"holder moved", [](Node* h, Node*, Node*) { h->setPositionY(-300); }, Vec2(160, 600)},
        {"board halved", [](Node*, Node* b, Node*) { b->setScale(0.5f); }, Vec2(260, 770)},
        {"board turned a quarter", [](Node*, Node* b, Node*) { b->setRotation(90); }, Vec2(620, 840)},
        {"board flipped", [](Node*, Node* b, Node*) { b->setRotationY(180); }, Vec2(560, 900)},
        {"board narrowed", [](Node*, Node* b, Node*) { b->setContentSize(Size(520, 1280)); }, Vec2(260, 900)},
        {"board anchored at its corner", [](Node*, Node* b, Node*) { b->setAnchorPoint(Vec2(0.25f, 0.5f)); },
         Vec2(340, 900)},
        {"board moved to a lower holder", [](Node*, Node* b, Node* e) {
             RefPtr<Node> keep(b);
             b->removeFromParentAndCleanup(false);
             e->addChild(b);
         }, Vec2(160, 500)},
    };
    for (bool draw : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (draw ? ", drawn" : ", not drawn"));
            std::string log;
            Node* holder = Node::create();
            scene->addChild(holder);
            Node* elsewhere = Node::create();
            elsewhere->setPosition(0, -400);
            scene->addChild(elsewhere);
            Node* board = Node::create();
            board->setContentSize(Size(720, 1280));
            board->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            board->setPosition(360, 640);
            holder->addChild(board);
            MenuItem* item = button(board, Vec2(160, 900), &log, "B");
            item->setOpacity(0);   // see-through buttons take touches all the same
            engine().setDrawEnabled(true);
            host.tapAt(Vec2(160, 900));
            ASSERT_EQ(log, "B");

            engine().setDrawEnabled(draw);
            c.change(holder, board, elsewhere);
            host.tapAt(Vec2(160, 900));    // where it was
            EXPECT_EQ(log, "B");
            host.tapAt(c.now);
            EXPECT_EQ(log, "BB");
            EXPECT_TRUE(Host::centreOf(item).fuzzyEquals(c.now, 1e-2f));
            holder->removeFromParent();
            elsewhere->removeFromParent();
        }
    }
    engine().setDrawEnabled(true);
}

// The touch order is kept between touches: every change of the tree or of
// the listeners between two taps must still decide the next one.
TEST_F(CoreInput, EachTapSeesTheTreeAsItStandsAfterTheLastOne) {
    std::string log;
    button(scene, Vec2(360, 640), &log, "A");
    MenuItem* c = button(scene, Vec2(360, 660), &log, "C", 1);  // over A
    const Vec2 both(360, 650);
    host.tapAt(both);
    c->getParent()->setLocalZOrder(-1);  // C goes below A
    host.tapAt(both);
    scene->getChildByName("Amenu")->setVisible(false);
    host.tapAt(both);
    button(scene, Vec2(360, 650), &log, "D", 2);
    host.tapAt(both);
    scene->removeChildByName("Dmenu");
    host.tapAt(both);
    auto* l = TouchListener::create();   // a plain listener on C's menu, added after the menu's own
    l->onTouchBegan = [&](const Touch&) { log += 'x'; return true; };
    c->getParent()->addTouchListener(l);
    c->setEnabled(false);                 // the menu lets the touch go on to it
    host.tapAt(both);
    c->getParent()->removeListener(l);
    host.tapAt(both);
    EXPECT_EQ(log, "CACDCx");
}

TEST_F(CoreInput, ASecondFingerInTheSameFrameMeetsThePopupTheFirstOpened) {
    std::string log;
    button(scene, Vec2(360, 640), &log, "screen");
    MenuItem* open = button(scene, Vec2(360, 900), &log, "open");
    open->setCallback([&](MenuItem*) {
        log += "open";
        popup(&log);
    });
    Input& in = Engine::instance().input();
    in.touchBegan(0, Vec2(360, 900));
    in.touchEnded(0, Vec2(360, 900));
    in.touchBegan(1, Vec2(360, 640));   // under the veil the first finger's tap put up
    in.touchEnded(1, Vec2(360, 640));
    host.step(1);
    EXPECT_EQ(log, "open");
}

TEST_F(CoreInput, ANodeTakesOnlyItsOwnListenersAwayHoweverTheyWereBound) {
    // Listeners of several nodes bound interleaved, moved from node to node,
    // removed one by one and with their nodes: every touch still reaches
    // exactly the bound ones, top-most node first, one node's in binding order.
    std::string log;
    auto listener = [&log](const std::string& id) {
        auto* l = TouchListener::create();
        l->onTouchBegan = [&log, id](const Touch&) {
            log += id + " ";
            return false;
        };
        return l;
    };
    auto touch = [&] {
        log.clear();
        host.tapAt(Vec2(360, 640));
        return log;
    };
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    TouchListener* a1 = listener("a1");
    TouchListener* b1 = listener("b1");
    TouchListener* a2 = listener("a2");
    TouchListener* c1 = listener("c1");
    TouchListener* b2 = listener("b2");
    TouchListener* a3 = listener("a3");
    const RefPtr<TouchListener> kept[] = {a2, c1, b2};   // bound again after their removal
    for (auto [n, l] : {std::pair<Node*, TouchListener*>{a, a1}, {b, b1}, {a, a2}, {c, c1}, {b, b2}, {a, a3}})
        n->addTouchListener(l);
    EXPECT_EQ(touch(), "c1 b1 b2 a1 a2 a3 ");

    c->addTouchListener(a2);   // moves over, after c's own
    EXPECT_EQ(touch(), "c1 a2 b1 b2 a1 a3 ");

    b->removeListener(b1);
    a->removeFromParentAndCleanup(true);
    EXPECT_EQ(touch(), "c1 a2 b2 ");
    EXPECT_EQ(engine().input().touchListenerCount(), 3u);

    // A crowd that comes and goes leaves the list squeezed: the rest are
    // still found one by one.
    Node* crowd = Node::create();
    scene->addChild(crowd);
    for (int i = 0; i < 8; ++i) crowd->addTouchListener(listener("x"));
    crowd->removeFromParentAndCleanup(true);
    c->removeListener(a2);
    EXPECT_EQ(touch(), "c1 b2 ");

    Node* d = Node::create();
    scene->addChild(d);
    d->addTouchListener(b2);
    b->removeFromParentAndCleanup(true);   // b2 is d's now
    c->removeListener(c1);
    EXPECT_EQ(touch(), "b2 ");
    d->addTouchListener(c1);
    d->addTouchListener(a2);
    EXPECT_EQ(touch(), "b2 c1 a2 ");
    d->removeFromParentAndCleanup(true);
    EXPECT_EQ(touch(), "");
    EXPECT_EQ(engine().input().touchListenerCount(), 0u);
}
