#pragma once
// A group of buttons that owns their touches.
// - One touch listener, swallowing. A touch-begin on an enabled, visible item
//   of an enabled, visible menu is claimed (and swallowed: nothing under it
//   sees the touch); the item is pressed. The menu follows one finger at a
//   time: a second finger on its items while one is down is claimed and
//   swallowed too, but presses nothing. Where items overlap, the top-most
//   (last drawn) wins. A touch on no item is not claimed and falls through
//   to whatever lies below.
// - While the touch moves the pressed state follows the finger (leaving the
//   item releases it, coming back presses it again). Touch-end on the item
//   that was pressed activates it (its callback); touch-end elsewhere, or a
//   cancelled touch, only releases it.
// - A disabled menu takes no touches at all.
// - Anchor (0,0), position (0,0), no content size: items are placed in the
//   menu's space and, being anchored at their centre, a one-item menu at P
//   with the item at (0,0) shows the button centred on P.
// - The menu cascades its opacity and colour to its items.
// Items are added with addChild (or the create list); any child that is a
// MenuItem takes part.
#include "engine/MenuItem.h"

#include <initializer_list>

namespace eng {

class TouchListener;
struct Touch;

class Menu : public Node {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithItems(const std::vector<MenuItem*>& items);
    bool initWithItems(MenuItem* const* first, MenuItem* const* last);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Lays the items out in a row / column, centred on the menu's origin.
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVerticallyWithPadding(float padding);

    // The item under a world point, top-most first; nullptr if none.
    MenuItem* itemAt(const Vec2& worldPoint) const;

    void onExit() override;

protected:
    Menu() = default;

private:
    bool onTouchBegan(const Touch& t);
    void onTouchMoved(const Touch& t);
    void onTouchEnded(const Touch& t);
    void onTouchCancelled(const Touch& t);

    bool enabled_ = true;
    RefPtr<MenuItem> pressed_;
    bool tracking_ = false;
    int trackedId_ = 0;   // the finger being followed
};

}  // namespace eng
