#pragma once
// Two phones playing one another. Each phone is the whole game in its own
// process (a fork of the test), with its own harness, files and clock; the
// two run frame for frame in step through a pair of pipes. Between frames the
// Java stand-in of each phone relays what its game sent to the other phone,
// as the app's Java part and the game service do:
//   201 count, 202 row, 203 ball, 204 cell, 205 bingo -> the peer's callbacks;
//   206 leave room -> the peer hears that its opponent has gone;
//   208 rematch request -> the peer hears the request.
// The room (kept on the first phone) pairs the two: a quick match (109) from
// both, or an acceptance (209) of the other's pending request (208), starts a
// match on both phones in the same frame (the opponent's name and order, then
// the start report "s"); the side that goes first alternates, the first phone
// first.
//
// The players may also talk (say / waitFor), which is how a test lines up
// what they do. A phone may have a slow network (setLatency): what it sends
// then reaches the other phone that many frames later, in order.
//
//   Play([](Phone& me) { ... the first player ... },
//        [](Phone& me) { ... the second player ... });
//
// The second player's failures are printed by its process and fail the test
// through its exit status.
#include <gtest/gtest.h>
#include <jni.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/BridgeCallbacks.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "match/BettingPopup.h"
#include "match/MultiInGame.h"
#include "support/GameHarness.h"


namespace match_test {

class Phone {
public:
    Phone(int index, FILE* out, FILE* in) : index_(index), out_(out), in_(in) {
        bingo_test::GameHarness::Options options;
        options.seed += static_cast<std::uint32_t>(index) * 7919u;
        game_ = std::make_unique<bingo_test::GameHarness>(options);
    }

    bingo_test::GameHarness& game() { return *game_; }
    int index() const { return index_; }
    hDatahandler* data() const { return hDatahandler::GetData(); }
    hNetworkMessage* net() const { return hNetworkMessage::GetData(); }
    template <class T> T* layer() const { return game_->layer<T>(); }

    // --- time, in step with the other phone ------------------------------------
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            game_->step();
            Exchange();
        }
    }
    void advance(double seconds) { step(FramesFor(seconds)); }
    template <class Pred> bool runUntil(Pred pred, double maxSeconds) {
        const int frames = FramesFor(maxSeconds);
        for (int i = 0; i < frames && !pred(); ++i) step();
        return pred();
    }

    // --- the players talk -------------------------------------------------------
    void say(const std::string& word, int value = 0) { words_.emplace_back(word, value); }
    bool heard(const std::string& word) const { return heard_.count(word) > 0; }
    // Plays frames until the other player said `word`; its value, or -1 when
    // nothing was said within `maxSeconds`.
    int waitFor(const std::string& word, double maxSeconds = 120) {
        if (!runUntil([&] { return heard(word); }, maxSeconds)) {
            ADD_FAILURE() << "phone " << index_ << " never heard \"" << word << "\"";
            return -1;
        }
        return heard_[word];
    }

    // What this phone sends from now on reaches the other `frames` frames late.
    void setLatency(int frames) { latency_ = frames; }

    // --- the player's ways into a match -------------------------------------------
    // The stake popup over a plain screen: the stake chosen (toggle 1 to 6, 0
    // for none), then play.
    void AskForMatch(int toggle) {
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* host = eng::Layer::create();
        scene->addChild(host, 0, "host");
        eng::Engine::instance().replaceScene(scene);
        step();
        host->addChild(BettingPopup::create(), 0, "BettingPopup");
        step();
        if (toggle > 0) {
            EXPECT_TRUE(game_->tap("host/BettingPopup/board/stakeMenu" + std::to_string(toggle) + "/item"));
        }
        EXPECT_TRUE(game_->tap("host/BettingPopup/board/playMenu/item"));
    }
    // Waits for a match screen other than `previous`.
    MultiInGame* WaitForMatch(const MultiInGame* previous = nullptr, double maxSeconds = 10) {
        runUntil([&] { return layer<MultiInGame>() && layer<MultiInGame>() != previous; }, maxSeconds);
        MultiInGame* match = layer<MultiInGame>();
        if (!match || match == previous) {
            ADD_FAILURE() << "phone " << index_ << " got no new match";
            return nullptr;
        }
        return match;
    }
    // A drawn cell not yet daubed and without item, or -1.
    static int DrawnFreeCell(const MultiInGame* match) {
        for (int i = 0; i < 25; ++i) {
            const tagPlateNumber& cell = match->GetPlate(i);
            if (cell.isMaching || cell.isTouched || cell.itemKind != 0) continue;
            for (const tagSystemNumber& ball : match->GetSystemNumbers())
                if (ball.state != 0 && ball.number == cell.number) return i;
        }
        return -1;
    }
    bool TapCell(int cell) { return game_->tap("MultiInGame/BlockNum" + std::to_string(cell) + "/item"); }
    bool TapBingo() { return game_->tap("MultiInGame/bg/bingoButtonMenu/bingoButtonItem"); }
    // Daubs every drawn cell as the balls come until a line can be claimed.
    bool PlayToALine(MultiInGame* match, double maxSeconds = 400) {
        return runUntil(
            [&] {
                if (match->IsFinished()) return true;
                for (int taps = 0, cell = DrawnFreeCell(match); taps < 25 && cell >= 0 && TapCell(cell); ++taps)
                    cell = DrawnFreeCell(match);
                return match->GetBingoState() == 1;
            },
            maxSeconds);
    }

    // The script has ended: keeps the phone running until the other has ended too.
    void Finish() {
        done_ = true;
        for (int i = 0; i < FramesFor(600) && !peerDone_; ++i) step();
        if (!peerDone_) ADD_FAILURE() << "phone " << index_ << ": the other phone never finished";
    }
    bool PeerBroke() const { return peerBroke_; }

    // Taps the button at a name path below `root` (a layer that has no name of its own).
    bool TapBelow(eng::Node* root, const std::vector<std::string>& path) {
        eng::Node* node = root;
        for (const std::string& name : path) node = node ? node->getChildByName(name) : nullptr;
        if (!node) return false;
        game_->host().tapAt(eng::Host::centreOf(node));
        return true;
    }

private:
    struct Relayed {
        int code;
        int value;
        long long at;   // the frame it reaches the other phone
    };

    static int FramesFor(double seconds) {
        const double interval = eng::Engine::instance().getAnimationInterval();
        return seconds <= 0 ? 0 : static_cast<int>(std::ceil(seconds / interval - 1e-6));
    }

    static bool Relays(int code) {
        return (code >= JNI_MULTI_START_COUNT && code <= JNI_MULTI_LEAVE_ROOM) || code == JNI_MULTI_REMATCH_REQUEST;
    }
    static bool ForTheRoom(int code) {
        return code == JNI_QUICK_MATCH || code == JNI_MULTI_LEAVE_ROOM || code == JNI_MULTI_REMATCH_REQUEST ||
               code == JNI_MULTI_REMATCH_ACCEPT;
    }

    // The room's rules; `side` 0 is the first phone.
    void RoomHears(int side, int code) {
        switch (code) {
        case JNI_QUICK_MATCH:
            quick_[side] = true;
            if (quick_[0] && quick_[1]) startDue_ = true;
            break;
        case JNI_MULTI_REMATCH_REQUEST:
            asked_[side] = true;
            break;
        case JNI_MULTI_REMATCH_ACCEPT:
            if (asked_[1 - side]) startDue_ = true;
            break;
        case JNI_MULTI_LEAVE_ROOM:
            quick_[0] = quick_[1] = asked_[0] = asked_[1] = false;
            break;
        default:
            break;
        }
    }

    void ReportStart(bool weGoFirst) {
        hNetworkMessage* bridge = net();
        bridge->SetEnemyName("Phone" + std::to_string(1 - index_));
        bridge->EnemyOrderReceive(weGoFirst, index_ == 0 ? "jp" : "kr");
        bridge->ReceiveGooglePlayMessage({'s'});
    }

    // Through the exported callbacks, as the Java part calls them.
    static void Deliver(int code, int value) {
        switch (code) {
        case JNI_MULTI_START_COUNT: Java_dovrena_Bingo_ortavine_doneStartCountMessage(nullptr, nullptr, value); break;
        case JNI_MULTI_SYSTEM_NUMBER: Java_dovrena_Bingo_ortavine_doneSystemNumberMessage(nullptr, nullptr, value); break;
        case JNI_MULTI_NUMBER_APPEAR: Java_dovrena_Bingo_ortavine_doneNumberAppear(nullptr, nullptr); break;
        case JNI_MULTI_MATCHING_IDX: Java_dovrena_Bingo_ortavine_doneMatchingMessage(nullptr, nullptr, value); break;
        case JNI_MULTI_SUCCESS_BINGO: Java_dovrena_Bingo_ortavine_doneSuccessBingo(nullptr, nullptr); break;
        case JNI_MULTI_LEAVE_ROOM: Java_dovrena_Bingo_ortavine_doneGameEnd(nullptr, nullptr); break;
        case JNI_MULTI_REMATCH_REQUEST: Java_dovrena_Bingo_ortavine_doneReMatch(nullptr, nullptr); break;
        default: break;
        }
    }

    // One frame's meeting of the two phones.
    void Exchange() {
        ++frame_;
        std::string packet;
        const std::vector<eng::JavaCall>& calls = game_->java().calls();
        if (seen_ > calls.size()) seen_ = 0;
        for (; seen_ < calls.size(); ++seen_) {
            const eng::JavaCall& call = calls[seen_];
            if (call.method != "doJniMessage") continue;
            const int code = call.intArg(0);
            const int value = call.intArg(1);
            if (Relays(code)) {
                lastAt_ = std::max(lastAt_, frame_ + latency_);
                packet += "m " + std::to_string(code) + " " + std::to_string(value) + " " + std::to_string(lastAt_) + "\n";
            }
            if (ForTheRoom(code)) {
                if (index_ == 0) RoomHears(0, code);
                else packet += "r " + std::to_string(code) + "\n";
            }
        }
        bool startHere = false;
        if (index_ == 0 && startDue_) {
            startDue_ = false;
            quick_[0] = quick_[1] = asked_[0] = asked_[1] = false;
            startHere = true;
            packet += "s " + std::to_string(firstSide_) + "\n";
        }
        for (const auto& word : words_) packet += "w " + word.first + " " + std::to_string(word.second) + "\n";
        words_.clear();
        if (done_) packet += "d\n";
        packet += "e\n";
        if (!peerBroke_) {
            std::fputs(packet.c_str(), out_);
            std::fflush(out_);
        }
        if (startHere) {
            ReportStart(firstSide_ == 0);
            firstSide_ = 1 - firstSide_;
        }

        char line[512];
        while (!peerBroke_) {
            if (!std::fgets(line, sizeof line, in_)) {
                // The other process has gone: nothing more will come.
                peerBroke_ = true;
                peerDone_ = true;
                break;
            }
            char kind = line[0];
            if (kind == 'e') break;
            if (kind == 'd') {
                peerDone_ = true;
            } else if (kind == 'm') {
                Relayed r{};
                if (std::sscanf(line + 2, "%d %d %lld", &r.code, &r.value, &r.at) == 3) inbound_.push_back(r);
            } else if (kind == 'r') {
                int code = 0;
                if (std::sscanf(line + 2, "%d", &code) == 1) RoomHears(1, code);
            } else if (kind == 's') {
                int first = 0;
                if (std::sscanf(line + 2, "%d", &first) == 1) ReportStart(first == index_);
            } else if (kind == 'w') {
                char word[256];
                int value = 0;
                if (std::sscanf(line + 2, "%255s %d", word, &value) == 2) heard_[word] = value;
            }
        }
        while (!inbound_.empty() && inbound_.front().at <= frame_) {
            const Relayed r = inbound_.front();
            inbound_.pop_front();
            Deliver(r.code, r.value);
        }
    }

    int index_;
    FILE* out_;
    FILE* in_;
    std::unique_ptr<bingo_test::GameHarness> game_;
    long long frame_ = 0;
    std::size_t seen_ = 0;
    int latency_ = 0;
    long long lastAt_ = 0;
    std::deque<Relayed> inbound_;
    std::vector<std::pair<std::string, int>> words_;
    std::map<std::string, int> heard_;
    bool done_ = false;
    bool peerDone_ = false;
    bool peerBroke_ = false;
    // The room (used on the first phone).
    bool quick_[2] = {false, false};
    bool asked_[2] = {false, false};
    bool startDue_ = false;
    int firstSide_ = 0;
};

class TwoPhoneTest : public ::testing::Test {
protected:
    using Script = std::function<void(Phone&)>;

    // Runs the two players' scripts on two phones in step.
    void Play(const Script& first, const Script& second) {
        int toSecond[2], toFirst[2];
        ASSERT_EQ(pipe(toSecond), 0);
        ASSERT_EQ(pipe(toFirst), 0);
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(toSecond[1]);
            close(toFirst[0]);
            {
                Phone phone(1, fdopen(toFirst[1], "w"), fdopen(toSecond[0], "r"));
                second(phone);
                phone.Finish();
            }
            std::fflush(stdout);
            std::fflush(stderr);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        close(toSecond[0]);
        close(toFirst[1]);
        FILE* out = fdopen(toSecond[1], "w");
        FILE* in = fdopen(toFirst[0], "r");
        {
            Phone phone(0, out, in);
            first(phone);
            phone.Finish();
        }
        std::fclose(out);
        std::fclose(in);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the second phone's player failed (its messages are above)";
    }
};

}  // namespace match_test
