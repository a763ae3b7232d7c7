#pragma once
// The more-games manager: decides when the maker's more-games screen may open.
// One instance for the process, created on first use and never released.
//
// This is the part the intro and the menus ask: readiness (moreReady, set once
// every picture of the feed is cached and loads) and the first-check rule of
// the automatic showing. The feed itself (its download, filters and picture
// cache) joins this class with the Java part's hand-over.
#include "engine/Ref.h"

class MoreManager : public eng::Ref {
public:
    static MoreManager* getInstance();

    // May the more-games screen open now? The first call after a feed was set
    // up consumes that mark: false when the Java part asked for no automatic
    // showing or the feed is not ready, else a draw of 1..100 against `rate`.
    // Every later call answers moreReady.
    bool isMoreViewOk();

    short rate = 10;          // percentage chance of the first automatic showing
    bool moreReady = false;   // every picture is cached and loads; the screen may open
    bool firstCheck = true;   // the next isMoreViewOk is the first since the feed was set up
    bool noAutoShow = false;  // the first isMoreViewOk answers false

    // Test hook: forgets the instance so that the next getInstance builds a
    // fresh one (a simulated restart of the process). Never called by the game.
    static void PurgeForTest();

protected:
    MoreManager() = default;
    ~MoreManager() override = default;

private:
    static MoreManager* m_Instance;
};
