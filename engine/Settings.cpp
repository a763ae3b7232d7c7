#include "engine/Settings.h"

#include <cstdio>

#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/TaskQueue.h"

namespace eng {

Settings& Settings::instance() {
    static Settings* settings = [] {
        // The writer and the queue outlive the store; the store is never
        // destroyed, as the frame hook names it.
        FileWriter::instance();
        auto* made = new Settings();
        TaskQueue::instance().addRunHook([made] { made->writeIfChanged(); });
        return made;
    }();
    return *settings;
}

std::string Settings::filePath() {
    return Files::instance().writablePath() + kFileName;
}

void Settings::ensureLoadedLocked() {
    Files& files = Files::instance();
    if (loaded_ && files.writableGeneration() == loadedGeneration_) return;
    const std::string dir = files.writablePath();
    if (!loaded_ || dir != loadedDir_) {
        // What changed belongs to the directory it was set in.
        if (loaded_ && changed_.load(std::memory_order_relaxed)) handOverLocked();
        loadLocked();
    }
    loadedGeneration_ = files.writableGeneration();
}

void Settings::loadLocked() {
    loadedGeneration_ = Files::instance().writableGeneration();
    changed_.store(false, std::memory_order_relaxed);
    framesOwed_.store(0, std::memory_order_relaxed);
    loadedDir_ = Files::instance().writablePath();
    loadedPath_ = loadedDir_ + kFileName;
    loaded_ = true;
    values_.clear();
    const std::string& path = loadedPath_;
    switch (readPlistDict(path, values_)) {
        case PlistRead::Ok:
        case PlistRead::Missing:
            break;
        case PlistRead::Unreadable: {
            // Keep the damaged file for whoever can recover it; the next write
            // would otherwise replace it.
            const std::string aside = path + ".corrupt";
            if (std::rename(path.c_str(), aside.c_str()) == 0)
                log("Settings: %s is unreadable, moved to %s; starting empty", path.c_str(), aside.c_str());
            else
                log("Settings: %s is unreadable; starting empty", path.c_str());
            values_.clear();
            break;
        }
    }
}

void Settings::handOverLocked() {
    const std::string& path = loadedPath_;
    std::string xml = plistDictToXml(values_);
    changed_.store(false, std::memory_order_relaxed);
    if (xml.empty()) {
        log("Settings: cannot serialise %s", path.c_str());
        return;
    }
    FileWriter::instance().write(path, std::move(xml), [path](bool ok) {
        if (!ok) log("Settings: cannot write %s, kept to be written again", path.c_str());
    });
}

void Settings::writeIfChanged() {
    // Nearly every frame nothing changed and no owed write is due: that frame
    // takes no lock. A set raises changed_ (release) after changing the store,
    // and whoever sees it takes the lock, so the hand-over finds the whole
    // change; a set this load misses is still under way on its own thread and
    // goes with the next frame, as one made just after the hand-over.
    if (!changed_.load(std::memory_order_acquire)) {
        const int owed = framesOwed_.load(std::memory_order_relaxed) + 1;
        if (owed < kFramesPerRetry) {
            framesOwed_.store(owed, std::memory_order_relaxed);
            return;
        }
    }
    handOverOrRetry();
}

// Out of line, so that the frames above pay for no lock or string set-up.
void Settings::handOverOrRetry() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!loaded_) {
        framesOwed_.store(0, std::memory_order_relaxed);  // nothing can be owed yet
        return;
    }
    if (changed_.load(std::memory_order_relaxed)) {
        handOverLocked();
        framesOwed_.store(0, std::memory_order_relaxed);
        return;
    }
    // A write that failed is asked for again about once a second until the
    // disk takes it. (Here also when what changed went with a writeNow of
    // another thread since the load above: this frame is then counted.)
    const int owed = framesOwed_.load(std::memory_order_relaxed) + 1;
    if (owed < kFramesPerRetry) {
        framesOwed_.store(owed, std::memory_order_relaxed);
        return;
    }
    framesOwed_.store(0, std::memory_order_relaxed);
    if (FileWriter::instance().owes(loadedPath_)) handOverLocked();
}

bool Settings::writeNow() {
    // What other files saved earlier in this frame goes first, as it was saved first.
    FileWriter::handOverDeferred();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!loaded_) return true;
    if (changed_.load(std::memory_order_relaxed)) handOverLocked();
    return FileWriter::instance().flush(loadedPath_);
}

void Settings::setLocked(const std::string& key, PlistValue value) {
    ensureLoadedLocked();
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    changed_.store(true, std::memory_order_release);
}

bool Settings::getBool(const std::string& key, bool def) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    auto it = values_.find(key);
    return it != values_.end() && it->second.type() == PlistValue::Type::Bool ? it->second.asBool() : def;
}

int Settings::getInt(const std::string& key, int def) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    auto it = values_.find(key);
    return it != values_.end() && it->second.type() == PlistValue::Type::Integer ? it->second.asInt() : def;
}

float Settings::getFloat(const std::string& key, float def) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    auto it = values_.find(key);
    return it != values_.end() && it->second.type() == PlistValue::Type::Real ? it->second.asFloat() : def;
}

std::string Settings::getString(const std::string& key, const std::string& def) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    auto it = values_.find(key);
    return it != values_.end() && it->second.type() == PlistValue::Type::String ? it->second.asString() : def;
}

void Settings::setBool(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(mutex_);
    setLocked(key, PlistValue(value));
}

void Settings::setInt(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    setLocked(key, PlistValue(value));
}

void Settings::setFloat(const std::string& key, float value) {
    std::lock_guard<std::mutex> lock(mutex_);
    setLocked(key, PlistValue(static_cast<double>(value)));
}

void Settings::setString(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    setLocked(key, PlistValue(plistSafeText(value)));
}

bool Settings::has(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    return values_.count(key) != 0;
}

void Settings::remove(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    if (values_.erase(key) != 0) changed_.store(true, std::memory_order_release);
}

void Settings::reload() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (loaded_) {
        if (changed_.load(std::memory_order_relaxed)) handOverLocked();
        const std::string& path = loadedPath_;
        FileWriter::instance().flush(path);
        FileWriter::instance().discard(path);
    }
    loadLocked();
}

}  // namespace eng
