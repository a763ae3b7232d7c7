/*
 * Pins down how property list dictionaries go to disk and come back, using real files in a
 * temporary directory. Values are written with writePlistDict or planted as raw text, then read
 * with readPlistDict, whose result tells a missing file from an unreadable one. The conversion
 * test needs no file and fixes what asInt, asDouble, asBool and asString give for values of
 * another type. The later tests cover files that are absent, damaged or left half written, and
 * expect an earlier good file to survive a write that fails.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "engine/Files.h"
#include "engine/Plist.h"
#include "services_testdir.h"

using eng::PlistArray;
using eng::PlistDict;
using eng::PlistRead;
using eng::PlistValue;
using services_test::TempDir;

namespace {
// The temporary stream closes at the end of the statement, so the text is in the file before the
// caller reads it. Binary mode keeps the bytes exactly as given.
void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
}  // namespace

TEST(ServicesPlist, RoundTripKeepsEscapedUnicodeAndEmptyStrings) {
    TempDir dir;
    PlistDict d;
    d["eDataKind_Name"] = "Tom & <Jerry> \"q\" 'a'";
    d["empty"] = "";
    d[""] = "empty key";
    d["korean"] = "\xED\x95\x9C\xEA\xB8\x80 \xF0\x9F\x8E\xB1";  // Hangul and an emoji (4-byte)
    // Written without escaping, this value would close its own string element and the key would
    // open a tag.
    d["key & <odd>"] = "]]> </string>";
    d["gold"] = "13600";
    d["negative"] = -42;
    // LLONG_MIN has no positive counterpart in long long, so reading the digits first and negating
    // afterwards would overflow.
    d["big"] = static_cast<long long>(LLONG_MIN);
    // 0.1 has no exact binary form, so it compares equal afterwards only if enough digits were
    // written.
    d["real"] = 0.1;
    d["flag"] = true;
    d["off"] = false;
    d["list"] = PlistArray{PlistValue("a"), PlistValue(1), PlistValue(PlistDict{{"x", PlistValue("y")}})};
    d["nested"] = PlistDict{{"inner", PlistValue("v")}};

    const std::string path = dir.file("round.plist");
    ASSERT_TRUE(eng::writePlistDict(path, d));
    PlistDict back;
    ASSERT_EQ(eng::readPlistDict(path, back), PlistRead::Ok);
    EXPECT_EQ(back, d);
    EXPECT_EQ(back["negative"].asInt(), -42);

    // The round trip alone could pass with a matching mistake in writer and reader, so the raw
    // text is checked for real XML escapes too.
    const std::string xml = *eng::Files::instance().readText(path);
    EXPECT_NE(xml.find("<?xml"), std::string::npos);
    EXPECT_NE(xml.find("Tom &amp; &lt;Jerry&gt;"), std::string::npos);
}

TEST(ServicesPlist, MalformedTextIsWrittenAsValidUtf8AndReadsBack) {
    TempDir dir;
    PlistDict d;
    // 0xFF can't occur in UTF-8, 0xC3 opens a two-byte sequence that "(" doesn't continue, and XML
    // 1.0 forbids 0x01. Each of the three bytes comes back as U+FFFD (EF BF BD), while the "("
    // after 0xC3 is kept.
    d["bad"] = std::string("ab\xff\xc3(\x01z");     // stray bytes and a control character
    d[std::string("k\xfe")] = "v";
    const std::string path = dir.file("bad.plist");
    ASSERT_TRUE(eng::writePlistDict(path, d));
    PlistDict back;
    ASSERT_EQ(eng::readPlistDict(path, back), PlistRead::Ok);
    EXPECT_EQ(back["bad"].asString(), "ab\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBDz");
    EXPECT_EQ(back["k\xEF\xBF\xBD"].asString(), "v");
    // plistSafeText gives the same text as a write and a read, so a caller can work out beforehand
    // what a string will become.
    EXPECT_EQ(eng::plistSafeText(d["bad"].asString()), back["bad"].asString());
}

TEST(ServicesPlist, TolerantConversions) {
    // The expected results, in order, of asInt(5), asDouble(5), asBool(true) and asString().
    struct Case { PlistValue v; int i; double d; bool b; std::string s; };
    // Text gives its leading number, so "  -7 apples" is -7, and the default 5 if it has none.
    // Integers clamp to the int range (5000000000 gives INT_MAX) and fractions are cut toward zero
    // (-2.9 gives -2). As a bool, text is true only for "1" or "true" in either case shown, so
    // "13600" is false although the number 42 is true.
    const Case cases[] = {
        {PlistValue("13600"), 13600, 13600, false, "13600"},
        {PlistValue("  -7 apples"), -7, -7, false, "  -7 apples"},
        {PlistValue("+12"), 12, 12, false, "+12"},
        {PlistValue("99999999999"), INT_MAX, 99999999999.0, false, "99999999999"},
        {PlistValue("-99999999999999999999999"), INT_MIN, -1e23, false, "-99999999999999999999999"},
        {PlistValue("abc"), 5, 5, false, "abc"},      // 5 = the default given below
        {PlistValue(""), 5, 5, false, ""},
        {PlistValue("1.75"), 1, 1.75, false, "1.75"},
        {PlistValue("1"), 1, 1, true, "1"},
        {PlistValue("TRUE"), 5, 5, true, "TRUE"},
        {PlistValue("true"), 5, 5, true, "true"},
        {PlistValue("yes"), 5, 5, false, "yes"},
        {PlistValue(42), 42, 42, true, "42"},
        {PlistValue(0), 0, 0, false, "0"},
        {PlistValue(5000000000LL), INT_MAX, 5e9, true, "5000000000"},
        {PlistValue(2.9), 2, 2.9, true, "2.9"},
        {PlistValue(-2.9), -2, -2.9, true, "-2.9"},
        {PlistValue(1e30), INT_MAX, 1e30, true, "1e+30"},
        {PlistValue(true), 1, 1, true, "true"},
        {PlistValue(false), 0, 0, false, "false"},
        {PlistValue(), 5, 5, true, ""},                // null: every default
        {PlistValue(PlistDict{}), 5, 5, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(c.v.asInt(5), c.i);
        EXPECT_DOUBLE_EQ(c.v.asDouble(5), c.d);
        // With true as the default, a false result must come from the value itself; null and the
        // dictionary show the default.
        EXPECT_EQ(c.v.asBool(true), c.b);
        EXPECT_EQ(c.v.asString(), c.s);
    }
    PlistValue dict(PlistDict{{"a", PlistValue("1")}});
    EXPECT_TRUE(dict.has("a"));
    EXPECT_FALSE(dict.has("b"));
    // Looking up an absent key gives a null value, so the caller's default applies, as the 9 below
    // shows. Indexing a value that is no dictionary is allowed too.
    EXPECT_TRUE(dict["b"].isNull());
    EXPECT_EQ(dict["b"].asInt(9), 9);
    EXPECT_EQ(PlistValue("x")["a"].asString(), "");
}

TEST(ServicesPlist, TextFilesFromOtherWritersReadTolerantly) {
    TempDir dir;
    const std::string path = dir.file("hand.plist");
    // Unlike the writer's own output, this holds a character reference: &#x41; is hexadecimal 65,
    // the letter A.
    put(path,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict>\n"
        "<key>gold</key><string>1500</string>\n"
        "<key>n</key><integer>-3</integer>\n"
        "<key>r</key><real>2.5</real>\n"
        "<key>t</key><true/>\n"
        "<key>amp</key><string>a &amp; b &#x41;</string>\n"
        "</dict></plist>\n");
    PlistDict d;
    ASSERT_EQ(eng::readPlistDict(path, d), PlistRead::Ok);
    EXPECT_EQ(d["gold"].asInt(), 1500);
    EXPECT_EQ(d["n"].asString(), "-3");
    EXPECT_EQ(d["r"].asInt(), 2);
    EXPECT_EQ(d["t"].asString(), "true");
    EXPECT_EQ(d["amp"].asString(), "a & b A");
}

TEST(ServicesPlist, MissingIsNotUnreadable) {
    TempDir dir;
    // The entry put in beforehand shows that a failed read empties the dictionary instead of
    // leaving old data in it.
    PlistDict d{{"stale", PlistValue("x")}};
    EXPECT_EQ(eng::readPlistDict(dir.file("none.plist"), d), PlistRead::Missing);
    EXPECT_TRUE(d.empty());

    // The last case is well-formed XML, but its root is an array, which can't fill a dictionary.
    const std::pair<const char*, std::string> unreadable[] = {
        {"empty", ""},
        {"garbage", "not a plist at all \x01\x02"},
        {"truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>1"},
        {"array root", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>1</string></array></plist>"},
    };
    for (const auto& [name, text] : unreadable) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(std::string(name) + ".plist");
        put(path, text);
        // Filled again each time round, because the read before has emptied it.
        d = PlistDict{{"stale", PlistValue("x")}};
        EXPECT_EQ(eng::readPlistDict(path, d), PlistRead::Unreadable);
        EXPECT_TRUE(d.empty());
    }
    // The path exists but is no file, so it must not count as Missing, which a caller could take
    // for a first start.
    std::filesystem::create_directory(dir.file("dir.plist"));
    EXPECT_EQ(eng::readPlistDict(dir.file("dir.plist"), d), PlistRead::Unreadable);
}

TEST(ServicesPlist, LeftoverTempFileNeverReplacesTheGoodFile) {
    TempDir dir;
    const std::string path = dir.file("bingoData.plist");
    ASSERT_TRUE(eng::writePlistDict(path, PlistDict{{"eDataKind_Gold", PlistValue("100")}}));
    // A write that died before its rename leaves a half temp file behind.
    put(path + ".tmp", "<?xml version=\"1.0\"?><plist><dict><key>eDataKind_Gold</key><str");
    PlistDict d;
    ASSERT_EQ(eng::readPlistDict(path, d), PlistRead::Ok);
    EXPECT_EQ(d["eDataKind_Gold"].asString(), "100");

    // The next write goes through and clears the leftover.
    ASSERT_TRUE(eng::writePlistDict(path, PlistDict{{"eDataKind_Gold", PlistValue("200")}}));
    ASSERT_EQ(eng::readPlistDict(path, d), PlistRead::Ok);
    EXPECT_EQ(d["eDataKind_Gold"].asString(), "200");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // A write that cannot complete keeps the previous file.
    std::filesystem::create_directory(path + ".tmp");
    EXPECT_FALSE(eng::writePlistDict(path, PlistDict{{"eDataKind_Gold", PlistValue("300")}}));
    ASSERT_EQ(eng::readPlistDict(path, d), PlistRead::Ok);
    EXPECT_EQ(d["eDataKind_Gold"].asString(), "200");
}

TEST(ServicesPlist, EmptyDictionaryRoundTrips) {
    TempDir dir;
    const std::string path = dir.file("bingoData_sub.plist");
    ASSERT_TRUE(eng::writePlistDict(path, PlistDict{}));
    // Ok with an empty result differs from the zero-byte file above, which is Unreadable. The old
    // entry must go here as well.
    PlistDict d{{"x", PlistValue(1)}};
    EXPECT_EQ(eng::readPlistDict(path, d), PlistRead::Ok);
    EXPECT_TRUE(d.empty());
}
