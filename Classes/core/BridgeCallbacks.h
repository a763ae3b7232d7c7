#pragma once
// The native methods of the Java activity "dovrena.Bingo.ortavine", declared
// once for the library that defines them and for the programs that call them
// as the Java part would (the tests' stand-ins pass a null environment, which
// reads every string and array as empty). What each one does is in
// BridgeCallbacks.cpp; all hand their work to the engine's thread.
#include <jni.h>

extern "C" {
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneGooglePlayNation(JNIEnv*, jobject, jstring nation);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneGooglePlayerId(JNIEnv*, jobject, jstring id);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneLanguageCode(JNIEnv*, jobject, jint language);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneIsConnect(JNIEnv*, jobject, jboolean signedIn);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneGooPlayEnemyName(JNIEnv*, jobject, jstring name);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneGooPlayEnemyOrder(JNIEnv*, jobject, jboolean first,
                                                                         jstring nation);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneGooPlayMessage(JNIEnv*, jobject, jbyteArray message);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneStartCountMessage(JNIEnv*, jobject, jint count);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneSystemNumberMessage(JNIEnv*, jobject, jint row);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneNumberAppear(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneMatchingMessage(JNIEnv*, jobject, jint cell);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneSuccessBingo(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneGameEnd(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneReMatch(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneLeaveRoom(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneIntMessage(JNIEnv*, jobject, jbyte kind, jint a, jint b,
                                                                  jint c);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneInappList(JNIEnv*, jobject, jstring list);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneVerCode(JNIEnv*, jobject, jint code, jstring name);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneLoadSnapshot(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneSaveFinish(JNIEnv*, jobject, jboolean saving);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneGetUUID(JNIEnv*, jobject, jstring id);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneInGamePause(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneLoadEndSaveStart(JNIEnv*, jobject);
JNIEXPORT void JNICALL Java_dovrena_Bingo_ortavine_doneLoadSuccess(JNIEnv*, jobject);
}
