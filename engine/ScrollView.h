#pragma once
// A scrolling window onto a larger container.
// - The view's content size is the visible window; the inner container (a
//   plain node, anchor (0,0)) holds the content and has its own size
//   (setInnerContainerSize). Children added to the scroll view go into the
//   inner container.
// - Vertical direction (default): the container moves along y between
//   showing its top (the start position, jumpToTop) and its bottom; a
//   container smaller than the view stays top-aligned. Horizontal: along x,
//   starting at its left edge.
// - Dragging inside the view (a swallowing touch listener) moves the
//   container with the finger, clamped to its range; no inertia.
// - The renderer is told to clip children to the view (isClippingEnabled).
// Anchor (0,0).
#include "engine/Node.h"

namespace eng {

struct Touch;

enum class ScrollDirection { Vertical, Horizontal };

class ScrollView : public Node {
public:
    static ScrollView* create();
    static ScrollView* create(const Size& viewSize, ScrollDirection dir = ScrollDirection::Vertical);
    bool init() override;

    void setDirection(ScrollDirection d) { direction_ = d; clamp(); }
    ScrollDirection getDirection() const { return direction_; }
    Node* getInnerContainer() const { return container_; }
    void setInnerContainerSize(const Size& s);
    const Size& getInnerContainerSize() const;
    void setContentSize(const Size& s) override;

    void jumpToTop();
    void jumpToBottom();
    // Scroll offset in [0, 1]: 0 = top (or left), 1 = bottom (or right).
    void jumpToPercent(float percent);
    float getScrollPercent() const;
    void scrollBy(float delta);   // along the direction, in design units, clamped

    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }

    void insertChild(Node* child, int localZ, int tag, const std::string& name) override;

protected:
    ScrollView() = default;

private:
    void clamp();
    float minOffset() const;
    float maxOffset() const;
    Node* container_ = nullptr;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    bool touchEnabled_ = true;
    bool clipping_ = true;
};

}  // namespace eng
