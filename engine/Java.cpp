/*
 * Checks a static Java call's arguments against its JNI signature, then passes the call to the one
 * backend held in a process-wide slot. The recording backend keeps the call in memory and answers
 * it from registered handlers. The JNI backend gets an env for the current thread, looks up the
 * class and method, converts the arguments, calls, and releases the references it made. It needs a
 * VM stored beforehand, and its calls return false until there is one.
 */
#include "engine/Java.h"

#include <pthread.h>

#include <atomic>

#include "engine/Log.h"
#include "engine/Utf8.h"

namespace eng {

// --- calls --------------------------------------------------------------------

int JavaCall::intArg(std::size_t i) const {
    // The type test comes before std::get, which throws on the wrong alternative. Nothing is
    // converted, so the string "5" reads as 0.
    return i < args.size() && std::holds_alternative<int>(args[i]) ? std::get<int>(args[i]) : 0;
}

std::string JavaCall::stringArg(std::size_t i) const {
    return i < args.size() && std::holds_alternative<std::string>(args[i]) ? std::get<std::string>(args[i])
                                                                           : std::string();
}

namespace {

enum class Param { Int, String };

const std::string kString = "Ljava/lang/String;";

// Parameter kinds of a "(...)V" signature, or of a "(...)Ljava/lang/String;"
// one when `returnsString`, built from I and Ljava/lang/String; only. False
// for anything else.
bool parseSignature(const std::string& sig, std::vector<Param>& out, bool returnsString = false) {
    out.clear();
    // The shortest signature accepted is "()V", three characters.
    if (sig.size() < 3 || sig[0] != '(') return false;
    std::size_t i = 1;
    while (i < sig.size() && sig[i] != ')') {
        if (sig[i] == 'I') {
            out.push_back(Param::Int);
            ++i;
        } else if (sig.compare(i, kString.size(), kString) == 0) {
            out.push_back(Param::String);
            i += kString.size();
        } else {
            return false;
        }
    }
    // The list was never closed, as in "(II".
    if (i >= sig.size()) return false;
    // Everything after the ')' is compared, so trailing text fails the match too. When ')' is the
    // last character, substr gives an empty string rather than throwing.
    const std::string returned = sig.substr(i + 1);
    return returnsString ? returned == kString : returned == "V";
}

// The arguments against the parameter kinds; logged when they differ.
bool argumentsMatch(const std::vector<Param>& params, const std::vector<JavaArg>& args, const std::string& classPath,
                    const std::string& method, const std::string& signature) {
    // Equal sizes are established first, because the loop indexes both vectors with the same i.
    bool match = params.size() == args.size();
    // JavaArg has just two alternatives, so comparing "wants an int" with "holds an int" also
    // settles the string case.
    for (std::size_t i = 0; match && i < params.size(); ++i)
        match = (params[i] == Param::Int) == std::holds_alternative<int>(args[i]);
    if (!match) {
        log("Java: %s.%s%s: arguments do not match the signature", classPath.c_str(), method.c_str(),
            signature.c_str());
    }
    return match;
}

// Built on first use, so a call made during static initialisation already finds a backend. Callers
// dereference the slot unchecked, so it must not be left null.
std::unique_ptr<JavaBackend>& slot() {
    static std::unique_ptr<JavaBackend> backend = std::make_unique<RecordingJava>();
    return backend;
}

}  // namespace

bool Java::callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                          std::vector<JavaArg> args) {
    std::vector<Param> params;
    if (!parseSignature(signature, params)) {
        log("Java: %s.%s: unsupported signature %s", classPath.c_str(), method.c_str(), signature.c_str());
        return false;
    }
    if (!argumentsMatch(params, args, classPath, method, signature)) return false;
    // The arguments are moved only after both checks have read them. The JavaCall is a temporary
    // that ends with this statement, so a backend must copy whatever it keeps.
    return slot()->callStaticVoid(JavaCall{classPath, method, signature, std::move(args)});
}

std::string Java::callStaticString(const std::string& classPath, const std::string& method,
                                   const std::string& signature, std::vector<JavaArg> args) {
    std::vector<Param> params;
    if (!parseSignature(signature, params, true)) {
        log("Java: %s.%s: unsupported signature %s", classPath.c_str(), method.c_str(), signature.c_str());
        return std::string();
    }
    if (!argumentsMatch(params, args, classPath, method, signature)) return std::string();
    std::string result;
    // The caller gets the same empty string for a method not found as for one that returned no
    // text.
    if (!slot()->callStaticString(JavaCall{classPath, method, signature, std::move(args)}, result)) {
        return std::string();
    }
    return result;
}

JavaBackend& Java::backend() { return *slot(); }

void Java::setBackend(std::unique_ptr<JavaBackend> backend) {
    // The old backend is destroyed here, so references and pointers got earlier from backend() or
    // recording() dangle afterwards.
    slot() = backend ? std::move(backend) : std::make_unique<RecordingJava>();
}

void Java::useJni() { setBackend(std::make_unique<JniJava>()); }

RecordingJava* Java::recording() { return dynamic_cast<RecordingJava*>(slot().get()); }

// --- recording backend ---------------------------------------------------------

namespace {

// The handler registered for the call's class and method, else the one
// registered for the method under any class (an empty class path).
template <class Entries>
auto handlerFor(const Entries& entries, const JavaCall& call) -> decltype(entries.front().handler) {
    // The exact pair is searched through all entries first, so an any-class handler registered
    // earlier cannot hide one for a specific class.
    for (const auto& e : entries)
        if (e.method == call.method && e.classPath == call.classPath) return e.handler;
    for (const auto& e : entries)
        if (e.method == call.method && e.classPath.empty()) return e.handler;
    return {};
}

// Replaces the entry of that class and method; an empty handler removes it.
template <class Entries, class H>
void putHandler(Entries& entries, const std::string& classPath, const std::string& method, H handler) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->classPath == classPath && it->method == method) {
            // Erasing invalidates the iterator, so the loop must be left right after it. The class
            // path is compared exactly here: removing the entry with an empty path leaves those of
            // named classes alone.
            if (handler) it->handler = std::move(handler);
            else entries.erase(it);
            return;
        }
    }
    // Reached only when the pair has no entry yet, which keeps entries unique. Removing an unknown
    // pair does nothing.
    if (handler) entries.push_back({classPath, method, std::move(handler)});
}

}  // namespace

bool RecordingJava::isMissing(const JavaCall& call) const {
    // Unlike handlers, an empty class path is no wildcard here; both names must be equal.
    for (const auto& m : missing_)
        if (m.first == call.classPath && m.second == call.method) return true;
    return false;
}

bool RecordingJava::callStaticString(const JavaCall& call, std::string& result) {
    if (isMissing(call)) return false;
    // Recorded before the handler runs, so a handler finds its own call in calls() and any nested
    // calls come after it. The handler is given `call`, not the stored element, which a nested
    // push_back could move.
    calls_.push_back(call);
    const StringHandler handler = handlerFor(stringHandlers_, call);
    result = handler ? handler(call) : std::string();
    return true;
}

void RecordingJava::setStringHandler(const std::string& classPath, const std::string& method,
                                     StringHandler handler) {
    putHandler(stringHandlers_, classPath, method, std::move(handler));
}

bool RecordingJava::callStaticVoid(const JavaCall& call) {
    if (isMissing(call)) return false;
    calls_.push_back(call);
    // A copy, so the handler may register or remove handlers and call again.
    const Handler handler = handlerFor(handlers_, call);
    if (handler) handler(call);
    return true;
}

std::vector<JavaCall> RecordingJava::callsTo(const std::string& method) const {
    std::vector<JavaCall> out;
    for (const auto& c : calls_) if (c.method == method) out.push_back(c);
    return out;
}

void RecordingJava::setHandler(const std::string& classPath, const std::string& method, Handler handler) {
    putHandler(handlers_, classPath, method, std::move(handler));
}

void RecordingJava::setMissing(const std::string& classPath, const std::string& method, bool missing) {
    // A pair is stored at most once, so a single erase is enough to make the method found again.
    for (auto it = missing_.begin(); it != missing_.end(); ++it) {
        if (it->first == classPath && it->second == method) {
            if (!missing) missing_.erase(it);
            return;
        }
    }
    if (missing) missing_.emplace_back(classPath, method);
}

// --- JNI ------------------------------------------------------------------------

namespace jni {
namespace {

// Atomic because env() may read it on one thread while another sets it.
std::atomic<JavaVM*> g_vm{nullptr};
pthread_key_t g_attachedKey;
pthread_once_t g_keyOnce = PTHREAD_ONCE_INIT;

// Runs when a thread we attached ends: the VM must not keep a dead thread.
void detachAtThreadExit(void* vm) {
    // The key holds a VM only on threads that env() attached, so threads attached elsewhere are
    // not detached here.
    if (vm) static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

void makeKey() { pthread_key_create(&g_attachedKey, detachAtThreadExit); }

void clearPendingException(JNIEnv* env) {
    // Most JNI functions must not be called while an exception is pending, so failed lookups and
    // allocations clear it before going on.
    if (env->ExceptionCheck()) env->ExceptionClear();
}

}  // namespace

void setJavaVM(JavaVM* vm) { g_vm.store(vm); }

JavaVM* javaVM() { return g_vm.load(); }

JNIEnv* env() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* e = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    // A thread the VM already knows returns here and never gets the key set, so its attachment is
    // left to whoever made it.
    if (rc == JNI_OK) return e;
    // Attaching helps only a detached thread; any other error, such as an unsupported version,
    // gives null.
    if (rc != JNI_EDETACHED) return nullptr;
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**, hence the
    // two forms.
    rc = vm->AttachCurrentThread(&e, nullptr);
#else
    rc = vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr);
#endif
    if (rc != JNI_OK) return nullptr;
    // The key must exist before it is set, and several threads may attach at once; pthread_once
    // creates it a single time.
    pthread_once(&g_keyOnce, makeKey);
    pthread_setspecific(g_attachedKey, vm);
    return e;
}

std::string toString(JNIEnv* env, jstring s) {
    if (!env || !s) return std::string();
    // The length counts UTF-16 units. It is needed because the characters need not be
    // NUL-terminated and may contain NULs.
    const jsize len = env->GetStringLength(s);
    const jchar* chars = env->GetStringChars(s, nullptr);
    if (!chars) {
        clearPendingException(env);
        return std::string();
    }
    // Copied before the release, after which `chars` is no longer valid.
    std::u16string text(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(len));
    env->ReleaseStringChars(s, chars);
    return utf16ToUtf8(text);
}

std::vector<std::uint8_t> toBytes(JNIEnv* env, jbyteArray a) {
    std::vector<std::uint8_t> out;
    if (!env || !a) return out;
    const jsize len = env->GetArrayLength(a);
    if (len <= 0) return out;
    out.resize(static_cast<std::size_t>(len));
    env->GetByteArrayRegion(a, 0, len, reinterpret_cast<jbyte*>(out.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        // The vector was already sized to len, so without this a failed copy would return zero
        // bytes as if they were data.
        out.clear();
    }
    return out;
}

jstring newString(JNIEnv* env, const std::string& text) {
    if (!env) return nullptr;
    const std::u16string utf16 = utf8ToUtf16(text);
    // NewString takes units and a length, while NewStringUTF would expect modified UTF-8 and stop
    // at a NUL.
    jstring s = env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
    if (!s) clearPendingException(env);
    return s;
}

}  // namespace jni

namespace {

// Finds the class and the static method of `call`; false (a pending exception
// cleared, nothing left to release) when either cannot be found.
bool findStatic(JNIEnv* env, const JavaCall& call, jclass& cls, jmethodID& method) {
    cls = env->FindClass(call.classPath.c_str());
    if (!cls) {
        jni::clearPendingException(env);
        return false;
    }
    method = env->GetStaticMethodID(cls, call.method.c_str(), call.signature.c_str());
    if (!method) {
        jni::clearPendingException(env);
        // The caller releases the class only on success, so the failure path has to do it.
        env->DeleteLocalRef(cls);
        return false;
    }
    return true;
}

// The call's arguments as JNI values; the Java strings made for them are kept
// in `strings` for the caller to release. False when one cannot be made.
bool toJniArgs(JNIEnv* env, const JavaCall& call, std::vector<jvalue>& values, std::vector<jstring>& strings) {
    // Sized up front so that values[i] lines up with parameter i.
    values.assign(call.args.size(), jvalue{});
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        if (std::holds_alternative<int>(call.args[i])) {
            values[i].i = std::get<int>(call.args[i]);
            continue;
        }
        jstring s = jni::newString(env, std::get<std::string>(call.args[i]));
        if (!s) {
            log("Java: %s.%s: cannot make a Java string argument", call.classPath.c_str(), call.method.c_str());
            // Strings made for earlier arguments stay in `strings`, and the caller deletes them on
            // this path too.
            return false;
        }
        strings.push_back(s);
        // The same reference as in `strings`, which alone is used for releasing; it must stay
        // alive until the call is done.
        values[i].l = s;
    }
    return true;
}

// A Java exception thrown by the method itself is logged and cleared.
void clearThrown(JNIEnv* env, const JavaCall& call) {
    if (!env->ExceptionCheck()) return;
    env->ExceptionClear();
    log("Java: %s.%s threw an exception", call.classPath.c_str(), call.method.c_str());
}

}  // namespace

namespace {

// Finds the static method, converts the call's arguments and hands them to
// `invoke`; the local references made on the way are deleted afterwards.
// False when the method is missing or an argument cannot be converted.
template <class Invoke>
bool CallStatic(const JavaCall& call, Invoke invoke) {
    JNIEnv* env = jni::env();
    if (!env) return false;
    jclass cls = nullptr;
    jmethodID method = nullptr;
    if (!findStatic(env, call, cls, method)) return false;
    std::vector<jvalue> values;
    std::vector<jstring> strings;
    const bool ok = toJniArgs(env, call, values, strings);
    if (ok) invoke(env, cls, method, values.data());
    // Runs after a failed conversion as well. On an attached native thread local references last
    // until it detaches, so they would pile up over repeated calls.
    for (jstring s : strings) env->DeleteLocalRef(s);
    env->DeleteLocalRef(cls);
    // True even if the Java method threw, since it was found and called.
    return ok;
}

}  // namespace

bool JniJava::callStaticVoid(const JavaCall& call) {
    return CallStatic(call, [&](JNIEnv* env, jclass cls, jmethodID method, const jvalue* args) {
        // The A form takes a jvalue array, which suits an argument count known only at run time.
        env->CallStaticVoidMethodA(cls, method, args);
        clearThrown(env, call);
    });
}

bool JniJava::callStaticString(const JavaCall& call, std::string& result) {
    // Cleared first, so a failed lookup, an exception or a null return leaves "" and no older
    // text.
    result.clear();
    return CallStatic(call, [&](JNIEnv* env, jclass cls, jmethodID method, const jvalue* args) {
        jobject returned = env->CallStaticObjectMethodA(cls, method, args);
        // The returned reference may be used only when no exception is pending, so this check
        // precedes the conversion.
        if (env->ExceptionCheck()) {
            clearThrown(env, call);
        } else if (returned) {
            result = jni::toString(env, static_cast<jstring>(returned));
        }
        if (returned) env->DeleteLocalRef(returned);
    });
}

}  // namespace eng
