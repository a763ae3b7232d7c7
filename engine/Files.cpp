#include "engine/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/Log.h"

namespace eng {
namespace {

std::string withSeparator(std::string dir) {
    if (dir.empty()) return "./";
    if (dir.back() != '/') dir += '/';
    return dir;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isRegularFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Opens a candidate of a read: its descriptor, or -1. On -1, `isFile` says
// whether it is still the file found (one that is there but cannot be
// opened), as stat would tell. Only a missing name, or a path through
// something that is not a directory, is known to be no file without asking.
int openCandidate(const std::string& path, bool& isFile) {
    // Non-blocking, so that a pipe by that name cannot stall the open (it is
    // then passed over as not a file); a file reads as without it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) return fd;
    isFile = errno != ENOENT && errno != ENOTDIR && isRegularFile(path);
    return -1;
}

// Up to `size` bytes from `fd` (fewer at its end); `error` is the errno of a
// failed read, else 0.
std::size_t readSome(int fd, std::uint8_t* out, std::size_t size, int& error) {
    std::size_t got = 0;
    error = 0;
    while (got < size) {
        ssize_t n = ::read(fd, out + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

FileSystemCalls g_realCalls;
std::atomic<FileSystemCalls*> g_calls{&g_realCalls};
std::atomic<std::uint64_t> g_syncs{0};

bool writeAll(FileSystemCalls& calls, int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = calls.write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

Files::Files() {
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    Places places;
    places.writable = withSeparator(ec ? std::string(".") : cwd.string());
    replacePlaces(std::move(places));
}

Files& Files::instance() {
    static Files files;
    return files;
}

std::shared_ptr<const Files::Places> Files::places() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return places_;
}

void Files::replacePlaces(Places places) { places_ = std::make_shared<const Places>(std::move(places)); }

std::string Files::writablePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return places_->writable;
}

void Files::setWritablePath(const std::string& dir) {
    std::string path = withSeparator(dir);
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) log("Files: cannot create writable directory %s: %s", path.c_str(), ec.message().c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    Places next = *places_;
    next.writable = std::move(path);
    replacePlaces(std::move(next));
    ++writableGeneration_;
    ++pathsGeneration_;
}

void Files::setSearchPaths(const std::vector<std::string>& dirs) {
    Places next;
    for (const auto& d : dirs) next.search.push_back(withSeparator(d));
    std::lock_guard<std::mutex> lock(mutex_);
    next.writable = places_->writable;
    replacePlaces(std::move(next));
    ++pathsGeneration_;
}

void Files::addSearchPath(const std::string& dir, bool front) {
    std::string d = withSeparator(dir);
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& s : places_->search) if (s == d) return;
    Places next = *places_;
    if (front) next.search.insert(next.search.begin(), std::move(d)); else next.search.push_back(std::move(d));
    replacePlaces(std::move(next));
    ++pathsGeneration_;
}

std::vector<std::string> Files::searchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return places_->search;
}

template <class Try>
std::string Files::firstCandidate(const std::string& name, Try&& tryPath) const {
    if (name.empty()) return std::string();
    if (isAbsolute(name)) return tryPath(name) ? name : std::string();
    const std::shared_ptr<const Places> places = this->places();
    std::string path;
    const auto at = [&](const std::string& dir) {
        path.reserve(dir.size() + name.size());
        path.assign(dir).append(name);
        return tryPath(path);
    };
    for (const auto& d : places->search)
        if (at(d)) return path;
    if (at(places->writable)) return path;
    return std::string();
}

std::string Files::fullPath(const std::string& name) const {
    return firstCandidate(name, [](const std::string& path) { return isRegularFile(path); });
}

std::string Files::readHead(const std::string& name, std::uint8_t* head, std::size_t size, std::size_t& got,
                            bool (*wanted)(const std::uint8_t*, std::size_t)) const {
    got = 0;
    return firstCandidate(name, [&](const std::string& path) {
        bool isFile = false;
        const int fd = openCandidate(path, isFile);
        if (fd < 0) return isFile;
        int error = 0;
        got = readSome(fd, head, size, error);
        // A directory fails its read (EISDIR) and is no file; whatever else
        // is not what the caller wants is asked what it is.
        bool take = got > 0 && wanted && wanted(head, got);
        if (!take && error != EISDIR) take = isRegularFile(fd);
        ::close(fd);
        if (!take) got = 0;
        return take;
    });
}

template <class Bytes>
std::optional<Bytes> Files::readWhole(const std::string& name) const {
    std::optional<Bytes> bytes;
    firstCandidate(name, [&](const std::string& path) {
        bool isFile = false;
        const int fd = openCandidate(path, isFile);
        if (fd < 0) return isFile;   // found, but it cannot be read
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return false;
        }
        // Room for the whole file and a byte more, so that the read which
        // meets its end needs no larger buffer; a file that grows meanwhile
        // is read to its new end.
        Bytes data(static_cast<std::size_t>(st.st_size) + 1, 0);
        std::size_t got = 0;
        bool ok = true;
        for (;;) {
            if (got == data.size()) data.resize(data.size() * 2);
            ssize_t n = ::read(fd, &data[0] + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ok = false;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        if (ok) {
            data.resize(got);
            bytes = std::move(data);
        }
        return true;
    });
    return bytes;
}

std::optional<std::string> Files::readText(const std::string& name) const { return readWhole<std::string>(name); }

std::optional<std::vector<std::uint8_t>> Files::readBytes(const std::string& name) const {
    return readWhole<std::vector<std::uint8_t>>(name);
}

int FileSystemCalls::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileSystemCalls::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int FileSystemCalls::fsync(int fd) { return ::fsync(fd); }
int FileSystemCalls::close(int fd) { return ::close(fd); }
int FileSystemCalls::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileSystemCalls::unlink(const char* path) { return ::unlink(path); }

int FileSystemCalls::syncDirectory(const char* dir) {
    int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    errno = err;
    return rc;
}

void Files::setSystemCalls(FileSystemCalls* calls) { g_calls.store(calls ? calls : &g_realCalls); }

std::uint64_t Files::syncCount() { return g_syncs.load(); }

namespace {

void report(std::string* failure, const char* fmt, const std::string& path, int error) {
    char line[1024];
    std::snprintf(line, sizeof line, fmt, path.c_str(), std::strerror(error));
    if (failure) *failure = line;
    else log("%s", line);
}

}  // namespace

bool Files::writeAtomic(const std::string& path, const void* data, std::size_t size, std::string* failure) {
    if (path.empty()) return false;
    FileSystemCalls& calls = *g_calls.load();
    const std::string tmp = path + ".tmp";
    int fd = calls.open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        report(failure, "Files: cannot open %s: %s", tmp, errno);
        return false;
    }
    bool ok = writeAll(calls, fd, data, size);
    if (ok) {
        ++g_syncs;
        ok = calls.fsync(fd) == 0;
    }
    int err = errno;
    if (calls.close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && calls.rename(tmp.c_str(), path.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        report(failure, "Files: cannot write %s: %s", path, err);
        calls.unlink(tmp.c_str());
        return false;
    }
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    if (dir.empty()) dir = ".";
    ++g_syncs;
    if (calls.syncDirectory(dir.c_str()) != 0) {
        // The new file is in place, but its name may not be on the disk yet.
        report(failure, "Files: cannot sync the directory of %s: %s", path, errno);
        return false;
    }
    return true;
}

bool Files::removeFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return true;
    return errno == ENOENT;
}

}  // namespace eng
