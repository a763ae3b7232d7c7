/*
 * Checks the two replaceable services through their test doubles: a clock set by hand and an audio
 * backend that records its calls. Both are installed through static functions, so the time calls
 * and the audio calls go to whichever was put in last. The clock test ends by putting the
 * machine's clock back; the audio test starts by choosing its backend and ends by clearing the
 * record.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Audio.h"
#include "engine/Clock.h"

TEST(ServicesClock, ManualClockIsInstalledAndBreaksDownWithItsOffset) {
    auto clock = std::make_shared<eng::ManualClock>(0, 9 * 3600);  // UTC+9
    const std::time_t t = clock->at(2017, 3, 5, 23, 59, 30);
    clock->set(t);
    eng::Clock::install(clock);
    EXPECT_EQ(eng::wallNow(), t);
    std::tm tm = eng::localNow();
    // tm_year counts from 1900 and tm_mon from 0, so 2017 reads as 117 and March as 2.
    EXPECT_EQ(tm.tm_year, 117);
    EXPECT_EQ(tm.tm_mon, 2);
    EXPECT_EQ(tm.tm_mday, 5);
    EXPECT_EQ(tm.tm_hour, 23);
    EXPECT_EQ(tm.tm_min, 59);
    EXPECT_EQ(tm.tm_sec, 30);
    EXPECT_EQ(tm.tm_wday, 0);  // a Sunday
    EXPECT_EQ(t, 1488725970);  // 2017-03-05 14:59:30 UTC

    // 23:59:30 plus 31 seconds is 00:00:01 of the next day.
    clock->advance(31);  // over midnight into March 6
    EXPECT_EQ(eng::localNow().tm_mday, 6);
    EXPECT_EQ(eng::Clock::current().nowMicros(), static_cast<std::int64_t>(t + 31) * 1000000);

    // Null puts the machine's clock back; without it later tests in the process would go on seeing
    // 2017. The bound below lies after the manual time, so it tells the two clocks apart.
    eng::Clock::install(nullptr);
    EXPECT_GT(eng::wallNow(), 1700000000);  // the machine's clock again
}

TEST(ServicesAudio, RecordingBackendKeepsCallsAndMusicState) {
    eng::Audio::setBackend(nullptr);
    eng::RecordingAudio* rec = eng::Audio::recording();
    ASSERT_NE(rec, nullptr);
    eng::AudioBackend& audio = eng::Audio::backend();

    EXPECT_FALSE(audio.isMusicPlaying());
    audio.pauseMusic();  // nothing playing: stays stopped
    audio.resumeMusic();
    EXPECT_EQ(rec->musicState(), eng::RecordingAudio::MusicState::Stopped);

    audio.preloadMusic("sound/ogg/bingo_00.ogg");
    audio.setMusicVolume(0.2f);
    audio.playMusic("sound/ogg/bingo_00.ogg", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_TRUE(rec->musicLoops());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());  // false while paused
    EXPECT_EQ(rec->musicState(), eng::RecordingAudio::MusicState::Paused);
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_TRUE(rec->isPreloaded("sound/ogg/bingo_00.ogg"));  // stop keeps it loaded
    EXPECT_EQ(rec->currentMusic(), "sound/ogg/bingo_00.ogg");
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.2f);

    // Effects play without a preload, each call once, with its gain.
    int a = audio.playEffect("sound/ogg/bingo_06.ogg", false, 1.0f, 0.0f, 0.5f);
    int b = audio.playEffect("sound/ogg/bingo_06.ogg");
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(rec->timesPlayed("sound/ogg/bingo_06.ogg"), 2);
    EXPECT_FALSE(rec->isPreloaded("sound/ogg/bingo_06.ogg"));
    // The two effects are the last calls so far, so size() - 2 is the first of them, played with
    // gain 0.5.
    EXPECT_FLOAT_EQ(rec->calls()[rec->calls().size() - 2].value, 0.5f);
    audio.setEffectsVolume(3.0f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);  // clamped

    std::vector<std::string> ops;
    for (const auto& c : rec->calls()) ops.push_back(c.op);
    // The log has the pause and resume that changed nothing, but no queries such as
    // isMusicPlaying.
    EXPECT_EQ(ops, (std::vector<std::string>{"pauseMusic", "resumeMusic", "preloadMusic", "setMusicVolume",
                                             "playMusic", "pauseMusic", "resumeMusic", "stopMusic",
                                             "playEffect", "playEffect", "setEffectsVolume"}));
    rec->clear();
    EXPECT_TRUE(rec->calls().empty());
    EXPECT_EQ(rec->effectsPlayed().size(), 0u);
}
