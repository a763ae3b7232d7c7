#pragma once
// The cross-promotion manager: fetches the maker's list of promoted games (the
// push feed at an address the Java part supplies, or the notice feed of the
// maker's notice server), filters it, registers the ads to show in the
// settings store (keys "CDN_CROSS_...") and keeps their pictures in a file
// cache in the writable directory. The cross-promotion popup (CrossPopup)
// shows what was registered.
//
// One instance for the process, created on first use and never released. The
// Java part starts it through Java_dovrena_utils_CrossManager_NativeCrossSet;
// the main menu and the more-games screen switch registration off for the
// rest of the run with setCrossCDNEnable(false).
#include <functional>
#include <string>
#include <vector>

#include "engine/Http.h"
#include "engine/Ref.h"

class CrossManager : public eng::Ref {
public:
    // "CDN_CROSS_SCREEN_ORIENTAL": the notice request asks for "col" when 1,
    // "row" for any other value.
    enum Oriental_ { Oriental_Row = 0, Oriental_Col = 1 };
    // The hand-over's kind: the push feed or the notice feed.
    enum { kKindPush = 0, kKindNotice = 1 };

    static CrossManager* getInstance();

    // The Java part's hand-over: stores the keys and requests the feed.
    void setCrossKind(const std::string& osKey, const std::string& imgExt, const std::string& sizeKey, int kind,
                      const std::string& appId, const std::string& feedUrl, int orientation);
    // Read a push or a notice feed and register its ads.
    void setCrossJson(const std::string& text);
    void setCrossCDNJson(const std::string& text);

    // False stops registration for the rest of the run and clears the list.
    void setCrossCDNEnable(bool enable);
    bool getCrossCDNEnable() const { return cdnEnable; }

    // --- the settings store (every write is durable at once) ---------------------
    bool getCrossOn();
    void setCrossOn(bool on);
    int getCrossCnt();
    void setCrossCnt(int count);
    int getCrossIndex();
    void setCrossIndex(int index);
    std::string getCrossUrl(int n);
    void setCrossUrl(int n, const std::string& url);
    std::string getCrossPackage(int n);
    void setCrossPackage(int n, const std::string& package);
    std::string getCountry();
    void setCountry(const std::string& country);
    std::string getLanguage();
    void setLanguage(const std::string& language);
    std::string getAID();
    void setAID(const std::string& appId);
    std::string getCrossOs();
    void setCrossOs(const std::string& key);
    std::string getCrossSize();
    void setCrossSize(const std::string& key);
    std::string getCrossImgExt();
    void setCrossImgExt(const std::string& ext);
    int getScreenOriental();
    void setScreenOriental(int orientation);
    int getPlayCnt();
    void setPlayCnt(int count);
    int getCDNCrossStartPlayCnt();
    void setCDNCrossStartPlayCnt(int count);
    int getCDNCrossDelayPlayCnt();
    void setCDNCrossDelayPlayCnt(int count);
    bool getCDNCrossStartOn();
    void setCDNCrossStartOn(bool on);
    int getCDNCrossSkipPlayCnt();
    void setCDNCrossSkipPlayCnt(int count);

    // Same length and equal bytes after lower-casing.
    static bool iequals(const std::string& a, const std::string& b);
    // Splits `text` at every `delimiter` into `out` (appended): an empty text
    // gives no item, a trailing delimiter no empty last item.
    static void parse(std::vector<std::string>& out, const std::string& text, char delimiter);

    // The cached picture of an ad address: the writable directory plus the
    // text after the last "/" ("" when that name cannot be a cache file).
    static std::string cachePath(const std::string& address);

    // --- the Java part ("dovrena/utils/CrossManager") ---------------------------
    static std::string cross_getDeviceCountry();
    static std::string cross_getDeviceLanguage();
    static void cross_goMarketApp(int number, const std::string& package);
    static void cross_sendAnalytics(const std::string& eventName, const std::string& json);

    // The base address of the maker's notice server ("http://host").
    static void setNoticeServerAddress(const std::string& address);
    static std::string noticeServerAddress();

    // Test hook: forgets the instance (a simulated restart of the process).
    static void PurgeForTest();

    bool isPushCross = false;  // the last hand-over asked for the push feed
    bool cdnEnable = true;     // ads may be registered in this run

    static constexpr std::size_t kNoticeAddressMax = 511;

private:
    CrossManager() = default;
    ~CrossManager() override = default;
    void create();
    // Registers ad n (the picture address without extension, the package).
    void registerAd(int n, const std::string& address, const std::string& package);
    // The play-count gate of a push feed read while isPushCross is false.
    bool playCountGateOpen(int startPlayCount, int execPlayCount);
    // Downloads the picture of `address` unless its cache file exists.
    void ensurePicture(const std::string& address);
    void sendFeedRequest(eng::HttpRequest::Method method, const std::string& url, bool push);

    unsigned serial_ = 0;  // tells this instance's replies from a forgotten one's
};
