#include "engine/Settings.h"

namespace eng {
// Stub while the store lands.
Settings& Settings::instance() { static Settings s; return s; }
bool Settings::getBool(const std::string&, bool def) { return def; }
int Settings::getInt(const std::string&, int def) { return def; }
float Settings::getFloat(const std::string&, float def) { return def; }
std::string Settings::getString(const std::string&, const std::string& def) { return def; }
void Settings::setBool(const std::string&, bool) {}
void Settings::setInt(const std::string&, int) {}
void Settings::setFloat(const std::string&, float) {}
void Settings::setString(const std::string&, const std::string&) {}
bool Settings::has(const std::string&) { return false; }
void Settings::remove(const std::string&) {}
void Settings::reload() {}
std::string Settings::filePath() { return std::string(); }
}  // namespace eng
