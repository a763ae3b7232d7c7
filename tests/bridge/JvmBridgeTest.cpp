// The game's shared library inside a real Java VM: a small Java side, compiled
// here, declares the activity's native callbacks and the static methods of
// "dovrena/Bingo/NetworkJNI" with the signatures the library looks up. The VM
// loads libbingo.so itself (System.load, so JNI_OnLoad runs and the natives
// bind by name); the test then drives both sides and reads what each saw.
//
// The Java part calls from its own thread; the library hands every callback to
// the engine's thread, whose frames the test runs (Engine::tick of the loaded
// library) wherever it expects the callbacks to have acted.
//
// The setup installs the JDK (scripts/setup.sh), and the suite builds
// libbingo.so before this test: either missing fails the test. Only under the
// sanitizers, whose signal handling a Java VM does not tolerate, is it skipped.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "engine/Plist.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRIDGE_NO_JVM 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BRIDGE_NO_JVM 1
#endif
#endif

namespace fs = std::filesystem;

namespace {

const char* const kNetworkJniSource = R"JAVA(
package dovrena.Bingo;

import java.util.ArrayList;
import java.util.List;

// What the library calls. Each method records its call; a purchase is
// remembered until the store "completes" it, as the real store does later.
public class NetworkJNI {
    private static final List<String> calls = new ArrayList<>();
    private static final List<Integer> pendingPurchases = new ArrayList<>();

    public static synchronized void doJniMessage(int code, int value, int extra) {
        calls.add("doJniMessage " + code + " " + value + " " + extra);
        if (code == 50) pendingPurchases.add(value);
    }
    public static synchronized void doStringMessage(int code, String text) {
        calls.add("doStringMessage " + code + " " + text);
    }
    public static synchronized void doGameCall(String packageName) {
        calls.add("doGameCall " + packageName);
    }
    public static synchronized void doWaitMessage(int show) {
        calls.add("doWaitMessage " + show);
    }
    public static synchronized void doSavedGame_Save(String name, String path) {
        calls.add("doSavedGame_Save " + name + " " + path);
    }
    public static synchronized void doSavedGame_Load(String name, String path) {
        calls.add("doSavedGame_Load " + name + " " + path);
    }

    public static synchronized String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }
    static synchronized List<Integer> takePurchases() {
        List<Integer> out = new ArrayList<>(pendingPurchases);
        pendingPurchases.clear();
        return out;
    }
}
)JAVA";

const char* const kOrtavineSource = R"JAVA(
package dovrena.Bingo;

// The activity's native callbacks, exactly as the library exports them.
public class ortavine {
    public native void doneGooglePlayNation(String nation);
    public native void doneGooglePlayerId(String id);
    public native void doneLanguageCode(int language);
    public native void doneIsConnect(boolean signedIn);
    public native void doneGooPlayEnemyName(String name);
    public native void doneGooPlayEnemyOrder(boolean first, String nation);
    public native void doneGooPlayMessage(byte[] message);
    public native void doneStartCountMessage(int count);
    public native void doneSystemNumberMessage(int row);
    public native void doneNumberAppear();
    public native void doneMatchingMessage(int cell);
    public native void doneSuccessBingo();
    public native void doneGameEnd();
    public native void doneReMatch();
    public native void doneLeaveRoom();
    public native void doneIntMessage(byte kind, int a, int b, int c);
    public native void doneInappList(String list);
    public native void doneVerCode(int code, String name);
    public native void doneLoadSnapshot();
    public native void doneSaveFinish(boolean saving);
    public native void doneGetUUID(String id);
    public native void doneInGamePause();
    public native void doneLoadEndSaveStart();
    public native void doneLoadSuccess();

    static final ortavine activity = new ortavine();

    public static void load(String library) { System.load(library); }

    // Start-up reports of the Java part; the player id crosses as UTF-16 with
    // a supplementary character.
    public static void signIn() {
        activity.doneLanguageCode(1);
        activity.doneIsConnect(true);
        activity.doneLoadSuccess();
        activity.doneInappList("\u20a91,200|$2.99");
        activity.doneVerCode(7, "1.0.7");
        activity.doneGooglePlayerId("\ud50c\ub808\uc774\uc5b4\ud83d\ude00");
        activity.doneGooglePlayNation("kr");
    }

    // The store completes every purchase asked for, with the same index.
    public static int completePurchases() {
        int n = 0;
        for (int product : NetworkJNI.takePurchases()) {
            activity.doneIntMessage((byte) 'z', product, 0, 0);
            ++n;
        }
        return n;
    }

    public static void finishUpload() { activity.doneSaveFinish(false); }
    public static void snapshotArrived() { activity.doneLoadSnapshot(); }

    // Every other callback once, so that each one is known to bind.
    public static void everyOtherCallback() {
        activity.doneGooPlayEnemyName("Rival");
        activity.doneGooPlayEnemyOrder(true, "us");
        activity.doneGooPlayMessage(new byte[] {'d'});
        activity.doneGooPlayMessage(null);
        activity.doneStartCountMessage(3);
        activity.doneSystemNumberMessage(5);
        activity.doneNumberAppear();
        activity.doneMatchingMessage(7);
        activity.doneSuccessBingo();
        activity.doneGameEnd();
        activity.doneReMatch();
        activity.doneLeaveRoom();
        activity.doneGetUUID(null);
        activity.doneInGamePause();
        activity.doneLoadEndSaveStart();
        activity.doneSaveFinish(false);
    }
}
)JAVA";

#ifndef BRIDGE_NO_JVM

struct Jdk {
    std::string javac;
    std::string libjvm;
};

bool FindJdk(Jdk& out) {
    std::vector<std::string> homes;
    if (const char* home = std::getenv("JAVA_HOME")) homes.push_back(home);
    std::error_code ec;
    const fs::path javacOnPath = fs::canonical("/usr/bin/javac", ec);
    if (!ec) homes.push_back(javacOnPath.parent_path().parent_path().string());
    homes.push_back("/usr/lib/jvm/java-17-openjdk-amd64");
    homes.push_back("/usr/lib/jvm/default-java");
    for (const std::string& home : homes) {
        const std::string javac = home + "/bin/javac";
        const std::string libjvm = home + "/lib/server/libjvm.so";
        if (fs::exists(javac) && fs::exists(libjvm)) {
            out = {javac, libjvm};
            return true;
        }
    }
    return false;
}

std::string GameLibraryPath() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // The test lives in <build>/tests/, the library in <build>/.
    const fs::path lib = exe.parent_path().parent_path() / "libbingo.so";
    return fs::exists(lib) ? lib.string() : std::string();
}

bool WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
}

// One VM per process; made with -Xrs so the process keeps its signals.
JavaVM* StartVm(const std::string& libjvm, const std::string& classPath, std::string& why) {
    void* lib = dlopen(libjvm.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!lib) {
        why = dlerror();
        return nullptr;
    }
    using Create = jint (*)(JavaVM**, void**, void*);
    auto create = reinterpret_cast<Create>(dlsym(lib, "JNI_CreateJavaVM"));
    if (!create) {
        why = "no JNI_CreateJavaVM";
        return nullptr;
    }
    std::string cp = "-Djava.class.path=" + classPath;
    JavaVMOption options[2];
    options[0].optionString = const_cast<char*>("-Xrs");
    options[1].optionString = cp.data();
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = 2;
    args.options = options;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (create(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        why = "JNI_CreateJavaVM failed";
        return nullptr;
    }
    return vm;
}

// A pending Java exception as text (and cleared); empty when none.
std::string TakeException(JNIEnv* env) {
    jthrowable t = env->ExceptionOccurred();
    if (!t) return {};
    env->ExceptionClear();
    jclass cls = env->FindClass("java/lang/Object");
    jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    auto s = static_cast<jstring>(env->CallObjectMethod(t, toString));
    std::string text = "Java exception";
    if (s) {
        const char* chars = env->GetStringUTFChars(s, nullptr);
        text = chars;
        env->ReleaseStringUTFChars(s, chars);
    }
    return text;
}

// The library's own bridge, reached by its exported symbols.
struct LibraryBridge {
    using GetData = void* (*)();
    using JniMessage = void (*)(void*, int, int);
    using StringMessage = void (*)(void*, int, const std::string&);
    using GameCall = void (*)(void*, const std::string&);
    GetData getData = nullptr;
    JniMessage jniMessage = nullptr;
    StringMessage stringMessage = nullptr;
    GameCall gameCall = nullptr;
    // The library's own engine: a frame, its file writer and another frame,
    // to settle what a callback did the way a running device does: the
    // callbacks handed over to the engine's thread act in the first frame, the
    // writes they asked for finish, and an upload waiting for its write goes
    // out in the second.
    using Instance = void* (*)();
    using Flush = bool (*)(void*);
    using Tick = void (*)(void*, float);
    Instance writer = nullptr;
    Flush flush = nullptr;
    Instance engine = nullptr;
    Tick tick = nullptr;

    void settle() {
        tick(engine(), 1.0f / 60.0f);
        flush(writer());
        tick(engine(), 1.0f / 60.0f);
    }

    bool bind(void* handle) {
        writer = reinterpret_cast<Instance>(dlsym(handle, "_ZN3eng10FileWriter8instanceEv"));
        flush = reinterpret_cast<Flush>(dlsym(handle, "_ZN3eng10FileWriter5flushEv"));
        engine = reinterpret_cast<Instance>(dlsym(handle, "_ZN3eng6Engine8instanceEv"));
        tick = reinterpret_cast<Tick>(dlsym(handle, "_ZN3eng6Engine4tickEf"));
        if (!writer || !flush || !engine || !tick) return false;
        getData = reinterpret_cast<GetData>(dlsym(handle, "_ZN15hNetworkMessage7GetDataEv"));
        jniMessage = reinterpret_cast<JniMessage>(dlsym(handle, "_ZN15hNetworkMessage10JniMessageEii"));
        stringMessage = reinterpret_cast<StringMessage>(dlsym(
            handle, "_ZN15hNetworkMessage17sendStringMessageEiRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"));
        gameCall = reinterpret_cast<GameCall>(dlsym(
            handle, "_ZN15hNetworkMessage12MoreGameCallERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"));
        return getData && jniMessage && stringMessage && gameCall && engine && tick;
    }
};

class CwdGuard {
public:
    explicit CwdGuard(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
    ~CwdGuard() {
        std::error_code ec;
        fs::current_path(old_, ec);
    }

private:
    fs::path old_;
};

#endif  // BRIDGE_NO_JVM

}  // namespace

TEST(JvmBridge, PurchaseFromJavaCreditsTheGoldAndTheLibraryReachesJavaWithItsSignatures) {
#ifdef BRIDGE_NO_JVM
    std::cerr << "JvmBridge: skipped under a sanitizer (a Java VM cannot run there)\n";
    GTEST_SKIP() << "sanitizer build";
#else
    Jdk jdk;
    ASSERT_TRUE(FindJdk(jdk)) << "no JDK (javac and lib/server/libjvm.so): scripts/setup.sh installs it";
    const std::string library = GameLibraryPath();
    ASSERT_FALSE(library.empty()) << "libbingo.so is not built next to this test (build the target bingo)";

    char tmpl[] = "/tmp/bingo-jvm-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const fs::path src = dir / "src";
    const fs::path classes = dir / "classes";
    const fs::path work = dir / "writable";
    fs::create_directories(work);
    ASSERT_TRUE(WriteFile(src / "dovrena/Bingo/NetworkJNI.java", kNetworkJniSource));
    ASSERT_TRUE(WriteFile(src / "dovrena/Bingo/ortavine.java", kOrtavineSource));
    const std::string compile = "\"" + jdk.javac + "\" -encoding UTF-8 -d \"" + classes.string() + "\" \"" +
                                (src / "dovrena/Bingo/NetworkJNI.java").string() + "\" \"" +
                                (src / "dovrena/Bingo/ortavine.java").string() + "\" > \"" +
                                (dir / "javac.log").string() + "\" 2>&1";
    ASSERT_EQ(std::system(compile.c_str()), 0) << "javac failed; see " << (dir / "javac.log");

    std::string why;
    JavaVM* vm = StartVm(jdk.libjvm, classes.string(), why);
    ASSERT_NE(vm, nullptr) << "the Java VM did not start: " << why;
    JNIEnv* env = nullptr;
    ASSERT_EQ(vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);

    // The library keeps its files in the directory current when it first needs one.
    CwdGuard cwd(work);

    jclass activity = env->FindClass("dovrena/Bingo/ortavine");
    jclass network = env->FindClass("dovrena/Bingo/NetworkJNI");
    ASSERT_NE(activity, nullptr) << TakeException(env);
    ASSERT_NE(network, nullptr) << TakeException(env);
    auto callJava = [&](const char* method) {
        jmethodID id = env->GetStaticMethodID(activity, method, "()V");
        ASSERT_NE(id, nullptr) << method;
        env->CallStaticVoidMethod(activity, id);
        const std::string thrown = TakeException(env);
        ASSERT_TRUE(thrown.empty()) << method << ": " << thrown;
    };
    auto takeCalls = [&]() {
        std::vector<std::string> out;
        jmethodID id = env->GetStaticMethodID(network, "takeCalls", "()[Ljava/lang/String;");
        auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(network, id));
        for (jsize i = 0; array && i < env->GetArrayLength(array); ++i) {
            auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
            const char* chars = env->GetStringUTFChars(s, nullptr);
            out.emplace_back(chars);
            env->ReleaseStringUTFChars(s, chars);
            env->DeleteLocalRef(s);
        }
        return out;
    };

    // The VM loads the library: JNI_OnLoad hands it the VM, the natives bind by name.
    jmethodID load = env->GetStaticMethodID(activity, "load", "(Ljava/lang/String;)V");
    jstring libPath = env->NewStringUTF(library.c_str());
    env->CallStaticVoidMethod(activity, load, libPath);
    ASSERT_EQ(TakeException(env), "");
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << "the VM did not load " << library;
    LibraryBridge bridge;
    ASSERT_TRUE(bridge.bind(handle)) << "bridge symbols missing from " << library;

    callJava("signIn");
    // The library's engine has not started: the reports wait for its thread.
    EXPECT_FALSE(fs::exists(work / "bingoData.plist"));
    bridge.settle();
    auto saved = [&]() {
        eng::PlistDict dict;
        eng::readPlistDict((work / "bingoData.plist").string(), dict);
        return dict;
    };
    // The player id crossed from UTF-16 with its supplementary character intact.
    EXPECT_EQ(saved()["eDataKind_Name"].asString(), "\xED\x94\x8C\xEB\xA0\x88\xEC\x9D\xB4\xEC\x96\xB4\xF0\x9F\x98\x80");
    EXPECT_TRUE(takeCalls().empty());  // nothing was asked of Java yet

    // The shop's road: JNI_PURCHASE goes out, the store completes it with "z".
    void* net = bridge.getData();
    bridge.jniMessage(net, 50, 3);
    std::vector<std::string> calls = takeCalls();
    ASSERT_EQ(calls, std::vector<std::string>{"doJniMessage 50 3 0"});
    jmethodID complete = env->GetStaticMethodID(activity, "completePurchases", "()I");
    EXPECT_EQ(env->CallStaticIntMethod(activity, complete), 1);
    ASSERT_EQ(TakeException(env), "");
    bridge.settle();

    // Credited, with experience, saved whole and handed to Java for upload.
    const std::string savePath = (work / "bingoData.plist").string();
    EXPECT_EQ(saved()["eDataKind_Gold"].asString(), "53200");
    EXPECT_EQ(saved()["eDataKind_Exp"].asString(), "50");
    calls = takeCalls();
    ASSERT_EQ(calls, std::vector<std::string>{"doSavedGame_Save bingoData " + savePath});
    callJava("finishUpload");
    bridge.settle();

    // The other outgoing signatures.
    bridge.stringMessage(net, 79, "MainMenu");
    bridge.gameCall(net, "com.dovrena.other");
    callJava("snapshotArrived");  // merged (signed in, no save running), dialog taken down
    bridge.settle();
    calls = takeCalls();
    EXPECT_EQ(calls, (std::vector<std::string>{"doStringMessage 79 MainMenu", "doGameCall com.dovrena.other",
                                               "doWaitMessage 0"}));

    // Every remaining callback binds and behaves; the full save it asks for is uploaded.
    callJava("everyOtherCallback");
    bridge.settle();  // the upload is asked for once its write has finished
    calls = takeCalls();
    EXPECT_EQ(calls, std::vector<std::string>{"doSavedGame_Save bingoData " + savePath});
    EXPECT_EQ(saved()["eDataKind_Gold"].asString(), "53200");

    env->DeleteLocalRef(libPath);
    std::error_code ec;
    fs::remove_all(dir, ec);
#endif
}
