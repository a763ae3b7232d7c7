#pragma once
// The store-review question that the single-player result lays over itself
// (z 100) on some results. Its answer sets the review counter, kept in the
// live state and in the settings store, that decides when it comes back:
// yes ends the questions for good and opens the store page; no (or the back
// key) asks again after a while the first time and never after that.
#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class ReviewPopup : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kYes = 0, kNo = 1 };

    static ReviewPopup* create();
    bool init() override;

    void UISet();
    void UICallBack(eng::MenuItem* sender);
    void BackKeyReleased();

    // The counter after a refusal: 55 or more becomes 150, 2 to 54 becomes
    // 50, 1 or less stays.
    static int RefusedCount(int count);
    // The counter once the question is answered for good.
    static constexpr int kDone = 150;

private:
    void Refuse();
    static void StoreCount(int count);

    bool answered = false;   // answers once, however many presses a frame brings
};
