#pragma once
// Roots and full-screen containers.
// - Scene: the root of a screen; the engine runs one at a time (Engine.h).
// - Layer: a screen-sized container; game screens and popups derive from it.
// - ColorLayer: a solid RGBA rectangle (the popup veils). Its alpha is its
//   opacity: ColorLayer::create({0,0,0,190}) is black at opacity 190.
// All three have anchor (0,0), position (0,0) and, unless given, the design
// size (720 x 1280) as content size; they honour the anchor like every node.
// None of them cascades opacity or colour.
#include "engine/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

class ColorLayer : public Layer {
public:
    static ColorLayer* create(const Color4B& color);                 // design size
    static ColorLayer* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const Affine& world) const override;
};

}  // namespace eng
