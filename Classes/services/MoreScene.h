#pragma once
// The full-screen page of the maker's other games: 12 app icons on the
// downloaded skin, each opening that app's store page through the Java part,
// a "more" button that hands over to the Java part's own more-games page, and
// a start button and an X button (and the back key) that go on to the main
// menu through a 0.5 s fade through black.
//
// Opened by replacing the running scene with MoreScene::scene(), only after
// MoreManager::isMoreViewOk answered true. Showing it switches the
// cross-promotion off for the rest of the run.
#include "engine/Scene.h"
#include "services/MoreManager.h"

namespace eng {
class MenuItem;
class Sprite;
}  // namespace eng

class MoreScene : public eng::Layer {
public:
    // A new scene holding a new more-games layer, or null when the screen
    // cannot be built (the feed is not ready).
    static eng::Scene* scene();
    ENG_CREATE_FUNC(MoreScene);
    // A more-games button's road: this screen in place of the running one
    // when the feed is ready and the screen can be built, otherwise the Java
    // part's own more-games page. `who` names the caller in the log.
    static void Open(const char* who);

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // An icon press: the sender's user data is the icon's index.
    void menuItemsCallback(eng::MenuItem* sender);
    // The "more" button: the Java part's own more-games page.
    void menuMoreCallback(eng::MenuItem* sender);
    // Start and X buttons, and the back key: on to the main menu.
    void menuStartCallback(eng::MenuItem* sender);

    // The icons shown, copies taken at creation.
    const _IconInfo& icon(int i) const { return icons_[i]; }

    // The layout of one screen kind, in fractions of the window (W, H).
    struct Layout {
        int rows, columns;
        float leftMargin, rightMargin, gridBottom, columnStep, rowStep, buttonHeight;
    };
    static const Layout& layoutFor(DOVR_SCREEN screen);

    static constexpr float kFadeSeconds = 0.5f;

private:
    void build();
    void fadeToMainMenu();
    _IconInfo icons_[kMoreIconCount];
    bool leaving_ = false;
};
