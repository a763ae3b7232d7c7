// Frame cost of a busy game screen (2,000 nodes, 200 running actions) and of
// an empty one (the frame's fixed cost).
#include <benchmark/benchmark.h>

#include "engine/Actions.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"

namespace {

// 8 cards of 25 cells (each cell a button with a number label and a mark),
// plus a board and decoration, to 2,000 nodes in all.
eng::Scene* buildScene(int nodes, int actions) {
    using namespace eng;
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    int made = 2;
    int running = 0;
    int card = 0;
    while (made < nodes) {
        Sprite* plate = Sprite::createBlank(Size(460, 460));
        plate->setPosition(360 + 720 * (card % 8), 512);
        layer->addChild(plate, 0, card++);
        ++made;
        Menu* cells = Menu::create();
        plate->addChild(cells);
        ++made;
        for (int i = 0; i < 25 && made + 3 <= nodes; ++i) {
            auto* cell = MenuItemSprite::create(Sprite::createBlank(Size(86, 86)));
            cell->setPosition(float(46 + (i % 5) * 92), float(46 + (i / 5) * 92));
            cells->addChild(cell, 0, i);
            Label* number = Label::createWithTTF(std::to_string(i + 1), "fonts/arial.ttf", 30);
            cell->addChild(number);
            made += 3;  // item, its picture, its label
            if (running < actions) {
                Action* a = nullptr;
                switch (running % 4) {
                    case 0: a = RepeatForever::create(Sequence::create({ScaleTo::create(0.4, 1.2f), ScaleTo::create(0.4, 1.0f)})); break;
                    case 1: a = RepeatForever::create(RotateBy::create(1.0, 360)); break;
                    case 2: a = RepeatForever::create(Sequence::create({FadeTo::create(0.5, 100), FadeTo::create(0.5, 255)})); break;
                    default: a = RepeatForever::create(Sequence::create({MoveBy::create(0.3, Vec2(0, 4)), MoveBy::create(0.3, Vec2(0, -4)), DelayTime::create(0.2)})); break;
                }
                number->runAction(a);
                ++running;
            }
        }
        while (made < nodes && made % 100 != 0) {
            plate->addChild(Node::create());
            ++made;
        }
    }
    return scene;
}

std::size_t countNodes(const eng::Node* n) {
    std::size_t c = 1;
    for (const eng::Node* k : n->getChildren()) c += countNodes(k);
    return c;
}

void BM_EngineFrame(benchmark::State& state) {
    eng::Engine& engine = eng::Engine::instance();
    engine.reset();
    engine.runWithScene(buildScene(2000, 200));
    engine.tick(1.0f / 60);
    if (countNodes(engine.getRunningScene()) != 2000 || engine.actions().size() != 200) {
        state.SkipWithError("scene is not 2,000 nodes with 200 actions");
        return;
    }
    for (auto _ : state) engine.tick(1.0f / 60);
    state.counters["nodes"] = double(countNodes(engine.getRunningScene()));
    state.counters["actions"] = double(engine.actions().size());
    state.SetLabel("2000 nodes, 200 actions, per frame");
    engine.reset();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);
// The same frames, a fixed 480 of them (8 s: two whole periods of the four
// rhythms), for callgrind: instructions per frame that do not depend on how
// many frames the timing picked.
BENCHMARK(BM_EngineFrame)->Name("BM_EngineFrame/frames:480")->Iterations(480)->Unit(benchmark::kMicrosecond);

// The frame's fixed cost: a running scene with nothing in it, nothing posted,
// no setting changed, the draw step off (as in the whole-game benchmark's
// draw:0): the task queue with the settings store's hook, the empty steps
// and the frame's own bookkeeping.
void BM_EmptyFrame(benchmark::State& state) {
    eng::Engine& engine = eng::Engine::instance();
    engine.reset();
    eng::Settings::instance();  // its frame hook, as in every game
    engine.setDrawEnabled(false);
    engine.runWithScene(eng::Scene::create());
    engine.tick(1.0f / 60);
    for (auto _ : state) engine.tick(1.0f / 60);
    state.SetLabel("per frame");
    engine.reset();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kNanosecond);

}  // namespace
