#pragma once
// The package offer (25 tickets, 5,000 gold and 2 of each power item) that
// the main menu shows after every tenth visit. BUY asks the Java part for the
// store purchase of product 12 and closes; the credit comes later through the
// bridge.
#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class SpecialPopup : public eng::Layer {
public:
    enum { kClose = 0, kBuy = 1 };

    static SpecialPopup* create();
    bool init() override;

    void UISet();
    void MenuUICallBack(eng::MenuItem* sender);
    void BackKeyReleased();

private:
    bool closed = false;
};
