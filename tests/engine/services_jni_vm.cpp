// The JNI backend inside a real Java VM (the JDK's libjvm, loaded at run time).
// The setup installs the JDK (scripts/setup.sh): without it these tests fail.
// Only under the sanitizers, whose signal handling a JVM does not tolerate,
// are they skipped.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "engine/Java.h"
#include "engine/Log.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces its sanitizers through these macros, while Clang answers through __has_feature, so
// both forms are tested.
#define SERVICES_NO_JVM 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SERVICES_NO_JVM 1
#endif
#endif

namespace {

JavaVM* startVm() {
#ifdef SERVICES_NO_JVM
    return nullptr;
#else
    // A process can hold only one Java VM, so the lambda runs once and later tests share its
    // result. A failure is kept too: after one null, every later call returns null without trying
    // again.
    static JavaVM* vm = [] () -> JavaVM* {
        std::vector<std::string> candidates;
        // JAVA_HOME is tried first, so a chosen JDK wins over the fixed paths.
        if (const char* home = std::getenv("JAVA_HOME")) candidates.push_back(std::string(home) + "/lib/server/libjvm.so");
        candidates.push_back("/usr/lib/jvm/java-17-openjdk-amd64/lib/server/libjvm.so");
        candidates.push_back("/usr/lib/jvm/default-java/lib/server/libjvm.so");
        void* lib = nullptr;
        for (const auto& c : candidates)
            if ((lib = dlopen(c.c_str(), RTLD_NOW | RTLD_GLOBAL))) break;
        if (!lib) return nullptr;
        using Create = jint (*)(JavaVM**, void**, void*);
        // Looked up by name because the library is opened at run time, which lets the test binary
        // link without a JDK.
        auto create = reinterpret_cast<Create>(dlsym(lib, "JNI_CreateJavaVM"));
        if (!create) return nullptr;
        JavaVMOption options[1];
        options[0].optionString = const_cast<char*>("-Xrs");  // leave the process's signals alone
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_6;
        args.nOptions = 1;
        args.options = options;
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        if (create(&made, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
        // The VM stays up until the process ends, and the thread that created it remains attached,
        // so env is not needed here.
        return made;
    }();
    return vm;
#endif
}

class ServicesJniVm : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef SERVICES_NO_JVM
        // Leaves SetUp before the VM is touched. The test body is then skipped, but TearDown still
        // runs, and its resets do no harm.
        GTEST_SKIP() << "sanitizer build: no Java VM";
#endif
        vm = startVm();
        ASSERT_NE(vm, nullptr) << "no Java VM: the JDK's lib/server/libjvm.so (scripts/setup.sh installs it)";
        eng::jni::setJavaVM(vm);
        eng::Java::useJni();
    }
    void TearDown() override {
        // Puts the recording backend back before the VM is forgotten, so later tests in the same
        // process do not reach into Java.
        eng::Java::setBackend(nullptr);
        eng::jni::setJavaVM(nullptr);
    }
    JavaVM* vm = nullptr;
};

}  // namespace

TEST_F(ServicesJniVm, CallsFoundMethodsAndQuietlySkipsMissingOnes) {
    eng::LogCapture logs;
    EXPECT_TRUE(eng::Java::callStaticVoid("java/lang/System", "gc", "()V"));
    EXPECT_FALSE(eng::Java::callStaticVoid("java/lang/System", "noSuchMethod", "(I)V", {1}));
    EXPECT_FALSE(eng::Java::callStaticVoid("no/such/Class", "doJniMessage", "(III)V", {1, 2, 3}));
    // Checked before the throwing call below, which is expected to log.
    EXPECT_TRUE(logs.lines().empty());
    JNIEnv* env = eng::jni::env();
    ASSERT_NE(env, nullptr);
    // A pending Java exception would make most further JNI calls invalid, so each lookup has to
    // clear its own.
    EXPECT_FALSE(env->ExceptionCheck());  // the lookups' exceptions were cleared

    // A method that throws: called, the exception logged and cleared.
    EXPECT_TRUE(eng::Java::callStaticVoid("java/lang/System", "loadLibrary", "(Ljava/lang/String;)V",
                                          {std::string("no-such-library-\xED\x95\x9C")}));
    // The call above returned true although Java threw: the result says that the method was found
    // and called, not that it succeeded.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(logs.contains("threw"));
}

TEST_F(ServicesJniVm, StringCallsGiveTheReturnedText) {
    eng::LogCapture logs;
    // Every Java VM defines java.version, so some text must come back whatever its value.
    EXPECT_FALSE(eng::Java::callStaticString("java/lang/System", "getProperty", "(Ljava/lang/String;)Ljava/lang/String;",
                                             {std::string("java.version")})
                     .empty());
    // A null string, a missing method and a missing class all read "".
    EXPECT_EQ(eng::Java::callStaticString("java/lang/System", "getProperty", "(Ljava/lang/String;)Ljava/lang/String;",
                                          {std::string("no.such.property")}),
              "");
    EXPECT_EQ(eng::Java::callStaticString("java/lang/System", "noSuchMethod", "()Ljava/lang/String;"), "");
    EXPECT_EQ(eng::Java::callStaticString("no/such/Class", "gdpr_getCountry", "()Ljava/lang/String;"), "");
    EXPECT_TRUE(logs.lines().empty());
    JNIEnv* env = eng::jni::env();
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(ServicesJniVm, StringsCrossIntactBothWays) {
    JNIEnv* env = eng::jni::env();
    ASSERT_NE(env, nullptr);
    // The four-byte character and the NUL are the telling cases, since JNI's own modified UTF-8
    // encodes both differently from standard UTF-8.
    const std::string texts[] = {"", "plain", "\xED\x95\x9C\xEA\xB8\x80", "\xF0\x9F\x8E\xB1 ball",
                                 std::string("nul\0inside", 10)};
    for (const auto& t : texts) {
        jstring s = eng::jni::newString(env, t);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(eng::jni::toString(env, s), t);
        // This thread does not return to Java code, which is what normally frees local references,
        // so each one is deleted by hand.
        env->DeleteLocalRef(s);
    }
    jstring emoji = eng::jni::newString(env, "\xF0\x9F\x8E\xB1");
    // Java counts UTF-16 units: the four UTF-8 bytes become two.
    EXPECT_EQ(env->GetStringLength(emoji), 2);  // one surrogate pair, as Java expects
    env->DeleteLocalRef(emoji);
    jstring bad = eng::jni::newString(env, "a\xff");
    EXPECT_EQ(eng::jni::toString(env, bad), "a\xEF\xBF\xBD");
    env->DeleteLocalRef(bad);

    jbyteArray bytes = env->NewByteArray(3);
    // jbyte is signed, so -1 must come back as 0xff, and the zero in the middle must not end the
    // array.
    const jbyte data[] = {'g', 0, -1};
    env->SetByteArrayRegion(bytes, 0, 3, data);
    EXPECT_EQ(eng::jni::toBytes(env, bytes), (std::vector<std::uint8_t>{'g', 0, 0xff}));
    env->DeleteLocalRef(bytes);
    EXPECT_EQ(eng::jni::toString(env, nullptr), "");
}

TEST_F(ServicesJniVm, AnotherThreadIsAttachedForItsCalls) {
    bool called = false;
    // A JNI environment belongs to a single thread, so the new thread cannot borrow the one used
    // here and has to be attached to the VM during its call.
    std::thread other([&] { called = eng::Java::callStaticVoid("java/lang/System", "gc", "()V"); });
    other.join();  // detached again as the thread ends
    // Read only after the join, which makes the other thread's write to called visible here
    // without a lock.
    EXPECT_TRUE(called);
}
