/*
 * Decides whether the player must be asked for consent and keeps the answer in the settings.
 * Creating the manager stores the device's country; checkGdprOn then settles the matter from it,
 * or asks the server when the country is unknown. That request runs against a timer, and whichever
 * comes first clears checking and sets the flags that the consent scene reads. The stored pair of
 * agree and check-on holds the outcome: agreed, refused and to be asked again, or no consent
 * needed.
 */
#include "services/GdprManager.h"

#include "engine/Log.h"

#include <cctype>
#include <utility>

#include "engine/Engine.h"
#include "engine/Java.h"
#include "engine/Settings.h"

namespace {

GdprManager* s_instance = nullptr;

// These names are the stored form of the player's answer; renaming one would make saved values
// unreadable and bring back the defaults.
const char* const kCountryKey = "GDPR_COUNTRY";
const char* const kCheckOnKey = "GDPR_CHECK_ON";
const char* const kAgreeKey = "GDPR_AGREE";
const char* const kJavaClass = "dovrena/utils/GdprManager";
const char* const kTimerName = "GdprManager::onGdprCheckIpTimer";

// The EU and EEA countries; the search stops at the first hit.
const char* const kEuCountryCodes[] = {
    "AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GB", "GR", "HR", "HU", "IE",
    "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK", "IS", "LI", "NO",
};

// The default holds until setServerAddress replaces it; the static inside the function exists from
// its first use on.
std::string& serverBase() {
    static std::string base = "http://gdpr.dovrena.com:33364";
    return base;
}

}  // namespace

GdprManager* GdprManager::getInstance() {
    if (!s_instance) {
        s_instance = new GdprManager();
        s_instance->create();
    }
    return s_instance;
}

void GdprManager::purgeGdprManager() {
    if (!s_instance) return;
    GdprManager* manager = s_instance;
    // Cleared before the release, so nothing run by the destructor can reach this manager through
    // s_instance.
    s_instance = nullptr;
    ++checkSerial();  // a check still in flight has nobody left to answer
    eng::Engine::instance().scheduler().unscheduleAllFor(manager);
    manager->release();
}

GdprManager::~GdprManager() {
    // Scheduled callbacks capture this, so they must go with the object, even if it is released by
    // a way other than purgeGdprManager.
    eng::Engine::instance().scheduler().unscheduleAllFor(this);
    if (s_instance == this) s_instance = nullptr;
}

void GdprManager::create() {
    // Comes first because isEuCountry and getCountry read the country back from the settings.
    setCountry(gdpr_getDeviceCountry());
    isGdprUser = getGdprAgree();
    isEu = isEuCountry();
    std::string country = getCountry();
    // The text "null" in any case counts as no answer, just like an empty one.
    countryUnknown = country.empty() || iequals(country, "null");
}

// True means that consent must be asked or that the server is still being consulted; false means
// that there is nothing to ask. Callers tell the two true cases apart by checking.
bool GdprManager::checkGdprOn() {
    if (!getGdprCheckOn()) return false;
    if (countryUnknown) {
        checkIp(serverAddress() + "/GdprServer/euip.aspx");
        return true;
    }
    if (isEu) {
        isGdprUser = true;
        showGdpr = true;
        return true;
    }
    setNoEu();
    return false;
}

// With the check off, later calls of checkGdprOn return false at once.
void GdprManager::setAgree() {
    setGdprAgree(true);
    setGdprCheckOn(false);
}

void GdprManager::setDisAgree() {
    setGdprAgree(false);
    setGdprCheckOn(true);
}

// Stores the same agree value as a refusal; only the check being off keeps the question from
// coming back.
void GdprManager::setNoEu() {
    setGdprAgree(false);
    setGdprCheckOn(false);
}

void GdprManager::goDetailView() { gdpr_openUrl(serverAddress() + "/GdprServer/aosdesc.html"); }

bool GdprManager::isEuCountry() {
    std::string country = getCountry();
    if (country.size() < 2) return false;
    // Only the first two letters count, so "de-AT" is compared as "de" and matches DE.
    std::string prefix = country.substr(0, 2);
    for (const char* code : kEuCountryCodes)
        if (iequals(prefix, code)) return true;
    return false;
}

bool GdprManager::iequals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter because std::tolower is undefined for negative values other than EOF,
        // which a plain char may hold.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string GdprManager::getCountry() { return eng::Settings::instance().getString(kCountryKey, ""); }
void GdprManager::setCountry(const std::string& country) {
    eng::Settings& settings = eng::Settings::instance();
    settings.setString(kCountryKey, country);
    settings.flush();
}
// A first start finds no value, so the check defaults to on and consent below to not given.
bool GdprManager::getGdprCheckOn() { return eng::Settings::instance().getBool(kCheckOnKey, true); }
void GdprManager::setGdprCheckOn(bool on) {
    eng::Settings& settings = eng::Settings::instance();
    settings.setBool(kCheckOnKey, on);
    settings.flush();
}
bool GdprManager::getGdprAgree() { return eng::Settings::instance().getBool(kAgreeKey, false); }
void GdprManager::setGdprAgree(bool agree) {
    eng::Settings& settings = eng::Settings::instance();
    settings.setBool(kAgreeKey, agree);
    // Flushed at once, since a refusal is followed by the end of the application.
    settings.flush();
}

// Lives outside the manager so that numbering goes on across managers; returned by reference so
// that callers can raise it.
unsigned& GdprManager::checkSerial() {
    static unsigned serial = 0;
    return serial;
}

void GdprManager::checkIp(const std::string& url) {
    // The state is reset before the timer and the request start, so neither can meet leftovers of
    // an earlier check.
    checking = true;
    checkTimedOut = false;
    checkElapsed = 0;
    eng::Engine::instance().scheduler().schedule(
        this, kTimerName, [this](float dt) { onGdprCheckIpTimer(dt); }, 1.0f / 60.0f, eng::kRepeatForever,
        0.0f, false);

    eng::HttpRequest request;
    request.method = eng::HttpRequest::Method::Post;
    request.url = url;
    // The reply belongs to this check alone: a reply to an earlier manager's
    // check (the process outlives managers in tests and restarts) decides nothing.
    const unsigned serial = ++checkSerial();
    request.onComplete = [serial](const eng::HttpResponse& response) {
        if (serial != checkSerial()) {
            eng::log("GdprManager: a reply to an earlier IP check is ignored");
            return;
        }
        onGdprCheckIpResponse(response);
    };
    eng::HttpClient& client = eng::HttpClient::instance();
    client.setConnectTimeout(kCheckTimeout);
    client.setReadTimeout(kCheckTimeout);
    client.send(std::move(request));
}

void GdprManager::onGdprCheckIpTimer(float dt) {
    checkElapsed += dt;
    // The small allowance absorbs rounding in the sum of frame times: a total 0.00005 short of the
    // limit already counts as reached.
    if (checkElapsed + 1e-4f < kCheckTimeout) return;
    eng::Engine::instance().scheduler().unschedule(this, kTimerName);
    // The timer runs on to the limit even after a reply and then just removes itself. Without a
    // reply the player is treated as one who must be asked.
    if (checking) {
        checkTimedOut = true;
        checking = false;
        isGdprUser = true;
        showGdpr = true;
    }
}

void GdprManager::onGdprCheckIpResponse(const eng::HttpResponse& response) {
    // The reply may outlive the manager that asked; it then decides nothing.
    if (!s_instance) return;
    GdprManager* manager = s_instance;
    manager->checking = false;
    // After a timeout the decision has been made and perhaps acted on, so a late reply leaves it
    // as it is.
    if (manager->checkTimedOut) return;
    // A failed request is handled like a timeout: when in doubt, consent is asked.
    if (!response.succeeded) {
        manager->isGdprUser = true;
        manager->showGdpr = true;
        return;
    }
    // Only the first letter decides: "Y" or "yes" means that consent is needed, while "N" or an
    // empty body of a successful reply means that it is not.
    if (!response.body.empty() && (response.body[0] == 'Y' || response.body[0] == 'y')) {
        manager->isGdprUser = true;
        manager->showGdpr = true;
    } else {
        manager->isGdprUser = false;
        manager->setNoEu();
    }
}

std::string GdprManager::gdpr_getDeviceCountry() {
    return eng::Java::callStaticString(kJavaClass, "gdpr_getCountry", "()Ljava/lang/String;");
}

void GdprManager::gdpr_openUrl(const std::string& url) {
    eng::Java::callStaticVoid(kJavaClass, "gdpr_openUrl", "(Ljava/lang/String;)V", {url});
}

// Affects addresses built from now on; a request already sent keeps its own.
void GdprManager::setServerAddress(const std::string& address) { serverBase() = address; }
std::string GdprManager::serverAddress() { return serverBase(); }
