#include "engine/Java.h"

namespace eng {
// Stub while the backends land.
int JavaCall::intArg(std::size_t i) const { return i < args.size() && std::holds_alternative<int>(args[i]) ? std::get<int>(args[i]) : 0; }
std::string JavaCall::stringArg(std::size_t i) const { return i < args.size() && std::holds_alternative<std::string>(args[i]) ? std::get<std::string>(args[i]) : std::string(); }
bool RecordingJava::callStaticVoid(const JavaCall& call) { calls_.push_back(call); return true; }
std::vector<JavaCall> RecordingJava::callsTo(const std::string& method) const { std::vector<JavaCall> o; for (auto& c : calls_) if (c.method == method) o.push_back(c); return o; }
void RecordingJava::setHandler(const std::string& c, const std::string& m, Handler h) { handlers_.push_back({c, m, std::move(h)}); }
void RecordingJava::setMissing(const std::string& c, const std::string& m, bool) { missing_.emplace_back(c, m); }
bool JniJava::callStaticVoid(const JavaCall&) { return false; }
namespace { std::unique_ptr<JavaBackend>& slot() { static std::unique_ptr<JavaBackend> b = std::make_unique<RecordingJava>(); return b; } }
bool Java::callStaticVoid(const std::string& c, const std::string& m, const std::string& s, std::vector<JavaArg> a) { return slot()->callStaticVoid({c, m, s, std::move(a)}); }
JavaBackend& Java::backend() { return *slot(); }
void Java::setBackend(std::unique_ptr<JavaBackend> b) { slot() = b ? std::move(b) : std::make_unique<RecordingJava>(); }
void Java::useJni() { setBackend(std::make_unique<JniJava>()); }
RecordingJava* Java::recording() { return dynamic_cast<RecordingJava*>(slot().get()); }
namespace jni {
void setJavaVM(JavaVM*) {}
JavaVM* javaVM() { return nullptr; }
JNIEnv* env() { return nullptr; }
std::string toString(JNIEnv*, jstring) { return std::string(); }
std::vector<std::uint8_t> toBytes(JNIEnv*, jbyteArray) { return {}; }
jstring newString(JNIEnv*, const std::string&) { return nullptr; }
}  // namespace jni
}  // namespace eng
