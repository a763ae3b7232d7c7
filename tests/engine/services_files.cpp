/*
 * Tests how file names are resolved and how files are read and written, against real files in a
 * temporary folder. A relative name is looked up in the search folders in order and then in the
 * writable path, and the whole-file reads, the header read and the texture cache have to settle on
 * the same file. Files and TextureCache are shared by the whole process, so the tests that change
 * the search paths put the old ones back, and the last test also empties the cache.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "services_testdir.h"

using eng::Files;
using services_test::TempDir;

namespace {
// Creates the folders above the file first, since an ofstream does not make them and would fail to
// open without throwing.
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
    // Folder a comes first, so x.ogg, present in both, resolves to a's copy. saved.plist lies in
    // neither folder and is found through the writable path.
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
    // Shorter than the first text, so a write over the old bytes would leave the tail of the first
    // behind and the read would show it.
    ASSERT_TRUE(Files::writeAtomic(path, "second"));
    EXPECT_EQ(*Files::instance().readText(path), "second");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // The temporary name is taken by a directory: the write fails and the
    // previous file is untouched.
    std::filesystem::create_directory(path + ".tmp");
    EXPECT_FALSE(Files::writeAtomic(path, "third"));
    EXPECT_EQ(*Files::instance().readText(path), "second");

    // Unlike put, writeAtomic does not create missing folders.
    EXPECT_FALSE(Files::writeAtomic(dir.file("no/such/dir/file"), "x"));
}

namespace {

// Root opens any file whatever its mode. For the length of a case the test's
// thread gives that right up (its effective capabilities), so that a file or
// folder of mode 000 cannot be read, as for the game on a phone.
class WithoutRootsReadRight {
public:
    WithoutRootsReadRight() {
        // A pid of 0 in the header means the calling thread. Version 3 of the call splits the
        // capability sets over two structs of 32 bits per set, hence the arrays of two.
        syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct fewer[2] = {saved_[0], saved_[1]};
        // Both rights have numbers below 32, so their bits are in the first struct. Just the
        // effective set loses them; they stay permitted, which is what lets the destructor take
        // them back.
        fewer[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &header_, fewer);
    }
    ~WithoutRootsReadRight() { syscall(SYS_capset, &header_, saved_); }
    WithoutRootsReadRight(const WithoutRootsReadRight&) = delete;
    WithoutRootsReadRight& operator=(const WithoutRootsReadRight&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

std::string bytesOf(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Makes a PNG signature and an IHDR chunk with no image data, 33 bytes in all: the chunk length 13
// covers width, height and five format bytes, and four zeros stand where the checksum goes. The
// shifts write the sizes high byte first, so 20 becomes 0, 0, 0, 20.
std::vector<std::uint8_t> png(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(w >> s));
    for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(h >> s));
    for (std::uint8_t x : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(x);
    return b;
}

}  // namespace

// Whatever stands under a name in the first asset folder, the picture cache,
// the whole-file reads, the header read and fullPath agree on which file the
// name is, and a file found that cannot be read is not passed over for the
// copy in the next folder.
TEST(ServicesFiles, EveryReadFindsTheFileFullPathFinds) {
    enum Found { InFirst, InFirstUnreadable, InSecond };
    struct Case {
        const char* what;
        const char* name;
        // Makes what stands at `at` in the first folder (`dir`: that folder).
        void (*make)(const std::string& at, const std::string& dir);
        Found found;
        int width;   // of the picture loaded; 0: none loads
    };
    namespace fs = std::filesystem;
    const Case cases[] = {
        {"nothing", "p.png", [](const std::string&, const std::string&) {}, InSecond, 10},
        {"a folder", "p.png", [](const std::string& at, const std::string&) { fs::create_directories(at); }, InSecond, 10},
        {"a link to a picture", "p.png",
         [](const std::string& at, const std::string& dir) {
             put(dir + "elsewhere/real.png", bytesOf(png(20, 20)));
             // The path expected later is that of the link itself, not of the picture it leads to.
             fs::create_symlink(dir + "elsewhere/real.png", at);
         },
         InFirst, 20},
        {"a dangling link", "p.png",
         [](const std::string& at, const std::string& dir) { fs::create_symlink(dir + "gone.png", at); }, InSecond, 10},
        {"a link to a folder", "p.png",
         [](const std::string& at, const std::string& dir) { fs::create_directory_symlink(dir, at); }, InSecond, 10},
        {"a link to itself", "p.png", [](const std::string& at, const std::string&) { fs::create_symlink(at, at); },
         InSecond, 10},
        {"a pipe", "p.png", [](const std::string& at, const std::string&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
         InSecond, 10},
        {"a picture nobody may read", "p.png",
         [](const std::string& at, const std::string&) {
             put(at, bytesOf(png(20, 20)));
             fs::permissions(at, fs::perms::none);
         },
         InFirstUnreadable, 0},
        {"a picture in a folder nobody may enter", "sub/p.png",
         [](const std::string& at, const std::string& dir) {
             put(at, bytesOf(png(20, 20)));
             // With the folder closed the file cannot even be seen, so the search goes on to the
             // second folder; a file that is seen but has mode 000 ends the search.
             fs::permissions(dir + "sub", fs::perms::none);
         },
         InSecond, 10},
        {"an empty file", "p.png", [](const std::string& at, const std::string&) { put(at, ""); }, InFirst, 0},
        {"a file that is no picture", "p.png", [](const std::string& at, const std::string&) { put(at, "hello"); },
         InFirst, 0},
    };
    TempDir dir;
    auto& files = Files::instance();
    const auto old = files.searchPaths();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string first = dir.file(std::to_string(n) + "/a/");
        const std::string second = dir.file(std::to_string(n++) + "/b/");
        fs::create_directories(first);
        // The second folder's picture is 10 wide and a picture in the first is 20, so the width
        // tells which one was loaded.
        put(second + c.name, bytesOf(png(10, 10)));
        files.setSearchPaths({first, second});
        // Most cases reuse the name p.png, so a texture kept from the case before could answer in
        // place of the file.
        eng::TextureCache::instance().clear();
        const std::string at = first + c.name;
        c.make(at, first);
        const std::string expected = c.found == InSecond ? second + c.name : at;
        std::string content;
        // Read with the rights still in place. For the unreadable file content stays empty, which
        // fits the 0 bytes expected of readHead later.
        if (c.found != InFirstUnreadable) {
            content = *files.readText(expected);
        }

        // Comes after the setup, which may need the rights, and ends with the loop body, so the
        // next case has them again for its own folders.
        WithoutRootsReadRight asAPlayer;
        if (c.found == InFirstUnreadable) {
            ASSERT_LT(::open(at.c_str(), O_RDONLY), 0) << "the file must be unreadable for the case to mean anything";
        }

        EXPECT_EQ(files.fullPath(c.name), expected);
        EXPECT_EQ(files.exists(c.name), true);
        const auto text = files.readText(c.name);
        const auto bytes = files.readBytes(c.name);
        ASSERT_EQ(text.has_value(), c.found != InFirstUnreadable);
        ASSERT_EQ(bytes.has_value(), c.found != InFirstUnreadable);
        if (text) {
            EXPECT_EQ(*text, content);
            EXPECT_EQ(bytesOf(*bytes), content);
        }

        std::uint8_t head[16];
        // 99 is more than head can hold, so the check passes only if readHead sets got. A picture
        // of 33 bytes gives 16, "hello" gives 5, and an empty or unreadable file gives 0.
        std::size_t got = 99;
        EXPECT_EQ(files.readHead(c.name, head, sizeof head, got, nullptr), expected);
        EXPECT_EQ(got, std::min(content.size(), sizeof head));
        EXPECT_EQ(std::string(head, head + got), content.substr(0, got));

        eng::LogCapture logs;
        eng::Texture* t = eng::TextureCache::instance().load(c.name);
        EXPECT_EQ(logs.contains(std::string("texture: cannot load ") + c.name), c.width == 0);
        ASSERT_EQ(t != nullptr, c.width != 0);
        if (t) {
            EXPECT_EQ(t->getFullPath(), expected);
            EXPECT_EQ(t->getPixelWidth(), c.width);
        }
    }
    eng::TextureCache::instance().clear();
    files.setSearchPaths(old);
    // Leave the folders removable.
    for (int i = 0; i < n; ++i) {
        // Just one case has a folder named sub under a, so for the others the call fails and ec
        // takes the error instead of an exception being thrown.
        std::error_code ec;
        fs::permissions(dir.file(std::to_string(i) + "/a/sub"), fs::perms::owner_all, ec);
    }
}
