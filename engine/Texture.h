#pragma once
// Pictures as the engine knows them: a file and its pixel size.
//
// The format is sniffed from the content, never from the extension: PNG (by
// its 8-byte signature, size from IHDR) and WebP (RIFF/WEBP with a VP8, VP8L
// or VP8X chunk, size from that chunk). Decoding is header-only in the
// headless build; a file whose header is not a valid PNG or WebP counts as
// undecodable.
//
// Paths: relative names are looked up in the asset search paths (Files.h),
// absolute paths are used as they are.
//
// TextureCache: one Texture per resolved file, kept for the process (until
// clear()). A missing or undecodable file yields nullptr, logs
// "texture: cannot load <name>" and is NOT cached, so a file that appears
// later loads on the next try. A name that loaded is remembered as asked, so
// asking again resolves no path (no file system call) until the search
// paths or the writable directory change.
#include "engine/Ref.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

enum class ImageFormat { Unknown, Png, WebP };

struct ImageInfo {
    ImageFormat format = ImageFormat::Unknown;
    int width = 0;
    int height = 0;
    bool valid() const { return format != ImageFormat::Unknown && width > 0 && height > 0; }
};

// Reads the format and pixel size from the first bytes of an image file.
ImageInfo probeImage(const std::uint8_t* data, std::size_t size);
inline ImageInfo probeImage(const std::vector<std::uint8_t>& bytes) {
    return probeImage(bytes.data(), bytes.size());
}

class Texture : public Ref {
public:
    const std::string& getName() const { return name_; }        // as requested
    const std::string& getFullPath() const { return fullPath_; }
    int getPixelWidth() const { return info_.width; }
    int getPixelHeight() const { return info_.height; }
    ImageFormat getFormat() const { return info_.format; }

private:
    friend class TextureCache;
    Texture(std::string name, std::string fullPath, ImageInfo info)
        : name_(std::move(name)), fullPath_(std::move(fullPath)), info_(info) {}
    std::string name_;
    std::string fullPath_;
    ImageInfo info_;
};

class TextureCache {
public:
    static TextureCache& instance();
    // The cached texture of `name`, loading it on first use; nullptr when the
    // file is missing or undecodable (not cached).
    Texture* load(const std::string& name);
    bool isCached(const std::string& name) const;
    void clear();
    std::size_t size() const { return byPath_.size(); }

private:
    // A file name's hash from its length and three 8-byte windows of it (the
    // start, the middle and the end, where a numbered series differs): a
    // screen looks its pictures up by name thousands of times, and hashing
    // every byte cost more than the rest of the look-up. Names alike in all
    // three windows only share a bucket.
    struct NameHash {
        std::size_t operator()(const std::string& name) const;
    };
    Texture* known(const std::string& name) const;
    std::unordered_map<std::string, RefPtr<Texture>, NameHash> byPath_;  // key: resolved full path
    // Names that loaded, as asked, onto byPath_'s textures; valid for the
    // Files paths generation they were resolved in.
    mutable std::unordered_map<std::string, Texture*, NameHash> byName_;
    mutable std::uint64_t namesGeneration_ = 0;
};

}  // namespace eng
