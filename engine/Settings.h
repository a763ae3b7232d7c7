#pragma once
// The key-value settings store (one per process).
//
// - Typed get-with-default and set for bool, int, float and string.
// - A key holds exactly one type. A get of the wrong type returns the default
//   (getInt on a string key gives the default, not a conversion). A set of
//   another type replaces the key's value and type.
// - Every set is written through at once: the whole store is rewritten with an
//   atomic replace of its file (Files::writeAtomic), so a value set is durable
//   the moment set() returns, and flush() has nothing left to do. A set of the
//   value already stored writes nothing.
// - Strings are kept as the file holds them (plistSafeText: valid UTF-8, no
//   XML-forbidden control characters), so a value reads the same before and
//   after a restart.
// - The file is writablePath + "settings.plist" (an XML property list with
//   typed values). The store follows the writable directory: when
//   Files::setWritablePath changes it, the next access loads the store of the
//   new directory. A test points the store at a fresh directory that way, and
//   simulates a restart with reload().
// - A store file that exists but cannot be read is logged and moved aside to
//   "settings.plist.corrupt" (so the next write does not destroy what may be
//   recovered); the store then starts empty. A failed write is logged; the
//   value stays set in memory.
// Thread-safe (one mutex).
#include <map>
#include <mutex>
#include <string>

#include "engine/Plist.h"

namespace eng {

class Settings {
public:
    static Settings& instance();

    bool getBool(const std::string& key, bool def = false);
    int getInt(const std::string& key, int def = 0);
    float getFloat(const std::string& key, float def = 0.0f);
    std::string getString(const std::string& key, const std::string& def = std::string());

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);

    bool has(const std::string& key);
    void remove(const std::string& key);  // written through like a set

    // Kept for callers that flush after a set; everything is already on disk.
    void flush() {}

    // Drops what is in memory and reads the file again (a restart, for tests).
    void reload();
    // Full path of the store's file under the current writable directory.
    std::string filePath();

    static constexpr const char* kFileName = "settings.plist";

private:
    Settings() = default;
    void ensureLoadedLocked();
    void loadLocked();
    void setLocked(const std::string& key, PlistValue value);
    bool writeLocked();

    std::mutex mutex_;
    std::string loadedDir_;
    bool loaded_ = false;
    PlistDict values_;
};

}  // namespace eng
