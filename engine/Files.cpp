#include "engine/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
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

bool writeAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void syncDirectoryOf(const std::string& path) {
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

Files::Files() {
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    writable_ = withSeparator(ec ? std::string(".") : cwd.string());
}

Files& Files::instance() {
    static Files files;
    return files;
}

std::string Files::writablePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writable_;
}

void Files::setWritablePath(const std::string& dir) {
    std::string path = withSeparator(dir);
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) log("Files: cannot create writable directory %s: %s", path.c_str(), ec.message().c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    writable_ = path;
}

void Files::setSearchPaths(const std::vector<std::string>& dirs) {
    std::lock_guard<std::mutex> lock(mutex_);
    search_.clear();
    for (const auto& d : dirs) search_.push_back(withSeparator(d));
}

void Files::addSearchPath(const std::string& dir, bool front) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string d = withSeparator(dir);
    for (const auto& s : search_) if (s == d) return;
    if (front) search_.insert(search_.begin(), d); else search_.push_back(d);
}

std::vector<std::string> Files::searchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return search_;
}

std::string Files::fullPath(const std::string& name) const {
    if (name.empty()) return std::string();
    if (isAbsolute(name)) return isRegularFile(name) ? name : std::string();
    std::vector<std::string> dirs;
    std::string writable;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dirs = search_;
        writable = writable_;
    }
    for (const auto& d : dirs) {
        std::string p = d + name;
        if (isRegularFile(p)) return p;
    }
    std::string p = writable + name;
    if (isRegularFile(p)) return p;
    return std::string();
}

std::optional<std::string> Files::readText(const std::string& name) const {
    std::string path = fullPath(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::optional<std::vector<std::uint8_t>> Files::readBytes(const std::string& name) const {
    auto text = readText(name);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

bool Files::writeAtomic(const std::string& path, const void* data, std::size_t size) {
    if (path.empty()) return false;
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("Files: cannot open %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        log("Files: cannot write %s: %s", path.c_str(), std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }
    syncDirectoryOf(path);
    return true;
}

bool Files::removeFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return true;
    return errno == ENOENT;
}

}  // namespace eng
