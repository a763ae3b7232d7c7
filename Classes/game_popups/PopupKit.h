#pragma once
// Small building blocks shared by the game's popups and the result screen:
// pictures and buttons that survive a missing picture file, the dark veil that
// keeps the screen below from being touched, the yes-or-no question panel, the
// back-key flag hand-over and the back-key listener.
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"

namespace eng {
class Menu;
class Node;
class Sprite;
}

namespace popupkit {

// The picture `file`; when it cannot be loaded, a blank picture of
// `fallback` size in `standIn` colour (logged), so that a missing asset never
// leaves a screen without its frame or its buttons.
eng::Sprite* Picture(const std::string& file, const eng::Size& fallback,
                     const eng::Color3B& standIn = eng::Color3B::WHITE);

// A button showing `file` (pressed: the picture tinted grey) with `id` in its
// user data and `name` as its node name.
eng::MenuItemSprite* Button(const std::string& file, int id, const std::string& name,
                            const eng::Size& fallback, eng::MenuCallback callback);

// A black rectangle of `size` at `opacity`, held as a button without action in
// a menu of its own, centred at `centre` of its parent. `wallName` names the
// rectangle, `menuName` its menu (either may be empty).
eng::Menu* Veil(const eng::Size& size, const eng::Vec2& centre, unsigned char opacity,
                const std::string& wallName, const std::string& menuName);

// The window (design) size.
eng::Size WinSize();

// The point at fractions (fx, fy) of `parent`'s size, from its lower-left
// corner: where a child stands in the parent's own co-ordinates.
eng::Vec2 At(const eng::Node* parent, float fx, float fy);

// The popup panel "common/popup.webp" (named "bg"), added to `layer` centred
// across it at height `y`.
eng::Sprite* AddPanel(eng::Node* layer, float y);

// The title bar "common/popup_title.webp" added to `panel` (at `z`) at
// fractions (0.5, fy) of its size, with the title picture `titleFile` at the
// bar's centre; returns the bar.
eng::Sprite* AddTitleBar(eng::Node* panel, const std::string& titleFile, float fy, const eng::Size& barFallback,
                         int z = 0);

// The common build of the yes-or-no questions (the exit question, the
// not-enough-gold and not-enough-tickets questions, the give-up and the
// store-review questions): a veil over the whole screen, the panel with one
// text, and a row of buttons that share one handler. Each question keeps its
// own rules; this only draws.
struct QuestionButton {
    std::string file;   // "common/yes.webp"
    int id;             // the item's user data
    std::string name;   // the item's node name
    float fx, fy;       // position as fractions of the panel's size
};

struct Question {
    std::string wallName;    // the veil's picture
    std::string menuName;    // the veil's menu
    float panelY;            // the panel's centre height, in design units
    std::string text;        // the question, already in the player's language
    eng::TextHAlign align;   // how its lines are aligned
    std::vector<QuestionButton> buttons;
    eng::Size buttonFallback{180, 90};   // a button's stand-in size
};

// Adds the veil and the panel (named "bg") with the text (named "text") and
// the buttons (in one menu named "menu") to `layer`; returns the panel.
eng::Sprite* AddQuestion(eng::Node* layer, const Question& question, eng::MenuCallback onPress);

// For a popup that stays open after a press: true for the first press of an
// engine frame, false for any other press of that frame (two fingers lifted
// together). `lastFrame` is the popup's own record, ~0UL before any press.
bool FirstPressThisFrame(unsigned long& lastFrame);

// Back-key hand-over when a screen or popup opens: flags `own` down to 0
// cleared, then `own` set.
void TakeBackKey(int own);
// A close: flags `own` down to 0 set.
void ReleaseBackKey(int own);
// True when back-key flag `own` is set.
bool HasBackKey(int own);
// The hand-over check of a back-key press. When flag `own` is set the press
// is this screen's: the flag is taken again (as TakeBackKey) and the answer is
// true. Otherwise the press belonged to a screen above that has just closed:
// the flag is set, so that the next press is this screen's, and the answer is
// false.
// Under a BackKeyRoad the drawing order decides instead of the flags: the
// answer is true for the top-most listener of the press and false (own flag
// set) for every other.
bool ClaimBackKey(int own);

// Calls `onBack` on every release of the Android back key while `node` runs.
void ListenBackKey(eng::Node* node, std::function<void()> onBack);

// A screen that lays popups over itself in any order (the hub) derives from
// this as well as from its layer. Every back-key listener under it
// (ListenBackKey, its own included) still hears each press, but only the
// top-most of them in drawing order, as the press found them, has
// ClaimBackKey say yes: one press closes the popup on top, whichever was made
// first, and the screen acts only when nothing that listens lies over it.
// A listener of another kind on top (one not made by ListenBackKey) takes the
// press from all of them.
class BackKeyRoad {
public:
    virtual ~BackKeyRoad() = default;
};

// Hides the popup advert and the banner: the pause menus and the give-up
// question leave play (or go on to a result) without them.
void HideAdverts();

// The click every popup press plays.
void Click();
constexpr const char* kClickSound = "sound/ogg/bingo_01.ogg";

}  // namespace popupkit
