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
        if (loaded_ && changed_) handOverLocked();
        loadLocked();
    }
    loadedGeneration_ = files.writableGeneration();
}

void Settings::loadLocked() {
    loadedGeneration_ = Files::instance().writableGeneration();
    changed_ = false;
    framesOwed_ = 0;
    loadedDir_ = Files::instance().writablePath();
    loaded_ = true;
    values_.clear();
    const std::string path = loadedDir_ + kFileName;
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
    const std::string path = loadedDir_ + kFileName;
    std::string xml = plistDictToXml(values_);
    changed_ = false;
    if (xml.empty()) {
        log("Settings: cannot serialise %s", path.c_str());
        return;
    }
    FileWriter::instance().write(path, std::move(xml), [path](bool ok) {
        if (!ok) log("Settings: cannot write %s, kept to be written again", path.c_str());
    });
}

void Settings::writeIfChanged() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!loaded_) return;
    if (changed_) {
        handOverLocked();
        framesOwed_ = 0;
        return;
    }
    // A write that failed is asked for again about once a second until the
    // disk takes it.
    if (++framesOwed_ < 60) return;
    framesOwed_ = 0;
    if (FileWriter::instance().owes(loadedDir_ + kFileName)) handOverLocked();
}

bool Settings::writeNow() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!loaded_) return true;
    if (changed_) handOverLocked();
    return FileWriter::instance().flush(loadedDir_ + kFileName);
}

void Settings::setLocked(const std::string& key, PlistValue value) {
    ensureLoadedLocked();
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    changed_ = true;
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
    if (values_.erase(key) != 0) changed_ = true;
}

void Settings::reload() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (loaded_) {
        if (changed_) handOverLocked();
        const std::string path = loadedDir_ + kFileName;
        FileWriter::instance().flush(path);
        FileWriter::instance().discard(path);
    }
    loadLocked();
}

}  // namespace eng
