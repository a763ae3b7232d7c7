#pragma once
// Paths and whole-file I/O.
//
// - The writable directory is where the game keeps its saved files. It always
//   ends with '/'. Until set it is the process's current directory. Setting it
//   creates the directory (and its parents) when missing. The settings store
//   keeps its file there too (see Settings.h).
// - Asset names are relative paths ("sound/ogg/bingo_00.ogg") looked up in the
//   asset search paths, in order; an absolute path is used as it is.
// - Reads return std::nullopt when the file is missing or cannot be read; a
//   file that exists but is empty reads as an empty value.
// - writeAtomic never leaves a half-written file under the final name: it
//   writes "<path>.tmp", flushes it to disk (fsync), renames it over <path>
//   and syncs the directory. On failure the previous file is left untouched
//   and the temporary file removed.
// Thread-safe: the paths are guarded by a mutex.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Files {
public:
    static Files& instance();

    std::string writablePath() const;              // ends with '/'
    void setWritablePath(const std::string& dir);  // a separator is appended when missing

    // Asset search paths, tried in order; each ends with '/' once stored.
    void setSearchPaths(const std::vector<std::string>& dirs);
    void addSearchPath(const std::string& dir, bool front = false);
    std::vector<std::string> searchPaths() const;

    // The full path of `name`: an absolute name when the file exists; else the
    // first search path holding it; else (for relative names) the writable
    // directory when it holds it; else the empty string.
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& name) const { return !fullPath(name).empty(); }

    std::optional<std::string> readText(const std::string& name) const;
    std::optional<std::vector<std::uint8_t>> readBytes(const std::string& name) const;

    // Atomic replace of `path` (an exact path, not searched). Returns success.
    static bool writeAtomic(const std::string& path, const void* data, std::size_t size);
    static bool writeAtomic(const std::string& path, const std::string& data) {
        return writeAtomic(path, data.data(), data.size());
    }

    static bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }
    static bool removeFile(const std::string& path);  // true when the file is gone afterwards

private:
    Files();
    mutable std::mutex mutex_;
    std::string writable_;
    std::vector<std::string> search_;
};

}  // namespace eng
