#pragma once
// The gold offer of the continue: shown instead of the continue offer when the
// player holds less gold than the price. Suggests the smallest gold pack that
// covers the shortfall and can start its store purchase; closing it brings a
// new continue offer back. The engine stays paused all along.
#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class ContinueGoldBuyPopup : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kClose = 0, kBuy = 1 };

    static ContinueGoldBuyPopup* create();
    bool init() override;

    void UICallBack(eng::MenuItem* sender);
    void BackKeyReleased();

    // The gold pack (product 0..5) suggested for a shortfall of `shortfall`
    // gold, and the gold that pack gives.
    static int PackageForShortfall(long long shortfall);
    static int PackageGold(int packageIndex);

    int GetPackageIndex() const { return packageIndex; }

private:
    void UISet();
    void BackToContinueOffer();

    int packageIndex = 0;
    bool closed = false;   // closes once, however many presses a frame brings
    unsigned long boughtFrame = ~0UL;   // the engine frame of the last purchase sent
};
