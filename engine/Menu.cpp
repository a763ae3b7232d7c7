/*
 * Turns one finger's touches into presses and activations of child items. Initialisation registers
 * a swallowing listener whose four callbacks share pressed_, tracking_ and trackedId_: a begin
 * sets them, moves toggle the item's pressed look, and an end, a cancel or leaving the tree clears
 * them. itemAt() does the hit test for begin, move and end alike. The align methods only place
 * children and do not touch that state.
 */
#include "engine/Menu.h"

#include "engine/Input.h"

#include <algorithm>

namespace eng {

Menu* Menu::create() { return createWithArray({}); }

// Straight from the list: most menus hold one button, and a copy of the
// list into a vector was an allocation per menu.
Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    auto* m = new Menu();
    return finishCreate(m, m->initWithItems(items.begin(), items.end()));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    return finishCreate(m, m->initWithItems(items));
}

bool Menu::init() { return initWithItems(nullptr, nullptr); }

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    return initWithItems(items.data(), items.data() + items.size());
}

// Null entries are skipped; an empty range still gives a menu that can take items later.
bool Menu::initWithItems(MenuItem* const* first, MenuItem* const* last) {
    setCascadeDefaults(true, true);
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    for (MenuItem* const* it = first; it != last; ++it)
        if (*it) addChild(*it);
    TouchListener* l = TouchListener::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [this](const Touch& t) { return onTouchBegan(t); };
    l->onTouchMoved = [this](const Touch& t) { onTouchMoved(t); };
    l->onTouchEnded = [this](const Touch& t) { onTouchEnded(t); };
    l->onTouchCancelled = [this](const Touch& t) { onTouchCancelled(t); };
    addTouchListener(l);
    return true;
}

// Walks the children backwards because the list is in draw order. The point is tested in the
// item's own space, so its scale and rotation count.
MenuItem* Menu::itemAt(const Vec2& worldPoint) const {
    const auto& kids = getChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 local = item->convertToNodeSpace(worldPoint);
        const Size& s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(const Touch& t) {
    if (!enabled_ || !isVisibleInTree()) return false;
    MenuItem* item = itemAt(t.getLocation());
    if (!item) return false;
    // A second finger on a menu that already follows one is taken and
    // swallowed, so it cannot reach what lies below (a popup's veil keeps
    // the screen under it still), but it presses nothing.
    if (tracking_) return true;
    pressed_ = item;
    tracking_ = true;
    trackedId_ = t.id;
    item->selected();
    return true;
}

void Menu::onTouchMoved(const Touch& t) {
    if (!tracking_ || !pressed_ || t.id != trackedId_) return;
    MenuItem* under = itemAt(t.getLocation());
    if (under == pressed_.get()) {
        if (!pressed_->isSelected()) pressed_->selected();
    } else if (pressed_->isSelected()) {
        pressed_->unselected();
    }
}

void Menu::onTouchEnded(const Touch& t) {
    if (!tracking_ || t.id != trackedId_) return;
    RefPtr<MenuItem> item = pressed_;
    // The press state is cleared before the callback runs, so a handler that takes the menu off
    // the tree finds nothing left to release; the local reference keeps the item alive meanwhile.
    pressed_ = nullptr;
    tracking_ = false;
    if (!item) return;
    // Released before the hit test, so an item scaled while pressed is tested at its resting size.
    item->unselected();
    if (enabled_ && item->getParent() == this && itemAt(t.getLocation()) == item.get()) {
        RefPtr<Menu> self(this);  // the handler may remove the menu
        item->activate();
    }
}

void Menu::onTouchCancelled(const Touch& t) {
    if (tracking_ && t.id != trackedId_) return;
    if (pressed_) pressed_->unselected();
    pressed_ = nullptr;
    tracking_ = false;
}

// A touch-end that arrives after this finds tracking_ false and activates nothing.
void Menu::onExit() {
    if (pressed_) pressed_->unselected();
    pressed_ = nullptr;
    tracking_ = false;
    Node::onExit();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starts at -padding because n items have n - 1 gaps. Heights 40 and 40 with padding 10 total
    // 90, so the centres land at y = 25 and -25.
    float total = -padding;
    for (Node* c : getChildren()) total += c->getContentSize().height * c->getScaleY() + padding;
    float y = total / 2.0f;
    for (Node* c : getChildren()) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2.0f);
        y -= h + padding;
    }
}

// Widths 100 and 60 with padding 20 total 180: x starts at -90 and the centres land at -40 and 60.
void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float total = -padding;
    for (Node* c : getChildren()) total += c->getContentSize().width * c->getScaleX() + padding;
    float x = -total / 2.0f;
    for (Node* c : getChildren()) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2.0f, 0);
        x += w + padding;
    }
}

}  // namespace eng
