/*
 * Builds the smallest byte sequences that read as PNG or WebP headers, puts them on disk where the
 * engine looks, and starts a scene for each test. The builders only return bytes; Assets turns
 * them into files and points the engine-wide search paths at its own directory. Because Files and
 * TextureCache are shared singletons, several Assets must be destroyed in reverse order of
 * creation, or stale paths are put back.
 */
#pragma once
// Shared set-up of the scene-core tests: a fresh engine (through eng::Host),
// a running scene, and a private asset directory in which the tests write
// tiny picture files (only their headers: that is all the engine reads).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Host.h"
#include "engine/Scene.h"
#include "engine/Texture.h"

namespace core_test {

inline std::vector<std::uint8_t> pngHeader(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores numbers high byte first: a width of 300 goes out as 00 00 01 2C.
    for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(w >> s));
    for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(h >> s));
    for (std::uint8_t x : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(x);  // depth, colour type, ..., CRC
    return b;
}

// Appends the lowest bytes of v, low byte first, and drops the rest: 300 in 2 bytes becomes 2C 01.
inline void le(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

inline std::vector<std::uint8_t> riff(const char* chunk, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F'};
    // Counts "WEBP" (4), the chunk's name and length (8) and the payload. The zeros that fill the
    // file up to 40 bytes are left out.
    le(b, std::uint32_t(4 + 8 + payload.size()), 4);
    for (const char* p = "WEBP"; *p; ++p) b.push_back(std::uint8_t(*p));
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(chunk[i]));
    le(b, std::uint32_t(payload.size()), 4);
    b.insert(b.end(), payload.begin(), payload.end());
    while (b.size() < 40) b.push_back(0);
    return b;
}

// Lossy (VP8), lossless (VP8L) and extended (VP8X) WebP headers.
inline std::vector<std::uint8_t> webpLossy(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> p = {0x30, 0x01, 0x00, 0x9D, 0x01, 0x2A};
    le(p, w, 2);
    le(p, h, 2);
    return riff("VP8 ", p);
}
inline std::vector<std::uint8_t> webpLossless(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> p = {0x2F};
    // Both sides are stored less one, in 14 bits each: 17 x 9 gives 16 | (8 << 14) = 0x20010.
    // Sides must therefore lie in 1..16384.
    le(p, (w - 1) | ((h - 1) << 14), 4);
    return riff("VP8L", p);
}
inline std::vector<std::uint8_t> webpExtended(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> p = {0, 0, 0, 0};
    le(p, w - 1, 3);
    le(p, h - 1, 3);
    return riff("VP8X", p);
}

// A temporary asset directory, first in the search paths while it lives.
class Assets {
public:
    Assets() {
        // mkdtemp overwrites the X's in place, so it needs this writable string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "bingo-core-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        dir_ = std::string(made ? made : tmpl.c_str()) + "/";
        previous_ = eng::Files::instance().searchPaths();
        eng::Files::instance().setSearchPaths({dir_});
        // Drops pictures kept from earlier tests, which may use the same names.
        eng::TextureCache::instance().clear();
    }
    ~Assets() {
        eng::TextureCache::instance().clear();
        eng::Files::instance().setSearchPaths(previous_);
        std::error_code ec;
        // The error_code form does not throw on a file system error, which matters in a
        // destructor.
        std::filesystem::remove_all(dir_, ec);
    }
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::string path = dir_ + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
        return path;
    }
    std::string png(const std::string& name, int w, int h) const { return write(name, pngHeader(w, h)); }
    std::string webp(const std::string& name, int w, int h) const { return write(name, webpLossy(w, h)); }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
    std::vector<std::string> previous_;
};

// A fresh engine with a running scene.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = eng::Scene::create();
        eng::Engine::instance().runWithScene(scene);
        host.step(1);
    }
    eng::Engine& engine() { return eng::Engine::instance(); }

    eng::Host host;
    eng::Scene* scene = nullptr;
};

}  // namespace core_test
