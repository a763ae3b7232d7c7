// The native methods of the Java classes "dovrena.utils.CrossManager" and
// "dovrena.utils.MoreManager": the promotion hand-overs. Each reads its Java
// strings on the calling thread (a JNIEnv is only good there), releases them,
// and hands the plain call to the engine's thread. A null string reads as
// none (empty).
#include <jni.h>

#include <string>

#include "core/hNetworkMessage.h"
#include "engine/Java.h"
#include "services/CrossManager.h"
#include "services/MoreManager.h"

namespace {

std::string Text(JNIEnv* env, jstring s) { return env && s ? eng::jni::toString(env, s) : std::string(); }

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_dovrena_utils_CrossManager_NativeCrossSet(JNIEnv* env, jclass, jstring osKey,
                                                                     jstring imgExt, jstring sizeKey, jint kind,
                                                                     jstring appId, jstring feedUrl,
                                                                     jint orientation) {
    hNetworkMessage::RunOnEngineThread([os = Text(env, osKey), ext = Text(env, imgExt), size = Text(env, sizeKey),
                                        kind = static_cast<int>(kind), id = Text(env, appId),
                                        url = Text(env, feedUrl), orientation = static_cast<int>(orientation)]() {
        CrossManager::getInstance()->setCrossKind(os, ext, size, kind, id, url, orientation);
    });
}

JNIEXPORT jint JNICALL Java_dovrena_utils_MoreManager_NativeMoreSet(JNIEnv* env, jclass, jstring osKey,
                                                                   jstring imgType, jstring country, jstring appId,
                                                                   jstring jsonUrl, jint screen, jint autoShowOff) {
    hNetworkMessage::RunOnEngineThread([os = Text(env, osKey), type = Text(env, imgType),
                                        country = Text(env, country), id = Text(env, appId),
                                        url = Text(env, jsonUrl), screen = static_cast<int>(screen),
                                        autoShowOff = static_cast<int>(autoShowOff)]() {
        MoreManager::NativeMoreSet(os, type, country, id, url, screen, autoShowOff);
    });
    return 0;
}

JNIEXPORT void JNICALL Java_dovrena_utils_MoreManager_NativeInstallPackage(JNIEnv* env, jclass, jstring package) {
    hNetworkMessage::RunOnEngineThread(
        [name = Text(env, package)]() { MoreManager::NativeInstallPackage(name); });
}

}  // extern "C"
