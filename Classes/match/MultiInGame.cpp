#include "match/MultiInGame.h"

#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"

eng::Scene* MultiInGame::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (MultiInGame* layer = MultiInGame::create()) scene->addChild(layer, 0, "MultiInGame");
    return scene;
}

MultiInGame* MultiInGame::create() { return eng::makeRef<MultiInGame>(); }

bool MultiInGame::init() {
    if (!eng::Layer::init()) return false;
    hDatahandler* data = hDatahandler::GetData();
    hNetworkMessage* net = hNetworkMessage::GetData();
    for (int i = ePriorityScene_MultiInGame; i >= 0; --i) data->SetScenePriority(i, false);
    data->SetScenePriority(ePriorityScene_MultiInGame, true);
    net->JniMessage(JNI_HIDE_BANNER, 0);
    net->JniMessage(JNI_HIDE_POPUP_AD, 0);
    isHost = net->GetIsFirst();
    data->SetIsRoomExit(false);
    data->SetIsMultiPlay(true);
    // A departure left over from the previous match must not end this one.
    std::vector<e_MessageKind>& queue = net->messageQueue;
    if (!queue.empty() && (queue.front() == eMessageKind_GameEnd || queue.front() == eMessageKind_LeaveRoom)) {
        queue.erase(queue.begin());
    }
    net->sendStringMessage(JNI_SCREEN_NAME, "MultiGame");
    scheduleUpdate();
    return true;
}

void MultiInGame::update(float) {
    std::vector<e_MessageKind>& queue = hNetworkMessage::GetData()->messageQueue;
    if (queue.empty()) return;
    if (HandleEvent(queue.front())) queue.erase(queue.begin());
}

bool MultiInGame::HandleEvent(e_MessageKind kind) {
    if (kind == eMessageKind_MatchingIdx) {
        std::vector<int>& cells = hNetworkMessage::GetData()->matchingIdx;
        if (cells.empty()) return false;
        enemyCells.push_back(cells.front());
        cells.erase(cells.begin());
    }
    handledEvents.push_back(kind);
    return true;
}
