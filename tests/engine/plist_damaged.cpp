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

// A raw NUL inside a string or a key used to abort in libplist (its getters
// assert that the text has no NUL). The text reads up to the NUL.
TEST(PlistDamaged, TextWithNulBytesReadsUpToTheNul) {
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

    // A NUL inside a key used to abort too; the key is cut the same way.
    eng::PlistDict keyed;
    ASSERT_TRUE(eng::parsePlistDict(plistOf("<key>gold\0junk</key><string>48200</string>"s), keyed));
    EXPECT_EQ(keyed["gold"].asString(), "48200");

    // A binary list carries lengths, so NULs reach its keys and strings directly:
    // {"gold\0junk": "48200\0x", "ticket": "37"}.
    const std::string binary(
        "bplist00\xd2\x01\x02\x03\x04\x59gold\x00junk\x56ticket\x57" "48200\x00x\x52" "37"
        "\x08\x0d\x17\x1e\x26\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x05"
        "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x29",
        78);
    eng::PlistDict fromBinary;
    ASSERT_TRUE(eng::parsePlistDict(binary, fromBinary));
    EXPECT_EQ(fromBinary["gold"].asString(), "48200");
    EXPECT_EQ(fromBinary["ticket"].asString(), "37");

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
