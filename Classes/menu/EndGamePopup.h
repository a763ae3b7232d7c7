#pragma once
// The main menu's exit question: quit the game, stay, or go to the maker's
// other games. The menu sets IsPopUp before it adds the question; every way
// out but quitting clears it again. While the question is open the Java part
// shows its popup advert.
#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class EndGamePopup : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kYes = 0, kNo = 1, kMore = 2 };

    static EndGamePopup* create();
    bool init() override;

    void UISet();
    void MenuUICallBack(eng::MenuItem* sender);
    void BackKeyReleased();

private:
    // Closes the question and gives the menu its buttons back.
    void Close();

    bool answered = false;   // answers once, however many presses a frame brings
};
