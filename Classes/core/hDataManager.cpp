#include "core/hDataManager.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <optional>
#include <type_traits>

#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Settings.h"
#include "engine/TaskQueue.h"

namespace {

hDataManager* s_instance = nullptr;
std::uint64_t s_serial = 0;

const char* const kSaveFile = "bingoData.plist";
const char* const kCloudFile = "bingoData_sub.plist";
const char* const kUploadName = "bingoData";  // the cloud save

// The two guards of a payment, mirrored into the saved game. The date of the
// last daily reward paid and the wheel's last stop are kept in the settings
// store, which is its own file, written after the saved game; a process that
// ends between the two writes would keep the tickets or the prize without
// its guard (paid again at the next start) or the guard without them. So the
// full save that makes a payment also carries its guard in the saved game,
// and a start takes the later of the two copies of each guard.
const char* const kRewardDayKey = "eDataKind_RecentEnter";  // "years since 1900.month 0 to 11.day"
const char* const kSpinStopKey = hDataManager::kSpinTimeKey;  // seconds since 1970, as in the settings store

// The saved game's keys, by e_DataKind (null: the kind has no key in the file).
const char* keyOf(int kind) {
    switch (kind) {
        case eDataKind_SpinItemKind: return "eDataKind_SpinItemKind";
        case eDataKind_SpinState: return "eDataKind_SpinState";
        case eDataKind_Exp: return "eDataKind_Exp";
        case eDataKind_Gold: return "eDataKind_Gold";
        case eDataKind_Ticket: return "eDataKind_Ticket";
        case eDataKind_Chip: return "eDataKind_Chip";
        case eDataKind_Bbobgi: return "eDataKind_Bbobgi";
        case eDataKind_RandomMaching: return "eDataKind_RandomMaching";
        case eDataKind_RandomMachingDouble: return "eDataKind_RandomMachingDouble";
        case eDataKind_SuccessBingoItem: return "eDataKind_SuccessBingoItem";
        case eDataKind_Name: return "eDataKind_Name";
        case eDataKind_FirstDay: return "eDataKind_FirstDay";
        case eDataKind_PlayCount: return "eDataKind_PlayCount";
        case eDataKind_ChampionCount: return "eDataKind_ChampionCount";
        case eDataKind_bingoSuccessCount: return "eDataKind_bingoSuccessCount";
        case eDataKind_TotalPlayCount_multi: return "eDataKind_TotalPlayCount_multi";
        case eDataKind_WinCount_multi: return "eDataKind_WinCount_multi";
        case eDataKind_PlayCard_Count: return "eDataKind_PlayCard_Count";
        case eDataKind_IsAgree: return "eDataKind_IsAgree";
        case eDataKind_UseItemCount: return "eDataKind_UseItemCount";
        case eDataKind_MultiTotalGetGold: return "eDataKind_MultiTotalGetGold";
        case eDataKind_MaxGold: return "eDataKind_MaxGold";
        default: return nullptr;
    }
}

// The leading decimal number of [p, end): blanks skipped, an optional sign,
// then digits. Saturates at INT_MIN / INT_MAX instead of overflowing; 0 when
// there is no digit.
int leadingInt(const char* p, const char* end) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    long long v = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (*p - '0');
        ++p;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

int leadingInt(const std::string& s) { return leadingInt(s.data(), s.data() + s.size()); }

// What "%d" prints.
std::string decimal(int v) { return std::to_string(v); }

// The terms flag of the file: true unless empty, "0" or "false".
bool flagOf(const std::string& s) { return !(s.empty() || s == "0" || s == "false"); }

// "2017.3.5" -> 2017, 3, 5; a missing part reads as 0; a fourth part is ignored.
void splitDate(const std::string& text, int& year, int& month, int& day) {
    int parts[3] = {0, 0, 0};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        if (start > text.size()) break;
        std::size_t dot = text.find('.', start);
        std::size_t stop = dot == std::string::npos ? text.size() : dot;
        parts[i] = leadingInt(text.data() + start, text.data() + stop);
        if (dot == std::string::npos) {
            start = text.size() + 1;
        } else {
            start = dot + 1;
        }
    }
    year = parts[0];
    month = parts[1];
    day = parts[2];
}

std::string dateText(int year, int month, int day) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d.%d.%d", year, month, day);
    return buf;
}

// Seconds since 1970 from a stored text; false (and nothing changed) when it
// is not a whole positive number.
bool epochOf(const std::string& text, std::time_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long t = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0' || t <= 0) return false;
    out = static_cast<std::time_t>(t);
    return true;
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian, month 1 to 12).
long long daysFromCivil(long long year, int month, int day) {
    const long long y = year - (month <= 2 ? 1 : 0);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * ((month + 9) % 12) + 2) / 5 + day - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

long long asUtc(const std::tm& t) {
    return daysFromCivil(t.tm_year + 1900LL, t.tm_mon + 1, t.tm_mday) * 86400 + t.tm_hour * 3600LL +
           t.tm_min * 60LL + t.tm_sec;
}

// Seconds since 1970 of a time on `clock`'s local calendar (month 1 to 12):
// taken as UTC, then moved by the clock's offset from UTC at about that time.
std::time_t epochOfLocal(const eng::Clock& clock, int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    const long long utc = asUtc(t);
    const long long offset = asUtc(clock.localTime(static_cast<std::time_t>(utc))) - utc;
    return static_cast<std::time_t>(utc - offset);
}

// Reads an entry of a saved-game dictionary as text; false when the key is absent.
bool entry(const eng::PlistDict& dict, const char* key, std::string& out) {
    auto it = dict.find(key);
    if (it == dict.end()) return false;
    out = it->second.asString();
    return true;
}

bool entryInt(const eng::PlistDict& dict, const char* key, int& out) {
    std::string text;
    if (!entry(dict, key, text)) return false;
    out = leadingInt(text);
    return true;
}

// A holding (gold, tickets, power items) never reads below 0.
bool entryHolding(const eng::PlistDict& dict, const char* key, int& out) {
    if (!entryInt(dict, key, out)) return false;
    if (out < 0) {
        eng::log("saved game: %s below 0 read as 0", key);
        out = 0;
    }
    return true;
}

// Moves an unreadable saved game out of the way so nothing overwrites what may
// still be recovered from it.
void keepAside(const std::string& path) {
    std::string bad = path + ".bad";
    if (std::rename(path.c_str(), bad.c_str()) == 0) {
        eng::log("saved game unreadable, kept aside as %s", bad.c_str());
    } else {
        eng::log("saved game unreadable, could not keep it aside as %s", bad.c_str());
    }
}

// Hands the upload to the Java part. True when the request reached it; a
// bridge whose request reports nothing counts as handed over.
template <class Bridge>
bool requestUpload(Bridge* bridge, const std::string& path) {
    if constexpr (std::is_void_v<decltype(bridge->GooSavedGame_Save(std::string(), std::string()))>) {
        bridge->GooSavedGame_Save(kUploadName, path);
        return true;
    } else {
        return static_cast<bool>(bridge->GooSavedGame_Save(kUploadName, path));
    }
}

// The wheel's state and pending prize, read alike from the saved game and the
// cloud copy. A state out of its range reads as ready with no prize pending, a
// prize out of the table as none, and a spin with no prize to finish as ready.
void readWheel(const eng::PlistDict& dict, e_SpinState& state, hDatahandler* data, const char* from) {
    int n = 0;
    if (entryInt(dict, "eDataKind_SpinItemKind", n)) {
        if (n != eSpinGetItemKind_None && !hDataManager::IsWheelPrize(n)) {
            eng::log("%s: wheel prize %d unknown, read as none", from, n);
            n = eSpinGetItemKind_None;
        }
        data->SetSpinGetItemKind(static_cast<e_SpinGetItemKind>(n));
    }
    if (entryInt(dict, "eDataKind_SpinState", n)) {
        if (n < eSpinState_Cooling || n > eSpinState_Spinning) {
            eng::log("%s: wheel state %d damaged, read as ready with no prize pending", from, n);
            state = eSpinState_Ready;
            data->SetSpinGetItemKind(eSpinGetItemKind_None);
        } else {
            state = static_cast<e_SpinState>(n);
        }
    }
    if (state == eSpinState_Spinning && !hDataManager::IsWheelPrize(data->GetSpinGetItemKind())) {
        eng::log("%s: a spin with no prize to finish read as ready", from);
        state = eSpinState_Ready;
    }
}

// The player's name and first day, read alike from the saved game and from
// the cloud copy.
void readNameAndFirstDay(const eng::PlistDict& dict, hDatahandler* data) {
    std::string text;
    if (entry(dict, "eDataKind_Name", text)) data->SetPlayerName(text);
    if (entry(dict, "eDataKind_FirstDay", text)) {
        int y, m, d;
        splitDate(text, y, m, d);
        data->SetfirstYear(y);
        data->SetfirstMonth(m);
        data->SetfirstDay(d);
    }
}

// The bytes of an asset table, or nothing when it is missing (logged under
// the table's name).
bool readAsset(const char* name, const char* table, std::vector<std::uint8_t>& out) {
    std::optional<std::vector<std::uint8_t>> bytes = eng::Files::instance().readBytes(name);
    if (!bytes) {
        eng::log("%s is not exist", table);
        return false;
    }
    out = std::move(*bytes);
    return true;
}

// The line a table reader is on, and its faults: only the first fault of a
// line is logged, so one broken line gives one log line.
struct TableLines {
    const char* table;
    int line = 1;
    bool logged = false;

    void skip(const char* why) {
        if (!logged) eng::log("%s line %d: %s, skipped", table, line, why);
        logged = true;
    }
    void next() {
        ++line;
        logged = false;
    }
};

}  // namespace

// --- the save lock -------------------------------------------------------------

SaveLock& SaveLock::operator=(bool held) {
    if (held) {
        // Only an upload holds the lock, and only the upload's request takes it.
        if (!held_) eng::log("save-finished report without a running upload: nothing locked");
        return *this;
    }
    if (held_ && owner_) owner_->onUploadEnded();
    return *this;
}

// --- creation --------------------------------------------------------------------

hDataManager* hDataManager::GetData() {
    if (!s_instance) {
        // Stored before init() so that code reached from init() finds this object.
        s_instance = new hDataManager();
        s_instance->serial_ = ++s_serial;
        s_instance->init();
        static bool watching = false;
        if (!watching) {
            // An upload whose end never comes must not hold the lock for the run.
            watching = true;
            eng::TaskQueue::instance().addRunHook([] {
                if (s_instance) s_instance->CheckUpload();
            });
        }
    }
    return s_instance;
}

void hDataManager::PurgeForTest() {
    delete s_instance;
    s_instance = nullptr;
}

hDataManager::hDataManager() = default;

hDataManager::~hDataManager() {
    if (s_instance == this) s_instance = nullptr;
}

bool hDataManager::init() {
    writablePath = eng::Files::instance().writablePath();

    SpinUseYear = SpinUseMonth = SpinUseDay = 0;
    SpinUseHour = SpinUseMin = SpinUseSec = 0;
    SpinStopTime = 0;
    SpinState = eSpinState_Ready;
    MaxGold = 0;

    LoadNameData();

    isSaving.held_ = false;
    cloudReady = false;
    IsAgree = false;

    GameDataLoad();

    for (auto& row : multiSystemBall)
        for (int& ball : row) ball = 0;

    // The cloud copy starts empty at every start; the Java part fills it.
    std::string cloudPath = writablePath + kCloudFile;
    if (eng::writePlistDict(cloudPath, eng::PlistDict())) {
        eng::log("see the plist file at %s", cloudPath.c_str());
    } else {
        eng::log("write plist file failed");
    }

    hDatahandler* data = hDatahandler::GetData();
    eng::Settings& settings = eng::Settings::instance();
    data->SetRecentEnterYear(settings.getInt("eDataKind_RecentYear", 0));
    data->SetRecentEnterMonth(settings.getInt("eDataKind_RecentMonth", 0));
    data->SetRecentEnterDay(settings.getInt("eDataKind_RecentDay", 0));
    return true;
}

// --- saving ----------------------------------------------------------------------

void hDataManager::GameDataSave(e_DataKind kind, bool value, bool upload) {
    GameDataSave(kind, value ? 1 : 0, upload);
}

bool hDataManager::IsSaveOwed() const { return eng::FileWriter::instance().owes(writablePath + kSaveFile); }

void hDataManager::GameDataSave(e_DataKind kind, int value, bool upload) {
    hDatahandler* data = hDatahandler::GetData();
    eng::Settings& settings = eng::Settings::instance();

    // A save after a failed write, or over a file that could not be read,
    // writes the whole game, never a file of one entry.
    const bool full = IsSaveOwed() || fileUnreadable_;

    eng::PlistDocument& file = file_;
    auto put = [&file](int k, const std::string& text) { file.set(keyOf(k), eng::PlistValue(text)); };
    auto writeRecentEnter = [&]() {
        SetRecentEnterYear(data->GetRecentEnterYear());
        SetRecentEnterMonth(data->GetRecentEnterMonth());
        SetRecentEnterDay(data->GetRecentEnterDay());
    };
    auto writeAll = [&]() {
        put(eDataKind_SpinItemKind, decimal(data->GetSpinGetItemKind()));
        put(eDataKind_SpinState, decimal(SpinState));
        put(eDataKind_Exp, decimal(data->GetExp()));
        put(eDataKind_Gold, decimal(data->GetGold()));
        put(eDataKind_Ticket, decimal(data->GetTicket()));
        put(eDataKind_Chip, decimal(data->GetChipItem()));
        put(eDataKind_Bbobgi, decimal(data->GetBbobgiItem()));
        put(eDataKind_RandomMaching, decimal(data->GetRandomMaching()));
        put(eDataKind_RandomMachingDouble, decimal(data->GetRandomMachingDoubleitem()));
        put(eDataKind_SuccessBingoItem, decimal(data->GetSuccessBingoItem()));
        put(eDataKind_Name, data->GetPlayerName());
        put(eDataKind_FirstDay, dateText(data->GetfirstYear(), data->GetfirstMonth(), data->GetfirstDay()));
        writeRecentEnter();
        // The day paid for goes into this file too, with the tickets it paid.
        file.set(kRewardDayKey, eng::PlistValue(dateText(data->GetRecentEnterYear(), data->GetRecentEnterMonth(),
                                                          data->GetRecentEnterDay())));
        put(eDataKind_PlayCount, decimal(data->GetTotalPlayCount()));
        put(eDataKind_ChampionCount, decimal(data->GetChampionCount()));
        put(eDataKind_bingoSuccessCount, decimal(data->GetbingoSuccessCount()));
        put(eDataKind_TotalPlayCount_multi, decimal(data->GetTotalPlayCount_multi()));
        put(eDataKind_WinCount_multi, decimal(data->GetWinCount_multi()));
        put(eDataKind_PlayCard_Count, decimal(data->GetPlayCardCount()));
        settings.setBool("eDataKind_IsSound", hSound::getInstance()->GetisSound());
        settings.flush();
        put(eDataKind_IsAgree, decimal(IsAgree ? 1 : 0));
        put(eDataKind_UseItemCount, decimal(data->GetUseItemCount()));
        put(eDataKind_MultiTotalGetGold, decimal(data->GetMultiTotalGetGold()));
    };

    if (full) {
        writeAll();
        // MaxGold is no part of a full save, but a rebuilt or owed save must
        // not lose it.
        put(eDataKind_MaxGold, decimal(MaxGold));
        fileUnreadable_ = false;
    }

    switch (kind) {
        case eDataKind_None:
            break;
        case eDataKind_Name:
            put(kind, data->GetPlayerName());
            break;
        case eDataKind_FirstDay:
            put(kind, dateText(data->GetfirstYear(), data->GetfirstMonth(), data->GetfirstDay()));
            break;
        case eDataKind_RecentEnter:
            writeRecentEnter();
            break;
        case eDataKind_IsSound:
            settings.setBool("eDataKind_IsSound", value == 1);
            settings.flush();
            break;
        case eDataKind_All:
            if (!full) writeAll();
            break;
        default:
            if (const char* key = keyOf(kind)) file.set(key, eng::PlistValue(decimal(value)));
            break;
    }

    handOver(upload);
}

void hDataManager::handOver(bool upload) {
    const std::uint64_t seq = ++savedSeq_;
    if (upload && cloudReady && hNetworkMessage::GetData()->GetIsSignIn()) {
        // One upload is owed, of this save or a later one; while one runs it
        // waits for that upload's end.
        if (isSaving) eng::log("mylog_Fail_Save_because_Saving");
        uploadWanted_ = true;
        uploadWantSeq_ = seq;
    }
    if (firstUnhandedSeq_ == 0) firstUnhandedSeq_ = seq;
    if (!eng::Engine::instance().inFrame()) {
        handOverSaves();
        return;
    }
    // The saves of one frame print the file once, at the frame's end or when
    // something needs the file sooner (a wait for the write, a read of it).
    const std::uint64_t serial = serial_;
    eng::FileWriter::instance().defer(writablePath + kSaveFile, [serial] {
        if (s_instance && s_instance->serial_ == serial) s_instance->handOverSaves();
    });
}

void hDataManager::handOverSaves() {
    if (firstUnhandedSeq_ == 0) return;
    const std::uint64_t first = firstUnhandedSeq_;
    const std::uint64_t last = savedSeq_;
    firstUnhandedSeq_ = 0;
    std::string xml = file_.toXml();
    if (xml.empty()) {
        for (std::uint64_t seq = first; seq <= last; ++seq) eng::log("write plist file failed");
        return;
    }
    // Every save gets its own completion, in order, as if each had been
    // written by itself.
    const std::uint64_t serial = serial_;
    eng::FileWriter::instance().write(writablePath + kSaveFile, std::move(xml), [serial, first, last](bool ok) {
        for (std::uint64_t seq = first; seq <= last; ++seq)
            if (s_instance && s_instance->serial_ == serial) s_instance->onWritten(seq, ok);
    });
}

void hDataManager::onWritten(std::uint64_t seq, bool ok) {
    if (!ok) {
        // The writer keeps the bytes and makes them again with the next save
        // or at the background; an upload waits for them.
        eng::log("write plist file failed");
        return;
    }
    if (seq > writtenSeq_) writtenSeq_ = seq;
    eng::log("see the plist file at %s", (writablePath + kSaveFile).c_str());
    requestOwedUpload();
}

void hDataManager::requestOwedUpload() {
    if (!uploadWanted_ || isSaving || writtenSeq_ < uploadWantSeq_) return;
    uploadWanted_ = false;
    hNetworkMessage* bridge = hNetworkMessage::GetData();
    if (!cloudReady || !bridge->GetIsSignIn()) return;
    // Held before the request: the Java part may report the end inside it.
    isSaving.held_ = true;
    uploadStartedAt_ = eng::Engine::instance().getTotalTime();
    if (!requestUpload(bridge, writablePath + kSaveFile)) {
        eng::log("cloud upload could not be requested, save lock released");
        isSaving.held_ = false;
    }
}

void hDataManager::onUploadEnded() {
    isSaving.held_ = false;
    if (cloudKept_) {
        cloudKept_ = false;
        eng::PlistDict kept;
        kept.swap(keptCloud_);
        mergeCloudCopy(kept);
        // The merged save is what the owed upload should carry.
        if (uploadWanted_) uploadWantSeq_ = savedSeq_;
        hDatahandler::GetData()->IsMenuRefresh = true;
        hNetworkMessage::GetData()->WaitDialogCall(false);
    }
    requestOwedUpload();
}

void hDataManager::CheckUpload() {
    if (!isSaving) return;
    const double now = eng::Engine::instance().getTotalTime();
    if (now < uploadStartedAt_) uploadStartedAt_ = now;  // the engine was reset
    if (now - uploadStartedAt_ < kUploadGiveUpSeconds) return;
    eng::log("mylog_upload_given_up: no end reported after %.0f s", kUploadGiveUpSeconds);
    onUploadEnded();
}

bool hDataManager::WaitForSave() {
    if (!eng::FileWriter::instance().flush(writablePath + kSaveFile)) return false;
    // Everything handed over is on disk: an upload waiting for it goes now,
    // not a frame later when the completions arrive.
    writtenSeq_ = savedSeq_;
    requestOwedUpload();
    return true;
}

void hDataManager::SaveBeforeLeaving() {
    // An owed write is handed over again so that its completion (and the
    // upload waiting for it) comes back when it succeeds.
    if (IsSaveOwed()) handOver(false);
    eng::Engine::writeFilesNow();
}

// --- loading ---------------------------------------------------------------------

void hDataManager::GameDataLoad() {
    const std::string path = writablePath + kSaveFile;
    eng::PlistDict dict;
    eng::PlistRead read = eng::readPlistDict(path, dict);
    if (read == eng::PlistRead::Missing) return;
    if (read == eng::PlistRead::Unreadable) {
        keepAside(path);
        fileUnreadable_ = true;
        file_.clear();
        return;
    }

    hDatahandler* data = hDatahandler::GetData();
    int n = 0;
    std::string text;

    readWheel(dict, SpinState, data, "saved game");
    if (entryInt(dict, "eDataKind_Exp", n)) data->SetExp(n);
    if (entryHolding(dict, "eDataKind_Gold", n)) data->SetGold(n);
    if (entryHolding(dict, "eDataKind_Ticket", n)) data->SetTicket(n);
    if (entryHolding(dict, "eDataKind_Chip", n)) data->SetChipItem(n);
    if (entryHolding(dict, "eDataKind_Bbobgi", n)) data->SetBbobgiItem(n);
    if (entryHolding(dict, "eDataKind_RandomMaching", n)) data->SetRandomMaching(n);
    if (entryHolding(dict, "eDataKind_RandomMachingDouble", n)) data->SetRandomMachingDoubleitem(n);
    if (entryHolding(dict, "eDataKind_SuccessBingoItem", n)) data->SetSuccessBingoItem(n);
    readNameAndFirstDay(dict, data);
    if (entryInt(dict, "eDataKind_PlayCount", n)) data->SetTotalPlayCount(n);
    if (entryInt(dict, "eDataKind_ChampionCount", n)) data->SetChampionCount(n);
    if (entryInt(dict, "eDataKind_bingoSuccessCount", n)) data->SetbingoSuccessCount(n);
    if (entryInt(dict, "eDataKind_TotalPlayCount_multi", n)) data->SetTotalPlayCount_multi(n);
    if (entryInt(dict, "eDataKind_WinCount_multi", n)) data->SetWinCount_multi(n);
    if (entryInt(dict, "eDataKind_PlayCard_Count", n)) data->SetPlayCardCount(n);
    if (entry(dict, "eDataKind_IsAgree", text)) IsAgree = flagOf(text);
    if (entryInt(dict, "eDataKind_UseItemCount", n)) data->SetUseItemCount(n);
    if (entryInt(dict, "eDataKind_MaxGold", n)) MaxGold = n;
    if (entryInt(dict, "eDataKind_MultiTotalGetGold", n)) data->SetMultiTotalGetGold(n);
    // The day of the last daily reward: the later of this file's copy and the
    // settings store's (a file without it changes nothing). The wheel's stop
    // is compared the same way when the hub loads it (SpinTimeLoad).
    if (entry(dict, kRewardDayKey, text)) {
        int y, m, d;
        splitDate(text, y, m, d);
        takeLaterRewardDay(y, m, d, false);
    }

    // Later saves change this dictionary, not a new read of the file.
    file_.assign(std::move(dict));
}

long long hDataManager::DayOrder(int yearsSince1900, int month0, int day) {
    return (static_cast<long long>(yearsSince1900) * 100 + month0) * 100 + day;
}

bool hDataManager::LoadSnapShotData() {
    const std::string path = writablePath + kCloudFile;
    eng::PlistDict dict;
    if (eng::readPlistDict(path, dict) != eng::PlistRead::Ok) return false;
    if (isSaving) {
        // Merged when the running upload ends; a newer copy replaces it.
        keptCloud_ = std::move(dict);
        cloudKept_ = true;
        eng::log("cloud copy kept until the running upload ends");
        return true;
    }
    mergeCloudCopy(dict);
    return false;
}

void hDataManager::mergeCloudCopy(const eng::PlistDict& dict) {
    hDatahandler* data = hDatahandler::GetData();
    int n = 0;
    std::string text;

    if (entryInt(dict, "eDataKind_Gold", n)) {
        eng::log("mylog_recevGoldData : %d", n);
    } else {
        eng::log("mylog_gold_Is_Null");
    }

    // Holdings: the cloud copy wins only when it holds at least as much.
    if (entryHolding(dict, "eDataKind_Gold", n) && n >= data->GetGold()) data->SetGold(n);
    if (entryHolding(dict, "eDataKind_Ticket", n) && n >= data->GetTicket()) data->SetTicket(n);
    if (entryHolding(dict, "eDataKind_Chip", n) && n >= data->GetChipItem()) data->SetChipItem(n);
    if (entryHolding(dict, "eDataKind_Bbobgi", n) && n >= data->GetBbobgiItem()) data->SetBbobgiItem(n);
    if (entryHolding(dict, "eDataKind_RandomMaching", n) && n >= data->GetRandomMaching())
        data->SetRandomMaching(n);
    if (entryHolding(dict, "eDataKind_RandomMachingDouble", n) && n >= data->GetRandomMachingDoubleitem())
        data->SetRandomMachingDoubleitem(n);
    if (entryHolding(dict, "eDataKind_SuccessBingoItem", n) && n >= data->GetSuccessBingoItem())
        data->SetSuccessBingoItem(n);

    readWheel(dict, SpinState, data, "cloud copy");

    if (entryInt(dict, "eDataKind_Exp", n) && n >= data->GetExp()) data->SetExp(n);

    readNameAndFirstDay(dict, data);

    // The statistics travel together, and only with a play count at least as high.
    if (entryInt(dict, "eDataKind_PlayCount", n) && n >= data->GetTotalPlayCount()) {
        data->SetTotalPlayCount(n);
        // Taken without comparison, but a count never reads below 0: a broken
        // copy's "-500" must not leave the player with negative statistics.
        if (entryHolding(dict, "eDataKind_ChampionCount", n)) data->SetChampionCount(n);
        if (entryHolding(dict, "eDataKind_bingoSuccessCount", n)) data->SetbingoSuccessCount(n);
        if (entryHolding(dict, "eDataKind_TotalPlayCount_multi", n)) data->SetTotalPlayCount_multi(n);
        if (entryHolding(dict, "eDataKind_WinCount_multi", n)) data->SetWinCount_multi(n);
        if (entryHolding(dict, "eDataKind_PlayCard_Count", n)) data->SetPlayCardCount(n);
    }

    // The guards, only ever moved later and never past now: a day paid or a
    // spin made on another device counts here too, but another device's clock
    // running ahead blocks no more than today's reward and one cool-down.
    if (entry(dict, kRewardDayKey, text)) {
        int y, m, d;
        splitDate(text, y, m, d);
        takeLaterRewardDay(y, m, d, true);
    }
    std::time_t stop = 0;
    if (entry(dict, kSpinStopKey, text) && epochOf(text, stop)) {
        const std::time_t now = eng::Clock::current().now();
        if (stop > now) stop = now;
        SpinTimeLoad();
        if (stop > SpinStopTime) storeSpinStop(stop);
    }

    // The merged values are saved at once, not left to some later save.
    GameDataSave(eDataKind_All, 0, false);
}

// --- the prize wheel's clock and the recent-entry date -------------------------

void hDataManager::SpinTimeSave() { storeSpinStop(eng::Clock::current().now()); }

void hDataManager::storeSpinStop(std::time_t stop) {
    SpinStopTime = stop;
    std::tm at = eng::Clock::current().localTime(stop);
    SpinUseYear = at.tm_year + 1900;
    SpinUseMonth = at.tm_mon + 1;
    SpinUseDay = at.tm_mday;
    SpinUseHour = at.tm_hour;
    SpinUseMin = at.tm_min;
    SpinUseSec = at.tm_sec;
    eng::Settings& settings = eng::Settings::instance();
    settings.setInt("eDataKind_SpinYear", SpinUseYear);
    settings.setInt("eDataKind_SpinMonth", SpinUseMonth);
    settings.setInt("eDataKind_SpinDay", SpinUseDay);
    settings.setInt("eDataKind_SpinHour", SpinUseHour);
    settings.setInt("eDataKind_SpinMin", SpinUseMin);
    settings.setInt("eDataKind_SpinSec", SpinUseSec);
    const std::string text = std::to_string(static_cast<long long>(stop));
    settings.setString(kSpinTimeKey, text);
    settings.flush();
    // The saved game's copy rides the next save: the spin's start makes its
    // full save with the prize right after this.
    file_.set(kSpinStopKey, eng::PlistValue(text));
}

void hDataManager::SpinTimeLoad() {
    const std::time_t stop = storedSpinStop();
    // The saved game held a later stop than the settings store: the store
    // missed the write that followed the spin's save. Both hold it again.
    if (stop > SpinStopTime) storeSpinStop(stop);
}

std::time_t hDataManager::storedSpinStop() {
    eng::Settings& settings = eng::Settings::instance();
    SpinUseYear = settings.getInt("eDataKind_SpinYear", 0);
    SpinUseMonth = settings.getInt("eDataKind_SpinMonth", 0);
    SpinUseDay = settings.getInt("eDataKind_SpinDay", 0);
    SpinUseHour = settings.getInt("eDataKind_SpinHour", 0);
    SpinUseMin = settings.getInt("eDataKind_SpinMin", 0);
    SpinUseSec = settings.getInt("eDataKind_SpinSec", 0);
    SpinStopTime = 0;
    const std::string text = settings.getString(kSpinTimeKey);
    if (!epochOf(text, SpinStopTime)) {
        if (!text.empty())
            eng::log("settings: wheel stop time \"%s\" damaged, the calendar keys are read", text.c_str());
        // A stop stored before the time in seconds was kept: from its
        // calendar fields. All zeros: the wheel never stopped.
        if (SpinUseYear > 0 && SpinUseMonth >= 1 && SpinUseMonth <= 12 && SpinUseDay >= 1 && SpinUseDay <= 31)
            SpinStopTime = epochOfLocal(eng::Clock::current(), SpinUseYear, SpinUseMonth, SpinUseDay,
                                        SpinUseHour, SpinUseMin, SpinUseSec);
    }
    // The saved game's copy (a saved game from before it was kept has none).
    std::time_t mirrored = 0;
    std::string saved;
    if (entry(file_.dict(), kSpinStopKey, saved) && !epochOf(saved, mirrored))
        eng::log("saved game: wheel stop time \"%s\" damaged, ignored", saved.c_str());
    return mirrored > SpinStopTime ? mirrored : SpinStopTime;
}

void hDataManager::takeLaterRewardDay(int year, int month, int day, bool notPastToday) {
    if (notPastToday) {
        const std::tm today = eng::localNow();
        if (DayOrder(year, month, day) > DayOrder(today.tm_year, today.tm_mon, today.tm_mday)) {
            year = today.tm_year;
            month = today.tm_mon;
            day = today.tm_mday;
        }
    }
    if (DayOrder(year, month, day) <= DayOrder(GetRecentEnterYear(), GetRecentEnterMonth(), GetRecentEnterDay()))
        return;
    SetRecentEnterYear(year);
    SetRecentEnterMonth(month);
    SetRecentEnterDay(day);
}

int hDataManager::GetRecentEnterYear() const {
    return eng::Settings::instance().getInt("eDataKind_RecentYear", 0);
}
int hDataManager::GetRecentEnterMonth() const {
    return eng::Settings::instance().getInt("eDataKind_RecentMonth", 0);
}
int hDataManager::GetRecentEnterDay() const {
    return eng::Settings::instance().getInt("eDataKind_RecentDay", 0);
}

void hDataManager::SetRecentEnterYear(int year) {
    eng::Settings::instance().setInt("eDataKind_RecentYear", year);
    hDatahandler::GetData()->SetRecentEnterYear(year);
}
void hDataManager::SetRecentEnterMonth(int month) {
    eng::Settings::instance().setInt("eDataKind_RecentMonth", month);
    hDatahandler::GetData()->SetRecentEnterMonth(month);
}
void hDataManager::SetRecentEnterDay(int day) {
    eng::Settings::instance().setInt("eDataKind_RecentDay", day);
    hDatahandler::GetData()->SetRecentEnterDay(day);
}

// --- data tables -----------------------------------------------------------------

// A field of the bingos-left table has one or two characters: the most
// bingos taken at one ball is at most 99.
constexpr int kMaxBingosAtOneBall = 99;

void hDataManager::LoadBingosLeftData() {
    std::vector<std::uint8_t> bytes;
    if (!readAsset("bingosleftdb.csv", "BingosLeftDB", bytes)) return;
    const char* p = reinterpret_cast<const char*>(bytes.data());
    const char* const end = p + bytes.size();
    int column = 0;
    int row = -1;         // the row of this line; -1 until a valid index is read
    TableLines lines{"BingosLeftDB"};

    while (p < end && *p != '\0') {
        if (*p == '\r') {
            column = 0;
            row = -1;
            lines.next();
            ++p;
            if (p < end && *p == '\n') ++p;
            continue;
        }
        if (*p == ',') {
            ++column;
            ++p;
            continue;
        }
        // A field runs to the next ",", CR or the end of the data, and is read whole.
        const char* stop = p;
        while (stop < end && *stop != ',' && *stop != '\r' && *stop != '\0') ++stop;
        int number = leadingInt(p, stop);
        switch (column) {
            case 0:
                if (number < 0 || number >= static_cast<int>(leftBingos.size())) {
                    row = -1;
                    lines.skip("row index out of range");
                } else {
                    row = number;
                }
                break;
            case 1:
                if (row < 0) {
                    lines.skip("no valid row index");
                } else if (number > kMaxBingosAtOneBall) {
                    // The callers draw a name for every bingo they take: a
                    // most in the millions would stall the game at that ball.
                    eng::log("BingosLeftDB line %d: most %d above %d, read as %d", lines.line, number,
                             kMaxBingosAtOneBall, kMaxBingosAtOneBall);
                    leftBingos[row].maxMinus = kMaxBingosAtOneBall;
                } else {
                    leftBingos[row].maxMinus = number;
                }
                break;
            case 2:
                if (row < 0) lines.skip("no valid row index");
                else leftBingos[row].percent = number;
                break;
            case 3:
                break;  // not used
            default:
                lines.skip("fields after the fourth");
                break;
        }
        p = stop;
    }
}

void hDataManager::LoadNameData() {
    std::vector<std::uint8_t> bytes;
    if (!readAsset("bingonamedb.csv", "BingoNameDB", bytes)) return;
    nameData.clear();
    const char* p = reinterpret_cast<const char*>(bytes.data());
    const char* const end = p + bytes.size();
    int line = 0;
    while (p < end) {
        ++line;
        const char* stop = p;
        while (stop < end && *stop != '\r') ++stop;  // the end of the data ends the line too
        if (stop > p) {
            if (*p >= '0' && *p <= '9') {
                // The id runs to the first ","; the name is the rest of the line.
                const char* comma = p;
                while (comma < stop && *comma != ',') ++comma;
                stNameData record;
                record.id = leadingInt(p, comma);
                if (comma < stop) record.name.assign(comma + 1, stop);
                nameData.push_back(record);
            } else {
                eng::log("BingoNameDB line %d: a name without its id, skipped", line);
            }
        }
        p = stop;
        if (p < end) ++p;                       // the CR
        if (p < end && *p == '\n') ++p;         // its LF
    }
}

void hDataManager::LoadBbobgiData() {
    std::vector<std::uint8_t> bytes;
    if (!readAsset("bbobgidb.csv", "BbobgiDB", bytes)) return;
    bbobgiData.clear();
    const char* p = reinterpret_cast<const char*>(bytes.data());
    const char* const end = p + bytes.size();
    int column = 0;
    TableLines lines{"BbobgiDB"};
    int record = -1;     // the record this line started, -1 when none
    bool inDigits = false;
    std::string digits;

    // A "," or CR (or the end of the data) ends the digit field of this column.
    auto endField = [&]() {
        if (inDigits) {
            int number = leadingInt(digits);
            if (record < 0) {
                lines.skip("a number without its prize name");
            } else if (column == 1) {
                bbobgiData[record].amount = number;
            } else if (column == 2) {
                bbobgiData[record].weight = number;
            } else {
                lines.skip("fields after the third");
            }
        }
        digits.clear();
        inDigits = false;
    };

    while (p < end && *p != '\0') {
        char c = *p;
        if (c == '\r') {
            endField();
            column = 0;
            lines.next();
            record = -1;
            ++p;
            if (p < end && *p == '\n') ++p;
            continue;
        }
        if (c == ',') {
            endField();
            ++column;
            ++p;
            continue;
        }
        if (column == 0 && !inDigits && c == 'I') {
            // The name runs to the next "," or the end of the line.
            const char* stop = p;
            while (stop < end && *stop != ',' && *stop != '\r') ++stop;
            stBbobgiData prize;
            prize.name.assign(p, stop);
            bbobgiData.push_back(prize);
            record = static_cast<int>(bbobgiData.size()) - 1;
            p = stop;
            continue;
        }
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
            inDigits = true;
            ++p;
            continue;
        }
        // Anything else is not this table's data: keep what was read so far.
        eng::log("BbobgiDB line %d: unexpected byte, reading stopped", lines.line);
        return;
    }
    endField();
}

void hDataManager::LoadMultiSystemNum() {
    std::vector<std::uint8_t> bytes;
    if (!readAsset("multiSystemBall.csv", "multiSystemBall", bytes)) return;
    const int rows = static_cast<int>(sizeof multiSystemBall / sizeof multiSystemBall[0]);
    const int cols = static_cast<int>(sizeof multiSystemBall[0] / sizeof multiSystemBall[0][0]);
    int column = 0;
    int row = 0;
    bool rowValid = false;
    TableLines lines{"multiSystemBall"};
    std::string text;

    auto store = [&]() {
        int number = leadingInt(text);
        text.clear();
        if (!rowValid) return;
        if (column - 1 >= cols) {
            lines.skip("numbers after the 75th");
            return;
        }
        multiSystemBall[row][column - 1] = number;
    };

    for (std::uint8_t byte : bytes) {
        char c = static_cast<char>(byte);
        if (column == 0) {
            if (c == ',') {
                row = leadingInt(text);
                text.clear();
                rowValid = row >= 0 && row < rows;
                if (!rowValid) lines.skip("row index out of range");
                column = 1;
            } else {
                text.push_back(c);
            }
            continue;
        }
        if (c == ',') {
            store();
            ++column;
        } else if (c == '\r') {
            store();
            column = 0;
            row = 0;
            rowValid = false;
            lines.next();
        } else {
            text.push_back(c);
        }
    }
    if (column > 0) store();  // a last line without its CR LF
}

// --- number formats ----------------------------------------------------------------

std::string hDataManager::commaNumberFunc(int number) {
    std::string text = decimal(number);
    if (text.size() <= 3) return text;
    std::size_t start = (text[0] == '-') ? 1 : 0;
    std::string out = text.substr(0, start);
    const std::size_t digits = text.size() - start;
    for (std::size_t i = 0; i < digits; ++i) {
        out.push_back(text[start + i]);
        std::size_t left = digits - i - 1;
        if (left > 0 && left % 3 == 0) out.push_back(',');
    }
    return out;
}

int hDataManager::commaNumberRemoveFunc(const std::string& text) {
    if (text.size() <= 3) return leadingInt(text);
    std::string plain;
    plain.reserve(text.size());
    for (char c : text)
        if (c != ',') plain.push_back(c);
    return leadingInt(plain);
}

std::string hDataManager::colonNumberFunc(int minutes, int seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
    return buf;
}
