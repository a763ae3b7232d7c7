#include "services/MoreManager.h"

#include <cstdlib>

#include "engine/Clock.h"

MoreManager* MoreManager::m_Instance = nullptr;

MoreManager* MoreManager::getInstance() {
    if (!m_Instance) m_Instance = new MoreManager();
    return m_Instance;
}

bool MoreManager::isMoreViewOk() {
    if (!firstCheck) return moreReady;
    firstCheck = false;
    if (noAutoShow || !moreReady) return false;
    srand48(static_cast<long>(eng::wallNow()));
    const long d = lrand48() % 100 + 1;
    return d <= rate;
}

void MoreManager::PurgeForTest() {
    if (m_Instance) m_Instance->release();
    m_Instance = nullptr;
}
