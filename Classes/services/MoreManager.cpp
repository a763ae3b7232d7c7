/*
 * Turns the more-games feed into a set of cached pictures and tells when all of them are usable.
 * connect_cdn wipes the previous set-up and requests the feed, setMoreJson filters its entries and
 * requests the pictures not yet cached, and each good picture reply writes a file and raises a
 * ready count. Once the six skins and all icons are counted, package_install_check loads every
 * picture, marks installed apps and sets moreReady, on which isMoreViewOk and getIconlist depend.
 * Nothing here retries a failed picture; a new connect_cdn starts over. The skin state lives in
 * the global g_etcInfo, outside the instance.
 */
#include "services/MoreManager.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "services/PromoKit.h"

_etcInfo g_etcInfo[kMoreSkinCount];

namespace {

const char* const kWho = "MoreManager";
// Doubles as the fallback passed when a feed field is read, so one comparison with it covers both
// a missing field and one that says "empty".
const char* const kEmpty = "empty";
// The most entries one feed gives; a feed of thousands would otherwise fetch
// and keep as many icons.
constexpr std::size_t kMaxEntries = 200;
// Numbers the instances from 1 upwards. Replies capture the number rather than the pointer,
// because a later instance could be allocated at the address of a released one.
unsigned s_serial = 0;
unsigned s_liveSerial = 0;  // the serial of the instance alive now (0: none)

// Deletes a cached picture that does not load, so the next set-up fetches it again.
void dropCacheFile(const std::string& path) {
    // The prefix test limits deletion to files below the writable directory; a path elsewhere,
    // such as an address that was never replaced by a cached file, is left alone.
    const std::string dir = eng::Files::instance().writablePath();
    if (path.compare(0, dir.size(), dir) == 0) eng::Files::removeFile(path);
}

}  // namespace

MoreManager* MoreManager::m_Instance = nullptr;

MoreManager* MoreManager::getInstance() {
    if (!m_Instance) {
        m_Instance = new MoreManager();
        s_liveSerial = ++s_serial;
    }
    return m_Instance;
}

void MoreManager::PurgeForTest() {
    if (m_Instance) m_Instance->release();
    m_Instance = nullptr;
    // Serials start at 1, so 0 matches no request still in flight and its late reply is dropped.
    s_liveSerial = 0;
    for (_etcInfo& etc : g_etcInfo) etc = _etcInfo();
}

// Unknown keys and missing values return before getInstance, so a refused hand-over neither
// creates the manager nor disturbs a set-up already running. Screen 0 means the row layout and any
// other number the column layout; only autoShowOff 1 turns the automatic showing off.
void MoreManager::NativeMoreSet(const std::string& osKey, const std::string& imgType, const std::string& country,
                                const std::string& appId, const std::string& jsonUrl, int screen,
                                int autoShowOff) {
    DOVR_OS os;
    if (osKey == "AOS_PACKAGE") {
        os = DOVR_OS_AOS;
    } else if (osKey == "iOS_APPID") {
        os = DOVR_OS_IOS;
    } else {
        return;
    }
    DOVR_IMGTYPE type;
    if (imgType == "webp") {
        type = DOVR_IMGTYPE_WEBP;
    } else if (imgType == "png") {
        type = DOVR_IMGTYPE_PNG;
    } else {
        return;
    }
    if (appId.empty() || jsonUrl.empty()) return;
    getInstance()->connect_cdn(os, type, screen == 0 ? DOVR_SCREEN_ROW : DOVR_SCREEN_COL, appId, country, jsonUrl,
                               autoShowOff == 1);
}

void MoreManager::NativeInstallPackage(const std::string& package) {
    getInstance()->installedList.push_back(package);
}

// Everything derived from the former feed is reset before the request goes out, so the screen
// counts as not ready while the new feed is on its way. installedList is kept, since the reported
// packages do not belong to one feed.
void MoreManager::connect_cdn(DOVR_OS os, DOVR_IMGTYPE imgType, DOVR_SCREEN screen, const std::string& appIdArg,
                              const std::string& countryArg, const std::string& jsonUrl, bool noAutoShowArg) {
    moreReady = false;
    firstCheck = true;
    noAutoShow = noAutoShowArg;
    rate = 10;
    iconReadyCount = 0;
    etcReadyCount = 0;
    iconList.clear();
    for (_etcInfo& etc : g_etcInfo) etc = _etcInfo();

    osKind = os;
    screenKind = screen;
    imgExt = imgType == DOVR_IMGTYPE_WEBP ? ".webp" : ".png";
    appId = appIdArg;
    country = countryArg;

    // Only the reply to this set-up's request may read a feed: an earlier
    // set-up's late reply would add its entries a second time.
    const unsigned setUp = ++setUp_;
    // Both numbers are needed: setUp_ begins at 0 again in a new instance, so by itself it could
    // match a request sent by the previous one.
    const unsigned serial = s_liveSerial;
    eng::HttpRequest request;
    request.url = jsonUrl;
    request.onComplete = [serial, setUp](const eng::HttpResponse& response) {
        if (!m_Instance || s_liveSerial != serial || m_Instance->setUp_ != setUp) return;
        m_Instance->onMoreJsonResponse(response);
    };
    eng::HttpClient::instance().send(std::move(request));
}

// Picture replies are tied to the instance but not to the set-up. A late one from an earlier
// set-up still fills the cache, and it changes a count only if the current lists hold the same
// address.
void MoreManager::send(const std::string& url, void (MoreManager::*handler)(const eng::HttpResponse&)) {
    const unsigned serial = s_liveSerial;
    eng::HttpRequest request;
    request.url = url;
    request.onComplete = [serial, handler](const eng::HttpResponse& response) {
        if (!m_Instance || s_liveSerial != serial) return;
        (m_Instance->*handler)(response);
    };
    eng::HttpClient::instance().send(std::move(request));
}

void MoreManager::onMoreJsonResponse(const eng::HttpResponse& response) {
    if (!response.succeeded || response.status != 200) return;
    setMoreJson(response.bodyText());
}

void MoreManager::setMoreJson(const std::string& text) {
    Json::Value root;
    if (!promokit::ParseJson(text, root, kWho)) return;
    static const char* const kSkinKeys[kMoreSkinCount] = {
        nullptr, "GOTIT_IMG_URL", "ICONBACK_IMG_URL", "MORE_IMG_URL", "START_IMG_URL", "X_IMG_URL",
    };
    // `ok` is carried through all the top-level reads and tested once below. The rate and the skin
    // table are written only after that test, so a feed of the wrong shape leaves the state as
    // connect_cdn reset it.
    bool ok = root.isObject();
    const std::string deny = promokit::String(root, "DENY_APPID", kEmpty, ok);
    const int feedRate = promokit::Int(root, "RATE", 10, ok);
    std::string skins[kMoreSkinCount];
    for (int n = 0; n < kMoreSkinCount; ++n) {
        // The background alone depends on the screen kind, which is why slot 0 of kSkinKeys is
        // null and must not be used as a key.
        const char* key = n == 0 ? (screenKind == DOVR_SCREEN_ROW ? "BG_IMG_URL_ROW" : "BG_IMG_URL_COL")
                                 : kSkinKeys[n];
        skins[n] = promokit::String(root, key, kEmpty, ok);
    }
    // "PACKAGE" defaults to the empty text, which holds no entries.
    bool packagesOk = true;
    const Json::Value& packages = promokit::Array(root, "PACKAGE", packagesOk);
    if (!packagesOk) {
        bool textOk = true;
        packagesOk = promokit::String(root, "PACKAGE", "", textOk).empty() && textOk;
    }
    if (!ok || !packagesOk) {
        eng::log("MoreManager: feed of an unexpected shape, ignored");
        return;
    }

    // A denied app stops here with no pictures requested, so moreReady stays false for this
    // set-up.
    if (promokit::Denies(deny, appId)) return;
    rate = static_cast<short>(feedRate);

    for (int n = 0; n < kMoreSkinCount; ++n) {
        g_etcInfo[n].path = skins[n];
        // One skin marked "empty" ends the whole set-up: etcReadyCount can then no longer reach 6,
        // so no icon is read. Skins before it may already have been requested.
        if (promokit::IEquals(skins[n], kEmpty)) return;
        setEtcProc(n);
    }

    const bool ios = osKind == DOVR_OS_IOS;
    std::size_t taken = 0;
    for (const Json::Value& entry : packages) {
        bool entryOk = entry.isObject();
        const std::string allow =
            promokit::String(entry, ios ? "IOS_ALLOW_CONTRY_CODE" : "AOS_ALLOW_CONTRY_CODE", kEmpty, entryOk);
        const std::string denyCountries =
            promokit::String(entry, ios ? "IOS_DENY_CONTRY_CODE" : "AOS_DENY_CONTRY_CODE", kEmpty, entryOk);
        const std::string package = promokit::String(entry, ios ? "iOS_APPID" : "AOS_PACKAGE", kEmpty, entryOk);
        const std::string image = promokit::String(entry, "IMG_URL", kEmpty, entryOk);
        if (!entryOk) {
            eng::log("MoreManager: feed entry of an unexpected shape, skipped");
            continue;
        }
        if (promokit::IEquals(package, kEmpty) || promokit::IEquals(image, kEmpty)) continue;
        if (!promokit::CountryAdmits(allow, denyCountries, country)) continue;
        if (promokit::IEquals(package, appId)) continue;
        // Only entries that passed the filters are counted. With 200 taken, the next one that
        // passes ends the loop, while rejected entries before it cost nothing.
        if (taken == kMaxEntries) {
            eng::log("MoreManager: feed holds more than %zu entries, the rest ignored", kMaxEntries);
            break;
        }
        ++taken;
        _IconInfo icon;
        icon.package = package;
        // The feed gives picture addresses without an extension: an IMG_URL ending in "/abc"
        // becomes "/abc.webp" or "/abc.png", depending on the type handed over.
        const std::string full = image + imgExt;
        const std::string path = promokit::CachePath(full);
        if (promokit::IsCached(path)) {
            icon.flag = 1;
            icon.image = path;
        } else {
            icon.flag = 0;
            icon.image = full;
        }
        iconList.push_back(icon);
    }

    // Requests start only when the list is complete. iconsComplete compares against the list's
    // size, so with 12 of 20 entries added, a reply handled too early would find the icons
    // complete.
    for (const _IconInfo& icon : iconList) {
        if (icon.flag == 1) {
            ++iconReadyCount;
        } else if (promokit::CacheName(icon.image).empty()) {
            // Such an icon keeps flag 0, so iconReadyCount stays below the list size and the
            // screen does not become ready in this set-up.
            eng::log("MoreManager: icon %s has no usable file name, not fetched", icon.image.c_str());
        } else {
            send(icon.image, &MoreManager::onIconDownloaded);
        }
    }
    // With all icons cached no icon reply will come to trigger the check, so it is made here. If
    // skins are still loading it returns early, and the last skin reply calls it again.
    if (iconsComplete()) package_install_check();
}

// Expects etc.path to hold the bare address from the feed, since the extension is appended in
// place. Calling it twice for one slot would append it twice and could count the slot twice.
void MoreManager::setEtcProc(int n) {
    if (n < 0 || n >= kMoreSkinCount) return;
    _etcInfo& etc = g_etcInfo[n];
    etc.path += imgExt;
    const std::string path = promokit::CachePath(etc.path);
    if (promokit::IsCached(path)) {
        ++etcReadyCount;
        etc.path = path;
        etc.ready = 1;
    } else if (path.empty()) {
        eng::log("MoreManager: skin picture %s has no usable file name, not fetched", etc.path.c_str());
    } else {
        send(etc.path, &MoreManager::onEtcImageDownloaded);
    }
}

bool MoreManager::iconsComplete() const {
    // Both conditions matter: 15 entries with 14 cached are incomplete, and so are 11 entries all
    // cached, because the screen has 12 places.
    return static_cast<std::size_t>(iconReadyCount) == iconList.size() && iconReadyCount >= kMoreIconCount;
}

void MoreManager::onIconDownloaded(const eng::HttpResponse& response) {
    if (!response.succeeded || response.status != 200) return;
    const std::string& address = response.url;
    const std::string path = promokit::CachePath(address);
    if (!promokit::WriteCache(path, response.body)) {
        eng::log("MoreManager: icon file for %s cannot be written", address.c_str());
        return;
    }
    // Entries may share an address. The first reply turns all of them into file paths and counts
    // each; the reply to the second request then matches nothing, so no entry is counted twice.
    for (_IconInfo& icon : iconList) {
        if (icon.image != address) continue;
        icon.image = path;
        icon.flag = 1;
        ++iconReadyCount;
    }
    if (iconsComplete()) package_install_check();
}

void MoreManager::onEtcImageDownloaded(const eng::HttpResponse& response) {
    if (!response.succeeded || response.status != 200) return;
    const std::string& address = response.url;
    const std::string path = promokit::CachePath(address);
    if (!promokit::WriteCache(path, response.body)) {
        eng::log("MoreManager: skin file for %s cannot be written", address.c_str());
        return;
    }
    for (_etcInfo& etc : g_etcInfo) {
        if (etc.path != address) continue;
        etc.ready = 1;
        etc.path = path;
        ++etcReadyCount;
    }
    // Only the skins are tested here; package_install_check tests the icons itself, so it does not
    // matter which group finishes last.
    if (etcReadyCount == kMoreSkinCount) package_install_check();
}

void MoreManager::package_install_check() {
    // Once ready, a late duplicate reply must not run the check again: it
    // would wipe the installed marks.
    if (moreReady) return;
    if (etcReadyCount != kMoreSkinCount || !iconsComplete()) return;
    for (_etcInfo& etc : g_etcInfo) {
        if (etc.path.empty()) return;
        // Being cached does not prove that a file is a readable picture, so each one is loaded
        // once. A failure deletes the file and clears the path, and the empty path makes any later
        // check in this set-up stop as well.
        if (!eng::Sprite::create(etc.path)) {
            eng::log("MoreManager: skin picture %s does not load, dropped", etc.path.c_str());
            dropCacheFile(etc.path);
            etc.path.clear();
            etc.ready = 0;
            return;
        }
    }
    std::size_t count = 0;
    for (_IconInfo& icon : iconList) {
        if (icon.flag == 1) ++count;
        // From here `flag` changes meaning from "cached" to "installed". It is cleared after being
        // counted, so that only the match against installedList below can set it again.
        icon.flag = 0;
        if (icon.image.empty()) return;
        if (!eng::Sprite::create(icon.image)) {
            eng::log("MoreManager: icon %s does not load, dropped", icon.image.c_str());
            dropCacheFile(icon.image);
            icon.image.clear();
            return;
        }
    }
    if (count != iconList.size()) return;
    for (const _etcInfo& etc : g_etcInfo)
        if (etc.ready != 1) return;
    for (const std::string& name : installedList) {
        for (_IconInfo& icon : iconList)
            if (iequals(name, icon.package)) icon.flag = 1;
    }
    moreReady = true;
}

// The first call uses up firstCheck even when it answers false. The draw gives 1 to 100, so a rate
// of 10 opens the screen for 1 to 10, a rate of 0 never does and a rate of 100 does so at every
// draw.
bool MoreManager::isMoreViewOk() {
    if (!firstCheck) return moreReady;
    firstCheck = false;
    if (noAutoShow || !moreReady) return false;
    srand48(static_cast<long>(eng::wallNow()));
    const long d = lrand48() % 100 + 1;
    return d <= rate;
}

void MoreManager::getIconlist(_IconInfo icons[kMoreIconCount], _MoreEtcImgInfo& etc) {
    if (!moreReady) return;
    etc.backImg = g_etcInfo[0].path;
    etc.gotItImg = g_etcInfo[1].path;
    etc.iconBackImg = g_etcInfo[2].path;
    etc.moreImg = g_etcInfo[3].path;
    etc.startImg = g_etcInfo[4].path;
    etc.xImg = g_etcInfo[5].path;

    srand48(static_cast<long>(eng::wallNow()));
    const std::vector<_IconInfo> entries(iconList.begin(), iconList.end());
    const long n = static_cast<long>(entries.size());
    std::vector<long> pool(entries.size());
    for (long i = 0; i < n; ++i) pool[i] = i;
    std::vector<long> order;
    // Draws without replacement, so no app appears twice. From the pool 0,1,2,3 a draw of r = 1
    // takes 1 and leaves 0,2,3, and the next r lies in 0 to 2. All entries are shuffled, so with
    // more than 12 the choice of apps varies too.
    for (long i = 0; i < n; ++i) {
        const long r = lrand48() % (n - i);
        order.push_back(pool[r]);
        pool.erase(pool.begin() + r);
    }
    for (int i = 0; i < kMoreIconCount; ++i)
        icons[i] = i < n ? entries[order[i]] : _IconInfo();
}

bool MoreManager::iequals(const std::string& a, const std::string& b) { return promokit::IEquals(a, b); }

void MoreManager::parse(std::vector<std::string>& out, const std::string& text, char delimiter) {
    promokit::Split(out, text, delimiter);
}

bool MoreManager::is_exist_file(const std::string& path) { return promokit::IsCached(path); }
