#pragma once
// Writing files off the engine's thread: one writer thread for the process.
//
// - write(path, bytes, done) hands over the complete new content of `path`
//   (an exact path) and returns at once. The writer thread replaces the file
//   with Files::writeAtomic ("<path>.tmp", fsync, rename, fsync of the
//   directory). Any failed step, the directory's fsync included, is a failed
//   write: before the rename the previous file is untouched; when only the
//   directory's fsync failed, the new file is in place, whole, and the write
//   is still counted as failed (and made again).
// - Order: one write at a time, in the order of the latest hand-over of each
//   path. A hand-over for a path whose older bytes are still waiting replaces
//   them, so a burst of hand-overs makes one write, of the newest bytes.
// - Reads: latest(path) gives the newest bytes handed over for `path` until
//   they are known to be on disk (waiting, being written, or owed after a
//   failure). readPlistDict reads through it, so a load in this process sees
//   what was last handed over whether or not it has reached the disk.
// - Completion: `done(ok)` runs once, on the engine's thread (posted to the
//   TaskQueue, so at the start of a later frame), after the write that carried
//   these bytes, or newer bytes of the same path that replaced them, ended;
//   ok means those bytes are on disk.
// - Failures are logged (on the engine thread, through the TaskQueue; the
//   writer thread never logs) and owed: the bytes stay readable through latest()
//   and are written again at the next hand-over (of any path) and at the next
//   flush(), unless newer bytes replace them first. A retry carries no hooks.
// - flush() retries what is owed, then blocks until nothing is waiting or
//   being written; true when nothing is owed. flush(path) does the same for
//   one path. Background and exit call it, a credit that must be durable
//   before its handling ends waits with flush(path).
// - Deferred hand-overs: defer(path, handOver), on the engine thread, notes that
//   the engine thread owes a hand-over of `path` and makes it by calling
//   `handOver` (which calls write()) at the end of the frame it is made in
//   (handOverDeferred(), called by Engine::tick), or earlier, before any call
//   that needs the path's newest bytes: latest(path), flush(), flush(path) and
//   busy() hand it over first when called on the thread that deferred it (the
//   callback prints that thread's state; another thread's call leaves it for
//   the end of the frame, and so does not see it); discard(path) and discardAll() forget it unmade
//   (as a process that ends now would). owes() and counts() see only what
//   was handed over. A later defer of the same path replaces the callback.
//   Several saves of one frame so print their file once; the frame's rest is
//   microseconds, less than any write takes to reach the disk.
// - The thread starts at the first hand-over and lives for the process.
//   After fork() the child has an idle writer of its own, without the
//   parent's waiting writes (they are the parent's to make); its deferred
//   hand-overs stay due there, as the state they print was copied with them.
// Thread-safe: any call from any thread; hooks run on the engine's thread, a
// deferred hand-over only on the thread that deferred it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class FileWriter {
public:
    using Done = std::function<void(bool ok)>;

    static FileWriter& instance();

    void write(const std::string& path, std::string bytes, Done done = nullptr);

    void defer(const std::string& path, std::function<void()> handOver);
    // The end of a frame: every deferred hand-over is made. Nearly every
    // frame has none, and pays one load for it.
    static void handOverDeferred() {
        if (anyDeferred_.load(std::memory_order_acquire)) handOverAllDeferred();
    }

    std::optional<std::string> latest(const std::string& path) const;
    bool owes(const std::string& path) const;   // the last write of path failed
    bool busy() const;                          // a write waiting or running

    bool flush();
    bool flush(const std::string& path);

    // What a process that ends now loses: what is waiting or owed for `path`
    // (or for every path) is forgotten; a write already running is finished
    // first. A test's simulated restart uses it after a flush.
    void discard(const std::string& path);
    void discardAll();

    // Tests: every hand-over waits until the writer is idle again (its write
    // and any retry it started have ended; hooks are still posted to the
    // TaskQueue), so what a frame hands over is settled before the next frame
    // runs its tasks.
    void setWaitForEachWrite(bool on);

    struct Counts {
        std::uint64_t handedOver = 0;   // write() calls
        std::uint64_t written = 0;      // writes that reached the disk
        std::uint64_t failed = 0;       // write attempts that failed
    };
    Counts counts() const;

    struct State;

private:
    FileWriter();
    static void handOverDeferred(const std::string& path);
    [[gnu::noinline]] static void handOverAllDeferred();
    struct Deferred;
    static std::vector<Deferred> takeDeferred(const std::string* path, bool toMake);
    static std::vector<Deferred> deferred_;            // under a lock of its own
    static inline std::atomic<bool> anyDeferred_{false};   // deferred_ is not empty
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
};

}  // namespace eng
