// The engine's GameRenderer natives called through a real JVM (registered on the Java class, so
// every call crosses JNI under -Xcheck:jni): text with Chinese and supplementary characters to
// the input method and back, keys, touches (malformed arrays refused), pause and resume, and one
// frame per render call with the keyboard requests reaching Java.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/InputMethodDelegate.h"
#include "engine/input/InputMethodDispatcher.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/jni/GameRendererNatives.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "support/JvmFixture.h"
#include "support/LogCapture.h"

namespace {

using engine::JniHelper;
using engine::JniMethodInfo;

// Drives the engine from the Java side: the fixture binds the native functions to the GameRenderer
// class, and each test calls them as static Java methods by name and signature. The recording
// delegates and the recording application note what comes out at the far end, and the tests
// compare those notes with what was sent. Lookups go through method(), calls through callVoid and
// callBoolean, which also check for Java exceptions and free the class reference. The director is
// shared by the tests, so it is reset before and after each one.
const char* const kRenderer = "com/velmora/engine/GameRenderer";

class TextField : public engine::InputMethodDelegate {
public:
    // The string is built from pointer and length, so the record holds exactly the len bytes
    // delivered, whether or not a terminator follows.
    void insertText(const char* text, size_t len) override { inserted.emplace_back(text, len); }
    void deleteBackward() override { ++deletes; }
    // The pointer stays valid only while content is unchanged and the field is alive.
    const char* getContentText() override { return content.c_str(); }
    std::vector<std::string> inserted;
    int deletes = 0;
    std::string content;
};

class Keys : public engine::KeypadDelegate {
public:
    void keyBackClicked() override { ++back; }
    void keyMenuClicked() override { ++menu; }
    int back = 0;
    int menu = 0;
};

// Reference counted, so it is created with new and given up with release() instead of living on
// the test's stack as the other delegates do.
class TouchRecorder : public engine::Ref, public engine::TouchDelegate {
public:
    void touchesBegan(const std::vector<engine::Touch*>& t, engine::Event*) override { record("began", t); }
    void touchesMoved(const std::vector<engine::Touch*>& t, engine::Event*) override { record("moved", t); }
    void touchesEnded(const std::vector<engine::Touch*>& t, engine::Event*) override { record("ended", t); }
    void touchesCancelled(const std::vector<engine::Touch*>& t, engine::Event*) override {
        record("cancelled", t);
    }
    // Writes one entry per touch, so a call with two touches gives two entries. Coordinates are
    // cut to whole numbers: touch 7 moved to 110.0, 210.0 becomes "moved 7 110,210".
    void record(const char* phase, const std::vector<engine::Touch*>& touches) {
        for (engine::Touch* t : touches) {
            events.push_back(std::string(phase) + " " + std::to_string(t->getId()) + " " +
                             std::to_string(static_cast<int>(t->getLocationInView().x)) + "," +
                             std::to_string(static_cast<int>(t->getLocationInView().y)));
        }
    }
    std::vector<std::string> events;
};

class RecordingApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

class RendererNatives : public JvmFixture {
protected:
    // The base fixture comes first because registerNatives needs the environment from env(). The
    // director is set up last, with a known size for the touch coordinates.
    void SetUp() override {
        JvmFixture::SetUp();
        registerNatives();
        engine::Director::instance().resetForTests(1280, 720, 1280, 720);
    }
    // Undone in reverse order: the director is reset before the base fixture is torn down.
    void TearDown() override {
        engine::Director::instance().resetForTests();
        JvmFixture::TearDown();
    }

    // Runs once per process, since a registration stays with the Java class for as long as it is
    // loaded. The flag is set before the work, so a failed registration is reported by the first
    // test and not tried again by later ones.
    static void registerNatives() {
        static bool s_done = false;
        if (s_done) return;
        s_done = true;
        // Each signature must match both the Java declaration and the C++ function behind the
        // pointer; the cast to void* hides a wrong parameter list from the compiler. The
        // const_casts are there because JNINativeMethod may declare its strings as plain char*.
        JNINativeMethod methods[] = {
            {const_cast<char*>("nativeRender"), const_cast<char*>("()V"),
             reinterpret_cast<void*>(&Java_com_velmora_engine_GameRenderer_nativeRender)},
            {const_cast<char*>("nativeTouchesBegin"), const_cast<char*>("(IFF)V"),
             reinterpret_cast<void*>(&Java_com_velmora_engine_GameRenderer_nativeTouchesBegin)},
            {const_cast<char*>("nativeTouchesEnd"), const_cast<char*>("(IFF)V"),
             reinterpret_cast<void*>(&Java_com_velmora_engine_GameRenderer_nativeTouchesEnd)},
            {const_cast<char*>("nativeTouchesMove"), const_cast<char*>("([I[F[F)V"),
             reinterpret_cast<void*>(&Java_com_velmora_engine_GameRenderer_nativeTouchesMove)},
            {const_cast<char*>("nativeTouchesCancel"), const_cast<char*>("([I[F[F)V"),
             reinterpret_cast<void*>(&Java_com_velmora_engine_GameRenderer_nativeTouchesCancel)},
            {const_cast<char*>("nativeKeyDown"), const_cast<char*>("(I)Z"),
             reinterpret_cast<void*>(&Java_com_velmora_engine_GameRenderer_nativeKeyDown)},
            {const_cast<char*>("nativeOnPause"), const_cast<char*>("()V"),
             reinterpret_cast<void*>(&Java_com_velmora_engine_GameRenderer_nativeOnPause)},
            {const_cast<char*>("nativeOnResume"), const_cast<char*>("()V"),
             reinterpret_cast<void*>(&Java_com_velmora_engine_GameRenderer_nativeOnResume)},
            {const_cast<char*>("nativeInsertText"), const_cast<char*>("(Ljava/lang/String;)V"),
             reinterpret_cast<void*>(&Java_com_velmora_engine_GameRenderer_nativeInsertText)},
            {const_cast<char*>("nativeDeleteBackward"), const_cast<char*>("()V"),
             reinterpret_cast<void*>(&Java_com_velmora_engine_GameRenderer_nativeDeleteBackward)},
            {const_cast<char*>("nativeGetContentText"), const_cast<char*>("()Ljava/lang/String;"),
             reinterpret_cast<void*>(&Java_com_velmora_engine_GameRenderer_nativeGetContentText)},
        };
        JNIEnv* e = env();
        jclass cls = e->FindClass(kRenderer);
        ASSERT_NE(cls, nullptr);
        ASSERT_EQ(e->RegisterNatives(cls, methods, sizeof methods / sizeof methods[0]), 0);
        e->DeleteLocalRef(cls);
    }

    // Calls a static method of GameRenderer through JNI, as the Java side would.
    static JniMethodInfo method(const char* name, const char* signature) {
        // The caller takes over info.classID, a local reference, and has to delete it. A failed
        // lookup is recorded here without ending the test, so callVoid and callBoolean test
        // methodID before they go on.
        JniMethodInfo info;
        EXPECT_TRUE(JniHelper::getStaticMethodInfo(info, kRenderer, name, signature)) << name;
        return info;
    }
    // The arguments after the signature go to the VM unconverted, and the compiler can't compare
    // them with it. "(IFF)V" needs an int and two floating-point values; floats are promoted to
    // double on the way, which is what JNI expects in a va_list.
    static void callVoid(const char* name, const char* signature, ...) {
        JniMethodInfo info = method(name, signature);
        if (!info.methodID) return;
        va_list args;
        va_start(args, signature);
        info.env->CallStaticVoidMethodV(info.classID, info.methodID, args);
        va_end(args);
        // Checked straight after the call, because most JNI functions must not be called while an
        // exception is pending. The name identifies the call in the report.
        EXPECT_FALSE(JniHelper::checkException(info.env, name));
        info.env->DeleteLocalRef(info.classID);
    }
    static bool callBoolean(const char* name, const char* signature, ...) {
        JniMethodInfo info = method(name, signature);
        // False here looks like an ordinary "not handled", but method() has already recorded the
        // failure.
        if (!info.methodID) return false;
        va_list args;
        va_start(args, signature);
        jboolean result = info.env->CallStaticBooleanMethodV(info.classID, info.methodID, args);
        va_end(args);
        EXPECT_FALSE(JniHelper::checkException(info.env, name));
        info.env->DeleteLocalRef(info.classID);
        return result == JNI_TRUE;
    }
    // Lets Java spell out the string's code points, so the expected value doesn't depend on the
    // native conversion of non-ASCII text. Only the plain ASCII answer, such as "U+5DF2 U+8F93",
    // is converted back.
    static std::string codePoints(jstring s) {
        JniMethodInfo info;
        if (!JniHelper::getStaticMethodInfo(info, "com/velmora/test/JniTarget", "codePoints",
                                            "(Ljava/lang/String;)Ljava/lang/String;")) {
            // Can't equal a list of code points, so a failed lookup fails the comparison in the
            // caller.
            return "<lookup failed>";
        }
        auto r = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID, s));
        EXPECT_FALSE(JniHelper::checkException(info.env, "codePoints"));
        std::string text = JniHelper::jstring2string(r);
        if (r) info.env->DeleteLocalRef(r);
        info.env->DeleteLocalRef(info.classID);
        return text;
    }

    // Three parallel Java arrays for the multi-touch natives.
    struct TouchArrays {
        // Holds three local references; whoever receives the struct passes it to release() once
        // the call is done.
        jintArray ids;
        jfloatArray xs;
        jfloatArray ys;
    };
    // Each array takes its length from its own vector, so a test can build a mismatched set on
    // purpose: {7}, {1, 2}, {3} gives lengths 1, 2 and 1.
    static TouchArrays arrays(std::vector<jint> ids, std::vector<jfloat> xs, std::vector<jfloat> ys) {
        JNIEnv* e = env();
        TouchArrays a{e->NewIntArray(static_cast<jsize>(ids.size())),
                      e->NewFloatArray(static_cast<jsize>(xs.size())),
                      e->NewFloatArray(static_cast<jsize>(ys.size()))};
        e->SetIntArrayRegion(a.ids, 0, static_cast<jsize>(ids.size()), ids.data());
        e->SetFloatArrayRegion(a.xs, 0, static_cast<jsize>(xs.size()), xs.data());
        e->SetFloatArrayRegion(a.ys, 0, static_cast<jsize>(ys.size()), ys.data());
        return a;
    }
    static void release(const TouchArrays& a) {
        env()->DeleteLocalRef(a.ids);
        env()->DeleteLocalRef(a.xs);
        env()->DeleteLocalRef(a.ys);
    }
};

TEST_F(RendererNatives, TextReachesTheInputMethodIntactAndComesBack) {
    TextField field;
    ASSERT_TRUE(engine::InputMethodDispatcher::instance().attachDelegateWithIME(&field));
    // Covers ASCII, Chinese, two characters beyond U+FFFF and a line break. Each string must
    // arrive as one insert, so "a\nb" is not split at the newline.
    for (const std::string text : {"hello", "你好", "😀𠀀", "a\nb"}) {
        jstring s = JniHelper::newStringUTF(text);
        callVoid("nativeInsertText", "(Ljava/lang/String;)V", s);
        env()->DeleteLocalRef(s);
    }
    // The cast gives the variadic call a null of the type the signature names. The list compared
    // below still has four entries, so this call reached the field with nothing.
    callVoid("nativeInsertText", "(Ljava/lang/String;)V",
             static_cast<jstring>(nullptr));  // nothing to insert
    callVoid("nativeDeleteBackward", "()V");
    EXPECT_EQ(field.inserted, (std::vector<std::string>{"hello", "你好", "😀𠀀", "a\nb"}));
    EXPECT_EQ(field.deletes, 1);

    field.content = "已输入😀";
    JniMethodInfo info = method("nativeGetContentText", "()Ljava/lang/String;");
    auto content = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    EXPECT_FALSE(JniHelper::checkException(info.env, "nativeGetContentText"));
    // Four code points for four characters: the emoji comes out as U+1F600, which shows that Java
    // holds a proper surrogate pair and not two replaced halves.
    EXPECT_EQ(codePoints(content), "U+5DF2 U+8F93 U+5165 U+1F600");
    info.env->DeleteLocalRef(content);
    info.env->DeleteLocalRef(info.classID);
    // The field lives on this test's stack, so the dispatcher has to let go of it before the test
    // returns.
    engine::InputMethodDispatcher::instance().detachDelegateWithIME(&field);
}

TEST_F(RendererNatives, BackAndMenuKeysGoToTheKeypadDispatcher) {
    // Asked before a delegate is added, so the same key code 4 is seen both unhandled and, below,
    // handled.
    EXPECT_FALSE(callBoolean("nativeKeyDown", "(I)Z", 4)) << "no delegate: not handled";
    Keys keys;
    engine::KeypadDispatcher* keypad = engine::Director::instance().getKeypadDispatcher();
    keypad->addDelegate(&keys);
    EXPECT_TRUE(callBoolean("nativeKeyDown", "(I)Z", 4));
    EXPECT_TRUE(callBoolean("nativeKeyDown", "(I)Z", 82));
    EXPECT_FALSE(callBoolean("nativeKeyDown", "(I)Z", 66)) << "Enter is not a keypad key";
    EXPECT_EQ(keys.back, 1);
    EXPECT_EQ(keys.menu, 1);
    // The dispatcher outlives keys, which is a local, so the delegate is removed before the scope
    // ends.
    keypad->removeDelegate(&keys);
}

TEST_F(RendererNatives, TouchesArriveInViewPixelsAndMalformedArraysAreRefused) {
    auto* recorder = new TouchRecorder();
    engine::Director::instance().getTouchDispatcher()->addStandardDelegate(recorder, 0);
    // Begins touch 7, the id that the move and the end below refer to.
    callVoid("nativeTouchesBegin", "(IFF)V", 7, 100.0f, 200.0f);
    TouchArrays move = arrays({7}, {110}, {210});
    callVoid("nativeTouchesMove", "([I[F[F)V", move.ids, move.xs, move.ys);
    release(move);
    {
        LogCapture log;
        // Uses the id of the touch in progress, so a call that got through would add a second
        // "moved" entry to the recorder's list.
        TouchArrays bad = arrays({7}, {1, 2}, {3});
        callVoid("nativeTouchesMove", "([I[F[F)V", bad.ids, bad.xs, bad.ys);
        release(bad);
        EXPECT_TRUE(log.contains("touch arrays of different lengths (1 ids, 2 x, 1 y): dropped"));
        // A cancel that got through would show as "cancelled 7" or leave nothing for the end call
        // to report; the exact list below excludes both.
        callVoid("nativeTouchesCancel", "([I[F[F)V", nullptr, nullptr, nullptr);
        EXPECT_TRUE(log.contains("touch arrays missing: dropped"));
    }
    callVoid("nativeTouchesEnd", "(IFF)V", 7, 120.0f, 220.0f);
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"began 7 100,200", "moved 7 110,210", "ended 7 120,220"}));
    // Removed from the dispatcher first, then the reference from new is given up.
    engine::Director::instance().getTouchDispatcher()->removeDelegate(recorder);
    recorder->release();
}

TEST_F(RendererNatives, PauseAndResumeCallTheApplication) {
    // The app is not handed to anything: constructing it is enough for the natives to reach it, so
    // it has to exist before the first call.
    RecordingApp app;
    callVoid("nativeOnPause", "()V");
    callVoid("nativeOnResume", "()V");
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(RendererNatives, RenderRunsOneFrameAndKeyboardRequestsReachJava) {
    engine::Director& director = engine::Director::instance();
    // The checks are relative to this value, so the count need not start at 0. The first render
    // makes it before + 1, and the render after stopAnimation leaves it there.
    uint64_t before = director.getTotalFrames();
    callVoid("nativeRender", "()V");
    EXPECT_EQ(director.getTotalFrames(), before + 1);
    director.stopAnimation();
    callVoid("nativeRender", "()V");
    EXPECT_EQ(director.getTotalFrames(), before + 1) << "no frames in the background";
    director.startAnimation();

    // After the first frame, attaching a field opens the Java keyboard and detaching closes it.
    TextField field;
    ASSERT_TRUE(engine::InputMethodDispatcher::instance().attachDelegateWithIME(&field));
    // The answer comes from the Java class, so it shows that the request crossed JNI and not just
    // that the dispatcher accepted the field.
    EXPECT_TRUE(callBoolean("isKeyboardOpen", "()Z"));
    ASSERT_TRUE(engine::InputMethodDispatcher::instance().detachDelegateWithIME(&field));
    EXPECT_FALSE(callBoolean("isKeyboardOpen", "()Z"));
}

}  // namespace
