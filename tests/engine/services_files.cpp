#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Files.h"
#include "services_testdir.h"

using eng::Files;
using services_test::TempDir;

namespace {
void put(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}
}  // namespace

TEST(ServicesFiles, WritablePathEndsWithSeparatorAndIsCreated) {
    TempDir dir;
    Files::instance().setWritablePath(dir.path() + "nested/deeper");
    EXPECT_EQ(Files::instance().writablePath(), dir.path() + "nested/deeper/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "nested/deeper"));
}

TEST(ServicesFiles, SearchPathsResolveInOrderThenWritable) {
    TempDir dir;
    put(dir.file("a/sound/x.ogg"), "from a");
    put(dir.file("b/sound/x.ogg"), "from b");
    put(dir.file("b/only_b.txt"), "b");
    put(dir.file("saved.plist"), "w");
    auto& files = Files::instance();
    const auto old = files.searchPaths();
    files.setSearchPaths({dir.file("a"), dir.file("b")});

    EXPECT_EQ(files.fullPath("sound/x.ogg"), dir.file("a/sound/x.ogg"));
    EXPECT_EQ(files.fullPath("only_b.txt"), dir.file("b/only_b.txt"));
    EXPECT_EQ(files.fullPath("saved.plist"), dir.file("saved.plist"));
    EXPECT_EQ(files.fullPath("nothing.txt"), "");
    EXPECT_EQ(files.fullPath(dir.file("b/only_b.txt")), dir.file("b/only_b.txt"));  // absolute as is
    EXPECT_FALSE(files.exists(dir.file("b/none")));
    EXPECT_FALSE(files.exists("a"));  // a directory is not a file

    files.addSearchPath(dir.file("b"), /*front=*/true);  // already there: not added twice
    EXPECT_EQ(files.searchPaths().size(), 2u);
    files.setSearchPaths(old);
}

TEST(ServicesFiles, ReadsTellMissingFromEmpty) {
    TempDir dir;
    put(dir.file("empty.txt"), "");
    put(dir.file("bin.dat"), std::string("a\0b\xff", 4));
    auto& files = Files::instance();
    EXPECT_FALSE(files.readText(dir.file("missing.txt")).has_value());
    ASSERT_TRUE(files.readText(dir.file("empty.txt")).has_value());
    EXPECT_EQ(*files.readText(dir.file("empty.txt")), "");
    auto bytes = files.readBytes(dir.file("bin.dat"));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{'a', 0, 'b', 0xff}));
}

TEST(ServicesFiles, AtomicWriteReplacesWholeAndFailsCleanly) {
    TempDir dir;
    const std::string path = dir.file("data.bin");
    ASSERT_TRUE(Files::writeAtomic(path, "first version, long"));
    ASSERT_TRUE(Files::writeAtomic(path, "second"));
    EXPECT_EQ(*Files::instance().readText(path), "second");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // The temporary name is taken by a directory: the write fails and the
    // previous file is untouched.
    std::filesystem::create_directory(path + ".tmp");
    EXPECT_FALSE(Files::writeAtomic(path, "third"));
    EXPECT_EQ(*Files::instance().readText(path), "second");

    EXPECT_FALSE(Files::writeAtomic(dir.file("no/such/dir/file"), "x"));
}
