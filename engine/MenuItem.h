#pragma once
// Buttons. A menu item does nothing on its own: its Menu (Menu.h) owns the
// touches and drives selected() / unselected() / activate().
//
// - The callback receives the item that fired (handlers read its user data
//   or tag). It fires on touch-end inside the item, never on touch-begin.
// - An item without callback still takes (and swallows) the touches that
//   fall on it: MenuItemSprite::create(veil) makes a popup veil that keeps
//   the screen below from being touched.
// - A disabled item shows its disabled image (when it has one, else its
//   normal image), takes no touches (they fall through) and never fires.
// - MenuItemSprite wraps any nodes as images (a sprite, a colour layer, a
//   blank sprite). Without a pressed image, pressing shows the normal image
//   tinted grey (166,166,166) (setPressedTint changes the tint), or scaled
//   (setPressedScale(s) scales the item by s while pressed, replacing the
//   tint). The item's content size is the normal image's; images sit at the
//   item's origin; anchor (0.5, 0.5).
// - MenuItemImage: the same from picture files; null when the normal
//   picture cannot be loaded (a missing pressed/disabled picture is logged
//   and left out).
// - MenuItemToggle: n state items (n >= 1), one shown at a time. A press
//   advances the state (wrapping to 0) BEFORE the callback runs, so the
//   handler reads the new state with getSelectedIndex().
// Items cascade their opacity and colour to their images: tinting a button
// grey greys its pictures.
#include "engine/Node.h"

#include <functional>
#include <initializer_list>

namespace eng {

class MenuItem;
using MenuCallback = std::function<void(MenuItem* sender)>;

class MenuItem : public Node {
public:
    static MenuItem* create(MenuCallback callback = nullptr);
    bool init() override;

    void setCallback(MenuCallback cb) { callback_ = std::move(cb); }
    bool hasCallback() const { return static_cast<bool>(callback_); }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }

    // Driven by the menu.
    virtual void selected();
    virtual void unselected();
    virtual void activate();   // runs the callback (when enabled)

    // The item's touch area in its parent's (the menu's) space.
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem();
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* pressed = nullptr, Node* disabled = nullptr,
                                  MenuCallback callback = nullptr);
    static MenuItemSprite* create(Node* normal, MenuCallback callback) {
        return create(normal, nullptr, nullptr, std::move(callback));
    }
    bool initWith(Node* normal, Node* pressed, Node* disabled, MenuCallback callback);

    void setNormalImage(Node* image);
    void setPressedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getPressedImage() const { return pressed_; }
    Node* getDisabledImage() const { return disabled_; }

    void setPressedTint(const Color3B& tint);   // default (166,166,166)
    void setPressedScale(float scale);           // 0 or 1: back to tinting

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;

protected:
    MenuItemSprite() = default;
    void updateImages();

private:
    Node* normal_ = nullptr;
    Node* pressed_ = nullptr;
    Node* disabled_ = nullptr;
    Color3B pressedTint_ = Color3B::GRAY;
    float pressedScale_ = 0;
    float restScaleX_ = 1, restScaleY_ = 1;
    Color3B normalColor_;
    bool tinted_ = false;
};

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalFile, MenuCallback callback = nullptr);
    static MenuItemImage* create(const std::string& normalFile, const std::string& pressedFile,
                                 MenuCallback callback);
    static MenuItemImage* create(const std::string& normalFile, const std::string& pressedFile,
                                 const std::string& disabledFile, MenuCallback callback);
    bool initWithFiles(const std::string& normalFile, const std::string& pressedFile,
                       const std::string& disabledFile, MenuCallback callback);
    // Changes the normal picture; false (unchanged) when it cannot be loaded.
    bool setNormalFile(const std::string& file);

protected:
    MenuItemImage() = default;
};

class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create(MenuCallback callback, std::initializer_list<MenuItem*> states);
    static MenuItemToggle* create(MenuCallback callback, const std::vector<MenuItem*>& states);
    bool initWith(MenuCallback callback, const std::vector<MenuItem*>& states);

    void addState(MenuItem* state);
    void setSelectedIndex(unsigned index);   // out of range: ignored
    unsigned getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const;
    std::size_t getStateCount() const { return states_.size(); }

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;
    void activate() override;   // advance, then the callback

protected:
    MenuItemToggle() = default;

private:
    std::vector<MenuItem*> states_;   // children of the toggle
    unsigned index_ = 0;
};

}  // namespace eng
