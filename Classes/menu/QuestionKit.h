#pragma once
// The common build of the menu's yes-or-no questions (the exit question, the
// not-enough-gold and not-enough-tickets questions): a veil over the whole
// screen, the panel with one text, and a row of buttons that share one
// handler. Each question keeps its own rules; this only draws.
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"

namespace eng {
class Node;
class Sprite;
}

namespace questionkit {

struct ButtonSpec {
    std::string file;   // "common/yes.webp"
    int id;             // the item's user data
    std::string name;   // the item's node name
    float fx, fy;       // position as fractions of the panel's size
};

struct Spec {
    std::string wallName;    // the veil's picture
    std::string menuName;    // the veil's menu
    float panelY;            // the panel's centre height, in design units
    std::string text;        // the question, already in the player's language
    eng::TextHAlign align;   // how its lines are aligned
    std::vector<ButtonSpec> buttons;
};

// Adds the veil and the panel (named "bg") with the text (named "text") and
// the buttons (in one menu named "menu") to `layer`; returns the panel.
eng::Sprite* Build(eng::Node* layer, const Spec& spec, eng::MenuCallback onPress);

}  // namespace questionkit
