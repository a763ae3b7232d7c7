/*
 * Holds the pressed, enabled and callback state of buttons and keeps their pictures in step with
 * it. The menu calls selected(), unselected() and then activate(); subclasses override these to
 * swap, tint or scale images, or to pass the press on to the state being shown. Images and states
 * are child nodes held by plain pointers, so the child list is what keeps them alive. The create
 * methods build an item, run its init step and return null if that fails.
 */
#include "engine/MenuItem.h"

#include "engine/Log.h"
#include "engine/Sprite.h"

namespace eng {

// --- MenuItem -----------------------------------------------------------------------

MenuItem::MenuItem() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeDefaults(true, true);
}

MenuItem* MenuItem::create(MenuCallback cb) {
    auto* m = new MenuItem();
    if (!finishCreate(m, m->init())) return nullptr;
    m->setCallback(std::move(cb));
    return m;
}

bool MenuItem::init() { return true; }

void MenuItem::setEnabled(bool e) { enabled_ = e; }
void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> self(this);     // the handler may remove the item
    MenuCallback cb = callback_;     // ... or replace its callback
    cb(this);
}

// --- MenuItemSprite ----------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* pressed, Node* disabled, MenuCallback cb) {
    auto* m = new MenuItemSprite();
    if (!m->initWith(normal, pressed, disabled, std::move(cb))) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

bool MenuItemSprite::initWith(Node* normal, Node* pressed, Node* disabled, MenuCallback cb) {
    if (!normal || !MenuItem::init()) return false;
    callback_ = std::move(cb);
    setNormalImage(normal);
    // A new item has neither: an image not given to it changes nothing.
    if (pressed || pressed_) setPressedImage(pressed);
    if (disabled || disabled_) setDisabledImage(disabled);
    return true;
}

namespace {
// Keeps slot and child list in step: the old image is removed with cleanup, which stops its
// actions and timers, while an incoming one leaves its former parent without cleanup and keeps
// them. The early return spares an unchanged image that teardown.
void place(Node* owner, Node*& slot, Node* image) {
    if (slot == image) return;
    if (slot) owner->removeChild(slot, true);
    slot = image;
    if (image) {
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        image->setPosition(0, 0);
        owner->addChild(image);
    }
}
}  // namespace

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) return;
    // The old image gets its colour back before it is replaced. With tinted_ cleared, a later
    // unselected() cannot paint that saved colour onto the new image.
    if (tinted_ && normal_) normal_->setColor(normalColor_);
    tinted_ = false;
    place(this, normal_, image);
    setContentSize(image->getContentSize());
    updateImages();
}

void MenuItemSprite::setPressedImage(Node* image) {
    place(this, pressed_, image);
    updateImages();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    place(this, disabled_, image);
    updateImages();
}

void MenuItemSprite::setPressedTint(const Color3B& tint) { pressedTint_ = tint; }
// Zero is what selected() reads as tinting, so 1 is stored as 0.
void MenuItemSprite::setPressedScale(float s) { pressedScale_ = (s == 1.0f) ? 0 : s; }

void MenuItemSprite::setEnabled(bool e) {
    MenuItem::setEnabled(e);
    updateImages();
}

void MenuItemSprite::selected() {
    // A repeated call must not save the pressed look as the resting one: at scale 0.5 with pressed
    // scale 1.5 the item goes to 0.75, and a second pass would record 0.75 as rest.
    if (selected_) return;
    MenuItem::selected();
    if (!pressed_ && normal_) {
        if (pressedScale_ > 0) {
            restScaleX_ = getScaleX();
            restScaleY_ = getScaleY();
            setScale(restScaleX_ * pressedScale_, restScaleY_ * pressedScale_);
        } else if (!tinted_) {
            normalColor_ = normal_->getColor();
            normal_->setColor(pressedTint_);
            tinted_ = true;
        }
    }
    updateImages();
}

void MenuItemSprite::unselected() {
    if (!selected_) return;
    MenuItem::unselected();
    // Checks tinted_ rather than the lack of a pressed image, so a tint is undone even if such an
    // image was set during the press.
    if (tinted_ && normal_) {
        normal_->setColor(normalColor_);
        tinted_ = false;
    }
    if (!pressed_ && pressedScale_ > 0) setScale(restScaleX_, restScaleY_);
    updateImages();
}

// Being disabled outranks being pressed: a held item disabled without a disabled image shows its
// normal one, even if it has a pressed image.
void MenuItemSprite::updateImages() {
    if (!normal_) return;
    Node* show = normal_;
    if (!enabled_) {
        if (disabled_) show = disabled_;
    } else if (selected_ && pressed_) {
        show = pressed_;
    }
    normal_->setVisible(show == normal_);
    if (pressed_) pressed_->setVisible(show == pressed_);
    if (disabled_) disabled_->setVisible(show == disabled_);
}

// --- MenuItemImage ------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normal, MenuCallback cb) {
    return create(normal, "", "", std::move(cb));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& pressed, MenuCallback cb) {
    return create(normal, pressed, "", std::move(cb));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& pressed,
                                     const std::string& disabled, MenuCallback cb) {
    auto* m = new MenuItemImage();
    if (!m->initWithFiles(normal, pressed, disabled, std::move(cb))) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

bool MenuItemImage::initWithFiles(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, MenuCallback cb) {
    // Loaded first, as it is the one picture whose failure ends the init; the other two may stay
    // null.
    Sprite* n = Sprite::create(normal);
    if (!n) return false;
    Sprite* p = nullptr;
    Sprite* d = nullptr;
    if (!pressed.empty() && !(p = Sprite::create(pressed))) log("menu: pressed picture not loaded %s", pressed.c_str());
    if (!disabled.empty() && !(d = Sprite::create(disabled)))
        log("menu: disabled picture not loaded %s", disabled.c_str());
    return initWith(n, p, d, std::move(cb));
}

bool MenuItemImage::setNormalFile(const std::string& file) {
    Sprite* n = Sprite::create(file);
    if (!n) return false;
    setNormalImage(n);
    return true;
}

// --- MenuItemToggle -----------------------------------------------------------------

MenuItemToggle* MenuItemToggle::create(MenuCallback cb, std::initializer_list<MenuItem*> states) {
    return create(std::move(cb), std::vector<MenuItem*>(states));
}

MenuItemToggle* MenuItemToggle::create(MenuCallback cb, const std::vector<MenuItem*>& states) {
    auto* m = new MenuItemToggle();
    if (!m->initWith(std::move(cb), states)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

bool MenuItemToggle::initWith(MenuCallback cb, const std::vector<MenuItem*>& states) {
    if (!MenuItem::init()) return false;
    callback_ = std::move(cb);
    for (MenuItem* s : states) addState(s);
    // Checked after adding, since addState() drops null entries and nodes that already have a
    // parent; a list of only such entries fails.
    if (states_.empty()) return false;
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addState(MenuItem* state) {
    // Node refuses a child that has a parent, so storing one would leave a pointer in states_ that
    // the toggle does not hold.
    if (!state || state->getParent()) return;
    states_.push_back(state);
    addChild(state);
    state->setVisible(states_.size() - 1 == index_);
    if (states_.size() == 1) setSelectedIndex(0);
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= states_.size()) return;
    // Runs before index_ moves, or the outgoing state would still look pressed when shown again.
    if (index_ < states_.size() && states_[index_]->isSelected()) states_[index_]->unselected();
    index_ = index;
    for (std::size_t i = 0; i < states_.size(); ++i) states_[i]->setVisible(i == index_);
    MenuItem* cur = states_[index_];
    const Size& s = cur->getContentSize();
    setContentSize(s);
    // States are anchored at their centre, so an unscaled 80 by 40 state goes to (40, 20) and
    // fills the toggle exactly.
    cur->setPosition(s.width * 0.5f, s.height * 0.5f);
}

MenuItem* MenuItemToggle::getSelectedItem() const { return states_.empty() ? nullptr : states_[index_]; }

void MenuItemToggle::setEnabled(bool e) {
    MenuItem::setEnabled(e);
    // Hidden states get the flag too, so each shows the right image when its turn comes.
    for (MenuItem* s : states_) s->setEnabled(e);
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* s = getSelectedItem()) s->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* s = getSelectedItem()) s->unselected();
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    RefPtr<MenuItem> self(this);
    // With three states, index 2 goes to (2 + 1) % 3 = 0. The state's own activate() is not
    // called, so only the toggle's callback fires, and the index advances even without one.
    if (!states_.empty()) setSelectedIndex(static_cast<unsigned>((index_ + 1) % states_.size()));
    if (callback_) {
        MenuCallback cb = callback_;
        cb(this);
    }
}

}  // namespace eng
