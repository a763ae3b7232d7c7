#pragma once
// The more-games manager, behind the more-games screen (MoreScene). The Java
// part hands it the settings of the maker's more-games feed
// (Java_dovrena_utils_MoreManager_NativeMoreSet); it downloads the feed, keeps
// the entries that suit this platform and country and are not this app,
// caches the six skin pictures and one icon per promoted app as files in the
// writable directory, decides when the screen is ready (moreReady) and
// whether it opens by itself after the intro (isMoreViewOk), and gives the
// screen its pictures and 12 icons in random order (getIconlist).
//
// One instance for the process, created on first use and never released.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "engine/Http.h"
#include "engine/Ref.h"

enum DOVR_OS : std::uint8_t { DOVR_OS_AOS = 0, DOVR_OS_IOS = 1 };
enum DOVR_IMGTYPE : std::uint8_t { DOVR_IMGTYPE_WEBP = 0, DOVR_IMGTYPE_PNG = 1 };
enum DOVR_SCREEN : std::uint8_t { DOVR_SCREEN_ROW = 0, DOVR_SCREEN_COL = 1 };

// One promoted app. Until the readiness check `flag` is 1 when the picture is
// cached; after it, 1 when the app is installed. `image` is the picture's
// address until cached, then the cached file's path.
struct _IconInfo {
    int flag = 0;
    std::string image;
    std::string package;
};

// One skin picture; `path` is the address until cached, then the file's path.
struct _etcInfo {
    int ready = 0;
    std::string path;
};

// The six skin pictures as the screen uses them.
struct _MoreEtcImgInfo {
    std::string backImg;      // 0 background
    std::string gotItImg;     // 1 installed mark
    std::string iconBackImg;  // 2 icon frame
    std::string moreImg;      // 3 "more" button
    std::string startImg;     // 4 start button
    std::string xImg;         // 5 X button
};

constexpr int kMoreSkinCount = 6;
constexpr int kMoreIconCount = 12;
// Index 0 background, 1 installed mark, 2 icon frame, 3 "more", 4 start, 5 X.
extern _etcInfo g_etcInfo[kMoreSkinCount];

class MoreManager : public eng::Ref {
public:
    static MoreManager* getInstance();

    // The Java part's hand-over, its strings already read ("" for none).
    // Acts only for osKey "AOS_PACKAGE" or "iOS_APPID", imgType "webp" or
    // "png", and a given app id and feed address.
    static void NativeMoreSet(const std::string& osKey, const std::string& imgType, const std::string& country,
                              const std::string& appId, const std::string& jsonUrl, int screen, int autoShowOff);
    // The Java part reports an installed package (duplicates kept).
    static void NativeInstallPackage(const std::string& package);

    // Resets and requests the feed.
    void connect_cdn(DOVR_OS os, DOVR_IMGTYPE imgType, DOVR_SCREEN screen, const std::string& appId,
                     const std::string& country, const std::string& jsonUrl, bool noAutoShow);
    // Parses the feed and starts the picture work.
    void setMoreJson(const std::string& text);
    // Prepares skin picture n.
    void setEtcProc(int n);
    // The readiness check.
    void package_install_check();

    // May the more-games screen open now? The first call after a feed was set
    // up consumes that mark: false when the Java part asked for no automatic
    // showing or the feed is not ready, else a draw of 1..100 against `rate`.
    // Every later call answers moreReady.
    bool isMoreViewOk();

    // When ready: the six skin paths and 12 icons in a new random order.
    // Nothing is filled otherwise.
    void getIconlist(_IconInfo icons[kMoreIconCount], _MoreEtcImgInfo& etc);

    static bool iequals(const std::string& a, const std::string& b);
    // Appends the pieces of `text` between delimiters: an empty text gives
    // none, two delimiters in a row an empty piece, a trailing one no piece.
    static void parse(std::vector<std::string>& out, const std::string& text, char delimiter);
    static bool is_exist_file(const std::string& path);

    // Replies of the engine's HTTP client.
    void onMoreJsonResponse(const eng::HttpResponse& response);
    void onIconDownloaded(const eng::HttpResponse& response);
    void onEtcImageDownloaded(const eng::HttpResponse& response);

    DOVR_OS osKind = DOVR_OS_AOS;
    DOVR_SCREEN screenKind = DOVR_SCREEN_COL;
    short rate = 10;          // percentage chance of the first automatic showing
    bool moreReady = false;   // every picture is cached and loads; the screen may open
    bool firstCheck = true;   // the next isMoreViewOk is the first since the feed was set up
    bool noAutoShow = false;  // the first isMoreViewOk answers false
    short iconReadyCount = 0;
    short etcReadyCount = 0;
    std::string imgExt;
    std::string appId;
    std::string country;
    std::list<_IconInfo> iconList;
    std::vector<std::string> installedList;

    // Test hook: forgets the instance so that the next getInstance builds a
    // fresh one (a simulated restart of the process). Never called by the game.
    static void PurgeForTest();

protected:
    MoreManager() = default;
    ~MoreManager() override = default;

private:
    static MoreManager* m_Instance;
    void send(const std::string& url, void (MoreManager::*handler)(const eng::HttpResponse&));
    bool iconsComplete() const;
    unsigned setUp_ = 0;  // which set-up a feed reply belongs to
};
