#pragma once
// Decides at every start whether the player must be asked for consent under
// the GDPR and keeps the answer across runs (settings keys "GDPR_COUNTRY",
// "GDPR_CHECK_ON", "GDPR_AGREE"). When the device reports no country, the
// maker's GDPR server is asked whether the caller's address lies in the EU or
// EEA; no answer within 3 s counts as yes.
//
// The launch calls getInstance() and checkGdprOn(), then reads `checking` (the
// IP check is in flight) and `showGdpr` (the consent board must be shown). One
// instance, released by purgeGdprManager() when the application object goes.
#include <functional>
#include <string>

#include "engine/Http.h"
#include "engine/Ref.h"

class GdprManager : public eng::Ref {
public:
    static GdprManager* getInstance();
    // Releases the instance (its check timer stops); the next getInstance
    // builds a new one. Nothing when there is none.
    static void purgeGdprManager();

    // The start-up decision. Returns true when consent may be needed (the IP
    // check started, or an EU country); the launch reads the flags instead.
    bool checkGdprOn();

    // The player's answers.
    void setAgree();      // GDPR_AGREE true,  GDPR_CHECK_ON false
    void setDisAgree();   // GDPR_AGREE false, GDPR_CHECK_ON true
    void setNoEu();       // GDPR_AGREE false, GDPR_CHECK_ON false

    // Asks the Java part to open the learn-more page.
    void goDetailView();

    bool isEuCountry();
    static bool iequals(const std::string& a, const std::string& b);

    std::string getCountry();
    void setCountry(const std::string& country);
    bool getGdprCheckOn();
    void setGdprCheckOn(bool on);
    bool getGdprAgree();
    void setGdprAgree(bool agree);

    // The IP check: sends the request and starts the 3 s limit.
    void checkIp(const std::string& url);
    void onGdprCheckIpTimer(float dt);
    static void onGdprCheckIpResponse(const eng::HttpResponse& response);

    // The device country from the Java part ("" when it cannot be asked).
    static std::string gdpr_getDeviceCountry();
    static void gdpr_openUrl(const std::string& url);

    // The base address of the maker's GDPR server ("http://host:33364").
    static void setServerAddress(const std::string& address);
    static std::string serverAddress();

    bool isEu = false;            // the device country is in the EU / EEA table
    bool countryUnknown = false;  // no device country: the server must be asked
    bool isGdprUser = false;      // treated as a GDPR subject (the menu's option button)
    bool showGdpr = false;        // the start-up consent board must be shown
    bool checking = false;        // the IP check is in flight
    bool checkTimedOut = false;   // the 3 s limit passed before the reply
    float checkElapsed = 0;       // seconds since the IP check was sent
    static unsigned& checkSerial();  // counts IP checks; the newest owns the reply

    static constexpr float kCheckTimeout = 3.0f;

private:
    GdprManager() = default;
    ~GdprManager() override;
    void create();
};
