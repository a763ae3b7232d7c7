/*
 * Follows a setting from the call that sets it to the file and back. A set changes memory at once;
 * a run of the task queue hands the changed store to FileWriter, which writes it away from the
 * engine thread, and reload reads the file again as a new process would. Settings, FileWriter and
 * TaskQueue are single shared instances, so each test first makes a TempDir, which moves the
 * writable path to a fresh directory and settles outstanding writes when it goes. The later tests
 * make the disk fail or set values from a second thread, and check that the last value still
 * arrives.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Settings.h"
#include "engine/TaskQueue.h"
#include "services_testdir.h"
#include "support/FaultyDisk.h"

using eng::Settings;
using bingo_test::FaultyDisk;
using services_test::TempDir;

TEST(ServicesSettings, EverySetSurvivesARestartWithoutFlush) {
    TempDir dir;
    auto& s = Settings::instance();
    s.setBool("eDataKind_IsSound", false);
    s.setInt("eDataKind_ReviewCount", 150);
    s.setInt("negative", -7);
    s.setFloat("volume", 0.2f);
    // Fixed notation with six decimals would store this as zero; the exact comparison after the
    // reload demands enough digits and an exponent or a long fraction.
    s.setFloat("tiny", 1.5e-7f);
    s.setString("eDataKind_UUID", "0A1B2C3D-0000-1000-8000-ABCDEF012345");
    s.setString("name", "Tom & <Jerry> \xED\x95\x9C");
    s.setString("empty", "");
    EXPECT_EQ(s.getInt("eDataKind_ReviewCount"), 150);  // visible at once

    // No frame has run and nothing was flushed, so reload itself has to see that the pending sets
    // reach the file before it reads.
    s.reload();  // what a new process would see
    EXPECT_FALSE(s.getBool("eDataKind_IsSound", true));
    EXPECT_EQ(s.getInt("eDataKind_ReviewCount"), 150);
    EXPECT_EQ(s.getInt("negative"), -7);
    EXPECT_EQ(s.getFloat("volume"), 0.2f);
    EXPECT_EQ(s.getFloat("tiny"), 1.5e-7f);
    EXPECT_EQ(s.getString("eDataKind_UUID"), "0A1B2C3D-0000-1000-8000-ABCDEF012345");
    EXPECT_EQ(s.getString("name"), "Tom & <Jerry> \xED\x95\x9C");
    // An empty string that was stored counts as present, so the default is not used for it.
    EXPECT_TRUE(s.has("empty"));
    EXPECT_EQ(s.getString("empty", "default"), "");

    s.remove("negative");
    s.reload();
    EXPECT_FALSE(s.has("negative"));
    EXPECT_EQ(s.getInt("negative", 3), 3);
    EXPECT_FALSE(std::filesystem::exists(s.filePath() + ".tmp"));
}

TEST(ServicesSettings, AbsentKeysAndTypeMismatchesReadAsTheDefault) {
    TempDir dir;
    auto& s = Settings::instance();
    EXPECT_TRUE(s.getBool("isAppFirst", true));
    EXPECT_EQ(s.getInt("eDataKind_RecentYear"), 0);
    EXPECT_EQ(s.getString("eDataKind_UUID"), "");

    s.setString("text", "15");
    s.setInt("number", 1);
    s.setBool("flag", true);
    s.setFloat("real", 2.5f);
    // Unlike PlistValue::asInt, which turns "15" into 15, the getters here don't convert: a stored
    // type other than the one asked for gives the default, even for an int read as a float.
    EXPECT_EQ(s.getInt("text", -1), -1);
    EXPECT_FALSE(s.getBool("number", false));
    EXPECT_EQ(s.getInt("flag", -1), -1);
    EXPECT_EQ(s.getInt("real", -1), -1);
    EXPECT_EQ(s.getFloat("number", -1.0f), -1.0f);
    EXPECT_EQ(s.getString("number", "d"), "d");

    // A set of another type replaces the key's type.
    s.setInt("text", 9);
    s.reload();
    EXPECT_EQ(s.getInt("text"), 9);
    EXPECT_EQ(s.getString("text", "d"), "d");
}

TEST(ServicesSettings, FollowsTheWritableDirectory) {
    TempDir first;
    Settings::instance().setInt("where", 1);
    {
        // The same Settings object must notice the new path by itself; no reload is called. The
        // value 1 set just before must neither show up here nor be lost.
        TempDir second;  // a fresh directory: a fresh, empty store
        EXPECT_FALSE(Settings::instance().has("where"));
        Settings::instance().setInt("where", 2);
        EXPECT_EQ(Settings::instance().filePath(), second.file(Settings::kFileName));
    }
    // The inner TempDir has put the first path back, and the store follows it to the first
    // directory's value, not the 2.
    EXPECT_EQ(Settings::instance().getInt("where"), 1);
}

TEST(ServicesSettings, UnreadableFileIsKeptAsideNotOverwritten) {
    TempDir dir;
    const std::string path = dir.file(Settings::kFileName);
    // The text stops inside a tag, like a file cut off while being written. The temporary stream
    // closes here, so reload finds these bytes.
    std::ofstream(path) << "<?xml version=\"1.0\"?><plist><dict><key>eDataKind_UUID</key><stri";
    eng::LogCapture logs;
    auto& s = Settings::instance();
    s.reload();
    EXPECT_EQ(s.getString("eDataKind_UUID", "none"), "none");
    EXPECT_TRUE(logs.contains("unreadable"));
    s.setInt("after", 1);
    s.reload();
    EXPECT_EQ(s.getInt("after"), 1);
    // The damaged bytes move to a .corrupt file beside the store, so the set above could write a
    // new file without destroying what might still be recovered.
    auto kept = eng::Files::instance().readText(path + ".corrupt");
    ASSERT_TRUE(kept.has_value());
    EXPECT_NE(kept->find("eDataKind_UUID"), std::string::npos);
}

TEST(ServicesSettings, AFailedWriteKeepsTheValueInMemoryAndTheOldFile) {
    TempDir dir;
    auto& s = Settings::instance();
    s.setInt("gold", 1);
    // Puts 1 on disk before the fault, so there is an old file to keep.
    ASSERT_TRUE(s.writeNow());
    std::filesystem::create_directory(s.filePath() + ".tmp");  // blocks the atomic replace
    eng::LogCapture logs;
    s.setInt("gold", 2);
    EXPECT_FALSE(s.writeNow());
    // The failure is reported through a queued task, so the log line is there only after the queue
    // has run.
    eng::TaskQueue::instance().runAll();  // the write's end reaches the engine thread
    EXPECT_EQ(s.getInt("gold"), 2);
    EXPECT_TRUE(logs.contains("cannot write"));
    // The directory still blocks the temporary name, so 2 can't be saved on the way; reading 1
    // shows that the old file is whole and that memory was replaced from it.
    s.reload();
    EXPECT_EQ(s.getInt("gold"), 1);
}

namespace {

// The store's file as the disk holds it, past the writer.
eng::PlistDict storeOnDisk() {
    // Reads with a plain stream instead of Settings or Files, so a value still waiting in memory
    // or in the writer can't pass for a saved one.
    std::ifstream in(Settings::instance().filePath(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    eng::PlistDict dict;
    eng::parsePlistDict(bytes.str(), dict);
    return dict;
}

// One engine frame as far as the store is concerned: the run hands over changed settings and
// delivers the outcome of finished writes.
void frame() { eng::TaskQueue::instance().runAll(); }

}  // namespace

TEST(ServicesSettings, ManySetsInOneFrameMakeOneWriteOffTheEngineThread) {
    TempDir dir;
    auto& s = Settings::instance();
    eng::FileWriter& writer = eng::FileWriter::instance();
    // The writer's counters run on through the whole process, so only differences from this point
    // mean anything.
    const auto before = writer.counts();
    for (int ad = 0; ad < 500; ++ad) s.setString("CDN_CROSS_URL" + std::to_string(ad), "http://ads/" + std::to_string(ad));
    // Even an explicit flush leaves the writing to the next run of the queue, so the 500 sets
    // still cost a single hand-over.
    s.flush();
    EXPECT_EQ(s.getString("CDN_CROSS_URL499"), "http://ads/499");  // in memory at once
    EXPECT_EQ(writer.counts().handedOver, before.handedOver);     // nothing written inside the frame

    frame();
    frame();  // nothing changed since: nothing more
    EXPECT_EQ(writer.counts().handedOver - before.handedOver, 1u);
    // Waits for the writer; without it the file could be read before the write is done.
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(storeOnDisk().size(), 500u);
}

TEST(ServicesSettings, AFailedWriteIsRetriedUntilTheDiskTakesIt) {
    struct Case { bool restart; const char* name; };
    for (const Case& c : {Case{false, "frames go on"}, Case{true, "the app restarts"}}) {
        TempDir dir;
        auto& s = Settings::instance();
        s.setInt("eDataKind_ReviewCount", 1);
        ASSERT_TRUE(s.writeNow());
        {
            FaultyDisk disk;
            // The first write fails at fsync. The writer must go on owing the file instead of
            // dropping the content.
            disk.fail(FaultyDisk::Step::Fsync, EIO);
            s.setInt("eDataKind_ReviewCount", 2);
            frame();
            eng::FileWriter::instance().flush();
            EXPECT_TRUE(eng::FileWriter::instance().owes(s.filePath())) << c.name;
            disk.recover();
            // The retries now meet a different fault, a full disk at the rename. Through 120
            // frames the file must still hold the old 1.
            disk.fail(FaultyDisk::Step::Rename, ENOSPC);
            for (int i = 0; i < 120; ++i) frame();
            eng::FileWriter::instance().flush();
            EXPECT_EQ(storeOnDisk()["eDataKind_ReviewCount"].asInt(), 1) << c.name;
            disk.recover();
            // Once the disk works, either way must be enough alone: a reload, which has to get the
            // owed write out before reading, or 60 more frames that bring the retry round.
            if (c.restart) {
                s.reload();
            } else {
                for (int i = 0; i < 60; ++i) frame();
                eng::FileWriter::instance().flush();
            }
        }
        EXPECT_FALSE(eng::FileWriter::instance().owes(s.filePath())) << c.name;
        EXPECT_EQ(storeOnDisk()["eDataKind_ReviewCount"].asInt(), 2) << c.name;
        s.reload();
        EXPECT_EQ(s.getInt("eDataKind_ReviewCount"), 2) << c.name;
    }
}

TEST(ServicesSettings, SetsFromAnotherThreadWhileFramesGoOnAllReachTheFile) {
    // The Java part stores what it reports from its own thread while the
    // engine's frames hand the store over; the frame after the last set
    // hands over the last of them.
    TempDir dir;
    auto& s = Settings::instance();
    eng::FileWriter& writer = eng::FileWriter::instance();
    s.setInt("eDataKind_ReviewCount", 0);
    // Hands over the first value before the counters are read, so it doesn't count against the
    // frames below.
    frame();
    const auto before = writer.counts();
    std::atomic<bool> javaDone{false};
    std::thread java([&] {
        for (int i = 1; i <= 300; ++i) {
            s.setInt("eDataKind_ReviewCount", i);
            s.setString("CDN_CROSS_URL" + std::to_string(i % 7), "http://ads/" + std::to_string(i));
        }
        // Set after the last store, so once the loop sees it, all 300 rounds are in memory, though
        // perhaps not yet handed over.
        javaDone = true;
    });
    int frames = 0;
    while (!javaDone) {
        frame();
        ++frames;
    }
    java.join();
    // The final sets may have come after the last frame in the loop took its copy, so one more
    // frame is needed before the flush.
    frame();
    ++frames;
    ASSERT_TRUE(writer.flush());
    // A frame makes at most one hand-over, and none if nothing has changed, hence less or equal.
    EXPECT_LE(writer.counts().handedOver - before.handedOver, static_cast<std::uint64_t>(frames));
    eng::PlistDict disk = storeOnDisk();
    EXPECT_EQ(disk["eDataKind_ReviewCount"].asInt(), 300);
    for (int k = 0; k < 7; ++k) {
        // The largest i up to 300 with i % 7 == k, the last one stored under that key. For k = 0,
        // 300 % 7 is 6, giving 294; for k = 6, 294 % 7 is 0, giving 300.
        const int last = 300 - ((300 - k) % 7);
        EXPECT_EQ(disk["CDN_CROSS_URL" + std::to_string(k)].asString(), "http://ads/" + std::to_string(last)) << k;
    }
}
