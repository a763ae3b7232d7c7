/*
 * Sizes scenes and layers from the engine's visible size when they are initialised, and gives
 * colour layers a tint, an opacity and a size of their own that the renderer then draws as one
 * rectangle.
 */
#include "engine/Scene.h"

#include "engine/Engine.h"
#include "engine/Renderer.h"

namespace eng {

Scene* Scene::create() { return makeRef<Scene>(); }

bool Scene::init() {
    setContentSize(Engine::instance().getVisibleSize());
    return true;
}

Layer* Layer::create() { return makeRef<Layer>(); }

bool Layer::init() {
    setContentSize(Engine::instance().getVisibleSize());
    return true;
}

ColorLayer* ColorLayer::create(const Color4B& color) {
    Size s = Engine::instance().getVisibleSize();
    return create(color, s.width, s.height);
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    auto* l = new ColorLayer();
    // A layer whose initialisation fails is deleted here and never reaches the autorelease pool.
    if (!l->initWithColor(color, width, height)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool ColorLayer::init() { return initWithColor(Color4B(0, 0, 0, 0), Engine::instance().getVisibleSize().width,
                                               Engine::instance().getVisibleSize().height); }

bool ColorLayer::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(color.rgb());
    setOpacity(color.a);
    // Must come after Layer::init(), which has already set the full visible size that this
    // replaces.
    setContentSize(Size(width, height));
    return true;
}

void ColorLayer::draw(Renderer& r, const Affine& world) const { r.drawColorRect(*this, world); }

}  // namespace eng
