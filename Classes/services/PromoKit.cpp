/*
 * Reads promotion feeds without trusting their shape, and answers what those feeds ask: who may
 * see an entry and where its picture is cached. ParseJson turns the text into a tree, and String,
 * Int and Array read members from it. They report a wrong type through a shared `ok` flag, so a
 * caller can read a whole entry and test once. Denies and CountryAdmits both cut their "|" lists
 * with Split. CachePath builds on CacheName, and the empty path it gives for a refused name is
 * turned down again by IsCached and WriteCache.
 */
#include "services/PromoKit.h"

#include <cctype>
#include <cstdio>
#include <unistd.h>
#include <exception>
#include <memory>

#include "engine/Files.h"
#include "engine/Java.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace promokit {

bool ParseJson(const std::string& text, Json::Value& out, const char* who) {
    // Without a NUL byte, find gives npos and substr takes the whole text.
    const std::string cut = text.substr(0, text.find('\0'));
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    bool parsed = false;
    // The reader throws when a document nests deeper than its stack limit.
    try {
        parsed = reader->parse(cut.data(), cut.data() + cut.size(), &out, &errors);
    } catch (const std::exception& e) {
        errors = e.what();
        parsed = false;
    }
    if (!parsed) {
        eng::log("%s: feed is not JSON, ignored", who);
        // A failed parse may leave half a tree behind, so the caller gets a null value instead.
        out = Json::Value();
    }
    return parsed;
}

// `ok` is only ever lowered here, never raised. The caller sets it to true before the first read,
// and one bad member among several still shows at the end.
std::string String(const Json::Value& object, const std::string& key, const std::string& def, bool& ok) {
    if (!object.isObject()) {
        ok = false;
        return def;
    }
    const Json::Value* value = object.find(key.data(), key.data() + key.size());
    if (!value || value->isNull()) return def;
    if (!value->isString()) {
        ok = false;
        return def;
    }
    return value->asString();
}

int Int(const Json::Value& object, const std::string& key, int def, bool& ok) {
    if (!object.isObject()) {
        ok = false;
        return def;
    }
    const Json::Value* value = object.find(key.data(), key.data() + key.size());
    if (!value || value->isNull()) return def;
    // A number outside the int range fails this test too, so asInt is not reached with a value it
    // cannot convert.
    if (!value->isInt()) {
        ok = false;
        return def;
    }
    return value->asInt();
}

// The result refers into `object` or to the shared empty array, so `object` must outlive its use.
const Json::Value& Array(const Json::Value& object, const std::string& key, bool& ok) {
    static const Json::Value empty(Json::arrayValue);
    if (!object.isObject()) {
        ok = false;
        return empty;
    }
    const Json::Value* value = object.find(key.data(), key.data() + key.size());
    if (!value || value->isNull()) return empty;
    if (!value->isArray()) {
        ok = false;
        return empty;
    }
    return *value;
}

bool IEquals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for a negative char, which bytes above 127 can
        // be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool SameCountry(const std::string& country, const std::string& code) {
    if (country.size() < 2 || code.size() < 2) return false;
    return IEquals(country.substr(0, 2), code.substr(0, 2));
}

// "a||b|" gives "a", "" and "b": after the last delimiter `start` equals the size and the loop
// ends.
void Split(std::vector<std::string>& out, const std::string& text, char delimiter) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool Denies(const std::string& denyList, const std::string& appId) {
    if (denyList.empty() || IEquals(denyList, "empty")) return false;
    std::vector<std::string> denied;
    Split(denied, denyList, '|');
    for (const std::string& id : denied)
        if (IEquals(id, appId)) return true;
    return false;
}

namespace {

// A country list is in force unless it is empty, "empty" or "all".
bool inForce(const std::string& list) { return !list.empty() && !IEquals(list, "empty") && !IEquals(list, "all"); }

bool listHas(const std::string& list, const std::string& country) {
    std::vector<std::string> codes;
    Split(codes, list, '|');
    for (const std::string& code : codes)
        if (SameCountry(country, code)) return true;
    return false;
}

}  // namespace

// The allow list wins when both are in force: with allow "US|KR", deny "KR" and country "kr" the
// answer is yes, as the deny list is not looked at.
bool CountryAdmits(const std::string& allow, const std::string& deny, const std::string& country) {
    const bool allowInForce = inForce(allow);
    const bool denyInForce = inForce(deny);
    if (country.empty() && (allowInForce || denyInForce)) return false;
    if (allowInForce) return listHas(allow, country);
    if (denyInForce) return !listHas(deny, country);
    return true;
}

std::string CacheName(const std::string& address) {
    const std::size_t slash = address.rfind('/');
    std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
    // A NUL would cut the name short in C calls such as access, which would then test a different
    // file.
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) return "";
    // A feed names the file: it must never land on the game's own data.
    static const char* const kOwnFiles[] = {"bingoData", "settings.plist"};
    for (const char* own : kOwnFiles) {
        // Compares only the beginning, so "settings.plist.bak" is refused as well as
        // "settings.plist". The comparison minds case.
        if (name.compare(0, std::char_traits<char>::length(own), own) == 0) return "";
    }
    return name;
}

std::string CachePath(const std::string& address) {
    const std::string name = CacheName(address);
    if (name.empty()) return "";
    return eng::Files::instance().writablePath() + name;
}

bool IsCached(const std::string& path) {
    // One system call: a feed of thousands of ads asks this for each of them.
    return !path.empty() && ::access(path.c_str(), R_OK) == 0;
}

bool WriteCache(const std::string& path, const std::vector<char>& body) {
    if (path.empty()) return false;
    return eng::Files::writeAtomic(path, body.data(), body.size());
}

}  // namespace promokit
