/*
 * Scrolls by moving one inner container under a fixed window. Drags and scrollBy() shift the
 * container and then clamp it, while the jumps compute a position straight from the same two
 * limits, minOffset() and maxOffset(). Those limits are derived from both sizes on each call, so
 * nothing is cached when a size changes.
 */
#include "engine/ScrollView.h"

#include "engine/Input.h"

#include <algorithm>

namespace eng {

ScrollView* ScrollView::create() {
    auto* s = new ScrollView();
    return finishCreate(s, s->init());
}

ScrollView* ScrollView::create(const Size& viewSize, ScrollDirection dir) {
    ScrollView* s = create();
    if (s) {
        s->setDirection(dir);
        s->setContentSize(viewSize);
        s->jumpToTop();
    }
    return s;
}

bool ScrollView::init() {
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    container_ = Node::create();
    attachChild(container_, 0, kTagInvalid, "", false, false);
    TouchListener* l = TouchListener::create();
    l->setSwallowTouches(true);
    // Whether touch is enabled is tested only as a touch begins, so switching it off does not stop
    // a drag already under way.
    l->onTouchBegan = [this](const Touch& t) {
        if (!touchEnabled_) return false;
        Vec2 p = convertToNodeSpace(t.getLocation());
        const Size& s = getContentSize();
        return Rect(0, 0, s.width, s.height).containsPoint(p);
    };
    l->onTouchMoved = [this](const Touch& t) {
        Vec2 d = t.getDelta();
        scrollBy(direction_ == ScrollDirection::Vertical ? d.y : d.x);
    };
    addTouchListener(l);
    return true;
}

void ScrollView::insertChild(Node* child, int localZ, int tag, const std::string& name) {
    // The container itself must go to the base class, or it would be added to itself.
    if (child == container_ || !container_) {
        Node::insertChild(child, localZ, tag, name);
        return;
    }
    // The tag is set separately because this addChild() call passes only the order and the name.
    child->setTag(tag);
    container_->addChild(child, localZ, name);
}

void ScrollView::setInnerContainerSize(const Size& s) {
    container_->setContentSize(s);
    jumpToTop();
}

const Size& ScrollView::getInnerContainerSize() const { return container_->getContentSize(); }

void ScrollView::setContentSize(const Size& s) {
    Node::setContentSize(s);
    // A resize keeps the scroll position unless it now lies outside the new range.
    if (container_) clamp();
}

// Offsets along the direction: vertical runs from the top shown (min) to
// the bottom shown (max = 0); horizontal from the left edge shown (0) to
// the right edge shown.
float ScrollView::minOffset() const {
    const Size& v = getContentSize();
    const Size& in = container_->getContentSize();
    // View 400 and content 1000 give -600; content 300 gives 100, and maxOffset() is then 100 too,
    // which pins short content to the top.
    if (direction_ == ScrollDirection::Vertical) return v.height - in.height;
    return std::min(0.0f, v.width - in.width);
}

float ScrollView::maxOffset() const {
    const Size& v = getContentSize();
    const Size& in = container_->getContentSize();
    if (direction_ == ScrollDirection::Vertical) return std::max(0.0f, v.height - in.height);
    return 0.0f;
}

void ScrollView::clamp() {
    if (!container_) return;
    Vec2 p = container_->getPosition();
    if (direction_ == ScrollDirection::Vertical) {
        // Zeroing the other axis drops any offset left from before a change of direction.
        p.x = 0;
        p.y = std::clamp(p.y, minOffset(), maxOffset());
    } else {
        p.y = 0;
        p.x = std::clamp(p.x, minOffset(), maxOffset());
    }
    container_->setPosition(p);
}

void ScrollView::jumpToTop() {
    if (direction_ == ScrollDirection::Vertical) container_->setPosition(0, minOffset());
    else container_->setPosition(maxOffset(), 0);
}

void ScrollView::jumpToBottom() {
    if (direction_ == ScrollDirection::Vertical) container_->setPosition(0, maxOffset());
    else container_->setPosition(minOffset(), 0);
}

void ScrollView::jumpToPercent(float percent) {
    float f = std::clamp(percent, 0.0f, 1.0f);
    // With limits -600 and 0, 0.25 gives -600 + 600 * 0.25 = -450.
    if (direction_ == ScrollDirection::Vertical)
        container_->setPosition(0, minOffset() + (maxOffset() - minOffset()) * f);
    else
        container_->setPosition(maxOffset() + (minOffset() - maxOffset()) * f, 0);
}

float ScrollView::getScrollPercent() const {
    float lo = minOffset(), hi = maxOffset();
    // Content that fits has no range to divide by and reports 0.
    if (hi - lo <= 0) return 0;
    if (direction_ == ScrollDirection::Vertical) return (container_->getPositionY() - lo) / (hi - lo);
    return (hi - container_->getPositionX()) / (hi - lo);
}

void ScrollView::scrollBy(float delta) {
    Vec2 p = container_->getPosition();
    if (direction_ == ScrollDirection::Vertical) p.y += delta;
    else p.x += delta;
    // May overshoot for a moment: from -20, a delta of 50 gives 30, which clamp() brings back to
    // 0.
    container_->setPosition(p);
    clamp();
}

}  // namespace eng
