/*
 * Gives a test its own small world: a temporary directory for writable files and assets, a
 * hand-moved clock, seeded random numbers, captured logs and fixed answers to device questions.
 * The engine and game keep their state in process-wide singletons, so setUp, restart and the
 * destructor each clear them in a set order around the life of the host. The file helpers work on
 * the same directory as the game, and several look at writes still queued in FileWriter before
 * they look at the disk.
 */
#include "support/GameHarness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/BingoApplication.h"
#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/Http.h"
#include "engine/Plist.h"
#include "engine/Random.h"
#include "engine/TaskQueue.h"
#include "engine/Texture.h"
#include "services/CrossManager.h"
#include "services/GdprManager.h"
#include "services/MoreManager.h"

#ifndef BINGO_SOURCE_DIR
#error "BINGO_SOURCE_DIR must name the source tree"
#endif

namespace bingo_test {

namespace {

// The reflected CRC-32 that PNG chunks carry, worked out bit by bit without a table. The type
// "IEND" with no data gives 0xAE426082.
std::uint32_t crc32(const unsigned char* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its integers with the highest byte first whatever the host's order: 640 goes out as
// 00 00 02 80.
void putBigEndian(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

// The length counts the data alone, while the CRC covers type and data. type must point to at
// least four characters, as exactly four are copied.
void putChunk(std::string& out, const char* type, const std::string& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    putBigEndian(out, crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

// A PNG whose header says width x height (the engine decodes headers only).
std::string pngHeader(int width, int height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    putBigEndian(ihdr, static_cast<std::uint32_t>(width));
    putBigEndian(ihdr, static_cast<std::uint32_t>(height));
    // The explicit length keeps the zero bytes; without it the string would end after \x06 and the
    // header would have 10 bytes instead of 13.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    putChunk(png, "IHDR", ihdr);
    putChunk(png, "IEND", "");
    return png;
}

}  // namespace

GameHarness::GameHarness() : GameHarness(Options()) {}

GameHarness::GameHarness(const Options& options) : options_(options) { setUp(); }

void GameHarness::setUp() {
    const char* echo = std::getenv("BINGO_TEST_LOG");
    // The capture starts before the rest of the set-up so that its messages are caught too. An
    // unset or empty BINGO_TEST_LOG leaves echoing to the option.
    log_ = std::make_unique<eng::LogCapture>(options_.echoLog || (echo && *echo == '1'));

    // mkdtemp replaces the X's in place, so it needs this writable string. The slash added to dir_
    // matters because names are appended to it directly.
    std::string tmpl = (std::filesystem::temp_directory_path() / "bingo-game-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    dir_ = std::string(made ? made : tmpl.c_str()) + "/";
    assets_ = dir_ + "assets/";
    std::filesystem::create_directories(assets_);

    eng::FileWriter::instance().setWaitForEachWrite(options_.settleWrites);
    eng::Files& files = eng::Files::instance();
    files.setWritablePath(dir_);
    files.setSearchPaths({assets_, std::string(BINGO_SOURCE_DIR) + "/assets/"});
    eng::Settings::instance().reload();
    eng::TextureCache::instance().clear();
    eng::TaskQueue::instance().clear();

    eng::Java::setBackend(nullptr);
    eng::Audio::setBackend(nullptr);
    // A test that shortened them (the GDPR check does) must not shorten the next one's.
    eng::HttpClient& http = eng::HttpClient::instance();
    http.setConnectTimeout(eng::HttpClient::kDefaultConnectTimeout);
    http.setReadTimeout(eng::HttpClient::kDefaultReadTimeout);
    http.setMaxBodySize(eng::HttpClient::kDefaultMaxBodySize);

    // The clock is shared: the engine reads the time from the same object that the harness keeps
    // in clock_.
    clock_ = std::make_shared<eng::ManualClock>(options_.startTime, options_.utcOffsetSeconds);
    eng::Clock::install(clock_);
    // Two generators are seeded, the engine's and the C library's drand48 family, so draws from
    // either repeat for the same seed.
    eng::seedRandomForTest(options_.seed);
    srand48(static_cast<long>(options_.seed));

    answerDeviceQuestions();
    GdprManager::setServerAddress(options_.gdprServer);
    // No notice request of the promotion services leaves this machine.
    CrossManager::setNoticeServerAddress(options_.gdprServer);

    forgetGameSingletons();
    host_ = std::make_unique<eng::Host>();
}

GameHarness::~GameHarness() {
    javaPart_.reset();
    host_.reset();  // destroys the application, resets the engine
    // Nothing may still be writing into the directory when it goes.
    eng::Settings::instance().writeNow();
    eng::FileWriter::instance().flush();
    eng::FileWriter::instance().discardAll();
    forgetGameSingletons();
    eng::Engine::instance().reset();
    eng::TaskQueue::instance().clear();
    eng::TextureCache::instance().clear();
    eng::Java::setBackend(nullptr);
    eng::Audio::setBackend(nullptr);
    eng::Clock::install(nullptr);
    // With an error code, a failed removal does not throw; an exception leaving a destructor would
    // end the whole test run.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    log_.reset();
}

void GameHarness::forgetGameSingletons() {
    // Every singleton of the game that lives for the process; a new one must
    // be added here so that each test starts as a fresh process.
    GdprManager::purgeGdprManager();
    MoreManager::PurgeForTest();
    CrossManager::PurgeForTest();
    hSound::ResetInstanceForTest();
    hNetworkMessage::PurgeForTest();
    hDataManager::PurgeForTest();
    hDatahandler::PurgeForTest();
}

void GameHarness::reportLanguage(int language) { hNetworkMessage::GetData()->SetLanguageCode(language); }

// Neither construction nor restart() launches the game, so a test calls this after each of them.
// False means the host returned no result from its launch.
bool GameHarness::launch() {
    BingoApplication::registerWithEngine();
    return host_->launch() != nullptr;
}

// Acts out a process ending and starting again over the same directory. The clock and log carry
// on, and the random generators are not seeded again here.
void GameHarness::restart() {
    javaPart_.reset();
    host_.reset();
    eng::Settings::instance().writeNow();
    eng::FileWriter::instance().flush();
    eng::FileWriter::instance().discardAll();
    forgetGameSingletons();
    eng::Engine::instance().reset();
    eng::TaskQueue::instance().clear();
    // Reloading must follow the write and flush above, so that the settings come back from what
    // the ended game saved.
    eng::Settings::instance().reload();
    eng::Java::setBackend(nullptr);
    eng::Audio::setBackend(nullptr);
    // The Java backend was cleared just above, so the answers are registered again before the new
    // host exists.
    answerDeviceQuestions();
    host_ = std::make_unique<eng::Host>();
}

void GameHarness::answerDeviceQuestions() {
    // The Java part tells the consent manager and the promotion services the
    // device country, and the language "en".
    const std::string country = options_.deviceCountry;
    // The country is captured by value because the handlers are called after this function has
    // returned.
    auto theCountry = [country](const eng::JavaCall&) { return country; };
    eng::RecordingJava& j = java();
    j.setStringHandler("dovrena/utils/GdprManager", "gdpr_getCountry", theCountry);
    j.setStringHandler("dovrena/utils/CrossManager", "cross_getCountry", theCountry);
    j.setStringHandler("dovrena/utils/CrossManager", "cross_getLanguage",
                       [](const eng::JavaCall&) { return std::string("en"); });
}

// Made on first use and then reused. The reference dies with restart() or with a call of the
// overload below, which replaces the object.
bingo_host::JavaStandIn& GameHarness::javaPart() {
    if (!javaPart_) javaPart_ = std::make_unique<bingo_host::JavaStandIn>();
    return *javaPart_;
}

bingo_host::JavaStandIn& GameHarness::javaPart(const bingo_host::JavaStandIn::Options& options) {
    javaPart_ = std::make_unique<bingo_host::JavaStandIn>(options);
    return *javaPart_;
}

bool GameHarness::fileExists(const std::string& name) const {
    if (eng::FileWriter::instance().latest(path(name))) return true;
    std::error_code ec;
    return std::filesystem::exists(path(name), ec);
}

// A queued write wins over the disk, so a test sees the newest content without waiting. A missing
// file and an empty one both give an empty string; fileExists tells them apart.
std::string GameHarness::readFile(const std::string& name) const {
    if (std::optional<std::string> pending = eng::FileWriter::instance().latest(path(name))) return *pending;
    std::ifstream in(path(name), std::ios::binary);
    if (!in) return std::string();
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void GameHarness::writeFile(const std::string& name, const std::string& bytes) const {
    // A queued older write would otherwise hide these bytes from readFile, or land on top of them.
    eng::FileWriter::instance().discard(path(name));
    std::filesystem::path p(path(name));
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::map<std::string, std::string> GameHarness::plistFile(const std::string& name) const {
    std::map<std::string, std::string> entries;
    eng::PlistDict dict;
    if (eng::readPlistDict(path(name), dict) != eng::PlistRead::Ok) return entries;
    for (const auto& [key, value] : dict) entries[key] = value.asString();
    return entries;
}

// Reads past FileWriter, so unlike readFile it does not show a write that is still queued. Text
// that does not parse gives an empty map.
std::map<std::string, std::string> GameHarness::plistFileOnDisk(const std::string& name) const {
    std::map<std::string, std::string> entries;
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    eng::PlistDict dict;
    if (!eng::parsePlistDict(bytes.str(), dict)) return entries;
    for (const auto& [key, value] : dict) entries[key] = value.asString();
    return entries;
}

void GameHarness::writePlistFile(const std::string& name, const std::map<std::string, std::string>& entries) const {
    eng::PlistDict dict;
    for (const auto& [key, value] : entries) dict[key] = eng::PlistValue(value);
    // Discarding first drops only older writes for this path; done afterwards, it could drop the
    // new one.
    eng::FileWriter::instance().discard(path(name));
    eng::writePlistDict(path(name), dict);
}

void GameHarness::addPicture(const std::string& name, int width, int height) const {
    addAsset(name, pngHeader(width, height));
}

void GameHarness::addAsset(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p(assets_ + name);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A source that cannot be opened yields an empty asset rather than an error.
void GameHarness::addAssetFromFile(const std::string& name, const std::string& sourcePath) const {
    std::ifstream in(sourcePath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    addAsset(name, bytes.str());
}

// Counts matching lines, not occurrences: a line holding the text twice adds one. An empty text
// matches every line.
int GameHarness::logCount(const std::string& text) const {
    int n = 0;
    for (const std::string& line : log_->lines())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace bingo_test
