// The host's Java VM and its way into libgame.so: it creates the VM with the built classes, has
// Java load the library (so JNI_OnLoad runs as on a phone), and calls the Java classes' natives
// through JNI exactly as the application's renderer thread would. Main thread only.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

class JavaSide {
public:
    JavaSide() = default;
    JavaSide(const JavaSide&) = delete;
    JavaSide& operator=(const JavaSide&) = delete;

    // Creates the VM (class path plus extra options) and finds the classes. False with a reason
    // in *error. The VM lives until the process ends.
    bool start(const std::string& classPath, const std::vector<std::string>& extraOptions,
               std::string* error);

    // DesktopHost.loadLibrary(path): System.load from Java, which runs JNI_OnLoad.
    bool loadLibrary(const std::string& path, std::string* error);

    // The natives. Each returns false (and logs the Java exception) when the call threw, e.g. an
    // UnsatisfiedLinkError for a native the library does not export.
    bool configure(bool headless, int width, int height, const std::string& resources,
                   const std::string& writable, int logPriority);
    bool init(int width, int height);
    bool render();
    bool touchBegin(int id, float x, float y);
    bool touchMove(int id, float x, float y);
    bool touchEnd(int id, float x, float y);
    bool touchCancel(int id, float x, float y);
    bool keyDown(int androidKeyCode);
    bool pause();
    bool resume();
    bool insertText(const std::string& utf8);
    bool deleteBackward();
    // Running the file and saving a PNG also fail (false) when the native reports failure.
    bool runLuaFile(const std::string& path);
    bool saveScreenshot(const std::string& path);
    double animationInterval();
    bool isRunning();
    // Whether the library last asked for the soft keyboard to be open (GameRenderer.isKeyboardOpen).
    bool isKeyboardOpen();

private:
    bool callStatic(jclass cls, const char* name, const char* signature, const char* returnKind, jvalue* args,
                    jvalue* result);
    jstring makeString(const std::string& utf8);  // local reference; null on failure (logged)
    // A static method taking one string; false when the string cannot be made (`*madeString` false)
    // or the call fails.
    bool callWithString(jclass cls, const char* name, const char* signature, const char* returnKind,
                        const std::string& utf8, jvalue* result, bool* madeString = nullptr);
    bool touchOne(const char* name, int id, float x, float y);     // (id, x, y) natives
    bool touchArrays(const char* name, int id, float x, float y);  // (ids[], xs[], ys[]) natives
    bool checkException(const char* what);

    JavaVM* m_vm = nullptr;
    JNIEnv* m_env = nullptr;
    jclass m_renderer = nullptr;  // global references
    jclass m_desktop = nullptr;
};
