#pragma once
// A disk that fails on request: installed as the system calls of every atomic
// write while it lives (Files::setSystemCalls). fail(step, errno) makes that
// step of every write fail until recover(); hold() stops the next write inside
// its open until release(), so a test can hand more over while one runs.
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>

#include "engine/FileWriter.h"
#include "engine/Files.h"

namespace bingo_test {

class FaultyDisk : public eng::FileSystemCalls {
public:
    enum class Step { None, Open, Write, Fsync, Rename, DirSync };

    FaultyDisk() { eng::Files::setSystemCalls(this); }
    ~FaultyDisk() override {
        release();
        eng::FileWriter::instance().flush();
        eng::Files::setSystemCalls(nullptr);
    }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    void fail(Step step, int error) {
        error_ = error;
        step_ = step;
    }
    void recover() { step_ = Step::None; }

    void hold() {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = true;
    }
    void waitUntilHeld() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }

    int opens() const { return opens_; }

    int open(const char* path, int flags, mode_t mode) override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (holding_) {
                held_ = true;
                changed_.notify_all();
                changed_.wait(lock, [this] { return !holding_; });
                held_ = false;
            }
        }
        ++opens_;
        if (failing(Step::Open)) return -1;
        return FileSystemCalls::open(path, flags, mode);
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        if (failing(Step::Write)) return -1;
        return FileSystemCalls::write(fd, data, size);
    }
    int fsync(int fd) override {
        if (failing(Step::Fsync)) return -1;
        return FileSystemCalls::fsync(fd);
    }
    int rename(const char* from, const char* to) override {
        if (failing(Step::Rename)) return -1;
        return FileSystemCalls::rename(from, to);
    }
    int syncDirectory(const char* dir) override {
        if (failing(Step::DirSync)) return -1;
        return FileSystemCalls::syncDirectory(dir);
    }

private:
    bool failing(Step step) {
        if (step_ != step) return false;
        errno = error_;
        return true;
    }

    std::atomic<Step> step_{Step::None};
    std::atomic<int> error_{0};
    std::atomic<int> opens_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    bool held_ = false;
};

}  // namespace bingo_test
