#include "engine/Texture.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <cstring>

namespace eng {
namespace {
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint32_t le16(const std::uint8_t* p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8); }
std::uint32_t le24(const std::uint8_t* p) { return le16(p) | (std::uint32_t(p[2]) << 16); }
std::uint32_t le32(const std::uint8_t* p) { return le24(p) | (std::uint32_t(p[3]) << 24); }

constexpr std::size_t kHeaderBytes = 64;
// The largest side a picture may have. A header giving more (a broken or
// hostile download) is refused as undecodable: no screen of the game needs
// more, and decoding it would take far more memory than any phone gives.
constexpr std::uint32_t kMaxSide = 4096;

bool isPicture(const std::uint8_t* head, std::size_t got) { return probeImage(head, got).valid(); }
}  // namespace

ImageInfo probeImage(const std::uint8_t* d, std::size_t n) {
    ImageInfo info;
    if (!d) return info;
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n >= 24 && std::memcmp(d, png, 8) == 0 && std::memcmp(d + 12, "IHDR", 4) == 0) {
        std::uint32_t w = be32(d + 16), h = be32(d + 20);
        if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) {
            info.format = ImageFormat::Png;
            info.width = int(w);
            info.height = int(h);
        }
        return info;
    }
    if (n >= 30 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "WEBP", 4) == 0) {
        std::uint32_t w = 0, h = 0;
        if (std::memcmp(d + 12, "VP8 ", 4) == 0) {
            // Lossy: a key frame starts with the start code 9D 01 2A.
            if (d[23] == 0x9D && d[24] == 0x01 && d[25] == 0x2A) {
                w = le16(d + 26) & 0x3FFF;
                h = le16(d + 28) & 0x3FFF;
            }
        } else if (std::memcmp(d + 12, "VP8L", 4) == 0) {
            if (d[20] == 0x2F) {
                std::uint32_t bits = le32(d + 21);
                w = (bits & 0x3FFF) + 1;
                h = ((bits >> 14) & 0x3FFF) + 1;
            }
        } else if (std::memcmp(d + 12, "VP8X", 4) == 0) {
            w = le24(d + 24) + 1;
            h = le24(d + 27) + 1;
        }
        if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) {
            info.format = ImageFormat::WebP;
            info.width = int(w);
            info.height = int(h);
        }
    }
    return info;
}

// Not noexcept: the maps then keep each name's hash beside it (see the
// standard library's hash caching), so a look-up compares hashes before names.
std::size_t TextureCache::NameHash::operator()(const std::string& name) const {
    const char* d = name.data();
    const std::size_t n = name.size();
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = n * kMul;
    if (n < 8) {
        for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(d[i])) * kMul;
    } else {
        auto window = [d](std::size_t at) {
            std::uint64_t w;
            std::memcpy(&w, d + at, 8);
            return w;
        };
        h = (h ^ window(0)) * kMul;
        h = (h ^ window(n - 8)) * kMul;
        if (n > 16) h = (h ^ window(n / 2 - 4)) * kMul;
    }
    return static_cast<std::size_t>(h ^ (h >> 29));
}

TextureCache& TextureCache::instance() {
    static TextureCache* cache = new TextureCache();
    return *cache;
}

Texture* TextureCache::known(const std::string& name) const {
    const std::uint64_t generation = Files::instance().pathsGeneration();
    if (generation != namesGeneration_) {
        byName_.clear();
        namesGeneration_ = generation;
        return nullptr;
    }
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

Texture* TextureCache::load(const std::string& name) {
    if (name.empty()) return nullptr;
    if (Texture* t = known(name)) return t;
    // The header comes with the look-up: a picture found costs its open, read
    // and close, and no separate question whether it is there.
    std::uint8_t head[kHeaderBytes];
    std::size_t got = 0;
    std::string full = Files::instance().readHead(name, head, sizeof head, got, isPicture);
    if (full.empty()) {
        log("texture: cannot load %s", name.c_str());
        return nullptr;
    }
    // One look-up for the path, whether it is new or not.
    auto [it, fresh] = byPath_.try_emplace(std::move(full));
    if (!fresh) {
        byName_[name] = it->second.get();
        return it->second.get();
    }

    ImageInfo info = probeImage(head, got);
    if (!info.valid()) {
        byPath_.erase(it);
        log("texture: cannot load %s", name.c_str());
        return nullptr;
    }
    auto* t = new Texture(name, it->first, info);
    it->second = t;   // the cache's reference
    t->release();     // drop the construction reference
    byName_[name] = t;
    return t;
}

bool TextureCache::isCached(const std::string& name) const {
    if (known(name)) return true;
    std::string full = Files::instance().fullPath(name);
    return !full.empty() && byPath_.count(full) != 0;
}

void TextureCache::clear() {
    byName_.clear();
    byPath_.clear();
}

}  // namespace eng
