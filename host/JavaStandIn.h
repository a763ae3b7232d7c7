#pragma once
// A stand-in for the app's Java part, for the headless player and the tests.
//
// It sits on the engine's recording Java backend: every call the library makes
// to "dovrena/Bingo/NetworkJNI" stays recorded there, and the stand-in answers
// the calls the real Java part answers, the way it answers them:
// - doJniMessage JNI_PURCHASE (50, product): the store purchase succeeds and is
//   reported with the integer message "z" and the same product;
// - doSavedGame_Load (name, path): the cloud copy (setCloudSnapshot) is written
//   to `path`, then the snapshot is reported (doneLoadSnapshot);
// - doSavedGame_Save (name, path): the uploaded file becomes the cloud copy,
//   then the upload's end is reported (doneSaveFinish with false).
// Answers come on a later frame (through the engine-thread queue), as the real
// store and cloud services answer after their own round trip; with
// Options::answerAtOnce they come inside the call.
//
// With Options::playMatches it also plays the other phone of an online match
// (MatchOpponent.h): a quick match finds a computer opponent who answers the
// match messages as another player's phone would.
//
// It also reports, when asked, what the Java part reports on its own: the
// language, sign-in, the cloud service's readiness, the store's price list,
// byte messages ("d", "g", "s"), rewarded gold, and so on.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Java.h"

namespace bingo_host {

class MatchOpponent;

class JavaStandIn {
public:
    struct Options {
        bool completePurchases = true;   // false: the player cancels every purchase (no answer)
        bool answerAtOnce = false;       // answer inside the call instead of on a later frame
        bool finishUploads = true;       // false: an upload never ends (the save lock stays held)
        bool playMatches = false;        // a computer opponent answers quick matches
    };

    // Installs the stand-in on the recording backend (installing a fresh one
    // when another backend is in place).
    JavaStandIn();
    explicit JavaStandIn(const Options& options);
    // Removes its answers from the backend; the recorded calls stay.
    ~JavaStandIn();
    JavaStandIn(const JavaStandIn&) = delete;
    JavaStandIn& operator=(const JavaStandIn&) = delete;

    Options& options() { return options_; }

    // --- what the Java part reports --------------------------------------
    void reportLanguage(int language);                 // doneLanguageCode
    void reportSignIn(bool signedIn);                  // doneIsConnect
    void reportCloudReady();                           // doneLoadSuccess
    void reportPriceList(const std::string& list);     // doneInappList, "|"-separated
    // The usual price list of the thirteen products.
    static std::string standardPriceList();
    void reportVersion(int code, const std::string& name);  // doneVerCode
    void reportPlayer(const std::string& id, const std::string& nation);  // doneGooglePlayerId, doneGooglePlayNation
    void reportOpponent(const std::string& name, bool weGoFirst, const std::string& nation);
    void sendByteMessage(const std::string& message);  // doneGooPlayMessage
    void sendIntMessage(char kind, int a);             // doneIntMessage
    void completePurchase(int product) { sendIntMessage('z', product); }
    void rewardGold(int gold) { sendIntMessage('w', gold); }
    void finishUpload() ;                              // doneSaveFinish(false)
    void askFullSave();                                // doneLoadEndSaveStart

    // What a cloud download writes: a property list of string entries.
    void setCloudSnapshot(const std::map<std::string, std::string>& entries);
    const std::map<std::string, std::string>& cloudSnapshot() const { return cloud_; }

    // --- what the library asked for ---------------------------------------
    eng::RecordingJava& java() const;
    std::vector<eng::JavaCall> callsTo(const std::string& method) const { return java().callsTo(method); }
    // The integer messages (code, value) in order, and those of one code.
    std::vector<std::pair<int, int>> jniMessages() const;
    std::vector<int> valuesOf(int code) const;
    int uploads() const { return uploads_; }
    int downloads() const { return downloads_; }
    // The computer opponent (null without Options::playMatches).
    MatchOpponent* opponent() const { return opponent_.get(); }

private:
    void install();
    void answer(std::function<void()> reply);
    void onJniMessage(const eng::JavaCall& call);
    void onLoad(const eng::JavaCall& call);
    void onSave(const eng::JavaCall& call);

    Options options_;
    std::map<std::string, std::string> cloud_;
    int uploads_ = 0;
    int downloads_ = 0;
    // Answers queued for a later frame check this before they run, so a
    // stand-in gone meanwhile answers nothing.
    std::shared_ptr<bool> alive_;
    std::unique_ptr<MatchOpponent> opponent_;
};

}  // namespace bingo_host
