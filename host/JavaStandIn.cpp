/*
 * Answers the library's recorded Java calls by calling back into hNetworkMessage, which is also
 * where the report methods lead. Handlers installed on the recording backend receive a call,
 * update the cloud copy or the counters at once, and pass a reply to answer, which runs it inside
 * the call or queues it for the engine thread. The handlers hold a plain pointer to this object,
 * so the destructor has to take them off; queued replies are stopped by the shared alive_ flag
 * instead.
 */
#include "host/JavaStandIn.h"

#include <functional>
#include <memory>

#include "core/hNetworkMessage.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/TaskQueue.h"
#include "host/MatchOpponent.h"

namespace bingo_host {

namespace {

// Must name the same methods as install: the destructor clears just these, and one left out would
// keep a handler that points to a destroyed object.
const char* const kAnsweredMethods[] = {"doJniMessage", "doSavedGame_Load", "doSavedGame_Save"};

hNetworkMessage* Bridge() { return hNetworkMessage::GetData(); }

}  // namespace

JavaStandIn::JavaStandIn() : JavaStandIn(Options()) {}

JavaStandIn::JavaStandIn(const Options& options) : options_(options), alive_(std::make_shared<bool>(true)) {
    if (options_.playMatches) opponent_.reset(new MatchOpponent());
    if (!eng::Java::recording()) eng::Java::setBackend(nullptr);
    install();
}

JavaStandIn::~JavaStandIn() {
    *alive_ = false;
    // Asks recording() and not java(), which would put a new backend in place merely to clear
    // handlers on it.
    if (eng::RecordingJava* java = eng::Java::recording()) {
        for (const char* method : kAnsweredMethods) java->setHandler(kNetworkJniClass, method, nullptr);
    }
}

eng::RecordingJava& JavaStandIn::java() const {
    if (!eng::Java::recording()) eng::Java::setBackend(nullptr);
    return *eng::Java::recording();
}

void JavaStandIn::install() {
    eng::RecordingJava& j = java();
    j.setHandler(kNetworkJniClass, "doJniMessage", [this](const eng::JavaCall& c) { onJniMessage(c); });
    j.setHandler(kNetworkJniClass, "doSavedGame_Load", [this](const eng::JavaCall& c) { onLoad(c); });
    j.setHandler(kNetworkJniClass, "doSavedGame_Save", [this](const eng::JavaCall& c) { onSave(c); });
}

void JavaStandIn::answer(std::function<void()> reply) {
    if (options_.answerAtOnce) {
        reply();
        return;
    }
    std::shared_ptr<bool> alive = alive_;
    eng::TaskQueue::instance().post([alive, reply = std::move(reply)]() {
        if (*alive) reply();
    });
}

void JavaStandIn::onJniMessage(const eng::JavaCall& call) {
    // The opponent hears every message, before the purchase filter returns on the others.
    if (opponent_) opponent_->OnMessage(call.intArg(0), call.intArg(1));
    if (call.intArg(0) != JNI_PURCHASE || !options_.completePurchases) return;
    const int product = call.intArg(1);
    answer([product]() { Bridge()->ReceiveIntMessage(JNI_INT_PURCHASE_DONE, product, 0, 0); });
}

void JavaStandIn::onLoad(const eng::JavaCall& call) {
    ++downloads_;
    const std::string path = call.stringArg(1);
    eng::PlistDict dict;
    // The copy is taken at the time of the request, so a setCloudSnapshot made before a queued
    // reply runs does not alter the download under way.
    for (const auto& entry : cloud_) dict[entry.first] = eng::PlistValue(entry.second);
    answer([path, dict]() {
        // The download is on disk before the snapshot is reported.
        if (!eng::writePlistDict(path, dict)) eng::log("JavaStandIn: cannot write the cloud copy to %s", path.c_str());
        Bridge()->ReceiveSnapShotData();
    });
}

void JavaStandIn::onSave(const eng::JavaCall& call) {
    ++uploads_;
    eng::PlistDict uploaded;
    // A file that does not read back leaves the earlier cloud copy in place; the upload is counted
    // and its end reported all the same.
    if (eng::readPlistDict(call.stringArg(1), uploaded) == eng::PlistRead::Ok) {
        cloud_.clear();
        for (const auto& entry : uploaded) cloud_[entry.first] = entry.second.asString();
    }
    // The cloud copy is already updated here. Only the report of the end is held back, and
    // finishUpload can still send it.
    if (!options_.finishUploads) return;
    answer([]() { Bridge()->SaveFinish(false); });
}

void JavaStandIn::reportLanguage(int language) { Bridge()->SetLanguageCode(language); }

void JavaStandIn::reportSignIn(bool signedIn) { Bridge()->SetIsSignIn(signedIn); }

void JavaStandIn::reportCloudReady() { Bridge()->LoadSuccess(); }

void JavaStandIn::reportPriceList(const std::string& list) { Bridge()->RiceiveInappList(list); }

std::string JavaStandIn::standardPriceList() {
    // Six prices, the same six again, then one more.
    return "$0.99|$1.99|$3.99|$9.99|$19.99|$39.99|$0.99|$1.99|$3.99|$9.99|$19.99|$39.99|$4.99";
}

void JavaStandIn::reportVersion(int code, const std::string& name) { Bridge()->ReceiveVersion(code, name); }

void JavaStandIn::reportPlayer(const std::string& id, const std::string& nation) {
    Bridge()->setPlayerID(id);
    Bridge()->setPlayerNation(nation);
}

// The name goes ahead of the order, as in MatchOpponent::Start.
void JavaStandIn::reportOpponent(const std::string& name, bool weGoFirst, const std::string& nation) {
    Bridge()->SetEnemyName(name);
    Bridge()->EnemyOrderReceive(weGoFirst, nation);
}

void JavaStandIn::sendByteMessage(const std::string& message) {
    // Built from the string's whole length, so a zero byte inside a message is passed on too.
    Bridge()->ReceiveGooglePlayMessage(std::vector<std::uint8_t>(message.begin(), message.end()));
}

void JavaStandIn::sendIntMessage(char kind, int a) { Bridge()->ReceiveIntMessage(kind, a, 0, 0); }

void JavaStandIn::finishUpload() { Bridge()->SaveFinish(false); }

void JavaStandIn::askFullSave() { Bridge()->LoadEndSaveStart(); }

void JavaStandIn::setCloudSnapshot(const std::map<std::string, std::string>& entries) { cloud_ = entries; }

std::vector<std::pair<int, int>> JavaStandIn::jniMessages() const {
    std::vector<std::pair<int, int>> out;
    for (const eng::JavaCall& c : java().callsTo("doJniMessage")) out.emplace_back(c.intArg(0), c.intArg(1));
    return out;
}

std::vector<int> JavaStandIn::valuesOf(int code) const {
    std::vector<int> out;
    // With (203, 5), (202, 3), (203, 9) recorded, code 203 gives 5 and 9.
    for (const auto& m : jniMessages())
        if (m.first == code) out.push_back(m.second);
    return out;
}

}  // namespace bingo_host
