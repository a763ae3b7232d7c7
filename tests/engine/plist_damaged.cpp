// Property lists damaged the way files on a phone get damaged (blocks of zero
// bytes after a power cut, a cloud copy cut short): reading them must never
// end the process.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/Plist.h"
#include "services_testdir.h"

namespace {

std::string plistOf(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n";
}

}  // namespace

// A raw NUL inside a string used to abort in libplist (its string getter
// asserts that the text has no NUL). The text reads up to the NUL.
TEST(PlistDamaged, StringWithNulBytesReadsUpToTheNul) {
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string file;
        std::string gold;
    } cases[] = {
        {"NUL in the middle", plistOf("<key>gold</key><string>12\0"s "34</string>"), "12"},
        {"zero block", plistOf("<key>gold</key><string>"s + std::string(64, '\0') + "5</string>"), ""},
        {"NUL first in a later entry",
         plistOf("<key>gold</key><string>700</string><key>name</key><string>\0Bob</string>"s), "700"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::PlistDict dict;
        ASSERT_TRUE(eng::parsePlistDict(c.file, dict));
        EXPECT_EQ(dict["gold"].asString(), c.gold);
        if (dict.count("name")) {
            EXPECT_EQ(dict["name"].asString(), "");
        }
    }

    // The same through a file, and the writer's text reads back.
    services_test::TempDir dir;
    const std::string path = dir.file("damaged.plist");
    std::ofstream(path, std::ios::binary) << cases[0].file;
    eng::PlistDict dict;
    ASSERT_EQ(eng::readPlistDict(path, dict), eng::PlistRead::Ok);
    ASSERT_TRUE(eng::writePlistDict(path, dict));
    ASSERT_EQ(eng::readPlistDict(path, dict), eng::PlistRead::Ok);
    EXPECT_EQ(dict["gold"].asString(), "12");
}
