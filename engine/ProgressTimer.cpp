/*
 * Keeps a retained sprite and a clamped percentage, works out the bar's shown rectangle on
 * request, and leaves the drawing to the renderer.
 */
#include "engine/ProgressTimer.h"

#include "engine/Renderer.h"

#include <algorithm>

namespace eng {

ProgressTimer::ProgressTimer() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    if (!p->initWithSprite(sprite)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ProgressTimer::init() { return true; }

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite) return false;
    sprite_ = sprite;
    // Read once here: barVisibleRect() measures against this node's size, not the sprite's.
    setContentSize(sprite->getContentSize());
    return true;
}

void ProgressTimer::setPercentage(float p) { percentage_ = std::clamp(p, 0.0f, 100.0f); }

Rect ProgressTimer::barVisibleRect() const {
    const Size& s = getContentSize();
    float a = percentage_ / 100.0f;
    float rx = std::clamp(changeRate_.x, 0.0f, 1.0f), ry = std::clamp(changeRate_.y, 0.0f, 1.0f);
    // The rate blends between whole (0) and scaled by a (1): at 25 %, rate 0.5 shows 0.625 of the
    // width.
    float w = s.width * (a * rx + (1 - rx));
    float h = s.height * (a * ry + (1 - ry));
    float mx = std::clamp(midpoint_.x, 0.0f, 1.0f), my = std::clamp(midpoint_.y, 0.0f, 1.0f);
    // The midpoint splits the hidden remainder: width 200, w 50 and mx 0.5 start at x 75.
    return Rect((s.width - w) * mx, (s.height - h) * my, w, h);
}

void ProgressTimer::draw(Renderer& r, const Affine& world) const { r.drawProgress(*this, world); }

}  // namespace eng
