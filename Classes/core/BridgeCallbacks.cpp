// The native methods of the Java activity "dovrena.Bingo.ortavine": the only
// way the Java part talks to the library. Each one converts its Java arguments
// on the calling thread (a JNIEnv is only good there) and hands a plain call of
// the bridge to the engine's thread. Null arguments read as empty; Java strings
// arrive as valid UTF-8.
#include "core/BridgeCallbacks.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/hNetworkMessage.h"
#include "engine/Java.h"

namespace {

// Queues one call on the bridge. Work is a callable that takes the hNetworkMessage pointer and
// owns what it needs, since it may run after the native method has returned, when the call's local
// Java references are no longer valid. Nothing comes back to Java.
template <class Work>
void OnEngine(Work work) {
    // GetData is called inside the posted lambda, so the instance is looked up when the work runs,
    // not on the Java thread. The lambda is not mutable, so work must be callable as const and its
    // captures are read-only.
    hNetworkMessage::RunOnEngineThread([work = std::move(work)]() { work(hNetworkMessage::GetData()); });
}

// The environment is tested first, so toString is reached only with both pointers set. A null
// string and an empty Java string look the same to the bridge.
std::string Text(JNIEnv* env, jstring s) { return env && s ? eng::jni::toString(env, s) : std::string(); }

}  // namespace

extern "C" {

// JNI finds a native method by its exported name, which spells out package, class and method;
// renaming one side alone makes the Java call fail at run time. The unnamed jobject is the calling
// activity, and no reference to it is kept.
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneGooglePlayNation(JNIEnv* env, jobject, jstring nation) {
    // The capture initialiser runs here, before the hand-over, so env is still used on its own
    // thread.
    OnEngine([nation = Text(env, nation)](hNetworkMessage* net) { net->setPlayerNation(nation); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneGooglePlayerId(JNIEnv* env, jobject, jstring id) {
    OnEngine([id = Text(env, id)](hNetworkMessage* net) { net->setPlayerID(id); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneLanguageCode(JNIEnv*, jobject, jint language) {
    // The number goes on as it came; this function does no range check.
    OnEngine([language](hNetworkMessage* net) { net->SetLanguageCode(language); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneIsConnect(JNIEnv*, jobject, jboolean signedIn) {
    // Any non-zero jboolean counts as true, not just JNI_TRUE.
    const bool value = signedIn != JNI_FALSE;
    OnEngine([value](hNetworkMessage* net) { net->SetIsSignIn(value); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneGooPlayEnemyName(JNIEnv* env, jobject, jstring name) {
    OnEngine([name = Text(env, name)](hNetworkMessage* net) { net->SetEnemyName(name); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneGooPlayEnemyOrder(JNIEnv* env, jobject, jboolean first,
                                                                         jstring nation) {
    const bool isFirst = first != JNI_FALSE;
    // Order and nation travel in one call, so the bridge cannot see one without the other.
    OnEngine([isFirst, nation = Text(env, nation)](hNetworkMessage* net) { net->EnemyOrderReceive(isFirst, nation); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneGooPlayMessage(JNIEnv* env, jobject, jbyteArray message) {
    // The array is copied out while the reference is valid. A null array still produces a call,
    // with an empty vector.
    std::vector<std::uint8_t> bytes = env && message ? eng::jni::toBytes(env, message) : std::vector<std::uint8_t>();
    // Moving hands the buffer to the lambda without a second copy.
    OnEngine([bytes = std::move(bytes)](hNetworkMessage* net) { net->ReceiveGooglePlayMessage(bytes); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneStartCountMessage(JNIEnv*, jobject, jint count) {
    OnEngine([count](hNetworkMessage* net) { net->StartCountReceive(count); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneSystemNumberMessage(JNIEnv*, jobject, jint row) {
    OnEngine([row](hNetworkMessage* net) { net->SystemNumberReceive(row); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneNumberAppear(JNIEnv*, jobject) {
    // Nothing but the kind crosses here, so it is pushed directly; messages with a value have a
    // bridge method of their own.
    OnEngine([](hNetworkMessage* net) { net->PushMessage(eMessageKind_NumberAppear); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneMatchingMessage(JNIEnv*, jobject, jint cell) {
    OnEngine([cell](hNetworkMessage* net) { net->MatchingIdxReceive(cell); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneSuccessBingo(JNIEnv*, jobject) {
    OnEngine([](hNetworkMessage* net) { net->PushMessage(eMessageKind_SuccessBingo); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneGameEnd(JNIEnv*, jobject) {
    // Goes through GameEndReceive although e_MessageKind has a GameEnd value; pushing that value
    // from here would bypass the method.
    OnEngine([](hNetworkMessage* net) { net->GameEndReceive(); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneReMatch(JNIEnv*, jobject) {
    OnEngine([](hNetworkMessage* net) { net->ReMatchReceive(); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneLeaveRoom(JNIEnv*, jobject) {
    OnEngine([](hNetworkMessage* net) { net->PushMessage(eMessageKind_LeaveRoom); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneIntMessage(JNIEnv*, jobject, jbyte kind, jint a, jint b,
                                                                  jint c) {
    // The Java byte is read as a character code: 65 becomes 'A'.
    const char letter = static_cast<char>(kind);
    OnEngine([letter, a, b, c](hNetworkMessage* net) { net->ReceiveIntMessage(letter, a, b, c); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneInappList(JNIEnv* env, jobject, jstring list) {
    OnEngine([list = Text(env, list)](hNetworkMessage* net) { net->RiceiveInappList(list); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneVerCode(JNIEnv* env, jobject, jint code, jstring name) {
    OnEngine([code, name = Text(env, name)](hNetworkMessage* net) { net->ReceiveVersion(code, name); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneLoadSnapshot(JNIEnv*, jobject) {
    // Only the signal crosses; the call carries no snapshot data.
    OnEngine([](hNetworkMessage* net) { net->ReceiveSnapShotData(); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneSaveFinish(JNIEnv*, jobject, jboolean saving) {
    const bool value = saving != JNI_FALSE;
    OnEngine([value](hNetworkMessage* net) { net->SaveFinish(value); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneGetUUID(JNIEnv* env, jobject, jstring id) {
    OnEngine([id = Text(env, id)](hNetworkMessage* net) { net->ReceiveUUID(id); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneInGamePause(JNIEnv*, jobject) {
    OnEngine([](hNetworkMessage* net) { net->InGamePauseReceive(); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneLoadEndSaveStart(JNIEnv*, jobject) {
    OnEngine([](hNetworkMessage* net) { net->LoadEndSaveStart(); });
}

JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneLoadSuccess(JNIEnv*, jobject) {
    OnEngine([](hNetworkMessage* net) { net->LoadSuccess(); });
}

}  // extern "C"
