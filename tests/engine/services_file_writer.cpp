// The file writer: bursts make one write, reads see the newest bytes, a write
// that fails at any step keeps the last good file and is made again later.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/TaskQueue.h"
#include "services_testdir.h"
#include "support/FaultyDisk.h"

using bingo_test::FaultyDisk;
using eng::FileWriter;
using services_test::TempDir;

namespace {

// What the disk holds, past the writer.
std::string onDisk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

TEST(FileWriter, ABurstMakesOneWriteOfTheNewestBytesAndReadsSeeThemAtOnce) {
    TempDir dir;
    FileWriter& writer = FileWriter::instance();
    const std::string a = dir.file("a.plist");
    const std::string b = dir.file("b.plist");
    FaultyDisk disk;
    std::vector<std::pair<std::string, bool>> done;
    auto hook = [&done](const char* name) { return [&done, name](bool ok) { done.emplace_back(name, ok); }; };

    disk.hold();
    writer.write(a, "a1", hook("a1"));
    disk.waitUntilHeld();  // a1 is being written
    const auto before = writer.counts();
    writer.write(a, "a2", hook("a2"));
    writer.write(b, "b1", hook("b1"));
    writer.write(a, "a3", hook("a3"));
    EXPECT_EQ(writer.latest(a), "a3");
    EXPECT_EQ(writer.latest(b), "b1");
    EXPECT_TRUE(writer.busy());
    disk.release();
    EXPECT_TRUE(writer.flush());

    // a1 was running; a2 was replaced by a3 before its turn; b1 was handed
    // over before a3, so it went first: three writes for four hand-overs.
    EXPECT_EQ(writer.counts().written - before.written, 3u);
    EXPECT_EQ(onDisk(a), "a3");
    EXPECT_EQ(onDisk(b), "b1");
    EXPECT_FALSE(writer.latest(a).has_value());  // on disk: reads go there again
    EXPECT_FALSE(std::filesystem::exists(a + ".tmp"));

    // Completions come on the engine thread's next run, never on the writer's.
    EXPECT_TRUE(done.empty());
    eng::TaskQueue::instance().runAll();
    using Done = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(done, (Done{{"a1", true}, {"b1", true}, {"a2", true}, {"a3", true}}));
}

TEST(FileWriter, AWriteFailingAtAnyStepKeepsTheLastGoodFileAndIsMadeAgain) {
    struct Case { FaultyDisk::Step step; int error; const char* name; };
    const Case cases[] = {
        {FaultyDisk::Step::Open, ENOSPC, "open ENOSPC"},     {FaultyDisk::Step::Write, ENOSPC, "write ENOSPC"},
        {FaultyDisk::Step::Write, EIO, "write EIO"},          {FaultyDisk::Step::Fsync, EIO, "fsync EIO"},
        {FaultyDisk::Step::Fsync, ENOSPC, "fsync ENOSPC"},    {FaultyDisk::Step::Rename, EIO, "rename EIO"},
        {FaultyDisk::Step::DirSync, EIO, "dir fsync EIO"},    {FaultyDisk::Step::DirSync, ENOSPC, "dir fsync ENOSPC"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        FileWriter& writer = FileWriter::instance();
        const std::string path = dir.file("game.plist");
        FaultyDisk disk;
        eng::LogCapture logs;
        writer.write(path, "good");
        ASSERT_TRUE(writer.flush()) << c.name;

        disk.fail(c.step, c.error);
        bool reported = true;
        writer.write(path, "newer", [&reported](bool ok) { reported = ok; });
        EXPECT_FALSE(writer.flush()) << c.name;
        eng::TaskQueue::instance().runAll();
        EXPECT_FALSE(reported) << c.name;
        EXPECT_TRUE(writer.owes(path)) << c.name;
        EXPECT_TRUE(logs.contains("write of " + path + " failed")) << c.name;
        // Nothing half-written: the old file, or (the directory's fsync being
        // the last step) the new one whole; no temporary file left.
        const std::string disk1 = onDisk(path);
        if (c.step == FaultyDisk::Step::DirSync) EXPECT_EQ(disk1, "newer") << c.name;
        else EXPECT_EQ(disk1, "good") << c.name;
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << c.name;
        // This process reads what it handed over.
        EXPECT_EQ(writer.latest(path), "newer") << c.name;

        // Still failing: the next hand-over of another file tries it again.
        const int opens = disk.opens();
        writer.write(dir.file("other"), "x");
        EXPECT_FALSE(writer.flush()) << c.name;
        EXPECT_GE(disk.opens() - opens, 2) << c.name;

        // The disk recovers: the next write of anything makes the owed one good.
        disk.recover();
        writer.write(dir.file("other"), "y");
        EXPECT_TRUE(writer.flush()) << c.name;
        EXPECT_FALSE(writer.owes(path)) << c.name;
        EXPECT_EQ(onDisk(path), "newer") << c.name;
    }
}

TEST(FileWriter, FlushOfOnePathRetriesItAndAnOwedWriteReplacedByNewerBytesIsNotMade) {
    TempDir dir;
    FileWriter& writer = FileWriter::instance();
    const std::string path = dir.file("settings.plist");
    FaultyDisk disk;
    disk.fail(FaultyDisk::Step::Rename, EIO);
    writer.write(path, "v1");
    EXPECT_FALSE(writer.flush(path));
    disk.recover();
    EXPECT_TRUE(writer.flush(path));
    EXPECT_EQ(onDisk(path), "v1");

    disk.fail(FaultyDisk::Step::Fsync, EIO);
    writer.write(path, "v2");
    writer.flush();
    disk.recover();
    writer.write(path, "v3");
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(onDisk(path), "v3");
    EXPECT_FALSE(writer.owes(path));
}

TEST(FileWriter, DiscardForgetsWhatAnEndingProcessCouldNotWrite) {
    TempDir dir;
    FileWriter& writer = FileWriter::instance();
    const std::string path = dir.file("game.plist");
    writer.write(path, "kept");
    writer.flush();
    FaultyDisk disk;
    disk.fail(FaultyDisk::Step::Open, EIO);
    writer.write(path, "lost");
    writer.flush();
    writer.discard(path);
    EXPECT_FALSE(writer.owes(path));
    EXPECT_FALSE(writer.latest(path).has_value());
    disk.recover();
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(onDisk(path), "kept");
}

// A deferred hand-over prints the state of the thread that deferred it: a
// flush, a read or a busy check from another thread (an HTTP or writer
// callback) leaves it for that thread, which makes it once at its end of frame.
TEST(FileWriter, ADeferredHandOverIsMadeOnlyByTheThreadThatDeferredIt) {
    TempDir dir;
    FileWriter& writer = FileWriter::instance();
    const std::string path = dir.file("game.plist");
    int made = 0;
    writer.defer(path, [&] {
        ++made;
        writer.write(path, "saved");
    });
    std::thread other([&] {
        writer.busy();
        writer.latest(path);
        writer.flush();
    });
    other.join();
    EXPECT_EQ(made, 0);
    FileWriter::handOverDeferred();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(onDisk(path), "saved");
    FileWriter::handOverDeferred();
    EXPECT_EQ(made, 1);
}
