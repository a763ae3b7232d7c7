/*
 * Builds the consent boards from pictures whose places are fractions of the board's real size, so
 * another picture size needs no new numbers. A popup calls AddBoard first and hands the returned
 * board to the other functions, which add their parts as named children. AddButton finds or
 * creates the menu for a button by name, and AddAnswers uses it three times to fill one menu.
 */
#include "services/GdprBoard.h"

#include "engine/Engine.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "game_popups/PopupKit.h"

namespace gdprboard {

namespace {
// The board's pictures stand in plain grey when missing.
eng::Sprite* Picture(const std::string& file, const eng::Size& fallback) {
    return popupkit::Picture(file, fallback, eng::Color3B(200, 200, 200));
}
}  // namespace

eng::Menu* Shield(const eng::Color3B& colour, unsigned char opacity, const std::string& name) {
    const eng::Size win = eng::Engine::instance().getVisibleSize();
    // Needs no picture file: a sprite without one is sized by its rectangle and then coloured.
    eng::Sprite* plain = eng::Sprite::create();
    plain->setTextureRect(eng::Rect(0, 0, win.width, win.height));
    plain->setColor(colour);
    plain->setOpacity(opacity);
    plain->setName("plain");
    // The null callback makes the entry do nothing when pressed; it is there to be hit in place of
    // what lies beneath.
    eng::MenuItemSprite* entry = eng::MenuItemSprite::create(plain, nullptr);
    entry->setName("entry");
    eng::Menu* menu = eng::Menu::create({entry});
    // The entry keeps its place at the menu's origin, so moving the menu to the centre makes the
    // plain picture cover the window.
    menu->setPosition(win.width / 2, win.height / 2);
    menu->setName(name);
    return menu;
}

eng::Sprite* AddBoard(eng::Node* layer) {
    layer->addChild(Shield(eng::Color3B(0, 0, 0), 255, "backdrop"), 0);
    const eng::Size win = eng::Engine::instance().getVisibleSize();
    eng::Sprite* board = Picture("gdpr/board.webp", eng::Size(640, 900));
    board->setPosition(win.width / 2, win.height / 2);
    layer->addChild(board, 0, "board");
    return board;
}

float AddTitle(eng::Sprite* board, const std::string& file, float xFraction) {
    const eng::Size b = board->getContentSize();
    eng::Sprite* title = Picture(file, eng::Size(300, 60));
    // Leaves 0.9 of the title's height free above it if it is anchored at its centre: on a board
    // 900 high, a title of 60 gets y = 816 and ends at 846.
    const float y = b.height - 1.4f * title->getContentSize().height;
    title->setPosition(xFraction * b.width, y);
    board->addChild(title, 0, "title");
    return y;
}

eng::MenuItemSprite* AddButton(eng::Sprite* board, const std::string& menuName, const std::string& file,
                               const eng::Size& fallback, int tag, const std::string& name, const eng::Vec2& at,
                               eng::MenuCallback callback) {
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(Picture(file, fallback), std::move(callback));
    item->setTag(tag);
    item->setName(name);
    item->setPosition(at);
    // The first button under a name creates the menu and later ones join it. The menu lies at the
    // board's origin, so `at` is in board coordinates.
    eng::Menu* menu = board->getChildByName<eng::Menu>(menuName);
    if (!menu) {
        menu = eng::Menu::create();
        menu->setPosition(0, 0);
        board->addChild(menu, 0, menuName);
    }
    menu->addChild(item);
    return item;
}

void AddText(eng::Sprite* board, const std::string& file) {
    const eng::Size b = board->getContentSize();
    eng::Sprite* text = Picture(file, eng::Size(560, 400));
    text->setPosition(0.5f * b.width, 0.6f * b.height);
    board->addChild(text, 0, "text");
}

void AddAnswers(eng::Sprite* board, int learnMoreTag, const Answer& left, const Answer& right,
                const eng::MenuCallback& callback) {
    const eng::Size b = board->getContentSize();
    AddButton(board, "buttons", "gdpr/learnmore.webp", eng::Size(160, 50), learnMoreTag, "learnMore",
              eng::Vec2(0.85f * b.width, 0.43f * b.height), callback);
    AddButton(board, "buttons", left.file, eng::Size(260, 90), left.tag, left.name,
              eng::Vec2(0.26f * b.width, 0.19f * b.height), callback);
    AddButton(board, "buttons", right.file, eng::Size(260, 90), right.tag, right.name,
              eng::Vec2(0.74f * b.width, 0.19f * b.height), callback);
}

}  // namespace gdprboard
