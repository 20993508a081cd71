// Background music and effects through SDL_mixer (on SDL's dummy audio device in tests) and through
// the silent driver: the same requests give the same states; bad files are refused with a log line;
// a device that does not open leaves the game silent instead of failing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/resources/FileUtils.h"
#include "support/LogCapture.h"

using engine::AudioBackend;
using engine::AudioEngine;

namespace {

// Writes small PCM WAV files into a temporary directory and drives the shared AudioEngine instance
// with them. The byte writers feed wav, which builds a whole file in a string, and the fixture
// stores the results where FileUtils searches. The parameterised tests run once for each backend
// that SetUp selects, while the two plain tests at the end pick their own backend and tidy up
// themselves. Engine and search paths outlive a test, so TearDown undoes what SetUp chose.
void put16(std::string* s, uint16_t v) {
    s->push_back(static_cast<char>(v & 0xFF)), s->push_back(static_cast<char>(v >> 8));
}
// Low half first: 0x12345678 becomes the bytes 78 56 34 12, the little-endian order a RIFF file
// uses.
void put32(std::string* s, uint32_t v) {
    put16(s, static_cast<uint16_t>(v & 0xFFFF));
    put16(s, static_cast<uint16_t>(v >> 16));
}

// A mono 16-bit PCM WAV file of a 440 Hz tone.
std::string wav(float seconds) {
    // 20 seconds give 160000 samples and 0.2 seconds give 1600.
    const uint32_t rate = 8000, samples = static_cast<uint32_t>(seconds * rate);
    std::string s = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of
    // data header, then two per sample. The 0.2 second beep gets 3236.
    put32(&s, 36 + samples * 2);
    s += "WAVEfmt ";
    put32(&s, 16);
    // The two equal values are different fields: the PCM format tag, then the channel count.
    put16(&s, 1);
    put16(&s, 1);
    put32(&s, rate);
    // Bytes per second and bytes per frame follow from one channel of two bytes, so they must
    // change together with channels or sample width.
    put32(&s, rate * 2);
    put16(&s, 2);
    put16(&s, 16);
    s += "data";
    put32(&s, samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        // Negative samples go through int16_t first, because converting a negative floating-point
        // value straight to an unsigned type is undefined.
        put16(&s, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
    }
    return s;
}

class AudioEngineTest : public ::testing::TestWithParam<AudioBackend> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/audio_test_XXXXXX";
        // mkdtemp replaces the X's in place, so pattern has to be a writable array and not a
        // pointer to a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The trailing slash lets write() and the path check simply append a file name.
        m_dir = std::string(pattern) + "/";
        write("music.wav", wav(20));  // long: it cannot end while the test runs
        write("beep.wav", wav(0.2f));
        engine::FileUtils::instance().setSearchPaths({m_dir});
        AudioEngine::instance().setBackend(GetParam());
    }
    void TearDown() override {
        AudioEngine::instance().setBackend(AudioBackend::Auto);
        AudioEngine::instance().end();
        engine::FileUtils::instance().resetForTests();
        std::error_code ec;
        // With an error_code a file system failure is reported in ec instead of thrown out of
        // TearDown.
        std::filesystem::remove_all(m_dir, ec);
    }
    // A failed ASSERT here returns from write() only; SetUp itself carries on.
    void write(const std::string& name, const std::string& bytes) {
        FILE* f = std::fopen((m_dir + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string m_dir;
};

TEST_P(AudioEngineTest, UsesTheChosenDriver) {
    // Auto has to end up with SDL_mixer, so this run needs an SDL audio device that opens.
    EXPECT_STREQ(AudioEngine::instance().getDriverName(),
                 GetParam() == AudioBackend::Silent ? "silent" : "sdl_mixer");
}

TEST_P(AudioEngineTest, BackgroundMusicPlaysPausesResumesAndStops) {
    AudioEngine& audio = AudioEngine::instance();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("music.wav", true);
    EXPECT_TRUE(audio.willPlayBackgroundMusic());
    // The engine reports the path found through the search paths, not the bare name it was given.
    EXPECT_EQ(audio.getBackgroundMusicPath(), m_dir + "music.wav");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.rewindBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();  // nothing paused: stays stopped
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("music.wav", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.willPlayBackgroundMusic());
}

TEST_P(AudioEngineTest, EffectsGetDistinctIds) {
    AudioEngine& audio = AudioEngine::instance();
    audio.preloadEffect("beep.wav");
    unsigned a = audio.playEffect("beep.wav");
    unsigned b = audio.playEffect("beep.wav", true);
    // 0 is the id for a refused effect, as the missing-file test shows, so a started one needs
    // another value.
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    audio.pauseEffect(b);
    audio.resumeEffect(b);
    audio.stopEffect(b);
    audio.stopEffect(b);  // twice: nothing
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.unloadEffect("beep.wav");  // while it may still play
    // Unloading does not bar the name: a later play has to work again.
    EXPECT_NE(audio.playEffect("beep.wav"), 0u);
    audio.stopAllEffects();
}

TEST_P(AudioEngineTest, MissingFilesAreRefusedWithALogLine) {
    AudioEngine& audio = AudioEngine::instance();
    LogCapture log;
    audio.playBackgroundMusic("absent.ogg", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.playEffect("absent.wav"), 0u);
    // Each refusal names its file in exactly one line. The two names differ in their extension, so
    // neither count picks up the other's line.
    EXPECT_EQ(log.count("absent.ogg"), 1);
    EXPECT_EQ(log.count("absent.wav"), 1);
}

TEST_P(AudioEngineTest, VolumesAreClamped) {
    AudioEngine& audio = AudioEngine::instance();
    audio.setBackgroundMusicVolume(2);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1);
    audio.setBackgroundMusicVolume(-1);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0);
    audio.setEffectsVolume(0.25f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.25f);
    // NaN compares false with both bounds, so clamping by comparison alone needs care. The
    // expected result is full volume, not 0 and not the earlier 0.25.
    audio.setEffectsVolume(NAN);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1);
    audio.setBackgroundMusicVolume(0.5f);
}

// The SDL_mixer run goes through Auto, so the automatic choice is covered too. The lambda supplies
// the last part of names such as Drivers/AudioEngineTest.VolumesAreClamped/Silent.
INSTANTIATE_TEST_SUITE_P(Drivers, AudioEngineTest,
                         ::testing::Values(AudioBackend::Auto, AudioBackend::Silent),
                         [](const ::testing::TestParamInfo<AudioBackend>& info) {
                             return info.param == AudioBackend::Silent ? std::string("Silent")
                                                                       : std::string("SdlMixer");
                         });

TEST(AudioDecodeTest, UndecodableFilesAreRefusedBySdlMixer) {
    char pattern[] = "/tmp/audio_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string path = std::string(pattern) + "/noise.wav";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The file exists and starts with the RIFF tag, so it is the decoding that has to fail, not
    // the lookup.
    std::fputs("RIFF this is not audio", f);
    std::fclose(f);
    AudioEngine& audio = AudioEngine::instance();
    audio.setBackend(AudioBackend::Sdl);
    // Fatal, because the checks below would say nothing about SDL_mixer if another driver were
    // active.
    ASSERT_STREQ(audio.getDriverName(), "sdl_mixer");
    {
        LogCapture log;
        audio.playBackgroundMusic(path, true);
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        EXPECT_EQ(audio.playEffect(path), 0u);
        // One line from the music request and one from the effect request.
        EXPECT_EQ(log.count("noise.wav"), 2);
    }
    audio.end();
    std::filesystem::remove_all(pattern);
}

TEST(AudioFallbackTest, NoDeviceMeansSilence) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because the setenv below may invalidate the pointer getenv returned.
    // Afterwards saved only tells whether the variable was set.
    std::string previous = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioEngine& audio = AudioEngine::instance();
    {
        // Capturing starts before the backend is chosen, so the fallback line is caught whenever
        // the driver is opened.
        LogCapture log;
        audio.setBackend(AudioBackend::Auto);
        EXPECT_STREQ(audio.getDriverName(), "silent");
        EXPECT_GE(log.count("silent driver"), 1);
    }
    audio.end();
    // A variable that was unset is removed again, since an empty value is not the same as none.
    if (saved) {
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
}

}  // namespace
