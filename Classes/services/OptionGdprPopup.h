#pragma once
// The GDPR consent popup of the main menu's option panel, for a GDPR user:
// agree or close (both keep consent), disagree (opens the withdrawal notice,
// GdprAppExitPopup) or learn more. The main menu adds it at z-order 5.
// Back-key flag 27 (ePriorityScene_GdprPopup); the back key keeps consent.
#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class OptionGdprPopup : public eng::Layer {
public:
    ENG_CREATE_FUNC(OptionGdprPopup);
    bool init() override;

    // Builds the black backdrop and the consent board (named "board").
    void UISet();
    // The shared button handler; the tag says which: 0 learn more, 1 close
    // or agree, 2 disagree.
    void BtListener(eng::MenuItem* sender);

    enum { kTagLearnMore = 0, kTagAgree = 1, kTagDisagree = 2 };

private:
    void onBackKey();
    bool closed_ = false;
};
