/*
 * Checks how calls from C++ to static Java methods are validated, recorded and answered, without
 * needing a Java VM. Most tests use the recording backend: a call's signature and arguments are
 * checked, the call is stored, and a handler registered by the test may then answer it. One test
 * switches to the JNI backend with no VM set and expects quiet failure, and the last one covers
 * the conversions between UTF-8 and UTF-16. The backend is global state, so the fixture resets it
 * both before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/Java.h"
#include "engine/Log.h"
#include "engine/Utf8.h"

using eng::Java;
using eng::JavaArg;
using eng::JavaCall;
using eng::RecordingJava;

namespace {
const char* kBridge = "dovrena/Example/Bridge";

class ServicesJava : public ::testing::Test {
protected:
    // Passing nullptr brings back a recording backend with no calls in it; the tests count calls
    // from zero and rely on that.
    void SetUp() override { Java::setBackend(nullptr); }
    void TearDown() override { Java::setBackend(nullptr); }
    // Valid only while the recording backend is active. After useJni(), recording() is null and
    // this must not be called.
    RecordingJava& rec() { return *Java::recording(); }
};
}  // namespace

TEST_F(ServicesJava, RecordsEveryCallInOrder) {
    EXPECT_TRUE(Java::callStaticVoid(kBridge, "doJniMessage", "(III)V", {50, 3, 0}));
    EXPECT_TRUE(Java::callStaticVoid(kBridge, "doStringMessage", "(ILjava/lang/String;)V", {79, std::string("MainMenu")}));
    EXPECT_TRUE(Java::callStaticVoid(kBridge, "doSavedGame_Save", "(Ljava/lang/String;Ljava/lang/String;)V",
                                     {std::string("bingoData"), std::string("/data/bingoData.plist")}));
    EXPECT_TRUE(Java::callStaticVoid(kBridge, "doPing", "()V"));
    ASSERT_EQ(rec().calls().size(), 4u);
    // The comparison covers class, method, signature and arguments together.
    EXPECT_EQ(rec().calls()[0], (JavaCall{kBridge, "doJniMessage", "(III)V", {50, 3, 0}}));
    EXPECT_EQ(rec().calls()[1].intArg(0), 79);
    EXPECT_EQ(rec().calls()[1].stringArg(1), "MainMenu");
    EXPECT_EQ(rec().calls()[1].stringArg(0), "");  // wrong kind reads as empty
    EXPECT_EQ(rec().calls()[2].stringArg(1), "/data/bingoData.plist");
    EXPECT_EQ(rec().callsTo("doPing").size(), 1u);
}

TEST_F(ServicesJava, ArgumentsMustMatchASupportedSignature) {
    eng::LogCapture logs;
    const struct { const char* sig; std::vector<JavaArg> args; } bad[] = {
        {"(III)V", {1, 2}},                                  // too few
        {"(I)V", {std::string("x")}},                        // wrong kind
        {"(Ljava/lang/String;)V", {1}},
        {"(J)V", {1}},                                       // long: unsupported
        {"(I)I", {1}},                                       // not void
        {"(I", {1}},
        {"", {}},
    };
    // Checking happens before dispatch, so the made-up method "m" never matters: the call returns
    // false and nothing is stored.
    for (const auto& c : bad) EXPECT_FALSE(Java::callStaticVoid(kBridge, "m", c.sig, c.args)) << c.sig;
    EXPECT_TRUE(rec().calls().empty());
    // Exactly one log line for each rejected call, which sets a mistake in the C++ code apart from
    // a method that Java simply lacks.
    EXPECT_EQ(logs.lines().size(), std::size(bad));
}

TEST_F(ServicesJava, MissingMethodIsASilentNoOp) {
    rec().setMissing(kBridge, "doGameCall");
    eng::LogCapture logs;
    EXPECT_FALSE(Java::callStaticVoid(kBridge, "doGameCall", "(Ljava/lang/String;)V", {std::string("pkg")}));
    EXPECT_TRUE(rec().calls().empty());
    EXPECT_TRUE(logs.lines().empty());
    // Passing false undoes the mark, and the same call then goes through.
    rec().setMissing(kBridge, "doGameCall", false);
    EXPECT_TRUE(Java::callStaticVoid(kBridge, "doGameCall", "(Ljava/lang/String;)V", {std::string("pkg")}));
}

TEST_F(ServicesJava, HandlersAnswerLikeAJavaStandIn) {
    std::vector<int> answered;
    rec().setHandler(kBridge, "doJniMessage", [&](const JavaCall& c) {
        answered.push_back(c.intArg(1));
        // The nested call goes through the same recorder while the outer one is still being
        // handled. The outer call is stored before its handler runs, so the list reads
        // doJniMessage, then doWaitMessage.
        if (c.intArg(0) == 50)  // the stand-in answers a request with another call
            Java::callStaticVoid(kBridge, "doWaitMessage", "(I)V", {0});
    });
    rec().setHandler("", "doWaitMessage", [&](const JavaCall&) { answered.push_back(-1); });
    Java::callStaticVoid(kBridge, "doJniMessage", "(III)V", {50, 7, 0});
    Java::callStaticVoid("other/Class", "doJniMessage", "(III)V", {50, 8, 0});  // handler is for kBridge only
    // The first call adds 7 and its nested call adds -1. The call to the other class would have
    // added 8, but no handler matches it; it is still recorded, which makes three calls in all.
    EXPECT_EQ(answered, (std::vector<int>{7, -1}));
    ASSERT_EQ(rec().calls().size(), 3u);
    EXPECT_EQ(rec().calls()[1].method, "doWaitMessage");

    rec().setHandler(kBridge, "doJniMessage", nullptr);  // removed
    Java::callStaticVoid(kBridge, "doJniMessage", "(III)V", {1, 9, 0});
    EXPECT_EQ(answered.size(), 2u);
}

TEST_F(ServicesJava, StringCallsAreRecordedAndAnsweredByTheirHandler) {
    const char* kCross = "dovrena/utils/CrossManager";
    rec().setStringHandler(kCross, "cross_getCountry", [](const JavaCall&) { return std::string("JP"); });
    rec().setStringHandler("", "cross_getLanguage", [](const JavaCall&) { return std::string("ja"); });
    EXPECT_EQ(Java::callStaticString(kCross, "cross_getCountry", "()Ljava/lang/String;"), "JP");
    EXPECT_EQ(Java::callStaticString(kCross, "cross_getLanguage", "()Ljava/lang/String;"), "ja");
    // A call without a handler is still recorded, and its result reads as empty text.
    EXPECT_EQ(Java::callStaticString(kCross, "cross_unanswered", "(I)Ljava/lang/String;", {4}), "");
    ASSERT_EQ(rec().calls().size(), 3u);
    EXPECT_EQ(rec().calls()[0], (JavaCall{kCross, "cross_getCountry", "()Ljava/lang/String;", {}}));
    EXPECT_EQ(rec().calls()[2].intArg(0), 4);

    // Missing, or asked with a signature that returns no String: "" and nothing recorded.
    rec().clear();
    rec().setMissing(kCross, "cross_getCountry");
    eng::LogCapture logs;
    EXPECT_EQ(Java::callStaticString(kCross, "cross_getCountry", "()Ljava/lang/String;"), "");
    EXPECT_TRUE(logs.lines().empty());
    // The return type must be exactly one String: the third entry lacks the closing semicolon and
    // the fourth has a stray character after it.
    for (const char* sig : {"()V", "()I", "(I)Ljava/lang/String", "()Ljava/lang/String;X"}) {
        SCOPED_TRACE(sig);
        EXPECT_EQ(Java::callStaticString(kCross, "cross_getLanguage", sig), "");
        EXPECT_TRUE(logs.contains(std::string("unsupported signature ") + sig));
    }
    // Here the signature itself is fine, but it asks for an int and gets a string, so a different
    // message is logged.
    EXPECT_EQ(Java::callStaticString(kCross, "cross_getLanguage", "(I)Ljava/lang/String;", {std::string("x")}), "");
    EXPECT_TRUE(logs.contains("arguments do not match the signature"));
    EXPECT_TRUE(rec().calls().empty());
    // A void call is no String call: its signature still has to end in V.
    EXPECT_FALSE(Java::callStaticVoid(kCross, "cross_getLanguage", "()Ljava/lang/String;"));
}

TEST_F(ServicesJava, JniBackendWithoutAVmDoesNothing) {
    eng::jni::setJavaVM(nullptr);
    Java::useJni();
    EXPECT_EQ(Java::recording(), nullptr);
    eng::LogCapture logs;
    // With no VM the call fails without logging, so code that talks to Java can run on a machine
    // that has none.
    EXPECT_FALSE(Java::callStaticVoid(kBridge, "doJniMessage", "(III)V", {50, 0, 0}));
    EXPECT_TRUE(logs.lines().empty());
    EXPECT_EQ(eng::jni::env(), nullptr);
    // The conversion helpers accept a null environment and return an empty or null result.
    EXPECT_EQ(eng::jni::toString(nullptr, nullptr), "");
    EXPECT_TRUE(eng::jni::toBytes(nullptr, nullptr).empty());
    EXPECT_EQ(eng::jni::newString(nullptr, "x"), nullptr);
}

// The Java bridge hands strings over as UTF-16; these conversions decide what
// the other side sees.
TEST(ServicesUtf8, ConversionsKeepValidTextAndReplaceBadBytes) {
    // Lengths are given where a text holds a NUL: "nul", the NUL and "inside" make 10 bytes. The
    // last entry is U+FFFF, the highest code point that fits in three bytes.
    const std::string valid[] = {"", "plain", std::string("nul\0inside", 10), "\xC3\xA9t\xC3\xA9",
                                 "\xED\x95\x9C\xEA\xB8\x80", "\xF0\x9F\x8E\xB1 ball", "\xEF\xBF\xBF"};
    for (const auto& s : valid) {
        EXPECT_TRUE(eng::isValidUtf8(s)) << s;
        EXPECT_EQ(eng::utf16ToUtf8(eng::utf8ToUtf16(s)), s) << s;
    }
    // U+1F3B1 lies above U+FFFF, so 0x10000 is subtracted, leaving 0xF3B1. Its upper bits give
    // 0xD800 + 0x3C = 0xD83C and its low ten bits give 0xDC00 + 0x3B1 = 0xDFB1.
    EXPECT_EQ(eng::utf8ToUtf16("\xF0\x9F\x8E\xB1"), (std::u16string{0xD83C, 0xDFB1}));

    // Each bad byte becomes its own U+FFFD, so the two-byte fragment gives two and the four-byte
    // one gives four. Literals are split as in "\xff" "b" because a hex escape would otherwise
    // swallow the b as another digit.
    const std::pair<std::string, std::string> bad[] = {
        {"a\xff" "b", "a\xEF\xBF\xBD" "b"},
        {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},              // overlong NUL (modified UTF-8)
        {"\xED\xA0\xBD\xED\xBE\xB1", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // CESU surrogates
        {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},              // cut short
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
    };
    for (const auto& [in, out] : bad) {
        EXPECT_FALSE(eng::isValidUtf8(in));
        EXPECT_EQ(eng::sanitizeUtf8(in), out);
        // Converting to UTF-16 repairs bad input the same way as sanitizeUtf8, so both routes must
        // give the same text.
        EXPECT_EQ(eng::utf16ToUtf8(eng::utf8ToUtf16(in)), out);
    }
    // Lone surrogates from Java become U+FFFD.
    EXPECT_EQ(eng::utf16ToUtf8(std::u16string{u'a', 0xD800, u'b', 0xDC00}), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}
