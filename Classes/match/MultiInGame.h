#pragma once
// The online match screen: one card against one opponent on a draw sequence
// shared through the Java part. The bridge switches to it one frame after the
// Java part reports the start of a match ("s").
//
// Each frame it takes at most one event from the front of the bridge's
// messageQueue; a MatchingIdx event also takes its cell from matchingIdx (and
// waits while that queue is empty).
#include "core/GameTypes.h"
#include "engine/Scene.h"

class MultiInGame : public eng::Layer {
public:
    static eng::Scene* scene();
    static MultiInGame* create();
    bool init() override;

    void update(float dt) override;

    // What the match has taken from the queues so far, oldest first.
    const std::vector<e_MessageKind>& GetHandledEvents() const { return handledEvents; }
    const std::vector<int>& GetEnemyCells() const { return enemyCells; }

private:
    // Acts on one event; false when it must wait (its cell has not arrived).
    bool HandleEvent(e_MessageKind kind);

    bool isHost = false;
    std::vector<e_MessageKind> handledEvents;
    std::vector<int> enemyCells;
};
