#pragma once
// What the promotion services (CrossManager, MoreManager) share: reading the
// maker's feeds safely and the picture cache in the writable directory.
#include <json/json.h>

#include <functional>
#include <string>
#include <vector>

namespace promokit {

// Parses `text` (up to its first NUL byte) as JSON. False, logged under
// `who`, when it does not parse (or nests too deeply).
bool ParseJson(const std::string& text, Json::Value& out, const char* who);

// A member of a feed object. Missing or null: `def`. Present with another
// type: `ok` becomes false and `def` is returned.
std::string String(const Json::Value& object, const std::string& key, const std::string& def, bool& ok);
int Int(const Json::Value& object, const std::string& key, int def, bool& ok);
// An array member: missing or null gives an empty array.
const Json::Value& Array(const Json::Value& object, const std::string& key, bool& ok);

// Same length and equal bytes after lower-casing.
bool IEquals(const std::string& a, const std::string& b);
// True when both texts have at least two characters and their first two are
// equal without regard to case (a country code against a list item).
bool SameCountry(const std::string& country, const std::string& code);

// Appends the pieces of `text` between `delimiter`s to `out`: an empty text
// gives none, two delimiters in a row an empty piece, a trailing one no piece.
void Split(std::vector<std::string>& out, const std::string& text, char delimiter);
// A feed's "DENY_APPID" list (ids between "|"; "" or "empty" for none) names
// `appId`, without regard to case.
bool Denies(const std::string& denyList, const std::string& appId);
// Whether an entry with the country lists `allow` and `deny` (codes between
// "|"; "", "empty" or "all" for no list) may be shown in `country`, "" when
// the country is not known: with neither list, yes; with one but no country,
// no; with an allow list, when it holds the country; else when the deny list
// does not.
bool CountryAdmits(const std::string& allow, const std::string& deny, const std::string& country);

// The cache file name of a picture address: the text after its last "/" (the
// whole address when it has none). Empty when that name cannot be a cache
// file: empty, "." or "..", or a name the game keeps its own data under.
std::string CacheName(const std::string& address);
// The writable directory plus CacheName ("" when there is none).
std::string CachePath(const std::string& address);
// The file can be opened for reading.
bool IsCached(const std::string& path);
// Writes a downloaded picture whole under `path` (never a half file).
bool WriteCache(const std::string& path, const std::vector<char>& body);

}  // namespace promokit
