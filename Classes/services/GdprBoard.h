#pragma once
// Building blocks of the GDPR consent popups of the main menu: the opaque
// backdrop that keeps every touch from the menu beneath, the consent board and
// its pictures and buttons, each surviving a missing picture file (drawn as a
// plain grey stand-in). The back-key hand-over is popupkit's.
#include <string>

#include "engine/Geometry.h"
#include "engine/MenuItem.h"

namespace eng {
class Menu;
class Node;
class Sprite;
}  // namespace eng

namespace gdprboard {

// A window-sized plain picture of `colour` at `opacity`, as a menu entry
// without action inside a menu at the window centre: it swallows every touch.
eng::Menu* Shield(const eng::Color3B& colour, unsigned char opacity, const std::string& name);

// The opaque black backdrop (a Shield named "backdrop", z 0) and the board
// "gdpr/board.webp" centred on the window, added to `layer` as "board".
eng::Sprite* AddBoard(eng::Node* layer);

// The title picture at (x fraction of the board's width, board height - 1.4 x
// its height), added as "title"; returns its y.
float AddTitle(eng::Sprite* board, const std::string& file, float xFraction);

// A button of `file` (pressed: tinted grey) with `tag` and `name`, at `at` in
// a menu of its own named `menuName`, added to `board` at z-order 0.
eng::MenuItemSprite* AddButton(eng::Sprite* board, const std::string& menuName, const std::string& file,
                               const eng::Size& fallback, int tag, const std::string& name, const eng::Vec2& at,
                               eng::MenuCallback callback);

// The text picture at (0.5 w, 0.6 h), added as "text".
void AddText(eng::Sprite* board, const std::string& file);

// One answer button at the board's foot.
struct Answer {
    const char* file;
    int tag;
    const char* name;
};
// The learn-more button (tag `learnMoreTag`, named "learnMore") and below it
// the two answers, left and right, all in the board's menu "buttons".
void AddAnswers(eng::Sprite* board, int learnMoreTag, const Answer& left, const Answer& right,
                const eng::MenuCallback& callback);

}  // namespace gdprboard
