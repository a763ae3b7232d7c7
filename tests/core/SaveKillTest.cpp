// The system ends the app at any moment: a forked copy of the game saves
// while the test kills it (SIGKILL) at random points, and what is on the disk
// afterwards must be one whole saved game, never a torn one, and must hold
// every credit whose handling had ended.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "core/hDataManager.h"
#include "core/hDatahandler.h"
#include "core/hNetworkMessage.h"
#include "engine/Engine.h"
#include "engine/FileWriter.h"
#include "engine/TaskQueue.h"
#include "host/JavaStandIn.h"
#include "support/FaultyDisk.h"
#include "support/GameHarness.h"

namespace {

using bingo_test::GameHarness;
using Entries = std::map<std::string, std::string>;

GameHarness::Options FreeWriter() {
    GameHarness::Options options;
    options.settleWrites = false;  // the writer runs free, as on a device
    return options;
}

// Runs `child` in a forked copy of this process; it reports progress by
// calling `tick`. The copy is killed once it has ticked `ticks` times.
template <class Child>
void KillAfter(int ticks, Child child) {
    eng::FileWriter::instance().flush();  // the parent's writer is idle across the fork
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipeFds[0]);
        auto tick = [fd = pipeFds[1]]() {
            const char c = 1;
            if (write(fd, &c, 1) != 1) _exit(0);
        };
        child(tick);
        for (;;) pause();
    }
    close(pipeFds[1]);
    char c;
    for (int i = 0; i < ticks && read(pipeFds[0], &c, 1) == 1; ++i) {
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(pipeFds[0]);
}

}  // namespace

TEST(SaveKill, EveryFileAKilledSaverLeavesIsWholeOldOrNew) {
    GameHarness game(FreeWriter());
    hDataManager* saved = hDataManager::GetData();
    hDatahandler* data = hDatahandler::GetData();
    data->SetGold(1);
    data->SetTicket(1);
    data->SetExp(1);
    saved->GameDataSave(eDataKind_All, 0, false);
    std::mt19937 random(20240305);
    int onDisk = data->GetGold();
    int torn = 0, older = 0;

    for (int round = 0; round < 300; ++round) {
        const int base = 1000000 + round * 1000;
        const int ticks = 1 + static_cast<int>(random() % 6);
        KillAfter(ticks, [&](auto tick) {
            // Changing values, saved as the game saves them: a full save each.
            for (int i = 1; i < 1000; ++i) {
                data->SetGold(base + i);
                data->SetTicket(base + i);
                data->SetExp(base + i);
                saved->GameDataSave(eDataKind_All, 0, false);
                tick();
            }
        });
        const Entries file = game.plistFileOnDisk("bingoData.plist");
        const int gold = file.count("eDataKind_Gold") ? std::stoi(file.at("eDataKind_Gold")) : -1;
        const std::size_t fullSaveKeys = 22;
        if (file.size() != fullSaveKeys || file.at("eDataKind_Ticket") != file.at("eDataKind_Gold") ||
            file.at("eDataKind_Exp") != file.at("eDataKind_Gold")) {
            if (torn++ < 3) {
                ADD_FAILURE() << "round " << round << ": " << file.size() << " keys\n" << game.readFile("bingoData.plist");
            }
            continue;
        }
        // The old file, or one the copy saved in this round.
        if (gold != onDisk && (gold <= base || gold >= base + 1000)) ++older;
        onDisk = gold;
    }
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(older, 0);
}

TEST(SaveKill, CreditsDuringAnUploadSurviveAKillRightAfterThem) {
    GameHarness game(FreeWriter());
    hNetworkMessage* bridge = hNetworkMessage::GetData();
    hDataManager* saved = hDataManager::GetData();
    hDatahandler* data = hDatahandler::GetData();
    bingo_host::JavaStandIn::Options javaOptions;
    javaOptions.finishUploads = false;  // the upload runs for the whole test
    game.javaPart(javaOptions);
    bridge->SetIsSignIn(true);
    saved->cloudReady = true;
    bridge->ReceiveIntMessage('w', 1, 0, 0);
    ASSERT_TRUE(saved->isSaving);

    struct Credit { char kind; int a; int gold, ticket; };
    const Credit credits[] = {
        {'z', 0, 3600, 0}, {'z', 5, 156000, 0}, {'z', 7, 0, 35}, {'z', 12, 5000, 25}, {'w', 750, 750, 0},
    };
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const Credit& credit = credits[random() % (sizeof credits / sizeof credits[0])];
        const int gold = data->GetGold() + credit.gold;
        const int ticket = data->GetTicket() + credit.ticket;
        KillAfter(1, [&](auto tick) {
            data->SetTicket(data->GetTicket());  // a few unrelated saves before it
            saved->GameDataSave(eDataKind_Ticket, data->GetTicket(), false);
            bridge->ReceiveIntMessage(credit.kind, credit.a, 0, 0);
            tick();  // its handling has ended: the system ends the app now
        });
        const Entries file = game.plistFileOnDisk("bingoData.plist");
        ASSERT_EQ(file.count("eDataKind_Gold"), 1u) << round;
        EXPECT_EQ(std::stoi(file.at("eDataKind_Gold")), gold) << round << " " << credit.kind << credit.a;
        if (credit.kind == 'z') {
            EXPECT_EQ(std::stoi(file.at("eDataKind_Ticket")), ticket) << round;
        }
    }
}

TEST(SaveKill, GoingToTheBackgroundWritesWhatWaitsBeforeItReturns) {
    GameHarness game(FreeWriter());
    ASSERT_TRUE(game.launch());
    hDataManager* saved = hDataManager::GetData();
    {
        bingo_test::FaultyDisk disk;
        disk.fail(bingo_test::FaultyDisk::Step::Fsync, EIO);
        hDatahandler::GetData()->SetGold(4242);
        saved->GameDataSave(eDataKind_Gold, 4242, false);
        eng::FileWriter::instance().flush();
        ASSERT_TRUE(saved->IsSaveOwed());
    }
    // Set within this frame: only the frame's end would write it, or the background.
    game.settings().setInt("eDataKind_ReviewCount", 9);
    game.background();  // the system may end the app from here on without a word
    EXPECT_FALSE(saved->IsSaveOwed());
    EXPECT_EQ(game.plistFileOnDisk("bingoData.plist")["eDataKind_Gold"], "4242");
    EXPECT_EQ(game.plistFileOnDisk("settings.plist")["eDataKind_ReviewCount"], "9");
}

TEST(SaveKill, AFrameOfSavesLeavesItsLastOrNoneOfThemAndTheLastOnceWritten) {
    GameHarness game(FreeWriter());
    hDataManager* saved = hDataManager::GetData();
    hDatahandler* data = hDatahandler::GetData();
    data->SetGold(1);
    saved->GameDataSave(eDataKind_All, 0, false);
    const int savesPerFrame = 6;
    std::mt19937 random(20241228);
    int onDisk = 1, notAFramesLast = 0;

    for (int round = 0; round < 60; ++round) {
        const int base = 1000000 + round * 10000;
        const bool waitForTheWrite = round % 4 == 3;
        const int frames = 1 + static_cast<int>(random() % 4);
        KillAfter(frames, [&](auto tick) {
            // Waiting for the writes, the copy stops after the frames it reports.
            const int framesRun = waitForTheWrite ? frames : 1000;
            for (int frame = 0; frame < framesRun; ++frame) {
                // A result screen's build: one save after another in one frame.
                eng::TaskQueue::instance().post([&, frame] {
                    for (int i = 1; i <= savesPerFrame; ++i) {
                        data->SetGold(base + frame * savesPerFrame + i);
                        saved->GameDataSave(eDataKind_Gold, data->GetGold(), false);
                    }
                });
                eng::Engine::instance().tick(1.0f / 60);
                if (waitForTheWrite) eng::FileWriter::instance().flush();
                tick();  // the frame has ended: the system ends the app now
            }
        });
        const Entries file = game.plistFileOnDisk("bingoData.plist");
        ASSERT_EQ(file.count("eDataKind_Gold"), 1u) << round;
        const int gold = std::stoi(file.at("eDataKind_Gold"));
        if (waitForTheWrite) {
            EXPECT_EQ(gold, base + frames * savesPerFrame) << round;   // the last frame's last save
        } else if (gold != onDisk && (gold <= base || (gold - base) % savesPerFrame != 0)) {
            ++notAFramesLast;   // a save the frame went on to replace
        }
        onDisk = gold;
    }
    EXPECT_EQ(notAFramesLast, 0);
}
