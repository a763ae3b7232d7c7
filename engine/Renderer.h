#pragma once
// Drawing is kept out of the nodes' logic: the engine walks the running
// scene once per frame (the draw step) and hands every visible node to a
// Renderer through Node::draw, which calls the matching method below. The
// walk is in draw order (see Node.h) and skips invisible subtrees.
// Headless builds use NullRenderer, which draws nothing and counts what it
// was given (tests and benchmarks read the counts). A window backend
// implements the same interface.
//
// A renderer that only counts the visible nodes says so (countsOnly()): the
// draw step then makes no call per node but hands it their number once a
// frame (countNodes), and composes no world transform for it (hit tests
// still compose theirs when they need them). Every other renderer gets every
// visible node as above.
#include "engine/Geometry.h"

#include <cstddef>
#include <string>
#include <typeinfo>

namespace eng {

class Node;
class Sprite;
class Label;
class DigitLabel;
class ProgressTimer;
class ColorLayer;

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame() {}
    virtual void endFrame() {}
    // Every visible node, before its type-specific call.
    virtual void visitNode(const Node&, const Affine&) {}
    virtual void drawSprite(const Sprite&, const Affine&) {}
    virtual void drawLabel(const Label&, const Affine&) {}
    virtual void drawDigitLabel(const DigitLabel&, const Affine&) {}
    virtual void drawProgress(const ProgressTimer&, const Affine&) {}
    virtual void drawColorRect(const ColorLayer&, const Affine&) {}
    // True: the renderer wants only the number of visible nodes of a frame.
    virtual bool countsOnly() const { return false; }
    // With countsOnly(): the frame's visible nodes (may come more than once
    // a frame; the numbers add up).
    virtual void countNodes(std::size_t) {}
};

class NullRenderer : public Renderer {
public:
    void beginFrame() override { ++frames; nodesLastFrame = 0; }
    void visitNode(const Node&, const Affine&) override { ++nodesLastFrame; }
    // A renderer derived from it to watch the nodes gets them one by one.
    bool countsOnly() const override { return typeid(*this) == typeid(NullRenderer); }
    void countNodes(std::size_t n) override { nodesLastFrame += n; }
    std::size_t frames = 0;
    std::size_t nodesLastFrame = 0;
};

}  // namespace eng
