// The library's entry points as a phone's Java side reaches them: JNI_OnLoad / JNI_OnUnload, the
// renderer initialisation (first call launches the application, a later call only rebuilds and
// announces the return to the foreground), and the application's background and foreground
// handlers with the music rule. Its own process: the application object lives until exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "GameClient/shell/CGlobalClient.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"
#include "engine/jni/GameRendererNatives.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/UserDefault.h"
#include "support/JvmFixture.h"
#include "support/LogCapture.h"

extern "C" {
// These entry points are declared by hand with C linkage so that the test can call them directly.
// Names and signatures must match the library's definitions exactly.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void* reserved);
// JNI builds this name from the package, class and method, so renaming any of them on the Java
// side means changing it here, and in kRenderer too.
JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeInit(JNIEnv* env, jclass cls, jint width,
                                                                       jint height);
}

namespace {

using engine::JniHelper;
using engine::JniMethodInfo;

const char* const kRenderer = "com/velmora/engine/GameRenderer";

class ForegroundObserver : public engine::Ref {
public:
    void onForeground(engine::Ref* object) {
        ++count;
        lastObject = object;
    }
    int count = 0;
    // Starts as a non-null marker that must never be dereferenced. Finding null afterwards proves
    // that the notification wrote it.
    engine::Ref* lastObject = reinterpret_cast<engine::Ref*>(1);
};

// A short silent WAV, so the background music has something to pause.
void writeWav(const std::string& path) {
    // 800 samples at 8000 per second make a tenth of a second of sound.
    const uint32_t samples = 800;
    std::vector<uint8_t> wav;
    // WAV numbers are little-endian, so the low byte goes first whatever the host's byte order:
    // 1636 (0x664) is written as 64 06 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        wav.push_back(static_cast<uint8_t>(v));
        wav.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Copies exactly four characters without the terminator, which is why "fmt " needs its
    // trailing space.
    auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the format
    // chunk and 8 for the data header give 36, plus 1600 bytes of samples makes 1636.
    u32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    // Format 1 is plain PCM; the 1 after it is the channel count.
    u16(1);
    u16(1);
    u32(8000);
    // Bytes per second: 8000 samples of 2 bytes. It has to agree with the rate before it and with
    // the 2-byte frame and 16 bits per sample after it.
    u32(16000);
    u16(2);
    u16(16);
    tag("data");
    u32(samples * 2);
    wav.insert(wav.end(), samples * 2, 0);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
}

class EntryPoints : public JvmFixture {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/entry-points-XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern must be a writable array. Afterwards
        // it holds the real directory name.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        s_dir = pattern;
        engine::FileUtils::instance().setWritablePath(s_dir);
        engine::UserDefault::instance().reset();
        engine::AudioEngine::instance().setBackend(engine::AudioBackend::Silent);
        writeWav(s_dir + "/music.wav");
    }
    static void TearDownTestSuite() {
        std::string command = "rm -rf '" + s_dir + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // nativeInit through the JVM, as the Java renderer calls it.
    static void callInit(int width, int height) {
        // Kept for the whole process, so the native method is bound on the first call only and
        // later calls go straight to the lookup.
        static bool s_registered = false;
        JNIEnv* e = env();
        if (!s_registered) {
            s_registered = true;
            JNINativeMethod method = {
                const_cast<char*>("nativeInit"), const_cast<char*>("(II)V"),
                reinterpret_cast<void*>(&Java_com_velmora_engine_GameRenderer_nativeInit)};
            jclass cls = e->FindClass(kRenderer);
            ASSERT_NE(cls, nullptr);
            // Binds the Java method to the function's address, so the JVM does not have to find it
            // by its exported name in a loaded library.
            ASSERT_EQ(e->RegisterNatives(cls, &method, 1), 0);
            e->DeleteLocalRef(cls);
        }
        JniMethodInfo info;
        ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kRenderer, "nativeInit", "(II)V"));
        info.env->CallStaticVoidMethod(info.classID, info.methodID, width, height);
        EXPECT_FALSE(JniHelper::checkException(info.env, "nativeInit"));
        // The lookup leaves a local class reference with the caller, who has to delete it.
        info.env->DeleteLocalRef(info.classID);
    }

    static std::string s_dir;
};

std::string EntryPoints::s_dir;

TEST_F(EntryPoints, LoadHandsTheVmOverAndUnloadLogs) {
    // Clears the stored VM first, so the check after JNI_OnLoad can only pass if that call stored
    // it again.
    JniHelper::setJavaVM(nullptr);
    EXPECT_EQ(JNI_OnLoad(vm(), nullptr), JNI_VERSION_1_4);
    EXPECT_EQ(JniHelper::getJavaVM(), vm());

    // Capturing starts after JNI_OnLoad, so the single expected line comes from the unload alone.
    LogCapture log;
    JNI_OnUnload(vm(), nullptr);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].priority, engine::LogPriority::Debug);
    EXPECT_EQ(lines[0].tag, "main");
    EXPECT_EQ(lines[0].text, "JNI_OnUnload");
}

TEST_F(EntryPoints, FirstInitLaunchesAndLaterInitsOnlyAnnounceTheForeground) {
    engine::Director& director = engine::Director::instance();
    // The first call can be observed only once per process, so this test has to run before
    // anything else launches the application.
    ASSERT_EQ(engine::Application::shared(), nullptr);
    callInit(640, 360);
    engine::Application* app = engine::Application::shared();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->isLaunched());
    engine::GLView* view = engine::GLView::shared();
    EXPECT_EQ(director.getOpenGLView(), view);
    EXPECT_EQ(view->getFrameSize().width, 640);
    EXPECT_EQ(view->getFrameSize().height, 360);
    EXPECT_STREQ(view->getViewName(), "Spine Example");
    EXPECT_EQ(view->getDesignResolutionSize().width, 1280);
    EXPECT_EQ(view->getDesignResolutionSize().height, 720);
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::ExactFit);
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
    // The running scene is read only after one frame has been stepped.
    director.stepFrame(1.0f / 60);
    engine::Scene* first = director.getRunningScene();
    ASSERT_NE(first, nullptr) << "the launch runs a scene";

    // The GL context is recreated: no second launch, no new scene, the frame size is kept, and
    // the scripts hear about it.
    ForegroundObserver observer;
    // The observer lives on the stack, so it must be unregistered before the test returns.
    engine::NotificationCenter::instance().addObserver(
        &observer, callfuncO_selector(ForegroundObserver::onForeground), "event_come_to_foreground", nullptr);
    // A size other than the first 640 by 360, so that the width check at the end can tell a kept
    // frame size from a replaced one.
    callInit(800, 600);
    engine::NotificationCenter::instance().removeAllObservers(&observer);
    EXPECT_EQ(engine::Application::shared(), app);
    EXPECT_EQ(observer.count, 1);
    EXPECT_EQ(observer.lastObject, nullptr);
    // Steps a frame before comparing, so that a scene wrongly queued by the second call would have
    // the chance to take over.
    director.stepFrame(1.0f / 60);
    EXPECT_EQ(director.getRunningScene(), first);
    EXPECT_EQ(view->getFrameSize().width, 640);
}

TEST_F(EntryPoints, BackgroundPausesAndForegroundResumesMusicOnlyWhenEnabled) {
    // Launches only if no earlier test has done so, which lets this test run alone or after the
    // launch test.
    if (!engine::Application::shared()) callInit(640, 360);
    engine::Application* app = engine::Application::shared();
    ASSERT_NE(app, nullptr);
    engine::Director& director = engine::Director::instance();
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    engine::UserDefault& defaults = engine::UserDefault::instance();
    // Only the exact text "true" resumes the music; other case or a trailing space does not. The
    // row with the absent key must stay first, because later rows store the key and nothing
    // removes it.
    struct Case {
        const char* music;  // nullptr: the key is absent
        bool resumed;
    } cases[] = {{nullptr, false}, {"false", false}, {"TRUE", false}, {"true ", false}, {"true", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music ? c.music : "(absent)");
        if (c.music) defaults.setStringForKey("music", c.music);
        // Entering the background sets this flag, so it is cleared for every row. Otherwise the
        // getPause() check could pass on a value left by the row before.
        g_GlobalClient.setPause(false);
        audio.playBackgroundMusic(s_dir + "/music.wav", true);
        ASSERT_TRUE(audio.isBackgroundMusicPlaying());

        app->applicationDidEnterBackground();
        EXPECT_TRUE(g_GlobalClient.getPause());
        EXPECT_FALSE(director.isAnimationRunning());
        EXPECT_TRUE(audio.isBackgroundMusicPaused());

        app->applicationWillEnterForeground();
        EXPECT_TRUE(director.isAnimationRunning());
        // The animation restarts in every row, but the music only in the last: for "true" paused
        // must be false, for the others it stays true.
        EXPECT_EQ(audio.isBackgroundMusicPaused(), !c.resumed);
        // Stops the music so that the next row starts playback afresh instead of inheriting a
        // paused track.
        audio.stopBackgroundMusic();
    }
}

}  // namespace
