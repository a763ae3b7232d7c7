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
// - A read resolves its name as fullPath does (the first candidate that is a
//   file, symbolic links followed; a directory, a missing name, a dangling
//   link are passed over; a file that cannot be opened is still the one
//   found, and its read fails) but opens each candidate straight away
//   instead of asking the file system first: a whole file found costs its
//   open, fstat, reads and close.
// - writeAtomic never leaves a half-written file under the final name: it
//   writes "<path>.tmp", flushes it to disk (fsync), renames it over <path>
//   and syncs the directory. Every step must succeed, the directory's fsync
//   too: when one before the rename fails the previous file is left untouched
//   and the temporary file removed; when the directory's fsync fails the new
//   file is in place but the write still reports failure (its name may not
//   survive a power cut), so the caller writes it again.
// - The system calls of that write go through FileSystemCalls, which a test
//   replaces to count them or make one step fail (ENOSPC, EIO).
// Thread-safe: the paths are guarded by a mutex.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// The system calls of an atomic write. The default makes the real calls; a
// test derives from it to fail a chosen step. Each returns what the system
// call returns and sets errno on failure.
class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);                          // the temporary file
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int syncDirectory(const char* dir);         // open, fsync, close of the directory
    virtual int unlink(const char* path);
};

class Files {
public:
    static Files& instance();

    std::string writablePath() const;              // ends with '/'
    // Changes whenever setWritablePath is called: a cheap "has it moved?".
    std::uint64_t writableGeneration() const { return writableGeneration_.load(); }
    // Changes whenever the search paths or the writable directory are set:
    // a name resolved before may resolve elsewhere afterwards.
    std::uint64_t pathsGeneration() const { return pathsGeneration_.load(); }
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

    // The first bytes of the file `name` resolves to: up to `size` of them
    // into `head`, their number in `got` (0 when the file cannot be read).
    // Returns the file's full path, as fullPath would, or the empty string.
    // A candidate whose first bytes `wanted` accepts is taken without asking
    // its type (a found picture costs open, read, close): in an asset folder
    // only a file holds such bytes. Any other candidate (every one when
    // `wanted` is null) is taken only when it is a file, as fullPath decides.
    std::string readHead(const std::string& name, std::uint8_t* head, std::size_t size, std::size_t& got,
                         bool (*wanted)(const std::uint8_t* head, std::size_t got)) const;

    // Atomic replace of `path` (an exact path, not searched). Returns success.
    // A failure is logged, or, with `failure`, described there instead (for a
    // thread that must not log).
    static bool writeAtomic(const std::string& path, const void* data, std::size_t size,
                            std::string* failure = nullptr);
    static bool writeAtomic(const std::string& path, const std::string& data) {
        return writeAtomic(path, data.data(), data.size());
    }

    // The calls writeAtomic makes (null: the real ones). The object must
    // outlive its use; install it while no write runs.
    static void setSystemCalls(FileSystemCalls* calls);
    // fsync calls made by writeAtomic so far (the file's and the directory's).
    static std::uint64_t syncCount();

    static bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }
    static bool removeFile(const std::string& path);  // true when the file is gone afterwards

private:
    // The places a relative name is looked for. Never changed once shared: a
    // change of paths makes a new one, so a look-up holds its own reference
    // instead of copying the paths under the lock.
    struct Places {
        std::vector<std::string> search;
        std::string writable;
    };
    Files();
    std::shared_ptr<const Places> places() const;
    void replacePlaces(Places places);   // under mutex_
    // Tries each place of `name` in order until `tryPath(path)` answers
    // true; returns that path, or the empty string.
    template <class Try>
    std::string firstCandidate(const std::string& name, Try&& tryPath) const;
    template <class Bytes>
    std::optional<Bytes> readWhole(const std::string& name) const;

    mutable std::mutex mutex_;
    std::shared_ptr<const Places> places_;
    std::atomic<std::uint64_t> writableGeneration_{0};
    std::atomic<std::uint64_t> pathsGeneration_{0};
};

}  // namespace eng
