// hSound on the recording audio backend: the preloads, the sound setting read
// at creation, effects, and the background track across sound off and on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/hSound.h"
#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/Settings.h"

namespace {

// Drives the hSound singleton and judges it by the recording backend: the ordered list of calls,
// and the music state they lead to. SetUp prepares a new directory and the backend before dropping
// the instance, so the next getInstance reads the setting and preloads again. Tests of playback
// take the instance through freshSound, which removes those creation calls from the list.
const std::string kBg = "sound/ogg/bingo_00.ogg";
const std::string kPress = "sound/ogg/bingo_01.ogg";

class SoundTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string,
        // which afterwards holds the real path.
        std::string tmpl = (std::filesystem::temp_directory_path() / "texts_sound_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        eng::Files::instance().setWritablePath(dir_);
        eng::Audio::setBackend(nullptr);
        // The singleton outlives a test, so it is dropped before and after each one. A leftover
        // instance would keep its old sound flag and record no preloads.
        hSound::ResetInstanceForTest();
    }
    void TearDown() override {
        hSound::ResetInstanceForTest();
        std::error_code ignored;
        // dir_ is still empty if mkdtemp failed, and the error_code overload keeps a failed
        // removal from throwing.
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }

    std::string dir_;

    eng::RecordingAudio& audio() { return *eng::Audio::recording(); }

    // Only the calls made after set-up of the instance.
    hSound* freshSound() {
        // The instance must exist before the list is cleared; the other way round, its preloads
        // would count as calls of the test.
        hSound* s = hSound::getInstance();
        audio().clear();
        return s;
    }

    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (const auto& c : eng::Audio::recording()->calls()) out.push_back(c.op);
        return out;
    }
};

TEST_F(SoundTest, CreationPreloadsMusicAndCommonEffectsInOrder) {
    hSound::getInstance();
    std::vector<std::string> expected = {"preloadMusic " + kBg, "setMusicVolume"};
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 86, 87, 88, 89, 90, 91, 92, 93}) {
        char name[40];
        // The two digits are padded, so 1 gives bingo_01.ogg and 86 gives bingo_86.ogg.
        std::snprintf(name, sizeof name, "preloadEffect sound/ogg/bingo_%02d.ogg", n);
        expected.push_back(name);
    }
    std::vector<std::string> got;
    // A call without a path, such as setMusicVolume, is listed by its op alone. Its value is not
    // in the list, which is why the volume is checked separately below.
    for (const auto& c : audio().calls()) got.push_back(c.path.empty() ? c.op : c.op + " " + c.path);
    EXPECT_EQ(got, expected);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.2f);
    // Creation starts nothing.
    EXPECT_EQ(audio().musicState(), eng::RecordingAudio::MusicState::Stopped);
    EXPECT_TRUE(audio().effectsPlayed().empty());
}

TEST_F(SoundTest, SettingIsReadOnceAtCreationAndOnWhenAbsent) {
    struct Case { const char* what; int stored; bool expected; };  // stored: -1 absent
    for (Case c : {Case{"absent", -1, true}, Case{"stored false", 0, false}, Case{"stored true", 1, true}}) {
        SCOPED_TRACE(c.what);
        // The setting is read only at creation, so without this the second and third cases would
        // see the flag of the first instance.
        hSound::ResetInstanceForTest();
        if (c.stored < 0) eng::Settings::instance().remove("eDataKind_IsSound");
        else eng::Settings::instance().setBool("eDataKind_IsSound", c.stored == 1);
        EXPECT_EQ(hSound::getInstance()->GetisSound(), c.expected);
    }
    // Later changes of the store do not reach the live object, and the
    // setter writes nothing (the caller saves).
    eng::Settings::instance().setBool("eDataKind_IsSound", false);
    // The live instance dates from the last case, created with true stored, and still says so
    // although the store now holds false.
    EXPECT_TRUE(hSound::getInstance()->GetisSound());
    hSound::getInstance()->SetisSound(false);
    hSound::getInstance()->SetisSound(true);
    // The setter was last called with true, so reading false here, against a default of true,
    // shows that it did not write to the store.
    EXPECT_FALSE(eng::Settings::instance().getBool("eDataKind_IsSound", true));
}

TEST_F(SoundTest, EffectsPlayOnlyWhileSoundIsOn) {
    hSound* s = freshSound();
    s->Sound_Effect(kPress);
    s->Sound_Effect("sound/ogg/bingo_06.ogg", 0.5f);
    ASSERT_EQ(audio().calls().size(), 2u);
    EXPECT_EQ(audio().calls()[0].path, kPress);
    EXPECT_FLOAT_EQ(audio().calls()[0].value, 1.0f);
    EXPECT_FALSE(audio().calls()[0].loop);
    EXPECT_EQ(audio().calls()[1].path, "sound/ogg/bingo_06.ogg");
    EXPECT_FLOAT_EQ(audio().calls()[1].value, 0.5f);

    s->SetisSound(false);
    // Drops the two effects played above, so that an empty list proves the calls below never
    // reached the backend.
    audio().clear();
    s->Sound_Effect(kPress);
    s->Sound_Effect(kPress, 0.3f);
    EXPECT_TRUE(audio().calls().empty());
}

TEST_F(SoundTest, StartingThePlayingTrackAgainDoesNotRestartIt) {
    hSound* s = freshSound();
    s->Sound_StartBg(kBg);
    s->Sound_StartBg(kBg);
    EXPECT_EQ(ops(), std::vector<std::string>{"playMusic"});
    EXPECT_EQ(audio().currentMusic(), kBg);
    EXPECT_TRUE(audio().musicLoops());
    EXPECT_EQ(audio().musicState(), eng::RecordingAudio::MusicState::Playing);
}

TEST_F(SoundTest, AnotherTrackStopsTheFirstKeepingItLoaded) {
    hSound* s = freshSound();
    s->Sound_StartBg(kBg);
    s->Sound_StartBg("sound/ogg/other.ogg");
    // The size and order must hold before calls()[1] is read as the stopMusic between the two
    // plays; for that op, the loop field carries the release flag.
    ASSERT_EQ(ops(), (std::vector<std::string>{"playMusic", "stopMusic", "playMusic"}));
    EXPECT_FALSE(audio().calls()[1].loop);  // not released
    EXPECT_TRUE(audio().isPreloaded(kBg));
    EXPECT_EQ(audio().currentMusic(), "sound/ogg/other.ogg");
    EXPECT_TRUE(audio().musicLoops());
}

TEST_F(SoundTest, SoundOffLeavesTheTrackAloneButPauseStillPauses) {
    hSound* s = freshSound();
    s->SetisSound(false);
    s->Sound_StartBg(kBg);
    EXPECT_TRUE(audio().calls().empty());

    s->SetisSound(true);
    // The start made while sound was off was dropped, not queued, so the track has to be asked for
    // again.
    s->Sound_StartBg(kBg);
    s->SetisSound(false);
    // Pausing must not depend on the sound flag: the switch clears the flag first and pauses
    // second, so a check there would leave the music playing.
    s->Sound_PauseBg();
    EXPECT_EQ(audio().musicState(), eng::RecordingAudio::MusicState::Paused);
}

// The sound switch: off clears the setting and pauses, on sets it and starts
// the track. Paused music must come back, and a second "on" must not restart it.
TEST_F(SoundTest, SwitchingSoundBackOnRestartsPausedMusic) {
    hSound* s = freshSound();
    s->Sound_StartBg(kBg);

    s->SetisSound(false);
    s->Sound_PauseBg();
    ASSERT_EQ(audio().musicState(), eng::RecordingAudio::MusicState::Paused);

    s->SetisSound(true);
    // The same track is skipped only while it is actually playing. A comparison of the path alone
    // would skip this start too and leave the music paused.
    s->Sound_StartBg(kBg);
    EXPECT_EQ(audio().musicState(), eng::RecordingAudio::MusicState::Playing);
    EXPECT_EQ(audio().currentMusic(), kBg);
    EXPECT_TRUE(audio().musicLoops());

    audio().clear();
    s->Sound_StartBg(kBg);
    EXPECT_TRUE(audio().calls().empty());
}

TEST_F(SoundTest, StoppedMusicStartsAgain) {
    hSound* s = freshSound();
    s->Sound_StartBg(kBg);
    s->Sound_StopBg();
    EXPECT_EQ(audio().musicState(), eng::RecordingAudio::MusicState::Stopped);
    EXPECT_TRUE(audio().isPreloaded(kBg));
    // Stopping keeps the file loaded but must not leave the track counted as playing, or this
    // start would be ignored as a repeat.
    s->Sound_StartBg(kBg);
    EXPECT_EQ(audio().musicState(), eng::RecordingAudio::MusicState::Playing);
}

TEST_F(SoundTest, OneInstanceForTheProcess) {
    hSound* s = hSound::getInstance();
    // Clears the calls of the first creation, so that any preload listed below could only come
    // from a second one.
    audio().clear();
    EXPECT_EQ(hSound::getInstance(), s);
    EXPECT_TRUE(audio().calls().empty());  // no second initialisation
}

}  // namespace
