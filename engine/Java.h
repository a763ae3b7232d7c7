#pragma once
// Calls of static void Java methods, and the helpers the exported JNI
// callbacks use.
//
// Java::callStaticVoid(classPath, method, signature, args) calls
// classPath.method with the JNI signature, e.g.
//   Java::callStaticVoid("dovrena/Example/Bridge", "doMessage", "(III)V", {50, 3, 0});
// Only int ("I") and java.lang.String ("Ljava/lang/String;") parameters and a
// void return are supported. Java::callStaticString does the same for a method
// that returns a java.lang.String ("()Ljava/lang/String;") and gives its text. The arguments must match the signature in number
// and kind; a mismatch or an unsupported signature is logged and nothing is
// called. A method (or class) that cannot be found is a silent no-op: nothing
// is logged, a pending Java exception is cleared, the call returns false.
// A Java exception thrown by the method itself is logged and cleared.
//
// Two backends:
// - RecordingJava (the default, headless and tests): records every call in
//   order; a test may register a handler that answers a given method (run
//   inside the call, as Java would), or mark a method missing.
// - JniJava (device, or a test inside a real JVM): uses the JavaVM kept by
//   jni::setJavaVM, attaches the calling thread when needed (detached again
//   when the thread ends), releases every local reference it makes. Strings
//   cross as UTF-16 (NewString/GetStringChars), so any valid UTF-8 text —
//   supplementary characters and NUL included — arrives intact, and malformed
//   UTF-8 arrives with U+FFFD in place of the bad bytes. With no VM set, every
//   call is a silent no-op.
// Engine thread (or any attached thread for JniJava).
#include <jni.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace eng {

using JavaArg = std::variant<int, std::string>;

struct JavaCall {
    std::string classPath;   // "dovrena/Example/Bridge"
    std::string method;
    std::string signature;   // "(ILjava/lang/String;)V"
    std::vector<JavaArg> args;

    int intArg(std::size_t i) const;             // 0 when absent or not an int
    std::string stringArg(std::size_t i) const;  // "" when absent or not a string
    bool operator==(const JavaCall& o) const {
        return classPath == o.classPath && method == o.method && signature == o.signature && args == o.args;
    }
};

class JavaBackend {
public:
    virtual ~JavaBackend() = default;
    // The arguments have been checked against the signature already.
    // Returns true when the method was found and called.
    virtual bool callStaticVoid(const JavaCall& call) = 0;
    // The same for a method returning a String: `result` gets its text ("" for null).
    virtual bool callStaticString(const JavaCall& call, std::string& result) = 0;
};

class RecordingJava : public JavaBackend {
public:
    using Handler = std::function<void(const JavaCall&)>;
    using StringHandler = std::function<std::string(const JavaCall&)>;

    bool callStaticVoid(const JavaCall& call) override;
    // Recorded like a void call; the answer is the string handler's, or "".
    bool callStaticString(const JavaCall& call, std::string& result) override;

    // Every method called (missing ones are not recorded), in order.
    const std::vector<JavaCall>& calls() const { return calls_; }
    std::vector<JavaCall> callsTo(const std::string& method) const;
    void clear() { calls_.clear(); }

    // Answers calls of `method` of `classPath` (an empty classPath: any class).
    // A later handler for the same pair replaces the earlier; an empty one removes it.
    void setHandler(const std::string& classPath, const std::string& method, Handler handler);
    // Answers the String-returning calls of `method` the same way.
    void setStringHandler(const std::string& classPath, const std::string& method, StringHandler handler);
    // Makes `method` of `classPath` behave as not found (not recorded, no handler).
    void setMissing(const std::string& classPath, const std::string& method, bool missing = true);

private:
    struct Entry { std::string classPath, method; Handler handler; };
    struct StringEntry { std::string classPath, method; StringHandler handler; };
    bool isMissing(const JavaCall& call) const;
    std::vector<JavaCall> calls_;
    std::vector<Entry> handlers_;
    std::vector<StringEntry> stringHandlers_;
    std::vector<std::pair<std::string, std::string>> missing_;
};

class JniJava : public JavaBackend {
public:
    bool callStaticVoid(const JavaCall& call) override;
    bool callStaticString(const JavaCall& call, std::string& result) override;
};

class Java {
public:
    // Validates the arguments against the signature and hands the call to the
    // backend. Returns true when a method was found and called.
    static bool callStaticVoid(const std::string& classPath, const std::string& method,
                               const std::string& signature, std::vector<JavaArg> args = {});
    // Checks the same way and gives the returned text: "" for a null string, a
    // method not found or a signature that does not return a String.
    static std::string callStaticString(const std::string& classPath, const std::string& method,
                                        const std::string& signature, std::vector<JavaArg> args = {});

    static JavaBackend& backend();
    // Installs a backend; null installs a fresh RecordingJava.
    static void setBackend(std::unique_ptr<JavaBackend> backend);
    // Shorthand for setBackend(std::make_unique<JniJava>()).
    static void useJni();
    // The backend as RecordingJava, or null when another backend is installed.
    static RecordingJava* recording();
};

namespace jni {

// Keeps the VM (call it from JNI_OnLoad). Null forgets it.
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();
// The JNIEnv of the calling thread, attaching it when needed; null without a VM
// or when attaching fails.
JNIEnv* env();

// Java string -> UTF-8 (null -> ""). Lone surrogates become U+FFFD.
std::string toString(JNIEnv* env, jstring s);
// Java byte[] -> bytes (null -> empty).
std::vector<std::uint8_t> toBytes(JNIEnv* env, jbyteArray a);
// UTF-8 -> new local Java string (malformed bytes as U+FFFD); null when out of memory.
jstring newString(JNIEnv* env, const std::string& text);

}  // namespace jni

}  // namespace eng
