/*
 * Fetches a list of promoted games, filters it and writes what is left as numbered entries to the
 * settings store, with the pictures going to a file cache. setCrossKind stores the keys and sends
 * a request; the reply goes to setCrossJson or setCrossCDNJson, which call registerAd for each ad
 * they accept and then store the count and reset the index. Nearly all state lives in the
 * settings, so the keys must be stored before a feed is read. Replies carry the serial of the
 * instance that asked and are dropped once it is gone.
 */
#include "services/CrossManager.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/Http.h"
#include "engine/Java.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "services/PromoKit.h"

namespace {

CrossManager* s_instance = nullptr;
// Counts on across PurgeForTest, so a new instance never shares a serial with the one before it.
unsigned s_serial = 0;

const char* const kJavaClass = "dovrena/utils/CrossManager";
const char* const kWho = "CrossManager";

const char* const kCountryKey = "CDN_CROSS_COUNTRY";
const char* const kLangKey = "CDN_CROSS_LANG";
const char* const kAppIdKey = "CDN_CROSS_APPID";
const char* const kOsKey = "CDN_CROSS_OS";
const char* const kSizeKey = "CDN_CROSS_SIZE";
const char* const kImgExtKey = "CDN_CROSS_IMGEXT";
const char* const kOrientalKey = "CDN_CROSS_SCREEN_ORIENTAL";
const char* const kPlayCntKey = "CDN_CROSS_PLCNT";
const char* const kOnKey = "CDN_CROSS_ON";
const char* const kCntKey = "CDN_CROSS_CNT";
const char* const kIdxKey = "CDN_CROSS_IDX";
const char* const kStartCntKey = "CDN_CROSS_START_CNT";
const char* const kDelayCntKey = "CDN_CROSS_DELAY_CNT";
const char* const kStartOnKey = "CDN_CROSS_START_ON";
const char* const kSkipCntKey = "CDN_CROSS_SKIP_CNT";
// Stands for "no value" both as the default of the feed and settings reads and in the notice
// request; a feed value spelled like this in any letter case therefore counts as missing.
const char* const kEmpty = "empty";
// The most ads one feed registers; a feed of thousands would otherwise write
// thousands of settings and fetch as many pictures.
constexpr int kMaxAds = 200;

void LogAdsIgnored() { eng::log("CrossManager: feed holds more than %d ads, the rest ignored", kMaxAds); }

std::string& noticeBase() {
    static std::string base = "http://notice.dovrena.com";
    return base;
}

// Builds the numbered settings key: "CDN_CROSS_URL%d" with 7 gives "CDN_CROSS_URL7". The buffer
// holds 63 characters and snprintf cuts what is longer, so a new format has to stay well below
// that.
std::string adKey(const char* format, int n) {
    char key[64];
    std::snprintf(key, sizeof key, format, n);
    return key;
}

bool countryMissing(const std::string& country) { return country.empty() || promokit::IEquals(country, "null"); }

// A query value as it may stand in an address: everything but the unreserved
// characters percent-encoded, so a value can never add keys or change the path.
std::string escapeQuery(const std::string& value) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: isalnum must not get a negative value, and c >> 4 has to stay
    // within 0 to 15 as an index. "&" is 0x26 and becomes "%26"; a byte 0xC3 becomes "%C3".
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

eng::Settings& store() { return eng::Settings::instance(); }

// The three put functions flush after each write. registerAd makes three such writes, so a full
// list of 200 ads costs 600 flushes.
void putString(const std::string& key, const std::string& value) {
    store().setString(key, value);
    store().flush();
}
void putInt(const std::string& key, int value) {
    store().setInt(key, value);
    store().flush();
}
void putBool(const std::string& key, bool value) {
    store().setBool(key, value);
    store().flush();
}

}  // namespace

CrossManager* CrossManager::getInstance() {
    if (!s_instance) {
        s_instance = new CrossManager();
        // Set before create and before the instance can send anything, so no request goes out with
        // serial 0.
        s_instance->serial_ = ++s_serial;
        s_instance->create();
    }
    return s_instance;
}

// Only the instance goes; the stored settings stay, and the next getInstance counts another play
// on top of them.
void CrossManager::PurgeForTest() {
    if (s_instance) s_instance->release();
    s_instance = nullptr;
}

void CrossManager::create() {
    cdnEnable = true;
    // Runs once per instance, so the play count grows by one for each process that uses the
    // manager, not for each feed. playCountGateOpen compares this number with the feed's start
    // count.
    setPlayCnt(getPlayCnt() + 1);
    setCountry(cross_getDeviceCountry());
    setLanguage(cross_getDeviceLanguage());
    isPushCross = false;
}

// Stores the keys first because the reply handlers read them back from the settings. A kind other
// than the two known ones stores the keys and requests nothing.
void CrossManager::setCrossKind(const std::string& osKey, const std::string& imgExt, const std::string& sizeKey,
                                int kind, const std::string& appId, const std::string& feedUrl, int orientation) {
    setCrossOs(osKey);
    setCrossImgExt(imgExt);
    setCrossSize(sizeKey);
    setAID(appId);
    setScreenOriental(orientation);

    if (kind == kKindPush) {
        // Read again when the reply arrives, not when the request is sent: a notice hand-over in
        // between makes the push reply pass the play-count gate.
        isPushCross = true;
        if (!feedUrl.empty()) sendFeedRequest(eng::HttpRequest::Method::Get, feedUrl, true);
    } else if (kind == kKindNotice) {
        isPushCross = false;
        std::string country = getCountry();
        // The server gets the word "empty" rather than a blank or "null" country; the stored
        // setting is left as it is.
        if (countryMissing(country)) country = kEmpty;
        const std::string screen = getScreenOriental() == Oriental_Col ? "col" : "row";
        const std::string address = noticeServerAddress() + "/DovrExtNotify/ExtNotify.aspx?os=aos&id=" +
                                    escapeQuery(appId) + "&country=" + escapeQuery(country) +
                                    "&screen=" + screen;
        // The escaped values can be three times as long as the originals, so the length is tested
        // on the finished address.
        if (address.size() > kNoticeAddressMax) {
            eng::log("CrossManager: notice address of %zu characters is too long, not sent", address.size());
            return;
        }
        sendFeedRequest(eng::HttpRequest::Method::Post, address, false);
    }
}

void CrossManager::sendFeedRequest(eng::HttpRequest::Method method, const std::string& url, bool push) {
    eng::HttpRequest request;
    request.method = method;
    request.url = url;
    // The callback takes the serial by value and looks the instance up again, so it never touches
    // a manager that was released while the request was under way.
    const unsigned serial = serial_;
    request.onComplete = [serial, push](const eng::HttpResponse& response) {
        // A reply for a manager of an earlier process (a test's restart) is dropped.
        if (!s_instance || s_instance->serial_ != serial) return;
        if (!response.succeeded) return;
        const std::string body = response.bodyText();
        if (push) {
            s_instance->setCrossJson(body);
        } else {
            s_instance->setCrossCDNJson(body);
        }
    };
    eng::HttpClient::instance().send(std::move(request));
}

// Reads a push feed in two stages: the head decides whether the feed applies to this app and this
// play, then the items are filtered one by one. Any return before the loop leaves the registered
// list as it was, though playCountGateOpen may already have changed its counters.
void CrossManager::setCrossJson(const std::string& text) {
    Json::Value root;
    if (!promokit::ParseJson(text, root, kWho)) return;
    bool ok = root.isObject();
    const std::string deny = promokit::String(root, "DENY_APPID", kEmpty, ok);
    const int startPlayCount = promokit::Int(root, "START_PLAY_COUNT", 0, ok);
    const int execPlayCount = promokit::Int(root, "EXEC_PLAY_COUNT", 0, ok);
    const Json::Value& packages = promokit::Array(root, "PACKAGE", ok);
    // One flag gathers the outcome of all the reads above, so a single bad field in the head
    // rejects the whole feed, while a bad item further down costs only that item.
    if (!ok) {
        eng::log("CrossManager: push feed of an unexpected shape, ignored");
        return;
    }

    const std::string appId = getAID();
    if (promokit::Denies(deny, appId)) return;
    if (!isPushCross && !playCountGateOpen(startPlayCount, execPlayCount)) return;

    // A country the device did not tell is "" or "null".
    const std::string country = countryMissing(getCountry()) ? "" : getCountry();
    const std::string sizeKey = getCrossSize();
    const std::string osKey = getCrossOs();
    int n = 0;
    for (const Json::Value& item : packages) {
        bool itemOk = item.isObject();
        const std::string allow = promokit::String(item, "ALLOW_CONTRY_CODE", kEmpty, itemOk);
        const std::string denyCountries = promokit::String(item, "DENY_CONTRY_CODE", kEmpty, itemOk);
        // The member names are themselves settings: sizeKey and osKey, handed over in
        // setCrossKind, choose which picture address and which package are read from an item.
        const std::string address = promokit::String(item, sizeKey, kEmpty, itemOk);
        const std::string package = promokit::String(item, osKey, kEmpty, itemOk);
        if (!itemOk) {
            eng::log("CrossManager: push feed item of an unexpected shape, skipped");
            continue;
        }
        if (!promokit::CountryAdmits(allow, denyCountries, country)) continue;
        // Keeps the game from advertising itself.
        if (promokit::IEquals(package, appId)) continue;
        if (!cdnEnable || promokit::IEquals(address, kEmpty) || promokit::IEquals(package, kEmpty)) continue;
        // Tested after the filters, so only ads that would be registered count. The indexes run
        // from 0 to 199, and the log line appears only when a 201st acceptable ad turns up.
        if (n == kMaxAds) {
            LogAdsIgnored();
            break;
        }
        registerAd(n, address, package);
        ++n;
    }
    // Written after the entries, so the new count never covers an ad that is not stored yet.
    // Entries of a longer earlier list stay in the settings beyond it, so readers have to stop at
    // the count.
    setCrossCnt(n);
    setCrossIndex(0);
    // Starts the wait for the next showing; push hand-overs skip the gate and so leave its counter
    // alone.
    if (getCrossOn() && !isPushCross) setCDNCrossSkipPlayCnt(0);
}

// Opens at the start count and then at every execPlayCount-th read. With a start of 3 and a delay
// of 2, plays 1 and 2 are refused. Play 3 sets the skip count to 2, raises it to 3 and passes, and
// setCrossJson resets it to 0 if ads are on. With one read per play, play 4 gives 1 and is
// refused, and play 5 gives 2 and passes.
bool CrossManager::playCountGateOpen(int startPlayCount, int execPlayCount) {
    setCDNCrossStartPlayCnt(startPlayCount);
    setCDNCrossDelayPlayCnt(execPlayCount);
    if (getPlayCnt() < startPlayCount) return false;
    if (!getCDNCrossStartOn()) {
        setCDNCrossStartOn(true);
        setCDNCrossSkipPlayCnt(execPlayCount);
    }
    const int skip = getCDNCrossSkipPlayCnt();
    // Stops at the largest value, because adding one to it would overflow a signed int.
    setCDNCrossSkipPlayCnt(skip < INT32_MAX ? skip + 1 : skip);
    return getCDNCrossSkipPlayCnt() >= execPlayCount;
}

// Takes the notice feed without the app, country and play-count filters of setCrossJson; the app
// id and the country went out with the request instead. Nor does it touch the gate's counters.
void CrossManager::setCrossCDNJson(const std::string& text) {
    Json::Value root;
    if (!promokit::ParseJson(text, root, kWho)) return;
    bool ok = root.isObject();
    const Json::Value& list = promokit::Array(root, "notilist", ok);
    if (!ok) {
        eng::log("CrossManager: notice feed of an unexpected shape, ignored");
        return;
    }
    int n = 0;
    for (const Json::Value& item : list) {
        bool itemOk = item.isObject();
        const std::string address = promokit::String(item, "url", kEmpty, itemOk);
        const std::string package = promokit::String(item, "id", kEmpty, itemOk);
        if (!itemOk) {
            eng::log("CrossManager: notice feed item of an unexpected shape, skipped");
            continue;
        }
        if (!cdnEnable || promokit::IEquals(address, kEmpty) || promokit::IEquals(package, kEmpty)) continue;
        if (n == kMaxAds) {
            LogAdsIgnored();
            break;
        }
        registerAd(n, address, package);
        ++n;
    }
    setCrossCnt(n);
    setCrossIndex(0);
}

// The stored address already has its extension, so passing getCrossUrl(n) to cachePath names the
// very file that ensurePicture writes. "pics/a7" with "png" is stored as "pics/a7.png" and cached
// as "a7.png".
void CrossManager::registerAd(int n, const std::string& address, const std::string& package) {
    const std::string full = address + "." + getCrossImgExt();
    setCrossOn(true);
    setCrossUrl(n, full);
    setCrossPackage(n, package);
    ensurePicture(full);
}

// The ad is registered whether or not its picture arrives. The cache name is only the last part of
// the address, so two pictures with the same file name share one file, and the one cached first is
// kept.
void CrossManager::ensurePicture(const std::string& address) {
    const std::string path = cachePath(address);
    if (path.empty()) {
        eng::log("CrossManager: picture %s has no usable file name, not cached", address.c_str());
        return;
    }
    if (promokit::IsCached(path)) return;
    eng::HttpRequest request;
    request.url = address;
    const unsigned serial = serial_;
    request.onComplete = [serial, path](const eng::HttpResponse& response) {
        if (!s_instance || s_instance->serial_ != serial) return;
        // Only a 200 reply may be written: an error page saved under this name would pass for the
        // picture, and IsCached would prevent another download.
        if (!response.succeeded || response.status != 200) return;
        if (!promokit::WriteCache(path, response.body))
            eng::log("CrossManager: picture file %s cannot be written, skipped", path.c_str());
    };
    eng::HttpClient::instance().send(std::move(request));
}

// A feed reply still on its way after switching off is read, but its items are skipped and a count
// of 0 is stored. Switching on again restores only the flag; the list stays empty until another
// feed is read.
void CrossManager::setCrossCDNEnable(bool enable) {
    cdnEnable = enable;
    if (!enable) {
        setCrossOn(false);
        setCrossCnt(0);
        setCrossIndex(0);
    }
}

// --- settings ---------------------------------------------------------------------

bool CrossManager::getCrossOn() { return store().getBool(kOnKey, false); }
void CrossManager::setCrossOn(bool on) { putBool(kOnKey, on); }
int CrossManager::getCrossCnt() { return store().getInt(kCntKey, 0); }
void CrossManager::setCrossCnt(int count) { putInt(kCntKey, count); }
int CrossManager::getCrossIndex() { return store().getInt(kIdxKey, 0); }
void CrossManager::setCrossIndex(int index) { putInt(kIdxKey, index); }
// A number that was never stored gives "empty" rather than a blank, for the address and the
// package alike.
std::string CrossManager::getCrossUrl(int n) { return store().getString(adKey("CDN_CROSS_URL%d", n), kEmpty); }
void CrossManager::setCrossUrl(int n, const std::string& url) { putString(adKey("CDN_CROSS_URL%d", n), url); }
std::string CrossManager::getCrossPackage(int n) {
    return store().getString(adKey("CDN_CROSS_PACKAGE%d", n), kEmpty);
}
void CrossManager::setCrossPackage(int n, const std::string& package) {
    putString(adKey("CDN_CROSS_PACKAGE%d", n), package);
}
std::string CrossManager::getCountry() { return store().getString(kCountryKey, ""); }
void CrossManager::setCountry(const std::string& country) { putString(kCountryKey, country); }
std::string CrossManager::getLanguage() { return store().getString(kLangKey, ""); }
void CrossManager::setLanguage(const std::string& language) { putString(kLangKey, language); }
std::string CrossManager::getAID() { return store().getString(kAppIdKey, ""); }
void CrossManager::setAID(const std::string& appId) { putString(kAppIdKey, appId); }
std::string CrossManager::getCrossOs() { return store().getString(kOsKey, ""); }
void CrossManager::setCrossOs(const std::string& key) { putString(kOsKey, key); }
std::string CrossManager::getCrossSize() { return store().getString(kSizeKey, ""); }
void CrossManager::setCrossSize(const std::string& key) { putString(kSizeKey, key); }
std::string CrossManager::getCrossImgExt() { return store().getString(kImgExtKey, ""); }
void CrossManager::setCrossImgExt(const std::string& ext) { putString(kImgExtKey, ext); }
// Without a stored value the notice request asks for "col".
int CrossManager::getScreenOriental() { return store().getInt(kOrientalKey, Oriental_Col); }
void CrossManager::setScreenOriental(int orientation) { putInt(kOrientalKey, orientation); }
int CrossManager::getPlayCnt() { return store().getInt(kPlayCntKey, 0); }
void CrossManager::setPlayCnt(int count) { putInt(kPlayCntKey, count); }
int CrossManager::getCDNCrossStartPlayCnt() { return store().getInt(kStartCntKey, 0); }
void CrossManager::setCDNCrossStartPlayCnt(int count) { putInt(kStartCntKey, count); }
int CrossManager::getCDNCrossDelayPlayCnt() { return store().getInt(kDelayCntKey, 0); }
void CrossManager::setCDNCrossDelayPlayCnt(int count) { putInt(kDelayCntKey, count); }
bool CrossManager::getCDNCrossStartOn() { return store().getBool(kStartOnKey, false); }
void CrossManager::setCDNCrossStartOn(bool on) { putBool(kStartOnKey, on); }
int CrossManager::getCDNCrossSkipPlayCnt() { return store().getInt(kSkipCntKey, 0); }
void CrossManager::setCDNCrossSkipPlayCnt(int count) { putInt(kSkipCntKey, count); }

// --- helpers ----------------------------------------------------------------------

bool CrossManager::iequals(const std::string& a, const std::string& b) { return promokit::IEquals(a, b); }

void CrossManager::parse(std::vector<std::string>& out, const std::string& text, char delimiter) {
    promokit::Split(out, text, delimiter);
}

std::string CrossManager::cachePath(const std::string& address) { return promokit::CachePath(address); }

std::string CrossManager::cross_getDeviceCountry() {
    // The signature has to match the Java method exactly: no arguments, a String as the result.
    return eng::Java::callStaticString(kJavaClass, "cross_getCountry", "()Ljava/lang/String;");
}

std::string CrossManager::cross_getDeviceLanguage() {
    return eng::Java::callStaticString(kJavaClass, "cross_getLanguage", "()Ljava/lang/String;");
}

void CrossManager::cross_goMarketApp(int number, const std::string& package) {
    eng::Java::callStaticVoid(kJavaClass, "cross_goMarketApp", "(ILjava/lang/String;)V", {number, package});
}

void CrossManager::cross_sendAnalytics(const std::string& eventName, const std::string& json) {
    eng::Java::callStaticVoid(kJavaClass, "cross_sendAnalytics", "(Ljava/lang/String;Ljava/lang/String;)V",
                              {eventName, json});
}

// Replaces the base for later requests. setCrossKind appends a path that begins with a slash, so
// the address is given without one at its end.
void CrossManager::setNoticeServerAddress(const std::string& address) { noticeBase() = address; }
std::string CrossManager::noticeServerAddress() { return noticeBase(); }
