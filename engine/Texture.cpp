#include "engine/Texture.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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

// The first bytes of `path` (fewer when the file is shorter; 0 when it cannot
// be opened). A plain open and read: a stdio stream would also ask the file's
// size and allocate, and read a whole block, for 64 bytes of header.
std::size_t readHead(const std::string& path, std::uint8_t* head, std::size_t size) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, head + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got;
}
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
    std::string full = Files::instance().fullPath(name);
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

    std::uint8_t head[kHeaderBytes];
    const std::size_t got = readHead(it->first, head, sizeof head);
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
