#pragma once
// The cross-promotion popup of the main menu: shows, one after the other, the
// ads that CrossManager registered, each a full-screen picture of another game
// of the maker with a close button. A tap on the picture opens the game's
// store page through the Java part; closing shows the next ad or removes the
// popup when none is left. Every ad shown and every tap is reported to the
// Java part as an analytics event.
//
// The main menu adds it at z-order 100 when create() returns one; create()
// returns null when no registered ad can be shown (and has then switched the
// cross-promotion off for the run). Back-key flag 26 (ePriorityScene_CrossPopup).
#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class CrossPopup : public eng::Layer {
public:
    ENG_CREATE_FUNC(CrossPopup);
    bool init() override;

    // Shows the next registered ad in this popup; false when none is left.
    bool checkPopUpProcess();
    // The tap on the shown ad.
    void cross_ok();
    // Push layout (tags) and notice layout (user data): 0 the ad, 1 close.
    void callback_btn_two(eng::MenuItem* sender);
    void callback_btn(eng::MenuItem* sender);

    enum { kAd = 0, kClose = 1 };
    static constexpr const char* kClosePicture = "res/etc/cross_close.webp";

private:
    void onBackKey();
    void onClose();
    void sendEvent(bool click, const std::string& package);
    bool done_ = false;
};
