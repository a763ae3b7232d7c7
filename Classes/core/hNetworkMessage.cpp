#include "core/hNetworkMessage.h"

#include <uuid/uuid.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Java.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/TaskQueue.h"
#include "match/MultiInGame.h"

namespace {

hNetworkMessage* s_instance = nullptr;

constexpr const char* kMatchStartTimer = "gameStart";

// Credits never wrap around: a balance pinned at INT_MAX stays there.
int SaturatingAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

constexpr int kGoldPack[6] = {3600, 6600, 13800, 43200, 75000, 156000};
constexpr int kTicketPack[6] = {20, 35, 73, 230, 400, 833};
constexpr int kPurchaseExp = 50;

// 100-ns intervals between 1582-10-15 (the Gregorian reform, the epoch of
// time-based ids) and 1970-01-01.
constexpr std::uint64_t kGregorianOffset = 122192928000000000ULL;

}  // namespace

// --- instance --------------------------------------------------------------------

hNetworkMessage* hNetworkMessage::GetData() {
    if (!s_instance) {
        s_instance = new hNetworkMessage();
        s_instance->init();
    }
    return s_instance;
}

hNetworkMessage::hNetworkMessage() = default;

hNetworkMessage::~hNetworkMessage() {
    eng::Engine::instance().scheduler().unscheduleAllFor(this);
    if (s_instance == this) s_instance = nullptr;
}

void hNetworkMessage::PurgeForTest() {
    if (!s_instance) return;
    hNetworkMessage* old = s_instance;
    s_instance = nullptr;
    old->release();
}

bool hNetworkMessage::init() {
    if (!eng::Node::init()) return false;
    LanguageKind = eLanguageKind_English;
    IsSignIn = false;
    uuid.clear();
    shortId.clear();
    EnemyInfo.name = "player0000";
    EnemyInfo.nation = "us";
    IsFirst = false;
    messageQueue.clear();
    StartCount = 3;
    matchingIdx.clear();
    EnemyRematch = false;
    CurrentVersion = 0;
    versionName.clear();
    IsPause = false;
    IsWaitingForMatch = false;
    IsOpponentGone = false;

    eng::Settings& settings = eng::Settings::instance();
    uuid = settings.getString(kInstallIdKey);
    if (uuid.empty()) {
        char made[37];
        M_Create_UUID(made);
        uuid = made;
        settings.setString(kInstallIdKey, uuid);
        settings.flush();
    }
    shortId = ShortIdOf(uuid);
    if (shortId.empty()) eng::log("mylog_UUID_without_short_id %s", uuid.c_str());
    return true;
}

// --- threads ---------------------------------------------------------------------

bool hNetworkMessage::IsEngineThread() { return eng::TaskQueue::instance().onEngineThread(); }

void hNetworkMessage::RunOnEngineThread(std::function<void()> work) {
    // Also before the engine's thread is known: the start-up may be building
    // the live state this very moment, so nothing runs where it arrives.
    eng::TaskQueue::instance().runOnEngineThread(std::move(work));
}

// --- requests to the Java part ------------------------------------------------------

void hNetworkMessage::JniMessage(int code, int value) { JniMessage(code, value, 0); }

void hNetworkMessage::JniMessage(int code, int value, int extra) {
    if (code == JNI_MULTI_START_COUNT) eng::log("mylog_JniMessage %d, %d, %d", code, value, extra);
    eng::Java::callStaticVoid(kNetworkJniClass, "doJniMessage", "(III)V", {code, value, extra});
}

void hNetworkMessage::sendStringMessage(int code, const std::string& text) {
    eng::Java::callStaticVoid(kNetworkJniClass, "doStringMessage", "(ILjava/lang/String;)V", {code, text});
}

void hNetworkMessage::MoreGameCall(const std::string& packageName) {
    eng::Java::callStaticVoid(kNetworkJniClass, "doGameCall", "(Ljava/lang/String;)V", {packageName});
}

void hNetworkMessage::WaitDialogCall(bool show) {
    eng::Java::callStaticVoid(kNetworkJniClass, "doWaitMessage", "(I)V", {show ? 1 : 0});
}

bool hNetworkMessage::GooSavedGame_Save(const std::string& name, const std::string& path) {
    if (!IsSignIn) return false;
    return eng::Java::callStaticVoid(kNetworkJniClass, "doSavedGame_Save",
                              "(Ljava/lang/String;Ljava/lang/String;)V", {name, path});
}

bool hNetworkMessage::GooSavedGame_Load(const std::string& name, const std::string& path) {
    if (!IsSignIn) return false;
    return eng::Java::callStaticVoid(kNetworkJniClass, "doSavedGame_Load",
                              "(Ljava/lang/String;Ljava/lang/String;)V", {name, path});
}

std::string hNetworkMessage::transLanguage(e_transLanguageKind id) {
    return TransLanguageText(static_cast<int>(id), static_cast<int>(LanguageKind));
}

// --- what the Java part reports ---------------------------------------------------------

void hNetworkMessage::setPlayerNation(const std::string& nation) {
    hDatahandler* data = hDatahandler::GetData();
    stPlayerInfo info;
    info.nation = nation;
    info.name = data->GetPlayerName();
    data->SetPlayerInfo(info);
}

void hNetworkMessage::setPlayerID(const std::string& id) {
    hDatahandler::GetData()->SetPlayerName(id);
    hDataManager::GetData()->GameDataSave(eDataKind_Name, 0, false);
}

void hNetworkMessage::SetLanguageCode(int language) {
    if (language < 0 || language >= kLanguageKindCount) {
        eng::log("mylog_LanguageCode_out_of_range %d", language);
        return;
    }
    LanguageKind = static_cast<e_LanguageKind>(language);
}

void hNetworkMessage::SetEnemyName(const std::string& name) { EnemyInfo.name = name; }

void hNetworkMessage::SetEnemyNation(const std::string& nation) { EnemyInfo.nation = nation; }

void hNetworkMessage::EnemyOrderReceive(bool first, const std::string& nation) {
    IsFirst = first;
    SetEnemyNation(nation);
}

void hNetworkMessage::PushMessage(e_MessageKind kind) {
    if (kind == eMessageKind_MatchingIdx) {
        const auto marks = std::count(messageQueue.begin(), messageQueue.end(), eMessageKind_MatchingIdx);
        // Without a cell of its own it would take the next mark's cell and
        // shift every later mark by one.
        if (static_cast<std::size_t>(marks) >= matchingIdx.size()) {
            eng::log("mylog_MatchingIdx_without_cell");
            return;
        }
    }
    messageQueue.push_back(kind);
}

void hNetworkMessage::PopMessage() {
    if (messageQueue.empty()) return;
    const bool mark = messageQueue.front() == eMessageKind_MatchingIdx;
    messageQueue.erase(messageQueue.begin());
    if (mark && !matchingIdx.empty()) matchingIdx.erase(matchingIdx.begin());
}

void hNetworkMessage::ClearMessages() {
    messageQueue.clear();
    matchingIdx.clear();
}

void hNetworkMessage::StartCountReceive(int count) {
    StartCount = count;
    PushMessage(eMessageKind_StartCount);
}

void hNetworkMessage::SystemNumberReceive(int row) {
    // The match indexes its draw table (rows 1..60) with this row.
    if (row < 1 || row > 60) {
        eng::log("mylog_SystemNumber_out_of_range %d", row);
        return;
    }
    SystemNumber = row;
    PushMessage(eMessageKind_SystemNumber);
}

void hNetworkMessage::MatchingIdxReceive(int cell) {
    // A cell indexes the opponent's 5 x 5 card; the event and its cell go in together or not at all.
    if (cell < 0 || cell > 24) {
        eng::log("mylog_MatchingIdx_out_of_range %d", cell);
        return;
    }
    matchingIdx.push_back(cell);
    PushMessage(eMessageKind_MatchingIdx);
}

void hNetworkMessage::ReMatchReceive() {
    EnemyRematch = true;
    PushMessage(eMessageKind_ReMatch);
}

void hNetworkMessage::GameEndReceive() {
    IsOpponentGone = true;
    PushMessage(eMessageKind_GameEnd);
}

void hNetworkMessage::InGamePauseReceive() { IsPause = true; }

void hNetworkMessage::ReceiveGooglePlayMessage(const std::vector<std::uint8_t>& message) {
    if (message.empty()) return;
    switch (static_cast<char>(message[0])) {
    case JNI_BYTE_GAME_END:
        GameEndReceive();
        break;
    case JNI_BYTE_LOAD_SAVED_GAME: {
        if (!hDatahandler::GetData()->IsMenuReached) break;
        // The download goes out only for a signed-in player; the dialog only with it.
        if (!IsSignIn) break;
        const std::string path = hDataManager::GetData()->writablePath + kCloudDownloadFile;
        // Shown before the request, as the Java part may answer inside the
        // call; taken down again when the request could not be made.
        WaitDialogCall(true);
        if (!GooSavedGame_Load(kCloudSaveName, path)) WaitDialogCall(false);
        break;
    }
    case JNI_BYTE_START_MATCH:
        // Nobody asked for a match (or a match already took this request): a
        // start now would replace whatever runs and take a stake nobody chose.
        if (!IsWaitingForMatch) {
            eng::log("mylog_StartMatch_while_not_waiting_ignored");
            break;
        }
        IsWaitingForMatch = false;
        IsOpponentGone = false;
        ClearMessages();
        ScheduleMatchStart();
        break;
    default:
        break;
    }
}

void hNetworkMessage::ScheduleMatchStart() {
    eng::Scheduler& scheduler = eng::Engine::instance().scheduler();
    // One start at a time: a second "s" before the first ran joins it.
    if (scheduler.isScheduled(this, kMatchStartTimer)) return;
    // Owned by the bridge, not by the running scene: a scene switch before the
    // next frame must not drop the start.
    scheduler.schedule(this, kMatchStartTimer, [this](float dt) { gameStart(dt); }, 0, 1, 0, false);
}

bool hNetworkMessage::IsMatchStartPending() const {
    return eng::Engine::instance().scheduler().isScheduled(this, kMatchStartTimer);
}

void hNetworkMessage::gameStart(float) {
    eng::Scene* scene = MultiInGame::scene();
    if (!scene) {
        eng::log("mylog_MultiInGame_create_failed");
        return;
    }
    eng::Engine::instance().replaceScene(scene);
}

void hNetworkMessage::CreditProduct(int product) {
    hDatahandler* data = hDatahandler::GetData();
    if (product >= 0 && product <= 5) {
        data->SetGold(SaturatingAdd(data->GetGold(), kGoldPack[product]));
    } else if (product >= 6 && product <= 11) {
        data->SetTicket(SaturatingAdd(data->GetTicket(), kTicketPack[product - 6]));
    } else if (product == kPackageProduct) {
        data->SetTicket(SaturatingAdd(data->GetTicket(), 25));
        data->SetGold(SaturatingAdd(data->GetGold(), 5000));
        data->SetChipItem(SaturatingAdd(data->GetChipItem(), 2));
        data->SetRandomMaching(SaturatingAdd(data->GetRandomMaching(), 2));
        data->SetSuccessBingoItem(SaturatingAdd(data->GetSuccessBingoItem(), 2));
        data->SetRandomMachingDoubleitem(SaturatingAdd(data->GetRandomMachingDoubleitem(), 2));
        data->SetBbobgiItem(SaturatingAdd(data->GetBbobgiItem(), 2));
    }
}

void hNetworkMessage::ReceiveIntMessage(char kind, int a, int, int) {
    hDatahandler* data = hDatahandler::GetData();
    switch (kind) {
    case JNI_INT_REWARD_GOLD: {
        // -1 is the Java part's "no reward"; nothing below 1 is a reward.
        if (a <= 0) return;
        data->SetGold(SaturatingAdd(data->GetGold(), a));
        hDataManager::GetData()->GameDataSave(eDataKind_Gold, data->GetGold(), true);
        // A credit is on disk before its handling ends.
        hDataManager::GetData()->WaitForSave();
        data->IsMenuRefresh = true;
        break;
    }
    case JNI_INT_PURCHASE_DONE: {
        eng::log("mylog_InApp_Finish");
        if (static_cast<unsigned>(a) > static_cast<unsigned>(kPackageProduct)) return;
        CreditProduct(a);
        if (a != kPackageProduct) boughtItems.push_back(a);
        data->SetExp(SaturatingAdd(data->GetExp(), kPurchaseExp));
        hDataManager::GetData()->GameDataSave(eDataKind_All, 0, true);
        hDataManager::GetData()->WaitForSave();
        if (a == kPackageProduct) data->IsMenuRefresh = true;
        break;
    }
    default:
        break;
    }
}

void hNetworkMessage::RiceiveInappList(const std::string& list) {
    std::string rest = list;
    std::size_t i = 0;
    while (!rest.empty() && i < inappPrice.size()) {
        std::size_t bar = rest.find('|');
        if (bar == std::string::npos) {
            inappPrice[i] = rest;
            break;
        }
        inappPrice[i] = rest.substr(0, bar);
        rest.erase(0, bar + 1);
        ++i;
    }
    for (std::string& price : inappPrice) {
        if (price.empty()) price = "BUY";
    }
}

void hNetworkMessage::ReceiveVersion(int code, const std::string& name) {
    CurrentVersion = static_cast<float>(code);
    versionName = name;
}

void hNetworkMessage::ReceiveSnapShotData() {
    if (IsSignIn) {
        // A copy kept until the running upload ends keeps the dialog up
        // until its merge has run then.
        if (hDataManager::GetData()->LoadSnapShotData()) return;
        hDatahandler::GetData()->IsMenuRefresh = true;
    }
    WaitDialogCall(false);
}

void hNetworkMessage::SaveFinish(bool saving) { hDataManager::GetData()->isSaving = saving; }

void hNetworkMessage::ReceiveUUID(const std::string& id) {
    // A null id from the Java part must not blank the install id for the run.
    if (id.empty()) {
        eng::log("mylog_UUID_empty_ignored");
        return;
    }
    uuid = id;
}

void hNetworkMessage::LoadEndSaveStart() { hDataManager::GetData()->GameDataSave(eDataKind_All, 0, true); }

void hNetworkMessage::LoadSuccess() { hDataManager::GetData()->cloudReady = true; }

// --- install id ------------------------------------------------------------------------

void hNetworkMessage::M_Create_UUID(char* out) {
    const std::int64_t micros = eng::Clock::current().nowMicros();
    const std::uint64_t t = static_cast<std::uint64_t>(micros) * 10ULL + kGregorianOffset;

    // Clock sequence and node come from the system's random source, so two
    // installs in the same instant still get different ids and reward codes.
    uuid_t random;
    uuid_generate_random(random);

    const std::uint32_t timeLow = static_cast<std::uint32_t>(t & 0xFFFFFFFFULL);
    const std::uint16_t timeMid = static_cast<std::uint16_t>((t >> 32) & 0xFFFF);
    const std::uint16_t timeHi = static_cast<std::uint16_t>(((t >> 48) & 0x0FFF) | 0x1000);
    const std::uint16_t clockSeq = static_cast<std::uint16_t>(((random[0] << 8) | random[1]) & 0x3FFF);

    uuid_t id;
    id[0] = static_cast<unsigned char>(timeLow >> 24);
    id[1] = static_cast<unsigned char>(timeLow >> 16);
    id[2] = static_cast<unsigned char>(timeLow >> 8);
    id[3] = static_cast<unsigned char>(timeLow);
    id[4] = static_cast<unsigned char>(timeMid >> 8);
    id[5] = static_cast<unsigned char>(timeMid);
    id[6] = static_cast<unsigned char>(timeHi >> 8);
    id[7] = static_cast<unsigned char>(timeHi);
    id[8] = static_cast<unsigned char>((clockSeq >> 8) | 0x80);   // variant 10xx
    id[9] = static_cast<unsigned char>(clockSeq);
    std::memcpy(id + 10, random + 2, 6);
    id[10] |= 0x01;   // a random node is marked as such (the multicast bit)

    uuid_unparse_upper(id, out);
}

std::string hNetworkMessage::ShortIdOf(const std::string& id) {
    std::string out;
    int dashes = 0;
    for (char c : id) {
        if (c == '-') {
            ++dashes;
        } else if (dashes == 4) {
            out.push_back(c);
        }
    }
    return out;
}
