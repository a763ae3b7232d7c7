#pragma once
// The GDPR withdrawal notice, opened by the option popup's disagree: yes
// withdraws consent and ends the application 0.3 s later, no goes back to the
// main menu, learn more opens the learn-more page. Back-key flag 27
// (ePriorityScene_GdprPopup); the back key keeps consent.
#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class GdprAppExitPopup : public eng::Layer {
public:
    ENG_CREATE_FUNC(GdprAppExitPopup);
    bool init() override;

    // Builds the black backdrop and the notice board (named "board").
    void UISet();
    // The shared button handler; the tag says which: 0 yes, 1 no, 2 learn more.
    void BtListener(eng::MenuItem* sender);
    // Ends the application (0.3 s after yes).
    void EndSchedule(float dt);

    enum { kTagYes = 0, kTagNo = 1, kTagLearnMore = 2 };
    static constexpr float kEndDelay = 0.3f;

private:
    void onBackKey();
    bool closed_ = false;
};
