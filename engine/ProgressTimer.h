#pragma once
// A picture shown in part, by a percentage 0-100 (clamped).
// - Radial: the visible part is a sector starting at 12 o'clock and growing
//   clockwise (reverse direction: counter-clockwise); 25 % shows the top-right
//   quarter.
// - Bar: the picture is revealed from the midpoint outwards along the axes
//   whose change rate is 1: midpoint (0, 0.5) with change rate (1, 0) fills
//   from the left edge to the right; (0,0) with (1,1) grows from the
//   bottom-left corner. An axis with rate 0 stays whole.
// Defaults: Radial, 0 %, midpoint (0.5, 0.5), change rate (1, 1).
// Content size = the picture's; anchor (0.5, 0.5). ProgressTo / ProgressFromTo
// (Actions.h) animate the percentage.
#include "engine/Sprite.h"

namespace eng {

enum class ProgressType { Radial, Bar };

class ProgressTimer : public Node {
public:
    static ProgressTimer* create(Sprite* sprite);   // null when sprite is null
    bool init() override;
    bool initWithSprite(Sprite* sprite);

    void setType(ProgressType t) { type_ = t; }
    ProgressType getType() const { return type_; }
    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }
    void setMidpoint(const Vec2& m) { midpoint_ = m; }
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& r) { changeRate_ = r; }
    const Vec2& getBarChangeRate() const { return changeRate_; }
    void setReverseDirection(bool r) { reverse_ = r; }
    bool isReverseDirection() const { return reverse_; }
    Sprite* getSprite() const { return sprite_.get(); }

    // Bar type: the shown part of the content rectangle, in node space.
    Rect barVisibleRect() const;

    void draw(Renderer& renderer, const Affine& world) const override;

protected:
    ProgressTimer();

private:
    RefPtr<Sprite> sprite_;
    ProgressType type_ = ProgressType::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1, 1};
    bool reverse_ = false;
};

}  // namespace eng
