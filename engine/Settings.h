#pragma once
// The key-value settings store (one per process).
//
// - Typed get-with-default and set for bool, int, float and string.
// - A key holds exactly one type. A get of the wrong type returns the default
//   (getInt on a string key gives the default, not a conversion). A set of
//   another type replaces the key's value and type.
// - A set changes the store in memory at once (every get sees it). The file
//   is written at most once per frame: at the start of the next frame the
//   whole store, if anything changed, is handed to the file writer
//   (FileWriter.h), which replaces the file atomically off the engine's
//   thread. A set of the value already stored changes nothing. writeNow()
//   hands over what changed (after the file writer's deferred hand-overs,
//   which were saved before it) and waits for the write: the background and the
//   end of the application call it, so what was set is on disk before they
//   return. flush() is the old name of "write soon" and costs nothing.
// - A failed write is logged and owed: the writer retries it with its next
//   write and at every writeNow(), and the store asks for it again once a
//   second (60 frames) until it succeeds. A failed directory fsync counts as a
//   failed write. The value stays set in memory meanwhile.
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
//   recovered); the store then starts empty.
// Thread-safe (one mutex); the frame's write runs on the engine thread and
// takes no lock in a frame after which nothing changed.
#include <atomic>
#include <cstdint>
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

    // Kept for callers that flush after a set: the frame's write takes it.
    void flush() {}
    // Hands what changed to the writer and waits for the file; true when the
    // file holds every value.
    bool writeNow();
    // The frame's write (the engine runs it at the start of every frame).
    void writeIfChanged();

    // A restart, for tests: what changed is written (writeNow), what could
    // not be written is lost as with a process that ends, and the file is
    // read again.
    void reload();
    // Full path of the store's file under the current writable directory.
    std::string filePath();

    static constexpr const char* kFileName = "settings.plist";

private:
    Settings() = default;
    void ensureLoadedLocked();
    void loadLocked();
    void setLocked(const std::string& key, PlistValue value);
    void handOverLocked();
    [[gnu::noinline]] void handOverOrRetry();   // the frame's write past its lock-free check

    std::mutex mutex_;
    std::string loadedDir_;
    std::string loadedPath_;               // loadedDir_ + kFileName
    std::uint64_t loadedGeneration_ = 0;   // of the writable path when loaded
    bool loaded_ = false;
    static constexpr int kFramesPerRetry = 60;
    // Written under the lock; the frame's write reads them without it first.
    std::atomic<bool> changed_{false};   // not yet handed to the writer
    std::atomic<int> framesOwed_{0};     // frames since a failed write was last asked for again
    PlistDict values_;
};

}  // namespace eng
